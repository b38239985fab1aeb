/*
 * Supplies the move-step routines with bounds-checked lookups, playing of a step's text, a bounded
 * wait for effects and once-only awards. Shared state is reached through the GameManager passed
 * in: reads go through its const accessors, writes through ControllerFields. Bad indices and
 * refused texts come back as null, false or 0, so a caller has to test the result before it
 * presents a step.
 */
#include "game/controller/match_steps.h"
#include "game/controller/routines/move_steps_internal.h"

#include <exception>

#include "app/protected_prefs.h"
#include "game/names/board_config.h"
#include "game/model/worker.h"
#include "game/controller/routines/moves_config.h"
#include "game/names/shared_texts.h"
#include "game/records/save_data_sync.h"
#include "platform/core/coroutine.h"
#include "platform/core/debug.h"
#include "platform/services/social.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::moves {

// Leaves the busy flag and awaitingNetwork untouched; BusyGuard::Close clears those.
void ClosePendingStep(GameManager& gm) {
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Seats(gm).stepFlag = false;
}

// The flag is held by reference across frames, so it must outlive the coroutine; the text is taken
// by value and lives in the coroutine's frame.
platform::IEnumerator WaitForEffect(bool& flag, std::string what) {
  // A flag that is already true costs no frame. At 0.02 s a frame, the limit of 1800 frames is 36
  // seconds.
  for (int waited = 0; !flag && waited < kEffectWaitFrames; ++waited) co_yield nullptr;
  if (!flag) {
    platform::Debug::LogWarning(std::string(kEffectWaitTimedOut) + what);
    flag = true;
  }
}



// Indices shift when a worker leaves the list, so look the worker up again after a step that can
// remove one.
Worker* WorkerOf(GameManager& gm, int player, int worker) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return nullptr;
  PlayerState& p = ControllerFields::Board(gm).players[static_cast<std::size_t>(player)];
  if (worker < 0 || static_cast<std::size_t>(worker) >= p.workers.size()) return nullptr;
  return p.workers[static_cast<std::size_t>(worker)].get();
}

bool Holds(const GameManager& gm, int player, cards::CardId card) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return false;
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
  return cards::Is(p.cardName, card) || cards::Is(p.secondCardName, card);
}

bool CurrentHolds(const GameManager& gm, cards::CardId card) { return Holds(gm, gm.Turn().currentPlayer, card); }

// An index outside the players counts as human, so PlayStepForHuman still checks the text instead
// of taking it as already played.
bool CurrentIsHuman(const GameManager& gm) {
  const int c = gm.Turn().currentPlayer;
  return c < 0 || static_cast<std::size_t>(c) >= gm.Board().players.size() ||
         !gm.Board().players[static_cast<std::size_t>(c)].isComputer;
}

platform::Ref<platform::GameObject> BoardChild(std::string_view name) {
  if (const platform::Ref<platform::GameObject> board = platform::GameObject::Find(board_config::kBoardObjectName)) {
    if (const platform::Ref<platform::Transform> child = board->transform()->Find(name)) return child->gameObject();
  }
  return platform::GameObject::Find(name);
}

int HeightAt(const GameManager& gm, int x, int y) { return IsOnBoard(x, y) ? gm.Board().HeightAt(x, y) : 0; }

float TopOf(GameManager& gm, int x, int y) { return gm.GetBuildingHeight(static_cast<float>(HeightAt(gm, x, y))); }

bool PlayStepForHuman(GameManager& gm, const std::string& text, std::string_view logPrefix) {
  if (!CurrentIsHuman(gm)) return true;
  if (gm.Links().match == nullptr || !gm.IsLegalText(text)) {
    platform::Debug::LogError(std::string(kStepRefused) + text);
    return false;
  }
  // An exception from the match ends here as false and does not unwind through the calling step.
  try {
    gm.PlayAndLog(text, logPrefix);
  } catch (const std::exception& e) {
    platform::Debug::LogError(std::string(kStepFailed) + text);
    GameManager::LogException(e);
    return false;
  }
  return true;
}

void Award(GameManager& gm, PerPlayer<bool>& marks, std::string_view key, std::string_view debugText, int player) {
  if (player < 0 || player >= kMaxPlayers || marks[static_cast<std::size_t>(player)]) return;
  // Asked before the mark is set, so a player turned down here can still earn the award later.
  if (!game::GameManager::MatchSteps::ShouldReportForPlayer(gm, player)) return;
  // Marked before the report is answered, so a second call meanwhile does not report again.
  marks[static_cast<std::size_t>(player)] = true;
  platform::Debug::Log(std::string(debugText));
  if (platform::Social::localUser().authenticated()) {
    SaveDataSync::saving() = true;
    SaveDataSync::OpenSavedGame(std::string(config::kSavedGameName));
  }
  const std::string id(key);
  // The callback may run after this function has returned, so it captures its own copy of the id.
  platform::Social::ReportProgress(id, 100.0, [id](bool reported) {
    if (reported) app::ProtectedPrefs::SetString(id, std::string(kAchievementDone));
  });
}

}  // namespace game::moves
