// The turn outcome: what every worker step ends in. It reads the presented
// board for its own win rules (climb, drop, pair) and asks the rules-engine
// match only for its result and status text.
#include <functional>
#include <map>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/records/save_data_sync.h"
#include "game/records/card_names.h"
#include "game/names/outcome_config.h"
#include "game/controller/turn_outcome_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/panel_views.h"
#include "platform/core/debug.h"
#include "platform/services/social.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "match/game_match.h"
#include "match/snapshot.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/extra_card_flags.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

using namespace outcome;

namespace outcome {

std::string WinMessage(int winner) {
  return std::string(config::kWinPrefix) + std::to_string(winner + 1) + std::string(config::kWinSuffix);
}

void SetInfoLabel(GameManager& gm, const std::string& text) {
  if (gm.Presentation().playerInfoLabel != nullptr) gm.Presentation().playerInfoLabel->set_text(text);
}

void FocusOnAllWorkers(GameManager& gm, int player) {
  for (int w = 0; w < WorkerCount(gm, player); ++w) {
    Worker* piece = WorkerOf(gm, player, w);
    if (piece == nullptr) continue;
    MatchEffects::effectFinished() = false;
    gm.StartCoroutine(MatchEffects::FocusCameraOnWorker(piece->gameObject(), false));
  }
}

namespace {
// The rules engine's result -4 also stands for an action that failed while
// it was applied; only the plies played tell the limit apart.
bool AtThePlyLimit(const GameManager& gm) {
  const rules::GameBase* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  return state != nullptr && state->Result == rules::GameBase::kPlyLimitReached &&
         state->PlyCount >= rules::GameBase::kPlyLimit;
}
}  // namespace

bool EndedUndecided(const GameManager& gm) {
  if (!gm.Seats().isGameOver || !AtThePlyLimit(gm)) return false;
  for (const PlayerState& p : gm.Board().players) {
    if (p.won) return false;
  }
  return true;
}

bool EndMatchTheRulesLeftUndecided(GameManager& gm) {
  if (gm.Seats().isGameOver) return true;
  if (!AtThePlyLimit(gm)) return false;
  platform::Debug::Log(std::string(config::kUndecidedMessage));
  SetInfoLabel(gm, std::string(config::kUndecidedMessage));
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, true, "");
  return true;
}

bool EndMatchTheRulesWon(GameManager& gm) {
  if (gm.Seats().isGameOver) return true;
  if (gm.Links().match == nullptr) return false;
  if (AtThePlyLimit(gm)) return EndMatchTheRulesLeftUndecided(gm);
  const int winner = gm.Links().match->GetSnapshot().Winner - 1;
  if (winner < 0 || static_cast<std::size_t>(winner) >= gm.Board().players.size()) return false;
  ControllerFields::Board(gm).players[static_cast<std::size_t>(winner)].won = true;
  SetInfoLabel(gm, WinMessage(winner));
  FocusOnAllWorkers(gm, winner);
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  return true;
}

}  // namespace outcome

namespace {

bool IsLevelRecordCard(std::string_view card) {
  return card == cards::ReturnBanCard || card == cards::FlaggedStepCard || card == cards::PerimeterStepCard ||
         card == cards::DoubleClimbCard;
}

int MatchResult(const GameManager& gm) {
  if (gm.Links().match == nullptr || gm.Links().match->CurrentState() == nullptr) return 0;
  return gm.Links().match->CurrentState()->Result;
}

bool StatusShowsWin(const GameManager& gm) {
  if (gm.Links().match == nullptr) return false;
  return gm.Links().match->GetSnapshot().StatusText.ends_with(config::kWinStatusSuffix);
}

// A worker's level on the presented board.
int LevelOf(const GameManager& gm, const Worker& w) {
  if (!IsOnBoard(w.cellX, w.cellY)) return kNone;
  return gm.Board().heights[w.cellX + 2][w.cellY + 2];
}

// The player's two workers stand side by side on the levels the pair win
// asks for: both on level 1 with two players, both on one level with three.
bool PairCondition(const GameManager& gm, int player) {
  if (!Holds(gm, player, cards::PairWinCard) || WorkerCount(gm, player) != 2) return false;
  const Worker* a = WorkerOf(gm, player, 0);
  const Worker* b = WorkerOf(gm, player, 1);
  if (a == nullptr || b == nullptr) return false;
  if (std::abs(a->cellX - b->cellX) >= 2 || std::abs(a->cellY - b->cellY) >= 2) return false;
  const int la = LevelOf(gm, *a);
  const int lb = LevelOf(gm, *b);
  if (gm.Scene().playerCount == 2) return la == 1 && lb == 1;
  if (gm.Scene().playerCount == 3) return la == lb;
  return false;
}

// The rules engine has played the step that brought the player's worker to
// (x, y) (one of the player's workers stands there in its position) and
// goes on with the match: the climb there is no win (a tagged worker, or
// an opponent's charges that bar a win). Before the engine has the step the
// presented board decides, as it always did.
bool RulesRefuseClimbWin(const GameManager& gm, int player, int x, int y) {
  if (gm.Links().match == nullptr || gm.Links().match->CurrentState() == nullptr) return false;
  if (gm.Links().match->CurrentState()->IsGameOver()) return false;
  const match::GameSnapshot s = gm.Links().match->GetSnapshot();
  if (s.Workers == nullptr || static_cast<std::size_t>(player) + 1 >= s.Workers->size()) return false;
  for (const match::WorkerView& v : (*s.Workers)[static_cast<std::size_t>(player) + 1]) {
    if (v.X == x + 2 && v.Y == y + 2) return true;
  }
  return false;
}

void AnnounceWin(GameManager& gm, int player, bool pair);

}  // namespace

