// The preparation of each new step (the per-step state, the card hints the
// player to move sees, the card restore, whose workers may act) and the
// resignation.
#include <string>

#include "platform/core/debug.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/names/turn_flow_config.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/game_manager_internal.h"
#include "game/controller/state/display_texts.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/presentation_state.h"
#include "game/controller/controller_fields.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/busy_flags.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/second_kind_card_state.h"
#include "game/controller/state/timers_messages.h"
#include "game/controller/state/turn_state.h"
#include "game/controller/state/turn_switches.h"

namespace game {

namespace {

std::string NameOf(const Worker& w) {
  return GameManager::CellToNotation(static_cast<float>(w.cellX + 2), static_cast<float>(w.cellY + 2));
}

bool StartsOn(std::string_view text, std::string_view cell) { return text.size() >= 2 && text.substr(0, 2) == cell; }
bool EndsOn(std::string_view text, std::string_view cell) {
  return text.size() >= 2 && text.substr(text.size() - 2) == cell;
}

bool AnyStartsOn(const std::vector<std::string>& texts, std::string_view cell) {
  for (const std::string& t : texts) {
    if (StartsOn(t, cell)) return true;
  }
  return false;
}

void SetTaggedInactive(std::string_view tag) {
  for (const platform::Ref<platform::GameObject>& o : platform::GameObject::FindGameObjectsWithTag(tag)) {
    o->SetActive(false);
  }
}

}  // namespace

std::vector<std::string> GameManager::Internals::LegalTexts(const GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.links.match == nullptr) return texts;
  for (const match::LegalMoveText& t : gm.links.match->GetLegalMoveTexts()) texts.push_back(t.Text);
  return texts;
}

void GameManager::Internals::PreviewSecondWorkerHints(GameManager& gm, const PlayerState& player, const std::vector<std::string>& legal) {
  const bool swap = gm.CardRules().cardSwapActive;
  const std::size_t count = player.workers.size();
  auto show = [&](std::string_view hint, bool on, std::size_t label) {
    gm.ShowHint(hint, on);
    if (on) card_actions::SetHintLabel(hint, gm.texts.textTable[label]);
  };
  if (cards::Is(player.secondCardName, cards::SecondWorkerCard) && count == 2) {
    std::array<std::string, 2> cells;
    std::array<bool, 2> canStart{};
    std::array<bool, 2> isEnd{};
    for (std::size_t k = 0; k < 2; ++k) {
      if (player.workers[k] == nullptr) continue;
      cells[k] = NameOf(*player.workers[k]);
      canStart[k] = AnyStartsOn(legal, cells[k]);
      for (const std::string& t : legal) isEnd[k] = isEnd[k] || EndsOn(t, cells[k]);
    }
    // One move ahead: a worker can start also when a move that follows one
    // of the legal moves starts on its cell. One play and one take-back per
    // legal move serve both workers.
    if (!(canStart[0] && canStart[1]) && gm.links.match != nullptr) {
      for (const std::string& t : legal) {
        gm.links.match->PlayMove(t);
        std::vector<std::string> next;
        try {
          next = LegalTexts(gm);
        } catch (...) {
          gm.links.match->Undo();  // the probed move never stays on the match
          throw;
        }
        gm.links.match->Undo();
        for (std::size_t k = 0; k < 2; ++k) {
          if (!cells[k].empty() && !canStart[k]) canStart[k] = AnyStartsOn(next, cells[k]);
        }
        if (canStart[0] && canStart[1]) break;
      }
    }
    show(config::kStartCellHint, canStart[0] && canStart[1] && !swap, 16);
    show(config::kEndCellHint, (isEnd[0] || isEnd[1]) && !swap, 17);
  } else if (cards::Is(player.secondCardName, cards::SecondWorkerCard) && count == 1 && player.workers[0] != nullptr) {
    const std::string cell = NameOf(*player.workers[0]);
    bool end = false;
    for (const std::string& t : legal) end = end || EndsOn(t, cell);
    show(config::kStartCellHint, AnyStartsOn(legal, cell) && !swap, 16);
    show(config::kEndCellHint, end && !swap, 17);
  } else if (player.secondCardName.find(cards::SecondWorkerCard.name()) != std::string::npos && count == 0) {
    show(config::kStartCellHint, true, 16);
    show(config::kEndCellHint, true, 17);
  } else {
    gm.ShowHint(config::kStartCellHint, false);
    gm.ShowHint(config::kEndCellHint, false);
  }
}

