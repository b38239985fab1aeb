#pragma once
// Helpers of the level removal, the worker swap and the short card steps.
#include <string>
#include <string_view>

#include "game/model/worker.h"
#include "game/controller/game_manager.h"

namespace game::card_steps {

// The worker of the player, null for indices outside the players.
Worker* WorkerAt(GameManager& gm, int player, int worker);
// A step from another device or a caller names the player on turn and one
// of its workers; otherwise it is refused (logged with the step's name).
Worker* CheckedActor(GameManager& gm, int player, int worker, std::string_view step);
void HideIndicatorSets(Worker& w);
// Clears the pending step (value, target, flag) and the waiting flag.
void CloseStep(GameManager& gm);
// The one-shot of a step's sound (only with the sound switch on).
void PlayStepSound(std::string_view path);
// Plays a text on the controller's match and the bridge's first match when
// the match lists it, refreshes the pieces and logs prefix + text (when
// `withText`) + separator + status + suffix; false (logged, nothing played)
// otherwise.
bool PlayStepText(GameManager& gm, const std::string& text, std::string_view logPrefix, bool withText);
// The turn goes on to the next player, the selection is dropped.
void AdvanceAfterStep(GameManager& gm, std::string_view debugText);
// Reports an achievement once per player and match; the done value is
// stored once the report succeeded.
void Award(GameManager& gm, PerPlayer<bool>& marks, int player, std::string_view key, std::string_view debugText);

}  // namespace game::card_steps
