// The turn advance that every step of a turn ends in: the clean-up of the
// previous turn, the turn backup, the computer opponent's copy, the hand-over
// of the turn, the next player, the card hooks at the change of turn, the
// turn-start checks and the reset of the selection and the presentation.
#include <chrono>
#include <ctime>
#include <string>

#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/rule_predicates.h"
#include "rules/game_state.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/controller/actions/turn_config.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_hud.h"
#include "game/controller/game_manager_internal.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

std::string S(std::string_view v) { return std::string(v); }
std::string BoolText(bool b) { return b ? "True" : "False"; }

PlayerState* PlayerOf(GameManager& gm, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= gm.Board().players.size()) return nullptr;
  return &ControllerFields::Board(gm).players[static_cast<std::size_t>(p)];
}

bool CardOf(GameManager& gm, int p, cards::CardId card) {
  const PlayerState* player = PlayerOf(gm, p);
  return player != nullptr && cards::Is(player->cardName, card);
}

// The computer opponent's switch that holds a computer's turn at the gate.
std::string ReadComputerTurnWait(GameManager& gm) {
  AIController* ai = dynamic_cast<AIController*>(gm.Support().aiController.get());
  if (ai == nullptr || ai->configPath.empty()) return S(config::kAiSwitchOff);
  try {
    ai->config.Open(ai->configPath);
    std::string value =
        ai->config.ReadValue(S(config::kAiSettingsSection), S(config::kComputerTurnWaitKey), S(config::kAiSwitchOff));
    ai->config.Close();
    return value;
  } catch (const classlib::Error& error) {
    // An unreadable settings file reads as the switch off.
    platform::Debug::LogError(classlib::ErrorText(error));
    return S(config::kAiSwitchOff);
  }
}

// The gate child of the hint panel; null when the scene has none (the gate
// is then open).
platform::Ref<platform::GameObject> TurnGate() {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  if (root == nullptr) return nullptr;
  const platform::Ref<platform::Transform> panel = root->transform()->Find(config::kHintContainerName);
  if (panel == nullptr) return nullptr;
  const platform::Ref<platform::Transform> gate = panel->Find(config::kTurnGateChildName);
  return gate != nullptr ? gate->gameObject() : nullptr;
}

MatchHud* Hud(GameManager& gm) { return dynamic_cast<MatchHud*>(gm.Support().hud.get()); }

void ClearCardCopy(GameManager& gm) {
  ControllerFields::CardRules(gm).powerTaken = false;
  ControllerFields::CardRules(gm).cardText.clear();
  ControllerFields::CardRules(gm).powerTakenFrom = kNone;
}

// The caption of the turn that begins: the person alone at the device (or
// this device's seat online) reads "Your turn"; the computer's turn and, among
// people who share the device, the player's turn are named.
std::string TurnCaption(GameManager& gm, int p) {
  const PlayerState* player = PlayerOf(gm, p);
  if (player == nullptr) return S(config::kTurnChangePanelText);
  if (player->isComputer) return S(config::kComputerTurnPanelText);
  if (gm.Seats().isOnline) {
    if (p == gm.Seats().localPlayer) return S(config::kTurnChangePanelText);
  } else {
    int people = 0;
    for (const PlayerState& other : gm.Board().players) people += other.isComputer ? 0 : 1;
    if (people <= 1) return S(config::kTurnChangePanelText);
  }
  const std::string name = player->displayName.empty() ? "Player " + std::to_string(p + 1) : player->displayName;
  return name + S(config::kNamedTurnPanelSuffix);
}

}  // namespace

