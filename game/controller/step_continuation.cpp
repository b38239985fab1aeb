// The step continuation: how a turn goes on after a worker's step has been
// through the win rules. It counts the turn's steps, offers the finish hint
// (end the move with the steps taken so far), hands the action to the other
// worker, commits a move that must end, and resigns for a player whose only
// legal text is the resignation.
#include <memory>

#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "game/names/board_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/records/card_names.h"
#include "game/controller/frame/held_walk.h"
#include "game/names/outcome_config.h"
#include "game/controller/turn_outcome_internal.h"
#include "game/controller/match_hud.h"
#include "match/agents.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/records/card_table.h"

namespace game {

using namespace outcome;

namespace {

std::vector<std::string> LegalTexts(GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.Links().match == nullptr) return texts;
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) texts.push_back(legal.Text);
  return texts;
}

bool OnlyResignIsLegal(GameManager& gm) {
  const std::vector<std::string> texts = LegalTexts(gm);
  return texts.size() == 1 && texts[0] == config::kResignText;
}

bool IsComputer(const GameManager& gm, int player) {
  return player >= 0 && static_cast<std::size_t>(player) < gm.Board().players.size() &&
         gm.Board().players[static_cast<std::size_t>(player)].isComputer;
}

// The cell name of the current player's selected worker, or empty.
std::string SelectedCell(const GameManager& gm) {
  const Worker* w = WorkerOf(gm, gm.Turn().currentPlayer, gm.Turn().selectedWorker);
  return w == nullptr ? std::string() : CellNameOf(*w);
}

// The action text up to its last move separator.
std::string ActionPrefix(const GameManager& gm) {
  const std::string& text = gm.CardRules().actionText;
  const std::size_t at = text.rfind(config::kMoveSeparator);
  return at == std::string::npos ? text : text.substr(0, at);
}

// Further steps of `player`'s selected worker from its cell. The acting
// worker's further move is counted as a move.
int FurtherSteps(GameManager& gm, int player) {
  const Worker* w = WorkerOf(gm, player, gm.Turn().selectedWorker);
  if (w == nullptr) return 0;
  return gm.ComputeMoveHints(gm.Turn().currentPlayer, worker_states::kWorkerStateMove, w->cellX, w->cellY);
}

// Plays a special text on the match (the search bridge's match follows it
// when that subsystem lands).
void PlaySpecial(GameManager& gm, std::string_view text) {
  gm.Links().match->PlayMove(text);
  gm.RefreshWorkerAnimations();
}

void Finish(Worker& w, bool acting) {
  w.isSelected = false;
  w.stateTag = std::string(config::kDoneTag);
  w.isActing = acting;
}

void TakeOver(GameManager& gm, int player, int other, std::string_view tag) {
  Worker* o = WorkerOf(gm, player, other);
  if (o == nullptr) return;
  ControllerFields::Turn(gm).selectedWorker = other;
  o->isActing = true;
  o->isSelected = true;
  o->stateTag = std::string(tag);
  o->SelectWorker(true);
}

// The forced-resign message names the resigning player (index + 1).
void PostResignMessage(GameManager& gm, bool withButton) {
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageSwitch = withButton;
  ControllerFields::Timers(gm).messageDetail.clear();
  ControllerFields::Timers(gm).messageText = gm.Texts().PlayerNumbered(gm.Turn().currentPlayer);
}

// Sequence stage B with only the resignation legal: the current player
// resigns and the other player wins.
void ForcedResign(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  const std::string prefix = IsComputer(gm, cp)
                                 ? std::string(config::kResignLogComputer) + gm.Links().modeText.value_or("")
                                 : std::string(CatalogCardName(0));
  PlaySpecial(gm, config::kResignText);
  gm.AddLogLine(prefix + std::string(config::kResignLogMiddle) + gm.Links().match->GetSnapshot().StatusText);
  if (!Holds(gm, Other(cp), cards::NoResignMessageCard)) {
    platform::Debug::Log("forced resignation: only the resign text is legal");
    PostResignMessage(gm, false);
  }
  game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, cp);
  const int winner = cp != 1 ? 1 : 0;
  if (static_cast<std::size_t>(winner) < gm.Board().players.size()) {
    ControllerFields::Board(gm).players[static_cast<std::size_t>(winner)].won = true;
  }
  SetInfoLabel(gm, WinMessage(winner));
  FocusOnAllWorkers(gm, winner);
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
}