int GameManager::MatchSteps::CountPlayersWithCard(const GameManager& gm, std::string_view card) {
  int count = 0;
  for (const PlayerState& p : gm.board.players) count += p.cardName == card ? 1 : 0;
  return count;
}

namespace {

// Reports an achievement for the current player, once per match.
void ReportAchievement(GameManager& gm, PerPair<bool>& done, std::string_view id, std::string_view logLine) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || cp >= kPairPlayers) return;
  if (done[static_cast<std::size_t>(cp)] || !game::GameManager::MatchSteps::ShouldReportForPlayer(gm, cp)) return;
  done[static_cast<std::size_t>(cp)] = true;
  platform::Debug::Log(std::string(logLine));
  app::ProtectedPrefs::SetString(std::string(id), std::string(config::kAchievementDoneMarker));
  if (platform::Social::localUser().authenticated()) {
    SaveDataSync::saving() = true;
    SaveDataSync::OpenSavedGame(std::string(config::kSavedGameName));
  }
  // One callback per achievement, made on first use and kept; its answer is
  // not used.
  static std::map<std::string, platform::SocialCallback, std::less<>> callbacks;
  auto found = callbacks.find(id);
  if (found == callbacks.end()) found = callbacks.emplace(std::string(id), [](bool) {}).first;
  platform::Social::ReportProgress(std::string(id), 100.0, found->second);
}

void AnnounceWin(GameManager& gm, int player, bool pair) {
  if (gm.Turn().selectedWorker == kNone) ControllerFields::Turn(gm).selectedWorker = gm.Turn().previousWorker;
  Worker* winning = WorkerOf(gm, player, gm.Turn().selectedWorker);
  const int claimHolder = gm.GetPlayerIndexWithCard(cards::WinCellClaimCard);
  bool onClaimedCell = false;
  if (claimHolder != kNone && winning != nullptr) {
    const Vector2 cell{static_cast<float>(winning->cellX), static_cast<float>(winning->cellY)};
    const CardRuleState& r = gm.CardRules();
    for (const Vector2& point : {r.trackedPoint1, r.trackedPoint2, r.trackedPoint3, r.trackedPoint4}) {
      if (point.x == cell.x && point.y == cell.y) onClaimedCell = true;
    }
  }
  const int winner = onClaimedCell ? claimHolder : player;
  ControllerFields::Board(gm).players[static_cast<std::size_t>(winner)].won = true;
  if (winning != nullptr) winning->stateTag = std::string(config::kDoneTag);
  SetInfoLabel(gm, WinMessage(winner));
  if (claimHolder != kNone) {
    game::GameManager::ActionSteps::UpdateCardIndicators(gm);
    FocusOnAllWorkers(gm, winner);
  } else if (pair) {
    FocusOnAllWorkers(gm, player);
    for (int w = 0; w < 2; ++w) {
      const Worker* piece = WorkerOf(gm, player, w);
      if (piece != nullptr && IsCorner(piece->cellX, piece->cellY)) {
        ReportAchievement(gm, ControllerFields::ExtraFlags(gm).cornerAchievementDone(), config::kCornerAchievementId,
                          config::kCornerAchievementLog);
        break;
      }
    }
  } else if (winning != nullptr) {
    // The camera swings to the winning worker; the in-game options button
    // waits for the swing (about two seconds) before it can be pressed.
    MatchEffects::effectFinished() = false;
    gm.StartCoroutine(MatchEffects::FocusCameraOnWorker(winning->gameObject(), false));
  }
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
}

