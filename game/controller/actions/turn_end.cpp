// The turn-end road of the after-step handler: the end of a special build
// series, the after-turn steps of two cards, the option list B draw, the
// queued card step's resumption, the ordinary turn end with the automatic
// pass, and the check for a position that leaves only the resignation.
#include <algorithm>
#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/actions/handler_internal.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "game/names/turn_flow_config.h"
#include "game/controller/match_effects.h"
#include "game/controller/panel_views.h"
#include "platform/core/debug.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/board_geometry_state.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game::handler {

namespace {

void Leave(GameManager& gm) {
  gm.ShowHint(kSpecialMoveOfferHint, false);
  Settle(gm);
}

void SetPanelIndicator(int index, bool active, bool shown) {
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(kPanelIndicatorObjectName);
  if (object == nullptr) return;
  if (const platform::Ref<CardIndicatorView> indicator = object->GetComponent<CardIndicatorView>()) {
    indicator->SetIndicator(index, active, shown);
  }
}

// The message that frames the current player's number.
std::string PlayerMessage(const GameManager& gm) {
  return gm.Texts().textTable[1] + std::to_string(gm.Turn().currentPlayer + 1) + gm.Texts().textTable[2];
}

// The after-turn step's extra targets that the extra-targets card opens: the
// moves legal only with the near-ban option on, from the step worker's cell.
void ShowExtraTargets(GameManager& gm, const Step& s) {
  gm.StartCoroutine(MatchEffects::BurstActionCellMarkers(true));
  rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  const Worker* w = WorkerOf(gm, s.player, s.worker);
  if (state == nullptr || w == nullptr) return;
  const bool saved = state->MoveOptions.NearBanCheck;
  state->ClearLegalActions();
  state->MoveOptions.NearBanCheck = true;
  std::vector<std::string> a = Legal(gm);
  state->ClearLegalActions();
  state->MoveOptions.NearBanCheck = false;
  const std::vector<std::string> b = Legal(gm);
  state->MoveOptions.NearBanCheck = saved;
  state->ClearLegalActions();  // later queries see the position's own list
  std::erase_if(a, [&](const std::string& t) { return std::find(b.begin(), b.end(), t) != b.end(); });
  const std::string sep(kMoveSeparator);
  for (const std::string& text : a) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
      const std::size_t at = text.find(sep, start);
      parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
      if (at == std::string::npos) break;
      start = at + sep.size();
    }
    const Vector2 from = GameManager::NotationToCell(parts[0]);
    if (static_cast<int>(from.x) - 2 != w->cellX || static_cast<int>(from.y) - 2 != w->cellY) continue;
    for (std::size_t k = 1; k < parts.size(); ++k) {
      const std::string& part = parts[k];
      if (part.size() < 2) continue;
      const bool inB = std::any_of(b.begin(), b.end(), [&](const std::string& t) {
        return t.compare(0, 2, parts[0]) == 0 && t.find(part) != std::string::npos;
      });
      if (inB) continue;
      const Vector2 cell = GameManager::NotationToCell(part.substr(0, 2));
      const int c = static_cast<int>(cell.x);
      const int r = static_cast<int>(cell.y);
      if (c < 0 || c >= kBoardSize || r < 0 || r >= kBoardSize) continue;
      const float spacing = gm.Geometry().cellSize;
      gm.StartCoroutine(MatchEffects::SpawnActionCellMarker(
          1, spacing * static_cast<float>(c - 2),
          gm.GetBuildingHeight(static_cast<float>(HeightAt(gm, c - 2, r - 2))) + 0.2f,
          spacing * static_cast<float>(r - 2)));
    }
  }
}

