// Survey of every power against the limits its card text sets: seeded random
// legal games through the match object, the power in either seat against a
// player without one, measured turn by turn against the power's row of the
// limits table (builds, moves and steps a turn, marks and tokens, the climb of
// one step, once-per-game uses, prohibitions on the opponent, the turn passing
// and a player with a plain move never left with only "resign"). The suite
// plays a light run; TOWERS_SOAK=1 plays many more games per power and seat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/log.h"
#include "match/game_match.h"
#include "rules/actions/move_text_literals.h"
#include "rules/board/board_tables.h"
#include "rules/cell_codec.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/powers/power_limits.h"

namespace match {
namespace {

using rules::CellCodec;
using rules::GameState;
using rules::PowerId;
using rules::PowerLimits;

// Powers that still break a limit of their row in random play, each with
// what the survey finds; empty when every power keeps to its text.
const std::set<PowerId> kPending = {};

constexpr int kMaxPlies = 160;
// A turn of more actions than this has not passed.
constexpr int kMaxActionsPerTurn = 40;

bool Soak() {
  const char* text = std::getenv("TOWERS_SOAK");
  return text != nullptr && *text != '\0' && std::string_view(text) != "0";
}

int CellOfName(std::string_view name) {
  if (name.size() < 2 || name[0] < 'a' || name[0] > 'e' || name[1] < '1' || name[1] > '5') return -1;
  return (name[1] - '1') * 5 + (name[0] - 'a');
}

// The cells of a move text's path, when the text is a path of steps (its
// first piece a cell holding a worker), else empty.
std::vector<int> PathOf(std::string_view text) {
  const std::size_t follow = text.find(rules::texts::kFollowUpSeparator);
  if (follow != std::string_view::npos) text = text.substr(0, follow);
  std::vector<int> cells;
  // What follows a continuation is no step of the worker (a shoved dome, a
  // worker set down elsewhere).
  const std::size_t continuation = text.find(rules::texts::kContinuationSeparator);
  if (continuation != std::string_view::npos) text = text.substr(0, continuation);
  static const std::string_view kSeparators[] = {rules::texts::kStepSeparator,
                                                 rules::texts::kCarrySeparator,
                                                 rules::texts::kCarryContinuationSeparator};
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t next = std::string_view::npos;
    std::size_t width = 0;
    for (std::string_view sep : kSeparators) {
      const std::size_t found = text.find(sep, at);
      if (found < next) {
        next = found;
        width = sep.size();
      }
    }
    const std::string_view piece = text.substr(at, next == std::string_view::npos ? text.size() - at : next - at);
    const int cell = piece.size() == 2 ? CellOfName(piece) : -1;
    if (cell < 0) return {};
    cells.push_back(cell);
    if (next == std::string_view::npos) break;
    at = next + width;
  }
  return cells.size() >= 2 ? cells : std::vector<int>{};
}

int Level(int word) { return CellCodec::Height(word) & 3; }

// A plain step of one of the player's workers: a free, undomed neighbour at
// most one level up (the cell left behind is always free to build on).
bool HasPlainStep(const GameState& s, int player) {
  for (int from : s.WorkerCells[static_cast<std::size_t>(player)]) {
    if (from < 0) continue;
    for (int to : rules::BoardTables::Neighbours[static_cast<std::size_t>(from)]) {
      const int word = s.Cells[static_cast<std::size_t>(to)];
      if (CellCodec::HasWorker(word) || CellCodec::IsDomed(word)) continue;
      if (Level(word) <= Level(s.Cells[static_cast<std::size_t>(from)]) + 1) return true;
    }
  }
  return false;
}

// A cell a plain worker could be placed on.
bool HasFreeCell(const GameState& s) {
  return std::any_of(s.Cells.begin(), s.Cells.end(), [](int word) {
    return !CellCodec::HasWorker(word) && !CellCodec::IsDomed(word);
  });
}

bool AdjacentToWorkerOf(const GameState& s, int cell, int player) {
  for (int n : rules::BoardTables::Neighbours[static_cast<std::size_t>(cell)]) {
    if (CellCodec::WorkerOwner(s.Cells[static_cast<std::size_t>(n)]) == player) return true;
  }
  return false;
}

// What one turn of a player did.
struct Turn {
  int player = 0;
  int actions = 0;
  int builds = 0;
  int moves = 0;
  int steps = 0;
  int climb = 0;
  // An action of a kind the plain rules do not have.
  bool special = false;
  std::set<int> turnCounts;
  // The turn counts that an opposing worker's step passed: the build that
  // may follow it is still the same turn.
  std::set<int> opposingStepCounts;
  int TurnsTaken() const {
    int n = 0;
    for (int t : turnCounts) n += opposingStepCounts.count(t) == 0;
    return n;
  }
  bool BeyondPlain() const { return builds > 1 || moves > 1 || steps > 1 || climb > 1 || special; }
};

class PowerSurvey {
 public:
  PowerSurvey(PowerId power, int seat, int seed) : power_(power), seat_(seat), seed_(seed) {
    limits_ = rules::LimitsOf(power);
  }

