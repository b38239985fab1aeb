// Move texts and move hints of the rules engine. The first two bytes choose
// the two powers; every further line is either "#<n>" (play legal move n,
// counted round) or a text to look up, to ask hints for and to play.
// Properties: every completing hint completes a legal text; asking for hints
// leaves the legal list as it was; a legal text is always found again.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/errors.h"
#include "fuzz/fuzz_support.h"
#include "match/eval/ai_evaluator.h"
#include "match/game_match.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/views/move_hints.h"

namespace {

std::vector<std::string> LegalTexts(rules::GameState& state) {
  std::vector<std::string> texts;
  const int count = state.IsGameOver() ? 0 : state.LegalMoveCount();
  for (int i = 0; i < count; ++i) texts.push_back(state.MoveText(i));
  return texts;
}

// The starting state of a power pair, set up once (setting up builds the
// board tables) and copied for each input; null for a pair the combination
// rules refuse.
const rules::GameState* Start(const uint8_t* data, size_t size) {
  static std::map<std::pair<int, int>, std::unique_ptr<rules::GameState>> starts;
  const auto all = rules::PowerDefinition::All();
  std::pair<int, int> pair{-1, -1};
  if (size >= 2 && data[0] != 0) pair = {data[0] % all.size(), data[1] % all.size()};
  auto found = starts.find(pair);
  if (found != starts.end()) return found->second.get();
  if (starts.size() >= 256) starts.clear();  // a bounded cache
  std::vector<std::string> names;
  if (pair.first >= 0) names = {all[pair.first]->Name(), all[pair.second]->Name()};
  auto state = std::make_unique<rules::GameState>();
  try {
    match::GameMatch::SetUpState(*state, match::StateSetup{names, std::nullopt});
  } catch (const classlib::Error&) {
    state.reset();
  }
  return starts.emplace(pair, std::move(state)).first->second.get();
}

void TryText(rules::GameState& state, std::string_view text) {
  const std::vector<std::string> before = LegalTexts(state);
  for (int player = 0; player < 2; ++player) {
    rules::MoveHintLists hints;
    try {
      hints = state.GetMoveHints(player, text);
    } catch (const classlib::Error&) {
      continue;  // no cell name: refused
    }
    fuzz::Check(LegalTexts(state) == before, "move hints leave the legal list as it was",
                std::string(text));
    for (const std::string& hint : hints.Completing) {
      const std::string completed = std::string(text) + hint;
      fuzz::Check(state.IndexOfMoveText(completed) >= 0, "a completing hint gives a legal text",
                  completed);
    }
  }
  state.TryPlayMoveText(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  match::InstallEvaluator();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rules::GameState* start = Start(data, size);
  if (start == nullptr) return 0;
  rules::GameState state(*start);
  const std::string_view rest = size >= 2 ? fuzz::Text(data + 2, size - 2) : std::string_view();
  int steps = 0;
  for (std::string_view line : fuzz::Lines(rest)) {
    if (++steps > 64 || state.IsGameOver()) break;
    try {
      if (!line.empty() && line[0] == '#') {
        unsigned n = 0;
        for (char c : line.substr(1)) n = n * 10 + static_cast<unsigned>(c - '0') % 10;
        const int count = state.LegalMoveCount();
        if (count > 0) state.PlayMoveAt(static_cast<int>(n % static_cast<unsigned>(count)));
      } else {
        TryText(state, line);
      }
    } catch (const rules::ActionFailedError& e) {
      fuzz::Fail("a legal move plays", e.what());
    }
  }
  for (const std::string& text : LegalTexts(state)) {
    fuzz::Check(state.IndexOfMoveText(text) >= 0, "a legal move's text is found", text);
  }
  return 0;
}
