// Move hints: for every target of the last entered cell, the moves that
// follow the entered path are generated into the state's legal list, probed
// like the real list, and the shortest one names the next step.
#include "rules/views/move_hints.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classlib/errors.h"
#include "rules/actions/move_text_literals.h"
#include "rules/board/board_geometry.h"
#include "rules/game_state.h"
#include "rules/player_power.h"

namespace rules {

namespace {

std::size_t U(int v) { return static_cast<std::size_t>(v); }

// One piece of a move text and the separator before it (empty for the first).
struct Piece {
  std::string separator;
  std::string text;
};

// Splits at every step and carry separator; empty pieces stay.
std::vector<Piece> SplitSteps(std::string_view text) {
  const std::string_view step = texts::kStepSeparator;
  const std::string_view carry = texts::kCarrySeparator;
  std::vector<Piece> pieces(1);
  std::size_t i = 0;
  while (i < text.size()) {
    std::string_view rest = text.substr(i);
    if (rest.starts_with(step) || rest.starts_with(carry)) {
      const std::string_view sep = rest.starts_with(step) ? step : carry;
      pieces.push_back(Piece{std::string(sep), std::string()});
      i += sep.size();
    } else {
      pieces.back().text += text[i];
      ++i;
    }
  }
  return pieces;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The cell named by two characters of the entered text, ignoring case.
int CellOfName(const GameState& s, std::string_view entered, std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = LowerAscii(c);
  const int cell = s.GetGeometry().FindCell(lower);
  if (cell < 0) {
    throw classlib::KeyNotFoundError("move hints for '" + std::string(entered) + "': no cell is named '" +
                                     std::string(name) + "'");
  }
  return cell;
}

// Puts the legal list back as it was when the hints started, however they
// end, so the next play or rebuild sees the real position's list.
class LegalListGuard {
 public:
  explicit LegalListGuard(GameState& s)
      : s_(s), actions_(s.LegalActions), keys_(s.KeyCache), hadKeys_(s.HasKeyCache) {}
  ~LegalListGuard() {
    s_.LegalActions = std::move(actions_);
    s_.KeyCache = std::move(keys_);
    s_.HasKeyCache = hadKeys_;
  }
  LegalListGuard(const LegalListGuard&) = delete;
  LegalListGuard& operator=(const LegalListGuard&) = delete;

 private:
  GameState& s_;
  std::vector<GameAction*> actions_;
  std::vector<std::int64_t> keys_;
  bool hadKeys_;
};

}  // namespace

MoveHintLists GameState::GetMoveHints(int p, std::string_view entered) {
  if (p < 1 || p > PlayerCount) {
    throw classlib::ArgumentOutOfRangeError("move hints for player " + std::to_string(p) +
                                            ": players are 1 to " + std::to_string(PlayerCount));
  }
  // The whole text is checked before anything is touched.
  const std::vector<Piece> parts = SplitSteps(entered);
  const std::size_t count = parts.size();
  std::vector<std::vector<int>> paths(count + 1, std::vector<int>(1, -1));
  for (std::size_t j = 0; j < count; ++j) {
    if (parts[j].text.size() < 2) {
      throw classlib::ArgumentOutOfRangeError("move hints for '" + std::string(entered) + "': piece " +
                                              std::to_string(j + 1) + " ('" + parts[j].text +
                                              "') is shorter than a cell name");
    }
    paths[j][0] = CellOfName(*this, entered, std::string_view(parts[j].text).substr(0, 2));
  }
  const int last = CellOfName(*this, entered, entered.substr(entered.size() - 2));
  const int first = paths[0][0];
  const int w = Cells[U(first)];

  MoveHintLists result;
  // No worker there: no move starts on that cell.
  if (!CellCodec::HasWorker(w)) return result;

  int flags = PlayerFlags[U(p)];
  if (Holds(p, 8) && count >= 2) flags |= 0x40000;

  LegalListGuard guard(*this);
  const std::string step = texts::kStepSeparator;

  if (Phase->Is(PhaseId::OPENING_MOVE) && count == 1) {
    for (const GameAction* a : RebuildLegalActions()) {
      if (a->From(*this) != first) continue;
      const std::string text = a->Describe(*this);
      const std::size_t at = text.find(step);
      if (at == std::string::npos || text.find(step, at + step.size()) != std::string::npos) continue;
      const std::string second = text.substr(at + step.size());
      const int target = second.size() >= 2 ? GetGeometry().FindCell(second.substr(0, 2)) : -1;
      if (target < 0) continue;
      if (CellCodec::Height(Cells[U(target)]) != CellCodec::Height(w)) {
        result.Completing.push_back(step + second);
      }
    }
  }

  PrepareMoveContext(p);
  const TargetList targets =
      SelectStepTable(p, last, (w & CellCodec::kFlag15) != 0, flags)[U(last)];
  const bool probe = !((flags & kProbePending) != 0 && Holds(p, 90));
  const TurnPhase& build = PhaseById(PhaseId::BUILD);
  for (int t : targets) {
    paths[count][0] = t;
    // The actions stay in the pool: the list the guard puts back needs them.
    LegalActions.clear();
    KeyCache.clear();
    HasKeyCache = false;
    GenerateWorkerMoves(p, first, false, &paths, &build);
    if (probe) PlayerPower::RunProbes(PowerOf(p), *this, p, 1);

    int n = static_cast<int>(LegalActions.size());
    std::string best;
    bool found = false;
    std::size_t bestLength = std::numeric_limits<std::size_t>::max();
    for (const GameAction* a : LegalActions) {
      std::string x = a->Describe(*this);
      if (x.size() <= entered.size()) {
        --n;
      } else if (x.size() < bestLength) {
        bestLength = x.size();
        best = std::move(x);
        found = true;
      }
    }
    if (!found) continue;
    const std::vector<Piece> pieces = SplitSteps(best);
    // A longer text can add only a forced continuation to the last entered
    // step: there is no further step to offer for it.
    if (pieces.size() <= count) continue;
    const Piece& next = pieces[count];
    std::string hint = next.separator + next.text;
    if (pieces.size() == count + 1) {
      if (n >= 2) result.Continuing.push_back(hint);
      result.Completing.push_back(std::move(hint));
    } else {
      result.Continuing.push_back(std::move(hint));
    }
  }
  return result;
}

}  // namespace rules