// The hub (C5). False when the stage goes on with the step end.
bool Hub(GameManager& gm, int player, int worker) {
  const std::string_view acting = CardOf(gm, player);
  const int cp = gm.Turn().currentPlayer;
  Worker* stepper = WorkerOf(gm, player, worker);
  // 1. No further step: the step ends the move.
  if (acting != cards::WorkerSequenceCard && acting != cards::SecondWorkerCard && gm.Turn().selectedWorker != kNone &&
      FurtherSteps(gm, player) == 0) {
    return false;
  }
  // 2. Second worker.
  if (gm.Busy()[BusyFlag::moveDecisionOpen] && acting == cards::SecondWorkerCard) {
    if (gm.CardRules().cardStepCounter == 1 && WorkerCount(gm, cp) == 2) {
      if (stepper != nullptr) {
        Finish(*stepper, false);
        stepper->StopAllCoroutines();
        stepper->HideMoveIndicators();
      }
      TakeOver(gm, player, Other(worker), config::kActiveTag);
    } else {
      if (stepper != nullptr) {
        Finish(*stepper, false);
        stepper->StopAllCoroutines();
        stepper->HideMoveIndicators();
      }
      if (WorkerCount(gm, cp) == 1) {
        const std::vector<std::string> texts = LegalTexts(gm);
        if (std::find(texts.begin(), texts.end(), config::kPassText) != texts.end()) {
          PlaySpecial(gm, config::kPassText);
          gm.AddLogLine(std::string(config::kPassLogPrefix) + gm.Links().match->GetSnapshot().StatusText +
                                    std::string(config::kPassLogEnd));
        }
      }
      ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
      ControllerFields::Turn(gm).selectedWorker = kNone;
      platform::Debug::Log("second worker done: the turn advances");
      gm.AdvanceTurn(kNone, false, true, false, true);
    }
    return true;
  }
  // 3. and 4. Worker sequence.
  if (acting == cards::WorkerSequenceCard && WorkerCount(gm, player) == 2) {
    CardRuleState& r = ControllerFields::CardRules(gm);
    if (!r.workerSequenceHandedOverOnce) {
      r.workerSequenceHandedOverOnce = true;
      if (stepper != nullptr) Finish(*stepper, false);
      TakeOver(gm, player, Other(worker), config::kActiveTag);
      // The other worker has no move: a person is offered the resignation
      // on the notice; the computer, which nobody taps for, resigns (its
      // stuck worker's selection is let go, and no stage would act on its
      // choice).
      if (OnlyResignIsLegal(gm) && IsComputer(gm, cp)) {
        ForcedResign(gm);
        return true;
      }
      if (OnlyResignIsLegal(gm) && !Holds(gm, Other(cp), cards::NoResignMessageCard)) {
        platform::Debug::Log("sequence: only the resign text is legal");
        PostResignMessage(gm, true);
      }
      return true;
    }
    if (!r.workerSequenceHandedOverTwice) {
      r.workerSequenceHandedOverTwice = true;
      if (stepper != nullptr) Finish(*stepper, true);
      TakeOver(gm, player, Other(worker), config::kReadyTag);
      if (OnlyResignIsLegal(gm)) ForcedResign(gm);
      return true;
    }
  }
  // 5. Finish offer.
  if (acting == cards::ReturnBanCard && gm.CardRules().cardStepCounter == 1) {
    const std::string start = GameManager::CellToNotation(static_cast<float>(gm.CardRules().bannedCellX + 2),
                                                          static_cast<float>(gm.CardRules().bannedCellY + 2));
    game::GameManager::MatchSteps::ShowFinishHint(gm, game::GameManager::MatchSteps::FinishProbe(gm, start, SelectedCell(gm)));
  } else if (acting == cards::PerimeterStepCard) {
    const bool positive = game::GameManager::MatchSteps::FinishProbe(gm, ActionPrefix(gm), SelectedCell(gm));
    MatchHud::RefreshSceneTurnIndicator();
    game::GameManager::MatchSteps::ShowFinishHint(gm, positive);
  }
  return true;
}

// A person's further move after the build of the same turn (the extra move
// of the after-build card), or after the move of the other worker (the
// hand-over card), that the rules engine has ended the turn with: nothing is
// left to build, so the turn passes here too. Of a computer's steps only the
// other worker's move is read so: a computer's texts are in the rules engine
// before its steps are shown, and its extra move after a build is ended
// where the build is shown.
bool ExtraMoveEndedTheTurn(const GameManager& gm, int player) {
  if (gm.Links().match == nullptr || gm.Seats().isGameOver) return false;
  const bool computer = IsComputer(gm, player);
  if (player != gm.Turn().currentPlayer || gm.Turn().placedWorkers < gm.Seats().totalWorkers) return false;
  const int rulesPlayer = gm.Links().match->GetSnapshot().CurrentPlayer;
  if (rulesPlayer <= 0 || rulesPlayer == player + 1) return false;
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  if (history.size() < 2) return false;
  const std::string& move = history[history.size() - 1];
  const std::string& before = history[history.size() - 2];
  auto plainMove = [](const std::string& t) {
    return t.size() == 6 && t.compare(2, config::kMoveSeparator.size(), config::kMoveSeparator) == 0;
  };
  const bool build = before.starts_with(rules::texts::kBlockPrefix) || before.starts_with(rules::texts::kDomePrefix);
  // The hand-over card's other worker moves in place of the build: that
  // move ends the turn.
  const bool otherWorkerMove = cards::Is(CardOf(gm, player), cards::HandOverCard) && plainMove(before) &&
                               before.compare(4, 2, move, 0, 2) != 0;
  return plainMove(move) && ((build && !computer) || otherWorkerMove);
}

