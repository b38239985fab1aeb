// The preparation of each new step (the per-step state, the card hints the
// player to move sees, the card restore, whose workers may act) and the
// resignation.
#include <string>

#include "game/controller/actions/action_steps.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "platform/core/debug.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/names/turn_flow_config.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/game_manager_internal.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

// Worker cells are counted from the board centre, -2 to 2 on each axis, so adding 2 gives a column
// and row counted from 0. A worker on (0, 0) is passed on as (2, 2). The result is compared with
// the cell names inside the legal move texts.
std::string NameOf(const Worker& w) {
  return GameManager::CellToNotation(static_cast<float>(w.cellX + 2), static_cast<float>(w.cellY + 2));
}

// For a move text such as "b2->c3" the first two letters are the cell the move leaves and the last
// two the cell it reaches. An empty cell name matches nothing, because a two-letter piece never
// equals it.
bool StartsOn(std::string_view text, std::string_view cell) { return text.size() >= 2 && text.substr(0, 2) == cell; }
bool EndsOn(std::string_view text, std::string_view cell) {
  // The length check has to come first: with a text shorter than two letters, size() - 2 would
  // wrap around to a huge position and substr would throw.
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

// Returns copies of the texts for the position the match holds right now. After a PlayMove or Undo
// the list has to be fetched again. Without a match it is empty, so callers find no move on any
// cell.
std::vector<std::string> GameManager::Internals::LegalTexts(const GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.links.match == nullptr) return texts;
  for (const match::LegalMoveText& t : gm.links.match->GetLegalMoveTexts()) texts.push_back(t.Text);
  return texts;
}

// Sets the start-cell and end-cell hints from the player's second card. With two workers it looks
// one move ahead, with one worker it reads the legal moves alone, with none it shows both hints,
// and with another card it hides both. A running card swap keeps both hidden in the two cases that
// look at worker cells.
void GameManager::Internals::PreviewSecondWorkerHints(GameManager& gm, const PlayerState& player, const std::vector<std::string>& legal) {
  const bool swap = gm.CardRules().cardSwapActive;
  const std::size_t count = player.workers.size();
  auto show = [&](std::string_view hint, bool on, std::size_t label) {
    gm.ShowHint(hint, on);
    // The label is written only when the hint is shown; a hidden hint keeps its old text.
    if (on) card_actions::SetHintLabel(hint, gm.texts.textTable[label]);
  };
  if (cards::Is(player.secondCardName, cards::SecondWorkerCard) && count == 2) {
    std::array<std::string, 2> cells;
    std::array<bool, 2> canStart{};
    std::array<bool, 2> isEnd{};
    for (std::size_t k = 0; k < 2; ++k) {
      // A missing worker keeps an empty cell name and canStart false, so the start hint, which
      // needs both workers, stays hidden.
      if (player.workers[k] == nullptr) continue;
      cells[k] = NameOf(*player.workers[k]);
      canStart[k] = AnyStartsOn(legal, cells[k]);
      // One match among the texts is enough; later texts that do not match cannot clear the flag
      // again.
      for (const std::string& t : legal) isEnd[k] = isEnd[k] || EndsOn(t, cells[k]);
    }
    // One move ahead: a worker can start also when a move that follows one
    // of the legal moves starts on its cell. One play and one take-back per
    // legal move serve both workers.
    if (!(canStart[0] && canStart[1]) && gm.links.match != nullptr) {
      // The loop runs over the list fetched before probing, so playing and undoing moves does not
      // disturb it. Say worker 0 can start and worker 1 cannot: if after "b2->c3" some next move
      // starts on worker 1's cell, both count as able to start and the search stops there.
      for (const std::string& t : legal) {
        gm.links.match->PlayMove(t);
        std::vector<std::string> next;
        try {
          next = LegalTexts(gm);
        } catch (...) {
          gm.links.match->Undo();  // the probed move never stays on the match
          throw;
        }
        // The undo comes before the next probe, since each text in the list is legal only in the
        // position the step began with.
        gm.links.match->Undo();
        for (std::size_t k = 0; k < 2; ++k) {
          // Only a worker that exists and has no start yet is looked up, so a true found earlier
          // is never overwritten by a later probe.
          if (!cells[k].empty() && !canStart[k]) canStart[k] = AnyStartsOn(next, cells[k]);
        }
        if (canStart[0] && canStart[1]) break;
      }
    }
    // The start hint needs both workers able to start, while the end hint below is content with
    // one worker whose cell ends a legal text.
    show(config::kStartCellHint, canStart[0] && canStart[1] && !swap, 16);
    show(config::kEndCellHint, (isEnd[0] || isEnd[1]) && !swap, 17);
  } else if (cards::Is(player.secondCardName, cards::SecondWorkerCard) && count == 1 && player.workers[0] != nullptr) {
    // A single worker gets no look ahead; only moves that are legal now count.
    const std::string cell = NameOf(*player.workers[0]);
    bool end = false;
    for (const std::string& t : legal) end = end || EndsOn(t, cell);
    show(config::kStartCellHint, AnyStartsOn(legal, cell) && !swap, 16);
    show(config::kEndCellHint, end && !swap, 17);
  } else if (player.secondCardName.find(cards::SecondWorkerCard.name()) != std::string::npos && count == 0) {
    // Without workers there are no cells to compare, so both hints are shown whatever the legal
    // texts or a card swap say. This case also accepts a second card name that merely contains the
    // card's name.
    show(config::kStartCellHint, true, 16);
    show(config::kEndCellHint, true, 17);
  } else {
    gm.ShowHint(config::kStartCellHint, false);
    gm.ShowHint(config::kEndCellHint, false);
  }
}