// For the marked-target card: the first worker that some legal move
// text targets becomes the step's worker (two workers) or gets a marker.
int MarkTargetedWorkers(GameManager& gm, int player, int worker) {
  for (int w = 0; w < WorkerCount(gm, player); ++w) {
    Worker* piece = WorkerOf(gm, player, w);
    if (piece == nullptr) continue;
    piece->stateTag = std::string(config::kReadyTag);
    piece->isTapTarget = false;
    const int cp = gm.Turn().currentPlayer;
    if (cp == kNone || gm.Links().match == nullptr) continue;
    Worker* target = WorkerOf(gm, cp, w);
    if (target == nullptr) continue;
    const std::string cell = CellNameOf(*target);
    bool marked = false;
    for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
      const std::string& t = legal.Text;
      if (t.size() == config::kMarkedTargetTextLength &&
          t.compare(config::kMarkedTargetTokenAt, config::kMarkedTargetToken.size(), config::kMarkedTargetToken) == 0 &&
          t.ends_with(cell)) {
        marked = true;
        break;
      }
    }
    if (!marked) continue;
    if (gm.Seats().isOnline && gm.Seats().localPlayer != cp) continue;
    if (WorkerCount(gm, cp) == 2) {
      if (Worker* other = WorkerOf(gm, cp, Other(w))) {
        other->isSelected = false;
        other->isActing = false;
        other->stateTag = std::string(config::kDoneTag);
      }
      ControllerFields::Turn(gm).selectedWorker = w;
      target->isSelected = true;
      target->isActing = true;
      target->stateTag = std::string(config::kReadyTag);
      target->SelectWorker(true);
      worker = w;
    } else {
      gm.StartCoroutine(MatchEffects::SpawnMarkerAboveWorker(target->gameObject(), false));
    }
  }
  return worker;
}

}  // namespace

