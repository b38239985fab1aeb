// Move hints: the legal texts that go on from the entered text give the
// next steps, offered in the order of the last entered cell's step targets.
#include "rules/views/move_hints.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classlib/errors.h"
#include "rules/actions/move_text_literals.h"
#include "rules/board/board_geometry.h"
#include "rules/game_state.h"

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

// The cell named by two characters of a text, ignoring case; -1 for none.
int FindCellIgnoringCase(const GameState& s, std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = LowerAscii(c);
  return s.GetGeometry().FindCell(lower);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

// The length of the step or carry separator that starts text, else 0.
std::size_t SeparatorLength(std::string_view text) {
  const std::string_view step = texts::kStepSeparator;
  const std::string_view carry = texts::kCarrySeparator;
  if (text.starts_with(step)) return step.size();
  if (text.starts_with(carry)) return carry.size();
  return 0;
}

// Where the next step or carry separator at or after from starts, or npos.
std::size_t NextSeparator(std::string_view text, std::size_t from) {
  return std::min(text.find(texts::kStepSeparator, from), text.find(texts::kCarrySeparator, from));
}

// The cell named by two characters of the entered text, ignoring case.
int CellOfName(const GameState& s, std::string_view entered, std::string_view name) {
  const int cell = FindCellIgnoringCase(s, name);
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
  LegalListGuard(std::vector<const GameAction*>& list, int& compact, std::vector<std::int64_t>& keys,
                 bool& hasKeys)
      : list_(list),
        compact_(compact),
        keys_(keys),
        hasKeys_(hasKeys),
        savedList_(list),
        savedCompact_(compact),
        savedKeys_(keys),
        hadKeys_(hasKeys) {}
  ~LegalListGuard() {
    list_ = std::move(savedList_);
    compact_ = savedCompact_;
    keys_ = std::move(savedKeys_);
    hasKeys_ = hadKeys_;
  }
  LegalListGuard(const LegalListGuard&) = delete;
  LegalListGuard& operator=(const LegalListGuard&) = delete;

 private:
  std::vector<const GameAction*>& list_;
  int& compact_;
  std::vector<std::int64_t>& keys_;
  bool& hasKeys_;
  std::vector<const GameAction*> savedList_;
  int savedCompact_;
  std::vector<std::int64_t> savedKeys_;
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
  int first = -1;
  for (std::size_t j = 0; j < count; ++j) {
    if (parts[j].text.size() < 2) {
      throw classlib::ArgumentOutOfRangeError("move hints for '" + std::string(entered) + "': piece " +
                                              std::to_string(j + 1) + " ('" + parts[j].text +
                                              "') is shorter than a cell name");
    }
    const int cell = CellOfName(*this, entered, std::string_view(parts[j].text).substr(0, 2));
    if (j == 0) first = cell;
  }
  const int last = CellOfName(*this, entered, entered.substr(entered.size() - 2));
  const int w = Cells[U(first)];

  MoveHintLists result;
  // No worker there: no move starts on that cell. The legal texts are the
  // moves of the player to move: another player has none to complete.
  if (!CellCodec::HasWorker(w) || p != CurrentPlayer) return result;

  int flags = PlayerFlags[U(p)];
  if (Holds(p, PowerId::PLUMB) && count >= 2) flags |= player_flags::kMarkedSteps;

  LegalListGuard guard(legalActions_, compactCount_, KeyCache, HasKeyCache);
  const std::string step = texts::kStepSeparator;
  const std::vector<const GameAction*>& actions = LegalActions();
  std::vector<std::string> legal;
  legal.reserve(actions.size());
  for (const GameAction* a : actions) legal.push_back(a->Describe(*this));

  if (Phase->Is(PhaseId::OPENING_MOVE) && count == 1) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (actions[i]->From(*this) != first) continue;
      const std::string& text = legal[i];
      if (!StartsWithIgnoringCase(text, entered) || !text.substr(entered.size()).starts_with(step)) continue;
      const std::string second = text.substr(entered.size() + step.size());
      if (second.find(step) != std::string::npos) continue;
      const int target = second.size() >= 2 ? FindCellIgnoringCase(*this, second.substr(0, 2)) : -1;
      if (target < 0) continue;
      if (CellCodec::Height(Cells[U(target)]) != CellCodec::Height(w)) {
        result.Completing.push_back(step + second);
      }
    }
  }

  PrepareMoveContext(p);
  const TargetList& targets =
      SelectStepTable(p, last, (w & CellCodec::kFlag15) != 0, flags)[U(last)];

  // The next pieces of the legal texts that go on from the entered text.
  // The list holds one path per landing cell, and the texts are what a play
  // is matched against, so a hint taken from them always leads to a move
  // the match accepts (a step search along the entered path would also
  // offer paths the list does not hold).
  struct Candidate {
    std::string hint;
    int cell;
    std::size_t shortest;  // the shortest legal text through this hint
    std::size_t order;     // the list position of that text
    bool completes = false;
    bool goesOn = false;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < legal.size(); ++i) {
    const std::string& text = legal[i];
    if (text.size() <= entered.size() || !StartsWithIgnoringCase(text, entered)) continue;
    const std::string_view rest = std::string_view(text).substr(entered.size());
    const std::size_t sep = SeparatorLength(rest);
    if (sep == 0) continue;  // the entered text ends inside a step
    const std::size_t stop = NextSeparator(rest, sep);
    const std::string_view piece = rest.substr(0, stop);
    if (piece.size() < sep + 2) continue;
    const int cell = FindCellIgnoringCase(*this, piece.substr(sep, 2));
    if (cell < 0) continue;
    auto found = std::find_if(candidates.begin(), candidates.end(),
                              [&](const Candidate& c) { return c.hint == piece; });
    if (found == candidates.end()) {
      candidates.push_back(Candidate{std::string(piece), cell, text.size(), i});
      found = candidates.end() - 1;
    } else if (text.size() < found->shortest) {
      found->shortest = text.size();
      found->order = i;
    }
    (stop == std::string_view::npos ? found->completes : found->goesOn) = true;
  }
  // Target order; for one target, the hint of the shortest text first.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.shortest != b.shortest ? a.shortest < b.shortest : a.order < b.order;
  });
  for (int t : targets) {
    for (Candidate& c : candidates) {
      if (c.cell != t) continue;
      if (c.completes) result.Completing.push_back(c.hint);
      if (c.goesOn) result.Continuing.push_back(c.hint);
      c.cell = -1;  // offered once, however often the table names the cell
    }
  }
  return result;
}

}  // namespace rules
