// The per-frame update's opening direction choice of card #40: before any
// worker is placed, the player the rules match names chooses one of the eight
// directions, a person by tapping one of the cells around the centre (the
// direction from that cell towards the centre), the computer through the move
// bridge. The phase is over once the legal texts are placement cells.
#include <cstdlib>
#include <string>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/match_hud.h"
#include "game/controller/routines/routine_steps.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;

std::string S(std::string_view text) { return std::string(text); }

MatchHud* HudOf(GameManager& gm) { return dynamic_cast<MatchHud*>(gm.Support().hud.get()); }

bool IsDirectionToken(std::string_view text) {
  for (const config::DirectionName& d : config::kDirectionNames) {
    if (d.name == text) return true;
  }
  return false;
}

}  // namespace

bool GameManager::FrameStages::DirectionChoiceOver(const GameManager& gm) {
  if (gm.links.match == nullptr) return false;
  for (const match::LegalMoveText& t : gm.links.match->GetLegalMoveTexts()) {
    if (t.Text.size() == 2 && !IsDirectionToken(t.Text)) return true;
  }
  return false;
}

void GameManager::FrameStages::EndDirectionChoice(GameManager& gm) {
  gm.StartCoroutine(MatchEffects::DestroyHopBurstAndHandOverEffects());
  gm.cardRules.matchBegun = true;
}

bool GameManager::FrameStages::UpdateOpeningDirection(GameManager& gm) {
  if (gm.turn.currentPlayer != kNone || gm.links.match == nullptr) return false;
  if (gm.turn.placedWorkers != 0 || gm.cardRules.matchBegun) return false;
  if (gm.seats.isOnline && !gm.seats.syncLogToNetwork) return false;
  if (gm.GetPlayerIndexWithCard(cards::NoReselectCard) == kNone) return false;
  // A rules match that opens without a direction step (or has finished it)
  // begins at once, whoever is to choose: nothing else would end the phase
  // for a person, who would wait for arrows that can never be chosen.
  if (FrameStages::DirectionChoiceOver(gm)) {
    FrameStages::EndDirectionChoice(gm);
    return false;
  }
  const int r = FrameStages::FrameRulesPlayer(gm);
  if (r < 1 || static_cast<std::size_t>(r) > gm.board.players.size()) return false;
  const PlayerState& chooser = gm.board.players[static_cast<std::size_t>(r - 1)];

  if (!chooser.isComputer) {
    // A. A person taps one of the eight cells around the centre.
    if (!gm.turn.directionArrowsShown) {
      gm.turn.directionArrowsShown = true;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          gm.StartCoroutine(MatchEffects::SpawnOpeningDirectionArrow(DirectionNameFromOffset(dx, dy),
                                                            gm.geometry.cellSize * static_cast<float>(dx),
                                                            gm.geometry.groundHeight + F::kDirectionArrowLift,
                                                            gm.geometry.cellSize * static_cast<float>(dy)));
        }
      }
    }
    const int tx = gm.turn.tappedCellX;
    const int ty = gm.turn.tappedCellY;
    if (tx == kNoCell || ty == kNoCell || std::abs(tx) > 1 || std::abs(ty) > 1 || (tx == 0 && ty == 0)) return false;
    gm.turn.tappedCellX = kNoCell;
    gm.turn.tappedCellY = kNoCell;
    if (gm.seats.isOnline && !gm.turn.pendingCellFromNetwork) {
      // Online the tap travels through the host and comes back to every
      // device; only the chooser's own device sends it.
      if (r == gm.seats.localPlayer + 1) {
        if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
          relay->CallCmdSetPendingCell(tx, ty);
        } else {
          platform::Debug::LogError(S(config::card_actions::kNoRelayLog) + "SetPendingCell");
          game::GameManager::ActionSteps::RequestMessage(gm, S(config::card_actions::kNoRelayText));
        }
      }
      return false;
    }
    const std::string token = DirectionNameFromOffset(-tx, -ty);
    gm.StartCoroutine(MatchEffects::DestroyHopBurstAndHandOverEffects());
    if (!gm.IsLegalText(token)) return false;
    gm.StartCoroutine(gm.CellEffectRoutine(r - 1, static_cast<float>(tx), static_cast<float>(ty)));
    gm.PlayAndLog(token, F::kDirectionChoiceLogPrefix);
    gm.busy[BusyFlag::turnSwitchPending] = true;
    if (MatchHud* hud = HudOf(gm)) hud->MarkActivePanel();
    return false;
  }

  // B. The computer chooses through the move bridge.
  if (gm.boardInput.suppressComputerDirection) return false;
  const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
  if (bridge == nullptr) return false;
  const int state = bridge->state.load(std::memory_order_acquire);
  if (state == kBridgeIdle) {
    bridge->modeName = StoredPlayerType(r - 1);
    bridge->ResyncMatches("");
    gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
    return false;
  }
  const std::string text = state == kBridgeAccepted ? bridge->chosenMove : std::string();
  if (IsDirectionToken(text)) {
    // The cell of the token's opposite offset is the one a person would have
    // tapped for it.
    const Vector2 d = OffsetFromDirectionName(text);
    gm.turn.tappedCellX = -static_cast<int>(d.x);
    gm.turn.tappedCellY = -static_cast<int>(d.y);
    gm.StartCoroutine(gm.CellEffectRoutine(r - 1, static_cast<float>(gm.turn.tappedCellX),
                                     static_cast<float>(gm.turn.tappedCellY)));
    if (!FrameStages::PlayAndPublishComputerMove(gm, F::kComputerDirectionKind, false)) return false;
    const int next = FrameStages::FrameRulesPlayer(gm);
    MatchHud* hud = HudOf(gm);
    if (hud != nullptr && next != hud->activePanelIndex + 1) {
      platform::Debug::Log(S(F::kDebugDirectionPanel));
      hud->ShowPlayerPanel(true, false);
      gm.StartCoroutine(MatchEffects::SlideInPlayerCardPanel(next - 1));
      gm.StartCoroutine(MatchEffects::SetPlayerCardPanelText(next - 1, game::GameManager::ActionSteps::GetMoveDisplayText(gm)));
      gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(next == 1 ? 1 : 0));
    }
    if (FrameStages::DirectionChoiceOver(gm)) {
      FrameStages::EndDirectionChoice(gm);
    } else {
      gm.turn.directionArrowsShown = false;
      gm.cardRules.matchBegun = false;
    }
    if (next >= 1 && static_cast<std::size_t>(next) <= gm.board.players.size() &&
        gm.board.players[static_cast<std::size_t>(next - 1)].isComputer) {
      bridge->modeName = StoredPlayerType(gm.GetPlacementPlayerIndex());
      bridge->ResyncMatches("");
      gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
    }
    return false;
  }
  // Any other state or text: nothing, the phase goes on (its end was tested
  // above).
  return false;
}

}  // namespace game