void GameManager::PreviewTurnOptions() {
  const int cur = turn.currentPlayer;
  if (cur < 0 || static_cast<std::size_t>(cur) >= board.players.size()) {
    platform::Debug::LogWarning("Turn preview: no current player");
    return;
  }
  const std::size_t c = static_cast<std::size_t>(cur);
  const bool pair = c < kPairPlayers;
  // 1. The step state, first group.
  turn.inputLock = false;
  turn.awaitingNetwork = false;
  turn.targetPosition = kNoCellPoint;
  presentation.cardActionSwitch = false;
  cardRules.cardTurnSwitchK = cardRules.cardTurnSwitchL = false;
  cardRules.flaggedStepArmed[0] = cardRules.flaggedStepArmed[1] = false;
  cardRules.passSwitch = false;
  // 2. The perimeter and flagged-step cards remember the worker cells.
  {
    const PlayerState& p = board.players[c];
    if (cards::Is(p.cardName, cards::PerimeterStepCard) || cards::Is(p.cardName, cards::FlaggedStepCard)) {
      for (std::size_t k = 0; k < 2 && k < p.workers.size(); ++k) {
        if (p.workers[k] != nullptr) {
          cardRules.cardPoints[k] = {static_cast<float>(p.workers[k]->cellX), static_cast<float>(p.workers[k]->cellY)};
        }
      }
    }
  }
  // 3.
  cardRules.moveTextA.clear();
  cardRules.moveTextB.clear();
  // 4.
  const std::vector<std::string> legal = Internals::LegalTexts(*this);
  ShowHint(config::kCardHintA,
             cards::Is(board.players[c].cardName, cards::FlaggedStepCard) && !cardRules.flaggedStepUsed[c]);
  // 5.
  Internals::PreviewSecondWorkerHints(*this, board.players[c], legal);
  // 6. The hand-over card: can a move start on the other player's workers?
  {
    bool onOther = false;
    if (cards::Is(board.players[c].cardName, cards::HandOverCard) && links.match != nullptr) {
      const int number = links.match->GetSnapshot().CurrentPlayer;
      const std::size_t other = number == 1 ? 1 : 0;
      if (other < board.players.size()) {
        for (const platform::Ref<Worker>& w : board.players[other].workers) {
          if (w != nullptr && AnyStartsOn(legal, NameOf(*w))) onOther = true;
        }
      }
    }
    ShowHint(config::kOpponentStartHint, onOther);
  }
  // 7. The card restore.
  {
    PlayerState& p = board.players[c];
    const std::string second = p.secondCardName;
    if (cards::Is(second, cards::AdjacentPlacementCard) && cardRules.powerTaken) {
      p.cardName = cardRules.cardText;
    } else if (cards::Is(second, cards::AdjacentPlacementCard)) {
      p.cardName = std::string(cards::AdjacentPlacementCard.name());
    } else if (cardRules.powerTaken && !cardRules.cardText.empty() && cardRules.powerTakenFrom == cur) {
      board.players[static_cast<std::size_t>(cardRules.powerTakenFrom)].cardName = std::string(cards::DefaultCard.name());
    } else if (cards::Is(second, cards::OptionSelectCard)) {
      const int i = cardRules.optionIndex;
      if (cardRules.slotEntries != nullptr && i >= 0 && static_cast<std::size_t>(i) < cardRules.slotEntries->size()) {
        p.cardName = (*cardRules.slotEntries)[static_cast<std::size_t>(i)].cardName;
      }
    } else if (!cardRules.cardSwapActive) {
      p.cardName = second;
    }
    UpdateCardIndicators();
    if (cards::Is(second, cards::OptionSelectCard)) UpdateCardIndicators();
  }
  // 8.
  if (cards::Is(board.players[c].cardName, cards::ForcedApproachCard) && cardRules.forcedPlayer != cur) {
    StartCoroutine(MatchEffects::FadeOutSwapPairEffects(false));
    cardRules.forcedPlayer = cardRules.forcedWorker = kNone;
  }
  // 9. The step state, second group; the step hints start hidden.
  cardRules.previewSwitch = false;
  cardRules.secondMoveLevelOnly = cardRules.cardTurnSwitchN = cardRules.cardTurnSwitchO = cardRules.cardTurnSwitchP = false;
  cardRules.actionText.clear();
  cardRules.walkHeld = false;
  cardRules.stepStartLevel = cardRules.stepTargetLevel = kNone;
  cardRules.cardTurnSwitchF = false;
  cardRules.extraWorkerBonusPending = false;
  cardRules.cardCellE = CellPair{};
  cardRules.extraWorkerPlayers.clear();
  cardRules.cellEffectPlayer = cardRules.cellEffectWorker = kNone;
  cardRules.pickedPlayer = cardRules.pickedWorker = kNone;
  cardRules.cardStepCounter = 0;
  cardRules.bannedCellX = cardRules.bannedCellY = kNoCell;
  cardRules.returnBanStaysNear = false;
  for (std::string_view hint : config::kStepHintSet) ShowHint(hint, false);
  // 10.
  {
    bool oneCell = false;
    for (const std::string& t : legal) oneCell = oneCell || t.size() == 2;
    ShowHint(config::kOneCellActionHint,
               cards::Is(board.players[c].cardName, cards::OneCellActionCard) && !cardRules.cardPlayerFlagsM[c] &&
                   oneCell);
  }
  // 11. The step state, third group.
  cardRules.cardValueC = 0;
  cardRules.workerSequenceHandedOverOnce = cardRules.workerSequenceHandedOverTwice = cardRules.cardTurnSwitchY = false;
  busy[BusyFlag::moveDecisionOpen] = busy[BusyFlag::buildDecisionOpen] = false;
  cardRules.switchStepLevelOnly = false;
  cardRules.stackSecondBuildCount = 0;
  cardRules.cardValueA = 0;
  cardRules.otherSecondBuildFirstCell = CellPair{};
  cardRules.stackSecondBuildFirstCell = CellPair{};
  cardRules.cardTurnSwitchE = false;
  cardRules.cardTurnSwitchS = cardRules.pushThroughBlocked = false;
  cardRules.cardValueD = 0;
  cardRules.previewSwitchB = false;
  cardRules.cardPlayerFlagsN.fill(false);
  secondKind.pathListIndex = 0;
  switches.cardPanelOpen = switches.cardTurnSwitchB = false;
  // 12. Worker pieces of the transparent-workers card.
  {
    const int r = cardRules.randomCardIndexA;
    const PlayerState& p = board.players[c];
    auto setPieces = [this](int player, bool active) {
      if (player < 0 || static_cast<std::size_t>(player) >= board.players.size()) return;
      for (const platform::Ref<Worker>& w : board.players[static_cast<std::size_t>(player)].workers) {
        if (w != nullptr) w->gameObject()->SetActive(active);
      }
    };
    if ((cards::Is(p.cardName, cards::TransparentWorkersCard) && seats.randomSeat && !p.isComputer) ||
        (seats.isOnline && r == seats.localPlayer)) {
      setPieces(cur, true);
    } else if (r != kNone) {
      setPieces(r, false);
    }
  }
  // 13. The win-cell claim card's hint.
  {
    const int r = cardRules.randomCardIndexB;
    const PlayerState& p = board.players[c];
    const platform::Ref<platform::GameObject> marker = platform::GameObject::Find(config::kSecondCardObjectName);
    if ((cards::Is(p.secondCardName, cards::WinCellClaimCard) && seats.randomSeat && !p.isComputer) ||
        (seats.isOnline && r != kNone && r == seats.localPlayer)) {
      if (marker != nullptr) marker->SetActive(false);
      card_actions::SetHintLabel(config::kSecondCardHint, std::string(config::kSecondCardHintLabel));
      ShowHint(config::kSecondCardHint, true);
    } else if (r != kNone) {
      if (marker != nullptr) marker->SetActive(false);
      ShowHint(config::kSecondCardHint, false);
    }
  }
  // 14.
  if (cards::Is(board.players[c].cardName, cards::ClimbBlockerCard) && pair) cardRules.climbBlocked[c] = false;
  // 15.
  if (cards::Is(board.players[c].cardName, cards::CounterHintCard)) {
    if (!cardRules.cardSwapActive) cardRules.cardCounter[c] += 1;
    StartCoroutine(MatchEffects::UpdatePlayerCounterLabels(cardRules.cardCounter[c], cur));
  } else {
    SetTaggedInactive(config::kCounterObjectTag);
  }
  // 16.
  StartCoroutine(MatchEffects::StopDirectionArrowLoops());
  SetTaggedInactive(config::kStepObjectTag);
  // 17.
  secondKind.previewCell = CellPair{0, 0};
  secondKind.previewSwitchC = false;
  cardRules.buildCountA = cardRules.innerSecondBuildCount = 0;
  secondKind.previewPoint = kNoCellPoint;
  // 18. Whose workers may act.
  for (std::size_t i = 0; i < board.players.size(); ++i) {
    PlayerState& p = board.players[i];
    p.isTurnPlayer = i == c;
    for (const platform::Ref<Worker>& w : p.workers) {
      if (w == nullptr) continue;
      if (i == c) {
        w->isActing = true;
        w->stateTag = config::kReadyTag;
      } else {
        w->isActing = false;
        w->stateTag.clear();
        if (!cards::Is(p.cardName, cards::NoReselectCard)) w->SelectWorker(true);
        ClearCellHighlights();
      }
    }
  }
}

