#pragma once
// The extra build that a person arms with the card's button (the cards whose
// holder may build again after its build: the rules engine's "to build
// again", with the end of the step beside it). After the build the worker
// waits and the card's hint is offered; its button arms the extra, and a
// tap on a cell the rules engine lists then builds there. The end-of-step
// button declines it.
#include <string_view>

#include "game/controller/game_manager.h"

namespace game::armed_extra {

// The hint whose button arms the extra (the card's hint of the hint column).
inline constexpr std::string_view kArmHint = "HintCard";

// A person holding one of these cards is to move, and the rules engine
// offers the extra build and the end of the step.
bool Offered(GameManager& gm);
// The same on whichever device: online, the device not holding the seat
// keeps the turn for it too, and its button is the holder's alone.
bool OnOffer(GameManager& gm);
// After the build: the worker waits for the arming, the card's hint shows.
void Wait(GameManager& gm, int player, int worker);
// The card's button: the waiting worker builds next.
void Arm(GameManager& gm);
// Armed: the selected worker builds the extra; a listed build on (x, y).
bool AcceptsCell(GameManager& gm, int x, int y);

}  // namespace game::armed_extra
