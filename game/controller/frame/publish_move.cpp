// Playing a chosen move text: the player's form (played here, then logged
// offline or sent to every device online) and the computer form (the
// bridge's chosen text), each followed by the step's coroutine.
#include <string>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/match_hud.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/game_manager.h"
#include "platform/core/debug.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace F = config::frame;

namespace {

std::string S(std::string_view text) { return std::string(text); }

AIEngineBridge* BridgeOf(const GameManager& gm) { return dynamic_cast<AIEngineBridge*>(gm.Support().aiBridge.get()); }

// The bridge's first match follows the controller's; a text it cannot take
// is logged and left for the next resynchronisation.
void PlayOnBridge(const GameManager& gm, const std::string& text) {
  AIEngineBridge* bridge = BridgeOf(gm);
  if (bridge == nullptr || bridge->match1 == nullptr) return;
  if (bridge->FollowText(text) == AIEngineBridge::Follow::kRefused) {
    platform::Debug::LogError(S(F::kDebugRefusedText) + text);
  }
}

}  // namespace

bool GameManager::PlayAndPublishMove(const std::string& move, std::string_view logPrefix, const MoveFollowUp& followUp,
                                     const MovePublishOptions& options) {
  const PlayerState* current = PlayerAt(turn.currentPlayer);
  const bool computer = current != nullptr && current->isComputer;
  platform::Ref<MatchRelay> relay;
  if (!computer) {
    if (links.match == nullptr) {
      platform::Debug::LogError(S(F::kDebugNoMatch) + move);
      return false;
    }
    if (!links.match->IsLegal(move)) {
      platform::Debug::LogError(S(F::kDebugRefusedText) + move);
      return false;
    }
    if (seats.isOnline) {
      // The relay first: nothing is played here that the peer never sees.
      relay = FindMatchRelay();
      if (relay == nullptr) {
        platform::Debug::LogError(S(F::kDebugNoRelay) + move);
        ActionSteps::RequestMessage(*this, S(F::kNoRelayMessage));
        return false;
      }
      links.match->PlayMove(move);
      PlayOnBridge(*this, move);
      const std::string logText = options.ownLogLine ? S(logPrefix) : S(logPrefix) + move;
      const int sender = options.sender == kNone ? seats.localPlayer : options.sender;
      relay->CallCmdApplyRemoteMoveText(move, logText, sender, options.showPlacementTargets, options.useSecondLocal);
    } else {
      links.turnUntouched = false;
      if (auto hud = support.hud.As<MatchHud>()) hud->RefreshTurnIndicator();
      links.match->PlayMove(move);
      PlayOnBridge(*this, move);
      RefreshWorkerAnimations();
      if (!options.ownLogLine) {
        AddLogLine(S(logPrefix) + move + S(F::kMoveLogSeparator) + links.match->GetSnapshot().StatusText +
                   S(F::kMoveLogClosing));
      }
    }
  }
  // The follow-up, where both ways meet.
  if (seats.isOnline) {
    if (followUp.sendOnline) {
      if (relay == nullptr) relay = FindMatchRelay();
      if (relay == nullptr) {
        platform::Debug::LogError(S(F::kDebugNoRelay) + move);
        ActionSteps::RequestMessage(*this, S(F::kNoRelayMessage));
        return !computer;
      }
      turn.awaitingNetwork = true;
      followUp.sendOnline(*relay);
    }
  } else if (followUp.startOffline) {
    StartCoroutine(followUp.startOffline());
  }
  return true;
}

bool GameManager::FrameStages::PlayAndPublishComputerMove(GameManager& gm, std::string_view kindText, bool refreshAnimations) {
  AIEngineBridge* bridge = BridgeOf(gm);
  if (bridge == nullptr || bridge->state.load(std::memory_order_acquire) != kBridgeAccepted) return false;
  // Consumed in this frame whatever follows: a chosen text is played once.
  bridge->state.store(kBridgeIdle, std::memory_order_release);
  const std::string text = bridge->chosenMove;
  if (gm.links.match == nullptr || !gm.links.match->IsLegal(text)) {
    platform::Debug::LogError(S(F::kDebugRefusedComputerText) + text);
    return false;
  }
  gm.links.turnUntouched = false;
  gm.links.match->PlayMove(text);
  PlayOnBridge(gm, text);
  if (refreshAnimations) gm.RefreshWorkerAnimations();
  gm.AddLogLine(S(F::kComputerLogPrefix) + gm.links.modeText.value_or(std::string()) + S(kindText) + text +
             S(F::kMoveLogSeparator) + gm.links.match->GetSnapshot().StatusText + S(F::kMoveLogClosing));
  return true;
}

}  // namespace game
