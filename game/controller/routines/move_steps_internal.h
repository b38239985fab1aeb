#pragma once
// What the move steps share: the guard that closes a step's busy flag on every
// road out, and the bounded wait for an effect's completion flag.
#include <string>
#include <string_view>

#include "game/controller/game_manager.h"
#include "platform/core/object.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/model/busy_flags.h"
#include "game/model/turn_state.h"

namespace game::moves {

// Clears a busy flag (and the waiting-for-the-network flag) when the step's
// coroutine frame goes away without having closed the step itself: the
// routine was stopped, its host destroyed, or a step threw. A step that
// closes normally disarms it first, so a later step's flag is never touched.
class BusyGuard {
 public:
  BusyGuard(GameManager& gm, BusyFlag flag) : gm_(&gm), flag_(flag) { ControllerFields::Busy(gm)[flag] = true; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  ~BusyGuard() {
    if (armed_ && gm_ != nullptr) {
      ControllerFields::Busy(*gm_)[flag_] = false;
      ControllerFields::Turn(*gm_).awaitingNetwork = false;
    }
  }
  // The step's own close: the flag and the waiting flag cleared, the guard done.
  void Close() {
    armed_ = false;
    if (gm_ == nullptr) return;
    ControllerFields::Busy(*gm_)[flag_] = false;
    ControllerFields::Turn(*gm_).awaitingNetwork = false;
  }

 private:
  platform::Ref<GameManager> gm_;
  BusyFlag flag_;
  bool armed_ = true;
};

// The step closing of the move steps: the pending step cleared, then the
// busy flag and the waiting flag.
void ClosePendingStep(GameManager& gm);

}  // namespace game::moves

namespace game::moves {

// The worker `worker` of player `player`, or null when either index is
// outside the players (values a peer sent are not trusted).
Worker* WorkerOf(GameManager& gm, int player, int worker);
// The player holds the card (as first or second card).
bool Holds(const GameManager& gm, int player, cards::CardId card);
// The current player holds the card.
bool CurrentHolds(const GameManager& gm, cards::CardId card);
bool CurrentIsHuman(const GameManager& gm);
// The board object's child of that name, or the first object of that name.
platform::Ref<platform::GameObject> BoardChild(std::string_view name);
// The height of board cell (x, y); 0 off the board.
int HeightAt(const GameManager& gm, int x, int y);
// The top of the building on (x, y) in world units.
float TopOf(GameManager& gm, int x, int y);

// Plays a step's text for the presentation when the current player is human
// (a computer's text was played with its choice): only a text the match
// offers, on both matches, logged with the prefix. False (logged, nothing
// played) when the match refuses it, so the step ends without presenting it.
bool PlayStepForHuman(GameManager& gm, const std::string& text, std::string_view logPrefix);

// An achievement of the move steps, once per player and match: reported to
// the platform, and stored as done only when the report succeeded.
void Award(GameManager& gm, PerPlayer<bool>& marks, std::string_view key, std::string_view debugText, int player);

// Yields one frame at a time until the flag is true, at most
// kEffectWaitFrames; a flag still false then is set (logged as `what`), as
// the effect's own last step would have.
platform::IEnumerator WaitForEffect(bool& flag, std::string what);

}  // namespace game::moves