// Algorithm 3: only the resignation is left. Leaves when it finds nothing.
void ResignCheck(GameManager& gm) {
  if (!SoleText(gm, kResignMoveText)) {
    Leave(gm);
    return;
  }
  const std::vector<std::string> history =
      gm.Links().match != nullptr ? gm.Links().match->GetHistoryCopy() : std::vector<std::string>();
  if (gm.CardRules().workerSlotAdded || history.empty()) {
    ResignResult(gm, kDebugForcedResign);
    return;
  }
  const std::string last = history.back();
  UndoOnBoth(gm);
  bool avoided = false;
  for (const std::string& t : Legal(gm)) {
    if (!PlayOnBoth(gm, t)) continue;
    const bool loses = SoleText(gm, kResignMoveText);
    UndoOnBoth(gm);
    if (!loses) {
      avoided = true;
      break;
    }
  }
  PlayOnBoth(gm, last);
  if (!avoided) {
    ResignResult(gm, kDebugResignNoAlternative);
    return;
  }
  platform::Debug::Log(std::string(kDebugResignAlternative));
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageSwitch = true;
  ControllerFields::Timers(gm).messageDetail = std::string(kMessageActionAlternative);
  ControllerFields::Timers(gm).messageText = PlayerMessage(gm);
  DropSelection(gm);
  Leave(gm);
}

bool OptionDrawDue(const GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size()) return false;
  if (!Is(gm.Board().players[static_cast<std::size_t>(cp)].secondCardName, kOptionListBCard)) return false;
  const CardOptionList& list = gm.CardRules().specialEntryOptions;
  const int index = gm.CardRules().specialEntryOptionIndex;
  return list != nullptr && index >= 0 && static_cast<std::size_t>(index) < list->size() &&
         Is((*list)[static_cast<std::size_t>(index)].cardName, kOptionListBCard);
}

}  // namespace

void ResignResult(GameManager& gm, std::string_view debugLine) {
  const int cp = gm.Turn().currentPlayer;
  PlayerState* current = PlayerOf(gm, cp);
  PlayerState* other = PlayerOf(gm, Other(cp));
  if (current == nullptr || other == nullptr) {
    Leave(gm);
    return;
  }
  const std::string prefix = current->isComputer ? std::string(kComputerLogPrefix) + gm.Links().modeText.value_or("")
                                                 : std::string(kHumanTypeCard.name());
  PlayOnBoth(gm, kResignMoveText);
  gm.RefreshWorkerAnimations();
  gm.AddLogLine(prefix + std::string(kResignLogText) + StatusText(gm) + std::string(kLogLineTail));
  if (!Is(other->cardName, kNoResignMessageCard)) {
    platform::Debug::Log(std::string(debugLine));
    ControllerFields::Timers(gm).messagePending = true;
    ControllerFields::Timers(gm).messageSwitch = false;
    ControllerFields::Timers(gm).messageDetail.clear();
    ControllerFields::Timers(gm).messageText = PlayerMessage(gm);
  }
  game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, cp);
  other->won = true;
  if (gm.Presentation().playerInfoLabel != nullptr) {
    gm.Presentation().playerInfoLabel->set_text(std::string(config::kWinnerLabelPrefix) + std::to_string(Other(cp) + 1) +
                                              std::string(config::kWinnerLabelSuffix));
  }
  outcome::FocusOnAllWorkers(gm, Other(cp));
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, false, std::string());
  Leave(gm);
}

namespace {

// The rules engine still has the current player to move and offers the end
// of the step: an optional extra of a card is left.
bool ExtraLeft(const GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  return cp != kNone && RulesPlayer(gm) == cp + 1 && gm.Links().match != nullptr && gm.Links().match->IsLegal(kEndOfStepText);
}

}  // namespace