// Prepares the state for the player to move, and the order matters. Steps 2 to 6 read cardName as
// the previous step left it, step 7 may replace it, and the steps after that read the restored
// name. The legal texts are fetched once and serve steps 5, 6 and 10.
void GameManager::MatchSteps::PreviewTurnOptions(GameManager& gm) {
  const int cur = gm.turn.currentPlayer;
  // The index is checked before anything is reset, so a call without a current player leaves the
  // whole step state as it was.
  if (cur < 0 || static_cast<std::size_t>(cur) >= gm.board.players.size()) {
    platform::Debug::LogWarning("Turn preview: no current player");
    return;
  }
  const std::size_t c = static_cast<std::size_t>(cur);
  const bool pair = c < kPairPlayers;
  // 1. The step state, first group.
  gm.turn.inputLock = false;
  gm.turn.awaitingNetwork = false;
  gm.turn.targetPosition = kNoCellPoint;
  gm.presentation.cardActionSwitch = false;
  gm.cardRules.flaggedStepArmed[0] = gm.cardRules.flaggedStepArmed[1] = false;
  gm.cardRules.passSwitch = false;
  // 2. The perimeter and flagged-step cards remember the worker cells.
  {
    const PlayerState& p = gm.board.players[c];
    if (cards::Is(p.cardName, cards::PerimeterStepCard) || cards::Is(p.cardName, cards::FlaggedStepCard)) {
      // At most two cells are remembered, in centre-based coordinates. A missing worker leaves the
      // older point in its slot.
      for (std::size_t k = 0; k < 2 && k < p.workers.size(); ++k) {
        if (p.workers[k] != nullptr) {
          gm.cardRules.cardPoints[k] = {static_cast<float>(p.workers[k]->cellX), static_cast<float>(p.workers[k]->cellY)};
        }
      }
    }
  }
  // 4.
  const std::vector<std::string> legal = Internals::LegalTexts(gm);
  gm.ShowHint(config::kFlaggedStepHint,
             cards::Is(gm.board.players[c].cardName, cards::FlaggedStepCard) && !gm.cardRules.flaggedStepUsed[c]);
  // 5.
  Internals::PreviewSecondWorkerHints(gm, gm.board.players[c], legal);
  // 6. The hand-over card: can a move start on the other player's workers?
  {
    bool onOther = false;
    if (cards::Is(gm.board.players[c].cardName, cards::HandOverCard) && gm.links.match != nullptr) {
      const int number = gm.links.match->GetSnapshot().CurrentPlayer;
      // The match numbers players from 1 and the board from 0: with player 1 to move the other
      // seat is index 1, with player 2 it is index 0.
      const std::size_t other = number == 1 ? 1 : 0;
      if (other < gm.board.players.size()) {
        for (const platform::Ref<Worker>& w : gm.board.players[other].workers) {
          if (w != nullptr && AnyStartsOn(legal, NameOf(*w))) onOther = true;
        }
      }
    }
    gm.ShowHint(config::kOpponentStartHint, onOther);
  }
  // 7. The card restore.
  {
    PlayerState& p = gm.board.players[c];
    // The second card name is the source for the restore and cardName is what gets replaced. The
    // first branch that fits wins, so the adjacent-placement card is settled before the general
    // case of a taken power.
    const std::string second = p.secondCardName;
    if (cards::Is(second, cards::AdjacentPlacementCard) && gm.cardRules.powerTaken) {
      p.cardName = gm.cardRules.cardText;
    } else if (cards::Is(second, cards::AdjacentPlacementCard)) {
      p.cardName = std::string(cards::AdjacentPlacementCard.name());
    } else if (gm.cardRules.powerTaken && !gm.cardRules.cardText.empty() && gm.cardRules.powerTakenFrom == cur) {
      // The player whose power was taken plays this step with the default card. The other player
      // does not enter this branch, because powerTakenFrom has to equal the current player.
      gm.board.players[static_cast<std::size_t>(gm.cardRules.powerTakenFrom)].cardName = std::string(cards::DefaultCard.name());
    } else if (cards::Is(second, cards::OptionSelectCard)) {
      const int i = gm.cardRules.optionIndex;
      // A missing list or an index outside it leaves cardName unchanged.
      if (gm.cardRules.slotEntries != nullptr && i >= 0 && static_cast<std::size_t>(i) < gm.cardRules.slotEntries->size()) {
        p.cardName = (*gm.cardRules.slotEntries)[static_cast<std::size_t>(i)].cardName;
      }
    } else if (!gm.cardRules.cardSwapActive) {
      // During a card swap the swapped name must survive, so the second card is copied back only
      // when no swap is active.
      p.cardName = second;
    }
    ActionSteps::UpdateCardIndicators(gm);
    if (cards::Is(second, cards::OptionSelectCard)) ActionSteps::UpdateCardIndicators(gm);
  }
  // 8.
  if (cards::Is(gm.board.players[c].cardName, cards::ForcedApproachCard) && gm.cardRules.forcedPlayer != cur) {
    gm.StartCoroutine(MatchEffects::FadeOutSwapPairEffects(false));
    // The forced pair is dropped only when it does not belong to the current player; otherwise
    // player and worker both stay set.
    gm.cardRules.forcedPlayer = gm.cardRules.forcedWorker = kNone;
  }
  // 9. The step state, second group; the step hints start hidden.
  gm.cardRules.previewSwitch = false;
  gm.cardRules.secondMoveLevelOnly = false;
  gm.cardRules.actionText.clear();
  gm.cardRules.walkHeld = false;
  // Level 0 and index 0 are real values, so these fields go back to kNone and not to zero.
  gm.cardRules.stepStartLevel = gm.cardRules.stepTargetLevel = kNone;
  gm.cardRules.extraWorkerBonusPending = false;
  gm.cardRules.extraWorkerPlayers.clear();
  gm.cardRules.cellEffectPlayer = gm.cardRules.cellEffectWorker = kNone;
  gm.cardRules.pickedPlayer = gm.cardRules.pickedWorker = kNone;
  gm.cardRules.cardStepCounter = 0;
  // Cell (0, 0) is the centre of the board, so a separate marker has to stand for "no cell". A
  // plain step later stores its start cell here and raises the step counter to 1.
  gm.cardRules.bannedCellX = gm.cardRules.bannedCellY = kNoCell;
  gm.cardRules.returnBanStaysNear = false;
  for (std::string_view hint : config::kStepHintSet) gm.ShowHint(hint, false);
  // 10.
  {
    bool oneCell = false;
    // A text of two letters names a single cell, such as "c3"; a move such as "b2->c3" has six.
    for (const std::string& t : legal) oneCell = oneCell || t.size() == 2;
    gm.ShowHint(config::kOneCellActionHint, cards::Is(gm.board.players[c].cardName, cards::OneCellActionCard) &&
                                                !gm.cardRules.oneCellActionHintOff[c] && oneCell);
  }
  // 11. The step state, third group.
  gm.cardRules.workerSequenceHandedOverOnce = gm.cardRules.workerSequenceHandedOverTwice = false;
  gm.busy[BusyFlag::moveDecisionOpen] = gm.busy[BusyFlag::buildDecisionOpen] = false;
  gm.cardRules.switchStepLevelOnly = false;
  gm.cardRules.stackSecondBuildCount = 0;
  gm.cardRules.otherSecondBuildFirstCell = CellPair{};
  gm.cardRules.stackSecondBuildFirstCell = CellPair{};
  gm.cardRules.pushThroughBlocked = false;
  gm.secondKind.pathListIndex = 0;
  gm.switches.cardPanelOpen = false;
  // 12. Worker pieces of the transparent-workers card.
  {
    const int r = gm.cardRules.randomFirstCardPlayer;
    const PlayerState& p = gm.board.players[c];
    auto setPieces = [&gm](int player, bool active) {
      // Callers may pass a seat that does not exist; nothing is shown or hidden then.
      if (player < 0 || static_cast<std::size_t>(player) >= gm.board.players.size()) return;
      for (const platform::Ref<Worker>& w : gm.board.players[static_cast<std::size_t>(player)].workers) {
        if (w != nullptr) w->gameObject()->SetActive(active);
      }
    };
    if ((cards::Is(p.cardName, cards::TransparentWorkersCard) && gm.seats.randomSeat && !p.isComputer) ||
        (gm.seats.isOnline && r == gm.seats.localPlayer)) {
      setPieces(cur, true);
    } else if (r != kNone) {
      setPieces(r, false);
    }
  }
  // 13. The win-cell claim card's hint.
  {
    const int r = gm.cardRules.randomSecondCardPlayer;
    const PlayerState& p = gm.board.players[c];
    const platform::Ref<platform::GameObject> marker = platform::GameObject::Find(config::kSecondCardObjectName);
    // Offline the hint goes to a human holder of the card on a random seat; online it depends on
    // which seat this device plays. When a holder is set but neither case fits, the branch below
    // hides the hint, and without a holder nothing is touched.
    if ((cards::Is(p.secondCardName, cards::WinCellClaimCard) && gm.seats.randomSeat && !p.isComputer) ||
        (gm.seats.isOnline && r != kNone && r == gm.seats.localPlayer)) {
      if (marker != nullptr) marker->SetActive(false);
      card_actions::SetHintLabel(config::kSecondCardHint, std::string(config::kSecondCardHintLabel));
      gm.ShowHint(config::kSecondCardHint, true);
    } else if (r != kNone) {
      if (marker != nullptr) marker->SetActive(false);
      gm.ShowHint(config::kSecondCardHint, false);
    }
  }
  // 14.
  if (cards::Is(gm.board.players[c].cardName, cards::ClimbBlockerCard) && pair) gm.cardRules.climbBlocked[c] = false;
  // 15.
  if (cards::Is(gm.board.players[c].cardName, cards::CounterHintCard)) {
    // The counter rises by one with each preview of the holder's step, except during a card swap.
    // The label routine is started afterwards and gets the new value, for example 3 after 2.
    if (!gm.cardRules.cardSwapActive) gm.cardRules.cardCounter[c] += 1;
    gm.StartCoroutine(MatchEffects::UpdatePlayerCounterLabels(gm.cardRules.cardCounter[c], cur));
  } else {
    SetTaggedInactive(config::kCounterObjectTag);
  }
  // 16.
  gm.StartCoroutine(MatchEffects::StopDirectionArrowLoops());
  SetTaggedInactive(config::kStepObjectTag);
  // 17.
  gm.secondKind.previewCell = CellPair{0, 0};
  gm.cardRules.innerSecondBuildCount = 0;
  gm.secondKind.previewPoint = kNoCellPoint;
  // 18. Whose workers may act.
  for (std::size_t i = 0; i < gm.board.players.size(); ++i) {
    PlayerState& p = gm.board.players[i];
    // Exactly one seat gets true. With c = 0, the workers of seat 0 become acting and ready, while
    // those of seat 1 stop acting and lose their tag.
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
        gm.ClearCellHighlights();
      }
    }
  }
}

