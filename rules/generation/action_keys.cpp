// The key arithmetic the generators share (a worker step, a build, a
// lowering), the block and dome adders, the linked-cell lookup and the flag
// word used when a player moves another player's workers.
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
// A negative value would turn into a huge index, so callers have to rule out -1 before they use
// this.
std::size_t U(int v) { return static_cast<std::size_t>(v); }
}  // namespace

// Works out the key after a step without playing it. XOR takes a term out just as it puts one in,
// so only the terms that change are touched.
std::int64_t GameState::StepKey(int f, int t, bool lenient, bool ends) const {
  const KeyTables& keys = *Keys;
  const int c = CurrentPlayer;
  // The arrival term reads the cell-key row of the player's number; kept as
  // the established key formula, on which stored keys and indices rely.
  std::int64_t k = PositionKey ^ keys.WorkerKeys[U(c)][U(f)] ^ keys.CellKeys[U(c)][U(t)];
  // Passing the turn swaps the side keys. If NextPlayer returns the current player, the two cancel
  // and the key stays the same.
  if (ends) k ^= keys.SideKeys[U(c)] ^ keys.SideKeys[U(NextPlayer())];
  if (StepKeyHasPowerTerm(PowerIdOf(c))) k ^= StepKeyPowerTerm(f, t, lenient);
  return k;
}

// Only GULL, OWL and LEVER add a term to a chosen (not lenient) step: the lean
// path of AddMoveAction relies on it.
std::int64_t GameState::StepKeyPowerTerm(int f, int t, bool lenient) const {
  const KeyTables& keys = *Keys;
  const int c = CurrentPlayer;
  std::int64_t k = 0;
  switch (PowerIdOf(c)) {
    case PowerId::GULL:
      if (!lenient) {
        // -1 means there is no such cell, and it must be tested before n is used as an index.
        int n = BoardTables::CellBeyond[U(f)][U(t)];
        if (n != -1) {
          int r = CellCodec::WorkerOwner(Cells[U(n)]);
          if (r != 0 && r != c && !TokenBlocksFor(c, n, false, true)) {
            k ^= keys.WorkerKeys[U(r)][U(n)];
            if (Holds(r, PowerId::BLIZZARD)) {
              // The counter index is the flag word masked to its five bits.
              int v = PlayerFlags[U(r)] & kCounterMask;
              int s = CellCodec::WorkerSlot(Cells[U(n)]);
              // Swaps the counter's key for the one with the worker's slot bit set: with v = 1 and
              // slot 1 the new index is 1 | 2 = 3. If the bit is already set, the terms cancel.
              k ^= keys.CounterKeys[U(r)][U(v)] ^ keys.CounterKeys[U(r)][U((v | 1 << s) & kCounterMask)];
            }
          }
        }
      }
      break;
    case PowerId::OWL:
      // A cell that already holds a token gets no second term.
      if (CellCodec::TokenOwner(Cells[U(f)]) == 0) k ^= keys.TokenKeys[U(c)][U(f)];
      break;
    case PowerId::TAPIR:
      if (lenient) {
        int o = CellCodec::WorkerOwner(Cells[U(f)]);
        if (o != 0 && o != c) {
          // Gives owner and slot an index of their own: owner 2 with slot 1 is 10 - 5 + 1 = 6,
          // owner 3 with slot 0 is 10.
          k ^= keys.CounterKeys[U(c)][U(5 * o - 5 + CellCodec::WorkerSlot(Cells[U(f)]))];
        }
      }
      break;
    case PowerId::WEATHERVANE:
      if (lenient) k ^= keys.TokenKeys[U(c)][U(t)];
      break;
    case PowerId::LEVER:
      if (!lenient) {
        // The counter becomes 1 after a step down and 0 otherwise; an unchanged counter cancels
        // out.
        k ^= keys.CounterKeys[U(c)][U(Counter(c))] ^
             keys.CounterKeys[U(c)][HeightAt(t) < HeightAt(f) ? 1 : 0];
      }
      break;
    default:
      break;
  }
  return k;
}

std::int64_t GameState::BuildKey(int x, int h2, int b, bool ends) const {
  const KeyTables& keys = *Keys;
  int w = Cells[U(x)];
  int h = w & 7;
  // Swaps the cell's height key, h being the low three bits of the cell word.
  std::int64_t k = PositionKey ^ keys.CellKeys[U(h)][U(x)] ^ keys.CellKeys[U(h2)][U(x)];
  if (ends) k ^= keys.SideKeys[U(CurrentPlayer)] ^ keys.SideKeys[U(NextPlayer())];
  // With b at -1 no worker term changes.
  if (b != -1) k ^= keys.WorkerKeys[U(CurrentPlayer)][U(b)];
  int token = CellCodec::TokenField(w) & 0xF;
  // A token on the cell has its term toggled as well, so the key changes by more than the height.
  if (token != 0) k ^= keys.TokenKeys[U(token)][U(x)];
  return k;
}