  // Plays one game; returns the failures found, one line each.
  std::vector<std::string> Play() {
    const std::string name = rules::PowerDefinition::ById(rules::ToInt(power_)).Name();
    const std::optional<std::string> plain = rules::PowerDefinition::ById(0).Name();
    match_.NewGame(&AgentKind::Kind0(), &AiLevel::Level(3), -1, 0,
                   seat_ == 1 ? std::optional<std::string>(name) : plain,
                   seat_ == 2 ? std::optional<std::string>(name) : plain, -1.0, -1.0);
    std::mt19937 random(static_cast<std::uint32_t>(seed_) * 2654435761u +
                        static_cast<std::uint32_t>(rules::ToInt(power_)) * 40503u +
                        static_cast<std::uint32_t>(seat_));
    int maxMarks = 0;
    for (int ply = 0; ply < kMaxPlies && failures_.empty(); ++ply) {
      const GameState& before = *match_.CurrentState();
      if (before.IsGameOver()) break;
      const std::vector<LegalMoveText> legal = match_.GetLegalMoveTexts();
      if (legal.empty()) break;
      const int mover = before.CurrentPlayer;
      CheckNotOnlyResign(before, legal, mover);
      const LegalMoveText& chosen = legal[random() % legal.size()];
      const std::string text = chosen.Text;
      const std::string kind = chosen.Kind;
      const GameState snapshot(before);
      match_.PlayWithoutSnapshot(text);
      const GameState& after = *match_.CurrentState();
      Measure(snapshot, after, mover, text, kind);
      maxMarks = std::max(maxMarks, Marks(after));
      CheckTokens(after);
    }
    EndTurn();
    if (failures_.empty() && limits_.Marks > 0 && maxMarks != limits_.Marks) {
      Fail("set " + std::to_string(maxMarks) + " marks, its text says " +
           std::to_string(limits_.Marks));
    }
    if (limits_.Marks == 0 && maxMarks > 0) Fail("set marks it has none of");
    if (limits_.OncePerGame && beyondPlainTurns_ > 1) {
      Fail(std::to_string(beyondPlainTurns_) + " turns beyond the plain turn, its power acts once");
    }
    return failures_;
  }

 private:
  void Fail(const std::string& what) {
    std::ostringstream out;
    out << rules::PowerDefinition::ById(rules::ToInt(power_)).Name() << " seat " << seat_
        << " seed " << seed_ << ": " << what << "\n  history:";
    for (const std::string& m : match_.GetHistoryCopy()) out << ' ' << m;
    failures_.push_back(out.str());
  }

  bool Holder(int player) const { return player == seat_; }

  int Marks(const GameState& s) const {
    int marks = 0;
    for (int word : s.Cells) marks += (word & (CellCodec::kMark1 | CellCodec::kMark2)) != 0;
    return marks;
  }

  void CheckTokens(const GameState& s) {
    int tokens = 0;
    for (int word : s.Cells) tokens += CellCodec::TokenOwner(word) == seat_;
    if (tokens > limits_.Tokens) {
      Fail(std::to_string(tokens) + " of its tokens on the board, at most " +
           std::to_string(limits_.Tokens));
    }
  }

  void CheckNotOnlyResign(const GameState& s, const std::vector<LegalMoveText>& legal, int mover) {
    if (!Holder(mover) || limits_.MayBeStuck) return;
    // Only at the start of a turn, a second turn in a row included.
    if (turn_.player == mover && turn_.turnCounts.count(s.TurnCount) != 0) return;
    const bool onlyResign = std::all_of(legal.begin(), legal.end(), [](const LegalMoveText& m) {
      return m.Text == rules::texts::kEliminationText;
    });
    const bool plainMove = s.Phase->IsPlacement() ? HasFreeCell(s) : HasPlainStep(s, mover);
    if (onlyResign && plainMove) {
      Fail("offered only resign though a plain move exists\n" + s.DebugText());
    }
  }