// The step end (C6).
void StepEnd(GameManager& gm, int player, int worker, int fromLevel, int toLevel) {
  const std::string_view acting = CardOf(gm, player);
  CardRuleState& r = ControllerFields::CardRules(gm);
  const std::size_t p = static_cast<std::size_t>(player);
  const bool human = !IsComputer(gm, player);
  const bool keepsLevel = r.secondMoveLevelOnly && r.stepStartLevel == r.stepTargetLevel;
  // 1. Auto-commit when no further step is left.
  const bool returnBan = acting == cards::ReturnBanCard && r.cardStepCounter == 1 && human;
  const bool levelMove = acting == cards::SameLevelSecondMoveCard && keepsLevel && human;
  const bool perimeter = acting == cards::PerimeterStepCard && human;
  if ((returnBan || levelMove || perimeter) && gm.Turn().selectedWorker != kNone && FurtherSteps(gm, player) == 0) {
    const std::string& text = r.actionText;
    if (perimeter && text.size() > config::kPerimeterLoopLimit && text.compare(0, 2, text, text.size() - 2, 2) == 0) {
      r.actionText.clear();
      return;
    }
    gm.AddLogLine(std::string(returnBan ? config::kCommitLogReturnBan : config::kCommitLogPerimeter));
    gm.CommitSelectedMove(true);
    return;
  }
  // 2. Bonus.
  if (r.bonusPending[p] && acting == cards::BonusClearCard) r.bonusPending[p] = false;
  // 3. Worker tag and automatic commit.
  Worker* stepper = WorkerOf(gm, player, worker);
  const bool flagged = acting == cards::FlaggedStepCard && r.flaggedStepArmed[p] && !r.flaggedStepUsed[p];
  if (acting == cards::SameLevelSecondMoveCard && toLevel == fromLevel && r.secondMoveLevelOnly && !human) {
    if (stepper != nullptr) stepper->stateTag = std::string(config::kActiveTag);
  } else if ((acting == cards::PerimeterStepCard || flagged) && !human) {
    if (stepper != nullptr) stepper->stateTag = std::string(config::kActiveTag);
  } else {
    if (acting == cards::FlaggedStepCard) {
      gm.ShowHint(config::kFinishHint, false);
      gm.ShowHint(config::kExtraHintA, false);
    }
    // The moved worker builds next; a winning worker keeps its finished tag.
    if (stepper != nullptr && !gm.Seats().isGameOver) stepper->stateTag = std::string(WorkerState::Build);
    if ((acting == cards::PerimeterStepCard || flagged) &&
        (!gm.Seats().isOnline || gm.Seats().localPlayer == gm.Turn().currentPlayer)) {
      gm.AddLogLine(std::string(config::kCommitLogAuto));
      gm.CommitSelectedMove(false);
    }
  }
  // 4. Hints after the step.
  gm.ShowHint(config::kFinishHint, false);
  gm.ShowHint(config::kExtraHintB, false);
  if (acting == cards::ToggleHintCard) gm.ShowHint(config::kToggleHint, true);
  if (acting == cards::CounterHintCard && r.cardCounter[p] > 0 && !gm.Seats().isGameOver && human) {
    gm.ShowHint(config::kPowerHint, true);
  }
}

}  // namespace