// Offline, or when the call comes from the network, the player to move resigns at once. A local
// online call only sends the request, and this device's board stays as it is until
// ResignFromNetwork runs.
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

// Only decides and changes nothing. The game must still run, the seat must exist and the sender
// must own it: seat 1 asked for by sender 0 is refused with a warning, while the two earlier
// refusals are silent.
bool GameManager::MatchSteps::AcceptResignCommand(const GameManager& gm, int seat, int senderSeat) {
  if (gm.seats.isGameOver) return false;
  if (seat < 0 || static_cast<std::size_t>(seat) >= gm.board.players.size()) return false;
  if (seat != senderSeat) {
    platform::Debug::LogWarning("Resign: a device asked to resign a seat that is not its own; refused");
    return false;
  }
  return true;
}

// Checks game over and the seat range again on the receiving device, so a resignation that arrives
// after the end is logged and dropped. Ownership is not looked at here, because no sender is
// passed in.
void GameManager::MatchSteps::ResignFromNetwork(GameManager& gm, int seat) {
  if (gm.seats.isGameOver || seat < 0 || static_cast<std::size_t>(seat) >= gm.board.players.size()) {
    platform::Debug::LogWarning("Resign: refused a resignation for seat " + std::to_string(seat));
    return;
  }
  Internals::ResignSeat(gm, seat);
}

