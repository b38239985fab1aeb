// The per-frame update's opening direction choice of card #40: before any
// worker is placed, the player the rules match names chooses one of the eight
// directions, a person by tapping one of the cells around the centre (the
// direction from that cell towards the centre), the computer through the move
// bridge. The phase is over once the legal texts are placement cells.
#include <cstdlib>
#include <string>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_hud.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "game/controller/state/board_geometry_state.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/support_refs.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/busy_flags.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/turn_state.h"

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

bool GameManager::DirectionChoiceOver() const {
  if (links.match == nullptr) return false;
  for (const match::LegalMoveText& t : links.match->GetLegalMoveTexts()) {
    if (t.Text.size() == 2 && !IsDirectionToken(t.Text)) return true;
  }
  return false;
}

void GameManager::EndDirectionChoice() {
  StartCoroutine(MatchEffects::DestroyHopBurstAndHandOverEffects());
  cardRules.matchBegun = true;
}

bool GameManager::UpdateStage14() {
  if (turn.currentPlayer != kNone || links.match == nullptr) return false;
  if (turn.placedWorkers != 0 || cardRules.matchBegun) return false;
  if (seats.isOnline && !seats.syncLogToNetwork) return false;
  if (GetPlayerIndexWithCard(cards::NoReselectCard) == kNone) return false;
  // A rules match that opens without a direction step (or has finished it)
  // begins at once, whoever is to choose: nothing else would end the phase
  // for a person, who would wait for arrows that can never be chosen.
  if (DirectionChoiceOver()) {
    EndDirectionChoice();
    return false;
  }
  const int r = FrameRulesPlayer();
  if (r < 1 || static_cast<std::size_t>(r) > board.players.size()) return false;
  const PlayerState& chooser = board.players[static_cast<std::size_t>(r - 1)];

  if (!chooser.isComputer) {
    // A. A person taps one of the eight cells around the centre.
    if (!turn.directionArrowsShown) {
      turn.directionArrowsShown = true;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          StartCoroutine(MatchEffects::SpawnOpeningDirectionArrow(DirectionNameFromOffset(dx, dy),
                                                            geometry.cellSize * static_cast<float>(dx),
                                                            geometry.groundHeight + F::kDirectionArrowLift,
                                                            geometry.cellSize * static_cast<float>(dy)));
        }
      }
    }
    const int tx = turn.tappedCellX;
    const int ty = turn.tappedCellY;
    if (tx == kNoCell || ty == kNoCell || std::abs(tx) > 1 || std::abs(ty) > 1 || (tx == 0 && ty == 0)) return false;
    turn.tappedCellX = kNoCell;
    turn.tappedCellY = kNoCell;
    if (seats.isOnline && !turn.pendingCellFromNetwork) {
      // Online the tap travels through the host and comes back to every
      // device; only the chooser's own device sends it.
      if (r == seats.localPlayer + 1) {
        if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
          relay->CallCmdSetPendingCell(tx, ty);
        } else {
          platform::Debug::LogError(S(config::card_actions::kNoRelayLog) + "SetPendingCell");
          RequestMessage(S(config::card_actions::kNoRelayText));
        }
      }
      return false;
    }
    const std::string token = DirectionNameFromOffset(-tx, -ty);
    StartCoroutine(MatchEffects::DestroyHopBurstAndHandOverEffects());
    if (!IsLegalText(token)) return false;
    StartCoroutine(CellEffectRoutine(r - 1, static_cast<float>(tx), static_cast<float>(ty)));
    PlayAndLog(token, F::kDirectionChoiceLogPrefix);
    busy[BusyFlag::turnSwitchPending] = true;
    if (MatchHud* hud = HudOf(*this)) hud->MarkActivePanel();
    return false;
  }

  // B. The computer chooses through the move bridge.
  if (boardInput.suppressComputerDirection) return false;
  const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
  if (bridge == nullptr) return false;
  const int state = bridge->state.load(std::memory_order_acquire);
  if (state == kBridgeIdle) {
    bridge->modeName = StoredPlayerType(r - 1);
    bridge->ResyncMatches("");
    StartCoroutine(AiTurnRoutine());
    return false;
  }
  const std::string text = state == kBridgeAccepted ? bridge->chosenMove : std::string();
  if (IsDirectionToken(text)) {
    // The cell of the token's opposite offset is the one a person would have
    // tapped for it.
    const Vector2 d = OffsetFromDirectionName(text);
    turn.tappedCellX = -static_cast<int>(d.x);
    turn.tappedCellY = -static_cast<int>(d.y);
    StartCoroutine(CellEffectRoutine(r - 1, static_cast<float>(turn.tappedCellX),
                                     static_cast<float>(turn.tappedCellY)));
    if (!PlayAndPublishComputerMove(F::kComputerDirectionKind, false)) return false;
    const int next = FrameRulesPlayer();
    MatchHud* hud = HudOf(*this);
    if (hud != nullptr && next != hud->activePanelIndex + 1) {
      platform::Debug::Log(S(F::kDebugDirectionPanel));
      hud->ShowPlayerPanel(true, false);
      StartCoroutine(MatchEffects::SlideInPlayerCardPanel(next - 1));
      StartCoroutine(MatchEffects::SetPlayerCardPanelText(next - 1, GetMoveDisplayText()));
      StartCoroutine(MatchEffects::HidePlayerCardPanel(next == 1 ? 1 : 0));
    }
    if (DirectionChoiceOver()) {
      EndDirectionChoice();
    } else {
      turn.directionArrowsShown = false;
      cardRules.matchBegun = false;
    }
    if (next >= 1 && static_cast<std::size_t>(next) <= board.players.size() &&
        board.players[static_cast<std::size_t>(next - 1)].isComputer) {
      bridge->modeName = StoredPlayerType(GetPlacementPlayerIndex());
      bridge->ResyncMatches("");
      StartCoroutine(AiTurnRoutine());
    }
    return false;
  }
  // Any other state or text: nothing, the phase goes on (its end was tested
  // above).
  return false;
}

}  // namespace game