  void Measure(const GameState& before, const GameState& after, int mover, const std::string& text,
               const std::string& kind) {
    if (mover != turn_.player) {
      EndTurn();
      turn_ = Turn{};
      turn_.player = mover;
    }
    ++turn_.actions;
    static const std::set<std::string> kPlainKinds = {
        "MoveAction",    "LineMoveAction", "CompoundAction",  "BuildBlockAction", "BuildDomeAction",
        "PlaceWorkerAction", "PassAction", "SetPhaseAction", "EliminationAction"};
    if (kPlainKinds.count(kind) == 0) turn_.special = true;
    // Set-up steps pass between the players before play, a worker set back
    // on the board interrupts another player's turn, and moving an opposing
    // worker counts a turn pass of its own without being a turn.
    if (!before.Phase->IsPlacement() && !before.Phase->Is(rules::PhaseId::SETUP_CHOICE) &&
        !before.Phase->Is(rules::PhaseId::SETUP_START) && !before.Phase->Is(rules::PhaseId::SETUP_NEXT) &&
        !before.Phase->Is(rules::PhaseId::RETURN_PLACEMENT) &&
        !before.Phase->Is(rules::PhaseId::MOVE_OPPONENTS)) {
      turn_.turnCounts.insert(before.TurnCount);
    }
    if (before.Phase->Is(rules::PhaseId::MOVE_OPPONENTS)) turn_.opposingStepCounts.insert(before.TurnCount);
    bool moved = false;
    const rules::WorkerRow& was = before.WorkerCells[static_cast<std::size_t>(mover)];
    const rules::WorkerRow& is = after.WorkerCells[static_cast<std::size_t>(mover)];
    for (int slot = 0; slot < std::min(was.size(), is.size()); ++slot) {
      if (was[slot] >= 0 && is[slot] >= 0 && was[slot] != is[slot]) moved = true;
    }
    if (moved) ++turn_.moves;
    // A shifted beacon or flare is a block that moves, not one built.
    const bool shift = kind == "ShiftMarkerAction";
    for (int c = 0; c < 25 && !shift; ++c) {
      const int h0 = CellCodec::Height(before.Cells[static_cast<std::size_t>(c)]);
      const int h1 = CellCodec::Height(after.Cells[static_cast<std::size_t>(c)]);
      if (h1 > h0) {
        ++turn_.builds;
        if (!Holder(mover) && (limits_.OpponentRules & rules::opponent_rules::kNoBlockNearHolder) &&
            !CellCodec::IsDomed(after.Cells[static_cast<std::size_t>(c)]) &&
            AdjacentToWorkerOf(before, c, seat_)) {
          Fail("the opponent built a block next to its worker");
        }
      }
    }
    const std::vector<int> path = PathOf(text);
    if (!path.empty() && CellCodec::WorkerOwner(before.Cells[static_cast<std::size_t>(path[0])]) == mover) {
      turn_.steps = std::max(turn_.steps, static_cast<int>(path.size()) - 1);
      for (std::size_t i = 1; i < path.size(); ++i) {
        const int a = before.Cells[static_cast<std::size_t>(path[i - 1])];
        const int b = before.Cells[static_cast<std::size_t>(path[i])];
        if (CellCodec::IsDomed(a) || CellCodec::IsDomed(b)) continue;
        const int rise = Level(b) - Level(a);
        turn_.climb = std::max(turn_.climb, rise);
        if (!Holder(mover)) {
          if ((limits_.OpponentRules & rules::opponent_rules::kNoStepDown) && rise < 0) {
            Fail("an opposing worker stepped down");
          }
          if ((limits_.OpponentRules & rules::opponent_rules::kNoStepOntoToken) &&
              CellCodec::TokenOwner(b) == seat_) {
            Fail("an opposing worker stepped onto its token");
          }
        }
      }
    }
    if (turn_.actions > kMaxActionsPerTurn) Fail("a turn that does not pass");
  }

  void EndTurn() {
    if (turn_.player == 0) return;
    const PowerLimits plain{};
    const PowerLimits& l = Holder(turn_.player) ? limits_ : plain;
    const std::string who = Holder(turn_.player) ? "" : "its opponent: ";
    auto over = [&](const char* what, int seen, int most) {
      if (seen > most) {
        Fail(who + std::to_string(seen) + " " + what + " in one turn, at most " + std::to_string(most));
      }
    };
    over("builds", turn_.builds, l.BuildsPerTurn);
    over("moves", turn_.moves, l.MovesPerTurn);
    over("steps in a move", turn_.steps, l.StepsPerMove);
    over("levels climbed in a step", turn_.climb, l.Climb);
    over("turns in a row", turn_.TurnsTaken(), l.TurnsInARow);
    if (Holder(turn_.player) && turn_.BeyondPlain()) ++beyondPlainTurns_;
    turn_ = Turn{};
  }

  PowerId power_;
  int seat_;
  int seed_;
  PowerLimits limits_;
  GameMatch match_;
  Turn turn_;
  int beyondPlainTurns_ = 0;
  std::vector<std::string> failures_;
};

class PowerSurveyTest : public ::testing::TestWithParam<int> {
 protected:
  PowerSurveyTest() { GameState::SetVerbose(false); }
  classlib::LogCapture log_;
};

TEST_P(PowerSurveyTest, RandomPlayKeepsToTheText) {
  const PowerId power = static_cast<PowerId>(GetParam());
  const int games = Soak() ? 400 : 8;
  std::vector<std::string> failures;
  for (int seat = 1; seat <= 2; ++seat) {
    for (int seed = 0; seed < games && failures.empty(); ++seed) {
      failures = PowerSurvey(power, seat, seed).Play();
    }
    if (!failures.empty()) break;
  }
  if (kPending.count(power) != 0) {
    if (failures.empty()) std::printf("pending power %d now keeps to its text\n", GetParam());
    for (const std::string& f : failures) std::printf("pending: %s\n", f.substr(0, 120).c_str());
    return;
  }
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(EveryPower, PowerSurveyTest, ::testing::Range(1, rules::kPowerCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return rules::PowerDefinition::ById(info.param).RawName();
                         });

}  // namespace
}  // namespace match