void GameManager::Resign(bool fromNetwork) {
  if (seats.isOnline && !fromNetwork) {
    // Online the resignation goes to the host with the seat that resigns; the
    // host checks it against the sender (AcceptResignCommand) and every
    // device then runs ResignFromNetwork.
    const platform::Ref<MatchRelay> relay = FindMatchRelay();
    if (relay == nullptr) {
      platform::Debug::LogWarning("Resign: no local relay; nothing is sent");
      return;
    }
    relay->CallCmdResign();
    return;
  }
  Internals::ResignSeat(*this, turn.currentPlayer);
}

bool GameManager::AcceptResignCommand(int seat, int senderSeat) const {
  if (seats.isGameOver) return false;
  if (seat < 0 || static_cast<std::size_t>(seat) >= board.players.size()) return false;
  if (seat != senderSeat) {
    platform::Debug::LogWarning("Resign: a device asked to resign a seat that is not its own; refused");
    return false;
  }
  return true;
}

void GameManager::ResignFromNetwork(int seat) {
  if (seats.isGameOver || seat < 0 || static_cast<std::size_t>(seat) >= board.players.size()) {
    platform::Debug::LogWarning("Resign: refused a resignation for seat " + std::to_string(seat));
    return;
  }
  Internals::ResignSeat(*this, seat);
}