void TakeTurnEndRoad(GameManager& gm, const Step& s) {
  CardRuleState& c = ControllerFields::CardRules(gm);
  const auto p = static_cast<std::size_t>(s.player);
  const std::string card = CardOf(gm, s.player);
  Worker* w = WorkerOf(gm, s.player, s.worker);
  if (c.specialSeriesStarted[p] && c.specialBuildCount[p] > 1) {
    gm.ClearCellHighlights();
    c.specialSeriesDone[p] = true;
    SetPanelIndicator(s.player, false, true);
  }
  if (c.panelBuildFirstThisTurn[p] && Is(card, kAfterTurnBuildCard)) {
    Select(w, kWorkerStateMove);
    if (gm.GetPlayerIndexWithCard(kExtraTargetsCard) != kNone) ShowExtraTargets(gm, s);
    ResignCheck(gm);
    return;
  }
  if (c.cardArmed50 && Is(card, kTargetMarkCard)) {
    Select(w, kWorkerStateMove);
    if (HeightAt(gm, s.tx(), s.ty()) == 2) {
      c.cardTargetCell50 = {static_cast<float>(s.tx()), static_cast<float>(s.ty())};
    }
    Leave(gm);
    return;
  }
  if (OptionDrawDue(gm)) {
    if (gm.Seats().isOnline) {
      // Only the device on turn asks the host for the draw, so it is drawn once.
      if (gm.Seats().localPlayer == gm.Turn().currentPlayer) {
        if (const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
          ControllerFields::Turn(gm).awaitingNetwork = true;
          relay->CallCmdPickRandomOptionB();
        } else {
          platform::Debug::LogError(std::string(kNoRelayLog));
        }
      }
    } else {
      game::GameManager::MatchSteps::DrawCardListWithSpecialEntry(gm);
      c.specialEntryOptionIndex = kNone;
    }
    Deselect(w, false);
    platform::Debug::Log(std::string(kDebugOptionDrawAdvance));
    CurrentPlayerAdvance(gm);
    DropSelection(gm);
    Leave(gm);
    return;
  }
  if (gm.CardRules().pendingTargetX != kNoCell && gm.CardRules().pendingTargetY != kNoCell && c.actingOverride &&
      gm.Turn().currentPlayer != kNone && gm.Turn().selectedWorker != kNone && game::GameManager::MatchSteps::CanAnyPlayerAddWorker(gm) &&
      !c.extraWorkerPlayers.empty() && Pending(gm)) {
    game::GameManager::ActionSteps::UpdateCardIndicators(gm);
    Select(WorkerOf(gm, gm.Turn().currentPlayer, gm.Turn().selectedWorker), kWorkerStateCardStep);
    if (ThisDevicePrompts(gm) && !SoleText(gm, kPassMoveText)) {
      gm.ShowHint(kCardActionHint, true);
      MatchHud* hud = Hud(gm);
      if (hud != nullptr && hud->activePanelPlayer + 1 != RulesPlayer(gm)) ShowPanel(gm, kDebugActingPanel);
    }
    Leave(gm);
    return;
  }
  // The ordinary turn end.
  Deselect(w, false);
  MatchHud* hud = Hud(gm);
  const bool handOver = c.cardSwapActive;
  const int cp = gm.Turn().currentPlayer;
  if (hud != nullptr &&
      ((hud->activePanelPlayer != cp && !handOver) ||
       (handOver && Is(CardOf(gm, Other(cp)), kHandOverCard) && hud->activePanelPlayer == cp))) {
    ShowPanel(gm, kDebugTurnEndPanel);
  }
  if (Human(gm, cp) && Is(CardOf(gm, cp), kSpendStepCard) && SoleText(gm, kPassMoveText) &&
      PlayOnBoth(gm, kPassMoveText)) {
    gm.RefreshWorkerAnimations();
    gm.AddLogLine(std::string(kLogPrefixAutoPass) + StatusText(gm) + std::string(kLogLineTail));
  }
  // The road has ended the turn while the rules engine still has this player
  // to move with an optional step left (a card's extra build, move or token):
  // the extra is declined, so that the rules engine passes the turn with the
  // controller and both boards go on together.
  if (ExtraLeft(gm) && PlayOnBoth(gm, kEndOfStepText)) {
    gm.RefreshWorkerAnimations();
    gm.AddLogLine(std::string(kLogPrefixEndOfStep) + StatusText(gm) + std::string(kLogLineTail));
  }
  // The holder's turn end changes the board in the rules engine by itself
  // (lower opposing workers beside its workers leave the board, their cells
  // rise): the presented board follows before the next player's turn.
  if (Is(card, config::card_words::kTurnEndCrushCard)) card_words::FollowEngineBoard(gm);
  platform::Debug::Log(std::string(kDebugTurnEndAdvance));
  TurnEndAdvance(gm);
  DropSelection(gm);
  Leave(gm);
}

}  // namespace game::handler
