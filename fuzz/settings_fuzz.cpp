// Rules settings as JSON text (GameState::FromSettingsJson), with the match
// layer's evaluator installed as in the game. Properties: no crash; a state
// that loads lists legal moves whose every text is found again and plays, a
// copy equals it, and a random playout from it ends.
#include <string>

#include "classlib/errors.h"
#include "fuzz/fuzz_support.h"
#include "match/eval/ai_evaluator.h"
#include "rules/game_state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  match::InstallEvaluator();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rules::GameState state;
  try {
    state.LoadSettingsJson(fuzz::Text(data, size));
  } catch (const classlib::Error&) {
    return 0;
  }
  try {
    state.StatusText();
    state.BoardText();
    const int count = state.IsGameOver() ? 0 : state.LegalMoveCount();
    for (int i = 0; i < count && i < 64; ++i) {
      const std::string text = state.MoveText(i);
      fuzz::Check(state.IndexOfMoveText(text) >= 0, "a legal move's text is found", text);
    }
    rules::GameState copy(state);
    fuzz::Check(copy.EqualsState(&state), "a copy equals its state", copy.DescribeDifferences(&state));
    if (count > 0) {
      rules::GameState played(state);
      played.PlayMoveTextOrThrow(state.MoveText(count - 1));
    }
    rules::GameState playout(state);
    playout.RandomPlayout(static_cast<uint64_t>(size));
    fuzz::Check(playout.IsGameOver(), "a random playout ends the game");
    try {
      state.EvaluateAll();
    } catch (const classlib::InvalidOperationError&) {
      // Settings without an evaluator.
    }
  } catch (const classlib::Error&) {
    // Settings the rules accept but cannot play (no board, no players):
    // refused with the engine's own error.
  }
  return 0;
}