void GameManager::Internals::ResignSeat(GameManager& gm, int seat) {
  const int count = static_cast<int>(gm.Board().players.size());
  if (gm.Seats().isGameOver || seat < 0 || seat >= count) return;
  const PlayerState& resigning = gm.Board().players[static_cast<std::size_t>(seat)];
  std::string label;
  if (resigning.isComputer) {
    label = std::string(config::kComputerLabel) + gm.links.modeText.value_or("");
  } else {
    label = std::string(cards::DefaultCard.name());
  }
  // The game ends here. The rules match records the resignation when it
  // offers the resign text to this seat; otherwise it is left as it stands.
  const platform::Ref<AIEngineBridge> aiBridge = gm.FindAiBridge();
  match::GameMatch* bridge = aiBridge != nullptr ? aiBridge->match1.get() : nullptr;
  if (gm.links.match != nullptr) {
    const bool seatToMove = gm.links.match->GetSnapshot().CurrentPlayer == seat + 1;
    if (seatToMove && gm.links.match->IsLegal(config::kResignText)) {
      gm.links.match->PlayMove(config::kResignText);
      if (bridge != nullptr && bridge->IsLegal(config::kResignText)) bridge->PlayMove(config::kResignText);
    }
    gm.AddLogLine(label + std::string(config::kResignLogText) + gm.links.match->GetSnapshot().StatusText +
                            std::string(config::kLogClosing));
  }
  gm.RefreshWorkerAnimations();
  const int o = seat == 0 ? 1 : 0;
  if (o >= count) return;
  PlayerState& winner = ControllerFields::Board(gm).players[static_cast<std::size_t>(o)];
  if (!cards::Is(winner.cardName, cards::NoResignMessageCard)) {
    platform::Debug::Log(config::kWinnerMessageLog);
    ControllerFields::Timers(gm).messagePending = true;
    ControllerFields::Timers(gm).messageSwitch = false;
    ControllerFields::Timers(gm).messageDetail.clear();
    ControllerFields::Timers(gm).messageText = gm.texts.textTable[1] + std::to_string(seat + 1) + gm.texts.textTable[2];
  }
  gm.RemovePlayerWorkers(seat);
  winner.won = true;
  const std::string result =
      std::string(config::kWinnerLabelPrefix) + std::to_string(o + 1) + std::string(config::kWinnerLabelSuffix);
  if (gm.presentation.playerInfoLabel != nullptr) gm.presentation.playerInfoLabel->set_text(result);
  for (const platform::Ref<Worker>& w : winner.workers) {
    if (w == nullptr) continue;
    MatchEffects::sharedFlags()[0] = false;
    gm.StartCoroutine(MatchEffects::FocusCameraOnWorker(w->gameObject(), false));
  }
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) gm.UpdateStatistics(false, std::string());
}

}  // namespace game