void GameManager::ActionSteps::TimingPoint(const GameManager& gm, int label) {
  if (!gm.turn.timingLog) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  char when[64] = {};
  std::tm local{};
  localtime_r(&t, &local);
  std::strftime(when, sizeof when, "%d/%m/%Y %H:%M:%S", &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count() % 1000;
  platform::Debug::Log(S(config::kTimingLabelPrefix) + std::to_string(label) + " " + when + S(config::kTimingSeparator) +
                       std::to_string(ms));
}

void GameManager::AdvanceTurn(int nextPlayer, bool resume, bool useStartAnchor, bool undoMode, bool releaseBridge) {
  const int count = static_cast<int>(board.players.size());
  // 1. The computer opponent's wait switch.
  const std::string computerWait = ReadComputerTurnWait(*this);
  // 2. The turn gate.
  if (turn.currentPlayer != kNone) {
    const PlayerState* current = PlayerOf(*this, turn.currentPlayer);
    const bool computerPasses = current != nullptr && current->isComputer && computerWait != config::kAiSwitchOn;
    if (!computerPasses) {
      const platform::Ref<platform::GameObject> gate = TurnGate();
      if (gate != nullptr && !gate->activeSelf() && !resume) {
        turn.deferredNextPlayer = nextPlayer;
        if (!turn.turnWaitAnnounced) {
          turn.turnWaitAnnounced = true;
          if (MatchHud* hud = Hud(*this)) hud->MarkActivePanel();
          if (current != nullptr && cards::Is(current->cardName, config::kTurnWaitSoundCard)) {
            PlaySoundOneShot(S(config::kTurnWaitSound));
          }
        }
        return;
      }
    }
  }
  // 3.
  platform::Debug::Log(S(config::kDebugTurnAdvanceStart) + BoolText(busy[BusyFlag::turnSwitchPending]));
  busy[BusyFlag::turnSwitchPending] = true;
  ActionSteps::TimingPoint(*this, 1);
  // 4.
  links.turnChangeSwitch = true;
  if (turn.currentPlayer >= 0 && turn.currentPlayer < kMaxPlayers &&
      cardRules.specialStepSpent[static_cast<std::size_t>(turn.currentPlayer)]) {
    cardRules.specialStepThisTurn[static_cast<std::size_t>(turn.currentPlayer)] = false;
  }
  // 5.
  StartCoroutine(MatchEffects::DismissAllFloatingLabels());
  StartCoroutine(MatchEffects::DestroyAllScreenFollowers());
  StartCoroutine(MatchEffects::DestroyPlacementHighlightsAndIndicators());
  StartCoroutine(MatchEffects::DestroyPairEffects());
  // 6.
  if (const PlayerState* current = PlayerOf(*this, turn.currentPlayer); current != nullptr && current->isComputer) {
    platform::Debug::Log(S(config::kDebugComputerTurnPanel));
    if (MatchHud* hud = Hud(*this)) hud->ShowPlayerPanel(true, false);
  }
  // 7.
  links.turnUntouched = true;
  ++turn.turnCounter;
  // The cards' step counters count the steps of one turn (the stacking
  // card's second build belongs to the turn of its first).
  cardRules.cardStepCount = 0;
  cardRules.secondBuildStepCount = 0;
  cardRules.stackBuildCount = 0;
  cardRules.stackRaiseCell = CellPair{};
  boardInput.card47Mode = 0;
  if (presentation.turnInfoLabel != nullptr) presentation.turnInfoLabel->set_text("");
  turn.turnWaitAnnounced = false;
  // 8. The opponent's copy holds the outgoing player as the current one.
  if (AIController* ai = dynamic_cast<AIController*>(support.aiController.get())) {
    ai->Setup();
    ai->SyncFromGame();
  }
  ActionSteps::TimingPoint(*this, 2);
  // 9.
  if (!(turn.currentPlayer != kNone && CardOf(*this, turn.currentPlayer, config::kHandOverCard) &&
        cardRules.handOverSwitch)) {
    MatchSteps::SaveTurnState(*this);
  }
  // 10.
  if (cardRules.cardMarkX == kNone) StartCoroutine(MatchEffects::FadeOutSwapPairEffects(true));
  StartCoroutine(MatchEffects::FadeOutStuckWorkerEffects(true));
  // 11.
  if (!undoMode) {
    timers.turnTimeLeftInTurn = timers.turnTimeLimit;
    timers.turnTimeLeftOutOfTurn = timers.turnTimeLimit;
    switches.turnTimer = timers.turnTimeLimit;
  }
  ActionSteps::TimingPoint(*this, 3);
  // 12.
  turn.targetPosition = kNoCellPoint;
  turn.stepTaken = false;
  // 13. The card-copy record. The copy card's holder once played with the
  // card of an opponent whose workers stood apart, and that opponent with
  // none; the rules engine copies no card, and the board follows its
  // position: every player keeps its own card, and no copy is recorded.
  ClearCardCopy(*this);
  ActionSteps::TimingPoint(*this, 4);
  ActionSteps::TimingPoint(*this, 5);
  // 14. The end of a hand-over.
  if (cardRules.cardSwapActive && !undoMode) {
    const std::vector<std::string> history = links.match != nullptr ? links.match->GetHistoryCopy() : std::vector<std::string>{};
    if (cardRules.passPending && (history.empty() || history.back() != config::kPassMoveText)) {
      cardRules.passPending = false;
    } else {
      const int rulesPlayer = links.match != nullptr ? links.match->GetSnapshot().CurrentPlayer : 0;
      // The player seated before the rules engine's mover (1-based), so that
      // the next player below is the engine's: of three, the one two seats
      // on; of two, the other one (and the second without a mover).
      const int beforeMover = count > 2 && rulesPlayer >= 1 && rulesPlayer <= count ? (rulesPlayer + count - 2) % count
                                                                                    : (rulesPlayer != 2 ? 1 : 0);
      cardRules.cardSwapActive = false;
      if (PlayerState* target = PlayerOf(*this, seats.handOverTarget)) {
        target->isComputer = target->computerAtStart;
        target->cardName = target->secondCardName;
        seats.savedCurrentPlayer = beforeMover;
      }
      seats.savedPlayerName.clear();
      cardRules.handOverSwappedComputer = false;
      turn.currentPlayer = seats.savedCurrentPlayer;
      if (GetPlayerIndexWithCard(config::kHandOverCard) != kNone && GetPlayerIndexWithCard(config::kPassCard) == kNone) {
        turn.currentPlayer = beforeMover;
      }
      seats.localPlayer = seats.localPlayerCopy;
      seats.turnLocalPlayer = seats.localPlayerCopy;
      seats.handOverTarget = kNone;
      seats.savedLocalPlayer = kNone;
      seats.savedCurrentPlayer = kNone;
    }
    ActionSteps::TimingPoint(*this, 6);
  }
  // 15. The start of a hand-over.
  bool handOverStarted = false;
  if (cardRules.handOverSwitch && !undoMode) {
    cardRules.handOverArmed = false;
    cardRules.handOverSwitch = false;
    cardRules.cardSwapActive = true;
    PlaySoundOneShot(S(config::kHandOverSound));
    handOverStarted = true;
    ActionSteps::TimingPoint(*this, 7);
  }
  // 16. The next player. A named player gets the turn (player 0 included);
  // only the player after the current one counts from the start anchor, and
  // that one passes over a player already taken out of a match of three (the
  // rules engine's turn goes round the players still in play).
  if (count > 0) {
    if (nextPlayer == kNone) {
      int prev = turn.currentPlayer;
      if (prev == kNone && useStartAnchor) prev = turn.firstPlacingPlayer;
      turn.currentPlayer = RulePredicates::NextPlayerInPlay(*this, prev);
    } else {
      turn.currentPlayer = nextPlayer >= count || nextPlayer < 0 ? 0 : nextPlayer;
    }
  }
  ActionSteps::TimingPoint(*this, 8);
  const int cp = turn.currentPlayer;
  const int other = 1 - cp;
  PlayerState* current = PlayerOf(*this, cp);
  // 17.
  if (!undoMode) StartCoroutine(MatchEffects::StopAllShakeEffects());
  StartCoroutine(MatchEffects::DestroyShakenOffPieces());
  // 18. Card hooks at the change of turn.
  auto shakeCurrentWorkers = [&] {
    if (current == nullptr) return;
    for (const platform::Ref<Worker>& w : current->workers) {
      if (w != nullptr) StartCoroutine(MatchEffects::StartModelShake(w->gameObject()));
    }
  };
  // The turn handed over after the charge card's dome is the receiver's own
  // turn in the rules engine, its power in force: it keeps its card here too.
  const bool chargeHandOver = CardOf(*this, other, config::kPassCard) && !CardOf(*this, other, config::kHandOverCard);
  if (handOverStarted && current != nullptr) {
    if (!chargeHandOver) current->cardName = S(config::kHandOverPlayCard.name());
    if (CardOf(*this, other, config::kPassCard)) {
      shakeCurrentWorkers();
    } else if (CardOf(*this, other, config::kHandOverCard) && links.match != nullptr) {
      bool started = false;
      const std::vector<match::LegalMoveText> legal = links.match->GetLegalMoveTexts();
      for (const platform::Ref<Worker>& w : current->workers) {
        if (w == nullptr) continue;
        const std::string own = CellToNotation(static_cast<float>(w->cellX + 2), static_cast<float>(w->cellY + 2));
        for (const match::LegalMoveText& t : legal) {
          if (t.Text.size() >= 2 && t.Text.compare(0, 2, own) == 0) {
            StartCoroutine(MatchEffects::AttachHandOverWorkerEffects(w->gameObject()));
            started = true;
          }
        }
      }
      if (started) PlaySoundOneShot(S(config::kHandOverWorkerSound));
    }
  } else if (undoMode && cardRules.handOverSwitch && current != nullptr) {
    cardRules.handOverArmed = false;
    cardRules.handOverSwitch = false;
    cardRules.cardSwapActive = true;
    current->cardName = S(config::kHandOverPlayCard.name());
    PlaySoundOneShot(S(config::kHandOverSound));
    if (CardOf(*this, other, config::kPassCard)) shakeCurrentWorkers();
  } else if (undoMode && cardRules.cardSwapActive && current != nullptr) {
    current->cardName = current->secondCardName;
    cardRules.cardSwapActive = false;
  }
  // 19.
  MatchSteps::PreviewTurnOptions(*this);
  MatchSteps::ResetCardTurnState(*this, false);
  ActionSteps::TimingPoint(*this, 9);
  // 20.
  Internals::RunTurnStartChecks(*this);
  // 21. Card start hooks.
  current = PlayerOf(*this, turn.currentPlayer);
  if (!seats.isGameOver) {
    if (!cardRules.cardSwapActive) StartCoroutine(RoutineSteps::PositionEvaluationRoutine(*this));
    StartCoroutine(RoutineSteps::CardRuleMarkersRoutine(*this));
  }
  if (cardRules.cardSwapActive && !undoMode) {
    if (seats.handOverTarget == kNone) {
      const int rulesPlayer = links.match != nullptr ? links.match->GetSnapshot().CurrentPlayer : 0;
      seats.handOverTarget = rulesPlayer == 1 ? 1 : 0;
    }
    PlayerState* target = PlayerOf(*this, seats.handOverTarget);
    const PlayerState* giver = PlayerOf(*this, 1 - seats.handOverTarget);
    if (target != nullptr && giver != nullptr) target->isComputer = giver->computerAtStart;
    if (current != nullptr) {
      for (const platform::Ref<Worker>& w : current->workers) {
        if (w != nullptr) StartCoroutine(MatchEffects::StartModelShake(w->gameObject()));
      }
    }
    const bool keepsCard = giver != nullptr && cards::Is(giver->cardName, config::kPassCard);
    if (target != nullptr && !keepsCard) target->cardName = S(config::kHandOverPlayCard.name());
  }
  if (current != nullptr && cards::Is(current->cardName, config::kOtherWorkerStepCard)) {
    // The second move is armed with no worker of this player selected yet:
    // the selection still names the previous player's worker here, and
    // marking this player's worker of that index would leave it in a state
    // no tap moves it from.
    const int held = turn.selectedWorker;
    turn.selectedWorker = kNone;
    ArmSecondMove(false);
    turn.selectedWorker = held;
  }
  if (current != nullptr && cards::Is(current->cardName, config::kSelectAllCard)) {
    if (!current->workers.empty() && current->workers[0] != nullptr) current->workers[0]->isSelected = true;
    for (std::size_t p = 0; p < board.players.size(); ++p) {
      if (static_cast<int>(p) == turn.currentPlayer) continue;
      for (const platform::Ref<Worker>& w : board.players[p].workers) {
        if (w == nullptr || w->stateTag == config::kExcludedTag) continue;
        if (!HasLegalMoveAt(board.players, board.heights, w->cellX, w->cellY)) continue;
        if (cards::Is(GetOccupantAt(board.players, w->cellX, w->cellY), cards::HigherTargetCard)) continue;
        StartCoroutine(MatchEffects::SpawnEffectAtPointScaled(
            false, 0, false, nullptr, geometry.cellSize * static_cast<float>(w->cellX),
            GetBuildingHeight(static_cast<float>(board.HeightAt(w->cellX, w->cellY))) + 5.0f + 0.2f,
            geometry.cellSize * static_cast<float>(w->cellY)));
      }
    }
  }
  ActionSteps::TimingPoint(*this, 20);
  // 22.
  StartCoroutine(MatchEffects::DestroyLowStuckWorkerEffects());
  for (PlayerState& p : board.players) {
    for (const platform::Ref<Worker>& w : p.workers) {
      if (w != nullptr) w->stuck = false;
    }
  }
  MatchSteps::SetBoardCollidersEnabled(*this);
  // 23.
  if (!seats.isGameOver && (!seats.isOnline || seats.localPlayer == turn.currentPlayer)) Internals::ScanMovableWorkers(*this);
  // 24. Closing steps.
  ActionSteps::TimingPoint(*this, 21);
  if (AIEngineBridge* bridge = dynamic_cast<AIEngineBridge*>(support.aiBridge.get())) {
    if (releaseBridge && bridge->state != 1) bridge->state = 0;
    bridge->chosenMove.clear();
  }
  turn.previousWorker = turn.selectedWorker;
  turn.selectedWorker = kNone;
  cardRules.taggedObjectCounts = kSlotStartCounts;
  std::string indices;
  if (links.match != nullptr && links.match->CurrentState() != nullptr) {
    for (int index : links.match->CurrentState()->PlayedIndices()) indices += std::to_string(index) + S(config::kMoveIndexSeparator);
  }
  ActionSteps::TimingPoint(*this, 22);
  platform::Debug::Log(indices);
  if (MatchHud* hud = Hud(*this)) {
    // Every bubble starts the turn reset and hidden, its animator restarted.
    for (int p = 0; p < MatchHud::kMaxPanels; ++p) hud->ResetCountBubble(p);
  }
  if (!seats.isGameOver && links.match != nullptr) {
    const int r = links.match->GetSnapshot().CurrentPlayer;
    StartCoroutine(MatchEffects::SlideInPlayerCardPanel(r - 1));
    StartCoroutine(MatchEffects::SetPlayerCardPanelText(r - 1, TurnCaption(*this, r - 1)));
    StartCoroutine(MatchEffects::HidePlayerCardPanel(r == 1 ? 1 : 0));
  }
  turn.tappedCellX = kNoCell;
  turn.tappedCellY = kNoCell;
  platform::Debug::Log(S(config::kDebugTurnAdvanceBusy) + BoolText(busy[BusyFlag::turnSwitchPending]));
  busy[BusyFlag::turnSwitchPending] = false;
  platform::Debug::Log(S(config::kDebugTurnAdvanceEnd) + BoolText(busy[BusyFlag::turnSwitchPending]));
}

}  // namespace game