bool GameManager::MatchSteps::FinishProbe(GameManager& gm, const std::string& partial, const std::string& target) {
  if (gm.links.match == nullptr || gm.board.players.size() < 2 || target.empty()) return false;
  const bool verbose = rules::GameState::Verbose();
  rules::GameState::SetVerbose(false);
  auto probe = std::make_unique<match::GameMatch>();
  const std::string key(config::kTimePerMoveKey);
  const double timePerMove = app::ProtectedPrefs::HasKey(key) ? app::ProtectedPrefs::GetFloat(key) : -1.0;
  probe->SetPlayerCount(gm.links.match->PlayerCount());
  probe->NewGame(&match::AgentKind::Kind0(), nullptr, 2, 0, MapCardName(gm.board.players[0].cardName),
                 MapCardName(gm.board.players[1].cardName), timePerMove, 0.1);
  probe->ReplayMoves(gm.links.match->GetHistoryCopy());
  // The caller's logging setting comes back, whatever it was.
  rules::GameState::SetVerbose(verbose);
  const rules::MoveHintLists hints = probe->GetMoveHints(gm.turn.currentPlayer + 1, partial);
  const std::string buildEnd = std::string(config::kBuildSeparator) + target;
  const bool selfBuild = gm.GetPlayerIndexWithCard(cards::SelfBuildCombinedCellCard) != kNone ||
                         gm.GetPlayerIndexWithCard(cards::SelfBuildUndoPanelCard) != kNone;
  for (const std::string& h : hints.Completing) {
    if (h.size() > 1 && h.ends_with(target) && h.find(config::kBuildSeparator) == std::string::npos) return true;
    if (selfBuild && h.size() > 5 && h.ends_with(buildEnd)) return true;
  }
  return false;
}

void GameManager::MatchSteps::ShowFinishHint(GameManager& gm, bool positive) {
  // The hint panel's layout refresh comes with the hint panel itself; here
  // the hint is shown with its label text, or hidden.
  gm.ShowHint(config::kFinishHint, positive);
}

namespace outcome {

void RunStepContinuation(GameManager& gm, int player, int worker, int fromLevel, int toLevel, int fromX, int fromY) {
  // A step of a walk held on the board: nothing was played, the worker
  // walks on.
  if (held_walk::Holding(gm, player)) {
    if (Worker* stepper = WorkerOf(gm, player, worker)) {
      ControllerFields::Turn(gm).selectedWorker = worker;
      stepper->isSelected = true;
      stepper->isActing = true;
      stepper->stateTag = std::string(worker_states::kWorkerStateMove);
      stepper->SelectWorker(true);
    }
    return;
  }
  const std::string_view acting = CardOf(gm, player);
  CardRuleState& r = ControllerFields::CardRules(gm);
  const std::size_t p = static_cast<std::size_t>(player);
  // C1. Hints.
  if (r.powerHintWanted[p] && !IsComputer(gm, player)) gm.ShowHint(config::kPowerHint, true);
  if (acting == cards::TargetHintCard && r.cardTarget[p] != kNone) gm.ShowHint(config::kCardHint, true);
  // C2. Step count and the start cell of the turn.
  ++r.cardStepCounter;
  if (Worker* stepper = WorkerOf(gm, player, worker)) stepper->RefreshIndicators();
  if (r.cardStepCounter == 1) {
    r.bannedCellX = fromX;
    r.bannedCellY = fromY;
  }
  // C3. The flagged extra step.
  const bool flagged = acting == cards::FlaggedStepCard && r.flaggedStepArmed[p] && !r.flaggedStepUsed[p];
  if (flagged) {
    const bool positive = game::GameManager::MatchSteps::FinishProbe(gm, ActionPrefix(gm), SelectedCell(gm));
    MatchHud::RefreshSceneTurnIndicator();
    game::GameManager::MatchSteps::ShowFinishHint(gm, positive);
  }
  // C4. Route.
  bool toHub = (r.cardStepCounter != 2 && acting == cards::ReturnBanCard) ||
               (gm.Busy()[BusyFlag::moveDecisionOpen] && acting == cards::SecondWorkerCard) ||
               (r.secondMoveLevelOnly && acting == cards::SameLevelSecondMoveCard && r.stepStartLevel == r.stepTargetLevel) ||
               flagged;
  if (!toHub && acting == cards::PerimeterStepCard) {
    const Worker* selected = WorkerOf(gm, player, gm.Turn().selectedWorker);
    toHub = gm.Turn().selectedWorker == kNone || (selected != nullptr && OnPerimeter(selected->cellX, selected->cellY));
  }
  if (!toHub && acting == cards::WorkerSequenceCard) {
    toHub = !(r.workerSequenceHandedOverOnce && r.workerSequenceHandedOverTwice) && WorkerCount(gm, player) == 2;
  }
  if (toHub && Hub(gm, player, worker)) return;
  if (ExtraMoveEndedTheTurn(gm, player)) {
    if (Worker* stepper = WorkerOf(gm, player, worker)) Finish(*stepper, false);
    ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
    ControllerFields::Turn(gm).selectedWorker = kNone;
    gm.AdvanceTurn(kNone, false, true, false, true);
    return;
  }
  StepEnd(gm, player, worker, fromLevel, toLevel);
}

}  // namespace outcome

}  // namespace game