std::int64_t GameState::LowerKey(int x, bool ends) const {
  const KeyTables& keys = *Keys;
  int h = Cells[U(x)] & 7;
  // The cell must have height 1 or more; at 0, h - 1 would be turned into a huge index.
  std::int64_t k = PositionKey ^ keys.CellKeys[U(h)][U(x)] ^ keys.CellKeys[U(h - 1)][U(x)];
  if (ends) k ^= keys.SideKeys[U(CurrentPlayer)] ^ keys.SideKeys[U(NextPlayer())];
  return k;
}

// The key is computed from the position before the build. The phase is passed on by address, so it
// has to outlive the legal list.
void GameState::AddBlockAction(int b, int x, int h2, bool ends, const TurnPhase& phase) {
  std::int64_t key = BuildKey(x, h2, b, ends);
  legalActions_.push_back(Pool().Make<BuildBlockAction>(key, x, b, &phase));
}

void GameState::AddDomeAction(int b, int x, int h2, const TurnPhase& afterBuild, bool ends,
                              const TurnPhase& interruption) {
  std::int64_t key = BuildKey(x, h2, b, ends);
  legalActions_.push_back(Pool().Make<BuildDomeAction>(key, x, b, &afterBuild, &interruption));
}

int GameState::LinkedCell(int x, bool any) const {
  // A flag in entry 0 ends the lookup early when no cells are linked.
  if ((PlayerFlags[0] & game_flags::kLinkedCells) == 0) return -1;
  int d = CellCodec::TokenOwner(Cells[U(x)]);
  if (d == 0) return -1;
  if (!Holds(d, PowerId::CHAIN) || TokenPairState(d) != -1) return -1;
  const std::vector<int>& r = *PlayerRecords[U(d)];
  // XOR with both ends of the pair leaves the other end: for the pair 7 and 18, x = 7 gives 18.
  // This holds only if x is one of them.
  int y = x ^ r[0] ^ r[1];
  if (any) return y;
  // Unless any is set, a linked cell with a worker on it counts as no link.
  return CellCodec::HasWorker(Cells[U(y)]) ? -1 : y;
}

std::optional<std::string> GameState::ActionKindsText(bool suppress) const {
  static constexpr const char* kWords[] = {"",       "move",   "slide",  "build", "place",
                                           "resign", "remove", "lower",  "knock off", "carry on"};
  static constexpr const char* kLead = " may ";
  static constexpr const char* kListSeparator = ", ";
  static constexpr const char* kFinalSeparator = " or ";
  std::vector<int> words;
  bool returnSeen = false;
  auto add = [&](int w) {
    // Keeps a word once, in the order of first appearance.
    for (int x : words) {
      if (x == w) return;
    }
    words.push_back(w);
  };
  const auto& list = LegalActions();
  for (const GameAction* action : list) {
    switch (action->ActionCode()) {
      case codes::kMove:
      case codes::kCompound:
      case codes::kCarryMove: {
        std::string text = action->Describe(*this);
        if (text.find(texts::kStepSeparator) != std::string::npos) {
          add(1);
        } else if (text.find(texts::kContinuationSeparator) != std::string::npos) {
          add(2);
        }
        break;
      }
      case codes::kBuildBlock:
      case codes::kBuildDome:
      case codes::kRaiseCell:
        add(3);
        break;
      case codes::kPlaceWorker:
        add(4);
        break;
      case codes::kElimination:
        add(5);
        break;
      case codes::kRemoval:
        add(6);
        break;
      case codes::kLowerBlock:
        add(7);
        break;
      case codes::kRemoveHighWorker:
        add(8);
        break;
      case codes::kSetPhase:
        returnSeen = true;
        break;
      default:
        // One unlisted code gives up the whole sentence, so a partial list is not shown.
        return std::nullopt;
    }
  }
  // Added after the loop so that this choice comes last, wherever it stood in the list.
  if (returnSeen && !suppress) add(9);
  if (words.empty()) return std::nullopt;
  std::string text = CurrentPlayerName() + kLead;
  for (std::size_t i = 0; i < words.size(); ++i) {
    text += kWords[words[i]];
    // Three words come out as "move, build or resign": a comma after the first, "or" before the
    // last.
    if (i + 2 < words.size()) text += kListSeparator;
    if (i + 2 == words.size()) text += kFinalSeparator;
  }
  return text;
}

int GameState::InterruptFlags(int interrupter, int mover) const {
  // The mover's flags pass whole, the interrupter's only through the one masked bit.
  return (PlayerFlags[U(interrupter)] & player_flags::kMustStepUp) | PlayerFlags[U(mover)] | kPowerFlag;
}

}  // namespace rules