void GameManager::MatchSteps::HandleTurnOutcome(GameManager& gm, int player, int worker, int fromLevel, int toLevel, int targetLevel,
                                    int targetLevelAtStart, int fromX, int fromY) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.board.players.size() || player >= kMaxPlayers ||
      WorkerOf(gm, player, worker) == nullptr) {
    gm.busy[BusyFlag::resolveActionBusy] = false;
    gm.cardRules.stepHandled = true;
    gm.turnStepDone = true;  // the record replay waits on it
    gm.turn.actionResolved = true;
    return;
  }
  const std::size_t p = static_cast<std::size_t>(player);
  const std::string_view acting = CardOf(gm, player);
  const bool doubleClimb = acting == cards::DoubleClimbCard && targetLevelAtStart - fromLevel == 2;

  // 1. Level records.
  if (IsLevelRecordCard(acting)) {
    if (gm.cardRules.cardStepCounter == 0) {
      gm.secondKind.levelAtTurnStart = fromLevel;
    } else if (gm.cardRules.cardStepCounter > 0) {
      gm.secondKind.levelAfterStep = toLevel;
    }
  }
  if (doubleClimb) gm.secondKind.levelAfterStep = toLevel;

  // 2. Hints and flags.
  if (!gm.cardRules.powerSpent[p] && acting == cards::SpendHintCard) gm.ShowHint(config::kCardHint, true);
  if (gm.cardRules.specialEntryPending[p]) gm.cardRules.specialEntryUsed[p] = true;

  // 3. Worker marks.
  if (acting != cards::MarkedTargetCard) {
    for (int w = 0; w < WorkerCount(gm, player); ++w) {
      if (Worker* piece = WorkerOf(gm, player, w)) piece->isActing = false;
    }
  } else {
    worker = MarkTargetedWorkers(gm, player, worker);
  }

  // 4. The step's worker.
  Worker* stepper = WorkerOf(gm, player, worker);
  if (stepper != nullptr) {
    stepper->isSelected = true;
    stepper->stateTag = std::string(config::kActiveTag);
    stepper->isActing = true;
  }
  if (doubleClimb) {
    gm.cardRules.doubleClimbUsed[p] = true;
    // The double climb is spent: its indicator stays shown, greyed.
    if (const platform::Ref<platform::GameObject> object = platform::GameObject::Find(config::kCardIndicatorObjectName)) {
      if (const platform::Ref<CardIndicatorView> indicator = object->GetComponent<CardIndicatorView>()) {
        indicator->SetIndicator(player, false, true);
      }
    }
  }
  gm.cardRules.switchStepLevelOnly = false;
  gm.ShowHint(config::kStepHint, false);

  // 5. Blocked-win effects; 6. win checks.
  const bool guardInPlay = InPlay(gm, cards::PerimeterGuardCard);
  const bool soleGuard = acting == cards::PerimeterGuardCard && MatchSteps::CountPlayersWithCard(gm, cards::PerimeterGuardCard) == 1;
  auto onPerimeter = [&](int w) {
    const Worker* piece = WorkerOf(gm, player, w);
    return piece != nullptr && OnPerimeter(piece->cellX, piece->cellY);
  };
  // The guard refuses the win (or would, were it not the sole holder's).
  auto guardedCell = [&](int w) { return onPerimeter(w) || soleGuard; };
  // The win may stand on this cell.
  auto winCell = [&](int w) { return !guardInPlay || soleGuard || !onPerimeter(w); };
  // The pair checks test the selected worker; with none selected, the
  // stepping worker.
  const int pairWorker = gm.turn.selectedWorker != kNone ? gm.turn.selectedWorker : worker;

  const bool climb = fromLevel != 3 && toLevel == 3;
  const bool drop = fromLevel - targetLevel >= 2 && acting == cards::DeepDropCard;
  const bool pair = PairCondition(gm, player);
  const int result = (drop ? MatchResult(gm) : 0);
  const bool statusWin = pair && StatusShowsWin(gm);
  if (!gm.cardRules.cardSwapActive && guardInPlay) {
    // Each check that passes starts the effect.
    const bool checks[] = {climb && guardedCell(worker), drop && guardedCell(worker) && result != 0,
                           pair && guardedCell(pairWorker) && !statusWin};
    for (bool passed : checks) {
      if (passed) gm.StartCoroutine(RoutineSteps::FadeOtherCardPanelRoutine(gm, gm.turn.currentPlayer, true));
    }
  }
  if (!gm.cardRules.cardSwapActive) {
    if (climb && winCell(worker) && (fromLevel == 2 || acting != cards::LevelTwoWinCard) &&
        !(stepper != nullptr && RulesRefuseClimbWin(gm, player, stepper->cellX, stepper->cellY))) {
      AnnounceWin(gm, player, false);
    }
    if (drop && winCell(worker) && result != 0) AnnounceWin(gm, player, false);
    if (pair && winCell(pairWorker) && statusWin) AnnounceWin(gm, player, true);
  }

  // 7. Continuation.
  RunStepContinuation(gm, player, worker, fromLevel, toLevel, fromX, fromY);

  // 8. Climb-blocker record and the trap achievement.
  // The climb records are kept for two players.
  if (toLevel == fromLevel + 1 && acting == cards::ClimbBlockerCard && player < kPairPlayers) {
    gm.cardRules.climbBlocked[p] = true;
    gm.cardRules.climbBlockedBy[p] = player;
    const int cp = gm.turn.currentPlayer;
    if (cp != kNone && Holds(gm, cp, cards::ClimbBlockerCard)) {
      const int o = Other(player);
      bool threat = false;
      for (int w = 0; w < WorkerCount(gm, o) && !threat; ++w) {
        const Worker* piece = WorkerOf(gm, o, w);
        if (piece == nullptr || !IsOnBoard(piece->cellX, piece->cellY)) continue;
        if (gm.board.heights[piece->cellX + 2][piece->cellY + 2] != 2) continue;
        for (int dx = -1; dx <= 1 && !threat; ++dx) {
          for (int dy = -1; dy <= 1 && !threat; ++dy) {
            const int nx = piece->cellX + dx;
            const int ny = piece->cellY + dy;
            if ((dx == 0 && dy == 0) || std::abs(nx) >= 3 || std::abs(ny) >= 3) continue;
            threat = gm.board.heights[nx + 2][ny + 2] == 3 && gm.IsCellFree(gm.board.players, nx, ny);
          }
        }
      }
      if (threat && Holds(gm, cp, cards::ClimbBlockerCard)) {
        ReportAchievement(gm, gm.extraFlags.trapAchievementDone(), config::kTrapAchievementId,
                          config::kTrapAchievementLog);
      }
    }
  }

  // 9. Reselection and the other player's card panel.
  if (!ActionSteps::AnyPlayerFlagSet(gm)) {
    if (gm.turn.selectedWorker == kNone) gm.turn.selectedWorker = worker;
    if (Worker* piece = WorkerOf(gm, player, worker)) piece->SelectWorker(true);
  }
  if (gm.switches.cardPanelOpen) {
    gm.StartCoroutine(RoutineSteps::SetOtherCardPanelRoutine(gm, gm.turn.currentPlayer, false));
    gm.switches.cardPanelOpen = false;
  }

  // 10. No-move effect and the end of the step.
  if (InPlay(gm, cards::ClimbBlockerCard) && gm.links.match != nullptr) {
    bool anyMove = false;
    for (const match::LegalMoveText& legal : gm.links.match->GetLegalMoveTexts()) {
      if (legal.Text.find(config::kMoveSeparator) != std::string::npos) anyMove = true;
    }
    if (!anyMove) gm.StartCoroutine(MatchEffects::BurstActionCellMarkers(false));
  }
  gm.busy[BusyFlag::resolveActionBusy] = false;
  gm.cardRules.stepHandled = true;
  gm.turnStepDone = true;  // the record replay waits on it
  gm.turn.actionResolved = true;
  // The computer's step-by-step moves show their next step only now.
  gm.boardInput.stepStartFlag = true;
}

}  // namespace game