// The common end of the offline and the network path. It repeats the checks because the offline
// path hands over the current player unchecked.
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
    // Seats count from 0 and match players from 1, so seat 0 is to move when CurrentPlayer is 1. A
    // seat that resigns out of turn ends the game on the board without a move on the match.
    const bool seatToMove = gm.links.match->GetSnapshot().CurrentPlayer == seat + 1;
    if (seatToMove && gm.links.match->IsLegal(config::kResignText)) {
      gm.links.match->PlayMove(config::kResignText);
      // The AI bridge holds its own match, which gets the same move so that both stay in step, but
      // only if that match offers it too.
      if (bridge != nullptr && bridge->IsLegal(config::kResignText)) bridge->PlayMove(config::kResignText);
    }
    // StatusText is read after the resign move was played, so the log line carries the status that
    // follows from it.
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
    // The message names the seat that resigned, counted from 1: seat 0 puts "1" between the two
    // texts. The label further down names the winner, which is "2" in that case.
    ControllerFields::Timers(gm).messageText = gm.texts.textTable[1] + std::to_string(seat + 1) + gm.texts.textTable[2];
  }
  game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, seat);
  winner.won = true;
  const std::string result =
      std::string(config::kWinnerLabelPrefix) + std::to_string(o + 1) + std::string(config::kWinnerLabelSuffix);
  if (gm.presentation.playerInfoLabel != nullptr) gm.presentation.playerInfoLabel->set_text(result);
  for (const platform::Ref<Worker>& w : winner.workers) {
    if (w == nullptr) continue;
    // The shared flag is lowered before each camera routine starts, so a value left by an earlier
    // one is not carried over.
    MatchEffects::sharedFlags()[0] = false;
    gm.StartCoroutine(MatchEffects::FocusCameraOnWorker(w->gameObject(), false));
  }
  // From here on the checks at the top of the resignation methods turn a second resignation away.
  // The statistics run last, when the winner and the end of the game are already set, and only
  // online.
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, false, std::string());
}

}  // namespace game
