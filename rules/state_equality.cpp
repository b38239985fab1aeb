// Comparing two states field by field, with a report of what differs; for
// tests and diagnostics (searches and the match compare position keys).
#include <algorithm>
#include <string>
#include <vector>

#include "rules/game_base.h"
#include "rules/game_state.h"

namespace rules {

namespace {

// Each full message ends in a newline, so several can be joined into one report. None may be
// empty, because the equality checks read an empty report as "no difference".
constexpr const char* kDiffCurrentPlayer = "the player to move differs\n";
constexpr const char* kDiffPlayerCount = "the player count differs\n";
constexpr const char* kDiffLegalCount = "the number of legal actions differs\n";
constexpr const char* kDiffMissingOpen = "no legal action here reads '";
constexpr const char* kDiffMissingClose = "'\n";
constexpr const char* kDiffSeed = "the seed differs\n";
constexpr const char* kDiffResult = "the result differs\n";
constexpr const char* kDiffNoState = "there is no other state\n";
constexpr const char* kDiffNoRulesState = "the other state is no rules state\n";
constexpr const char* kDiffValues = ": ";
constexpr const char* kDiffVersus = " against ";
constexpr const char* kDiffEnd = "\n";

std::vector<std::string> LegalTexts(GameBase& s) {
  std::vector<std::string> texts;
  const std::vector<const GameAction*>& list = s.LegalActions();
  texts.reserve(list.size());
  for (const GameAction* a : list) texts.push_back(a->Describe(s.AsGameState()));
  return texts;
}

// The frame-level report; with stopAtFirst only whether it is empty matters.
std::string FrameDifferences(GameBase& self, GameBase& other, bool stopAtFirst) {
  std::string out;
  // Adds the line and returns stopAtFirst. In "differs && fail(...)" this leaves at the first
  // difference when only equality is asked, and otherwise goes on collecting.
  auto fail = [&](const std::string& line) {
    out += line;
    return stopAtFirst;
  };
  if (self.CurrentPlayer != other.CurrentPlayer && fail(kDiffCurrentPlayer)) return out;
  if (self.PlayerCount != other.PlayerCount && fail(kDiffPlayerCount)) return out;
  const std::vector<std::string> own = LegalTexts(self);
  const std::vector<const GameAction*>& theirs = other.LegalActions();
  // The search below only looks for the other's texts among this state's, so an extra action on
  // this side shows up through the size. The order of the lists does not matter.
  if (own.size() != theirs.size() && fail(kDiffLegalCount)) return out;
  for (const GameAction* a : theirs) {
    // Described on this state, as the other's texts would read here.
    const std::string text = a->Describe(self.AsGameState());
    bool found = false;
    for (const std::string& t : own) {
      if (t == text) {
        found = true;
        break;
      }
    }
    if (!found && fail(kDiffMissingOpen + text + kDiffMissingClose)) return out;
  }
  if (self.GetSeed() != other.GetSeed() && fail(kDiffSeed)) return out;
  if (self.Result != other.Result && fail(kDiffResult)) return out;
  return out;
}

// An absent record reads "none", an empty one "[]", and one holding 1 and 2 "[1, 2]".
std::string RecordText(const PlayerRecord& r) {
  if (!r) return "none";
  std::string out = "[";
  for (std::size_t i = 0; i < r->size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string((*r)[i]);
  }
  return out + "]";
}

bool SameRecord(const PlayerRecord& a, const PlayerRecord& b) {
  // Two absent records are equal, but an absent one differs from an empty one. This has to come
  // before the dereference.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

// For example, "turn count" with 4 and 5 gives "turn count: 4 against 5" and a newline.
std::string Line(const std::string& what, const std::string& mine, const std::string& theirs) {
  return what + kDiffValues + mine + kDiffVersus + theirs + kDiffEnd;
}

std::string Line(const std::string& what, int mine, int theirs) {
  return Line(what, std::to_string(mine), std::to_string(theirs));
}

// Reports the fields that the frame-level comparison leaves out. The loops take their bounds from
// a and use the same index on b, so matching containers must have equal length.
std::string RulesDifferences(const GameState& a, const GameState& b, bool stopAtFirst) {
  std::string out;
  auto fail = [&](const std::string& line) {
    out += line;
    return stopAtFirst;
  };
  for (std::size_t i = 0; i < a.Cells.size(); ++i) {
    if (a.Cells[i] != b.Cells[i] && fail(Line("cell " + std::to_string(i), a.Cells[i], b.Cells[i]))) return out;
  }
  for (std::size_t i = 0; i < a.PlayerFlags.size(); ++i) {
    if (a.PlayerFlags[i] != b.PlayerFlags[i] &&
        fail(Line("player flags " + std::to_string(i), a.PlayerFlags[i], b.PlayerFlags[i]))) {
      return out;
    }
  }
  for (std::size_t i = 0; i < a.PlayerRecords.size(); ++i) {
    if (!SameRecord(a.PlayerRecords[i], b.PlayerRecords[i]) &&
        fail(Line("record " + std::to_string(i), RecordText(a.PlayerRecords[i]), RecordText(b.PlayerRecords[i])))) {
      return out;
    }
  }
  if (a.CompleteTowers != b.CompleteTowers &&
      fail(Line("complete towers", a.CompleteTowers, b.CompleteTowers))) {
    return out;
  }
  if (a.TurnCount != b.TurnCount && fail(Line("turn count", a.TurnCount, b.TurnCount))) return out;
  // Either phase may be null, so its name is read only after a check.
  if (a.Phase != b.Phase &&
      fail(Line("phase", a.Phase ? a.Phase->Name() : "none", b.Phase ? b.Phase->Name() : "none"))) {
    return out;
  }
  if (a.ActiveCell != b.ActiveCell && fail(Line("active cell", a.ActiveCell, b.ActiveCell))) return out;
  if (a.NoBuildMask != b.NoBuildMask && fail(Line("no-build mask", a.NoBuildMask, b.NoBuildMask))) return out;
  if (a.TurnFlags != b.TurnFlags && fail(Line("turn flags", a.TurnFlags, b.TurnFlags))) return out;
  for (std::size_t p = 0; p < a.WorkerCells.size(); ++p) {
    const WorkerRow& x = a.WorkerCells[p];
    const WorkerRow& y = b.WorkerCells[p];
    // Goes to the end of the longer row, so workers that only one side has are reported too.
    const int n = std::max(x.size(), y.size());
    for (int j = 0; j < n; ++j) {
      // A slot past the end of the shorter row reads as -1.
      const int u = j < x.size() ? x[j] : -1;
      const int v = j < y.size() ? y[j] : -1;
      // Rows of different length count as different in every slot. For player 1 with {12, 3}
      // against {12}, the report has "worker 1.0: 12 against 12" and "worker 1.1: 3 against -1".
      if ((u != v || x.size() != y.size()) &&
          fail(Line("worker " + std::to_string(p) + "." + std::to_string(j), u, v))) {
        return out;
      }
    }
  }
  return out;
}

}  // namespace

bool GameBase::EqualsState(GameBase* other) {
  if (other == nullptr) return false;
  // Stops at the first difference, since only an empty report means equal.
  return FrameDifferences(*this, *other, true).empty();
}

std::string GameBase::DescribeDifferences(GameBase* other) {
  if (other == nullptr) return kDiffNoState;
  return FrameDifferences(*this, *other, false);
}

bool GameState::EqualsState(GameBase* other) {
  // The qualified call runs the base comparison; without the qualifier this method would call
  // itself. It also turns away null before the cast.
  if (!GameBase::EqualsState(other)) return false;
  const auto* rules = dynamic_cast<const GameState*>(other);
  if (rules == nullptr) return false;
  return RulesDifferences(*this, *rules, true).empty();
}

std::string GameState::DescribeDifferences(GameBase* other) {
  // For a null other this already holds the "no other state" line.
  std::string out = GameBase::DescribeDifferences(other);
  const auto* rules = dynamic_cast<const GameState*>(other);
  if (rules == nullptr) {
    // The cast gives null both for a null pointer and for another kind of state, and only the
    // second gets this line. The frame differences found so far are kept.
    if (other != nullptr) out += kDiffNoRulesState;
    return out;
  }
  return out + RulesDifferences(*this, *rules, false);
}

}  // namespace rules
