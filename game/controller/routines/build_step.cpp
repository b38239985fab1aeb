// The build step: one build on the presented board. It creates the block or
// dome below the board, brings it up with the build effect the builder's
// card selects, raises the cell's height once the effect has finished,
// moves the cell marker onto the new top and hands the turn on through the
// after-step handler. The card rules it applies are in build_card_rules.cpp.
//
// The build text has already been played on the match by the caller; the
// step checks no legality. It holds its busy flag and the card-effect flag
// from its start to its end, and clears them on every road out, also when it
// is stopped early.
#include <cmath>
#include <exception>
#include <string>

#include "game/controller/routines/build_step_config.h"
#include "game/controller/routines/build_step_internal.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/turn_outcome_internal.h"
#include "game/names/board_config.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/build_step_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace b = routines::build;
using build_step::BuildRun;
using platform::GameObject;
using platform::Ref;

namespace {

std::size_t P(int v) { return static_cast<std::size_t>(v); }

std::string CellText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Clears the build step's flags when the step ends, however it ends (a
// coroutine stopped early is destroyed with this guard in its frame). The
// step may run on the relay object, so the controller is held by a handle
// that knows when it is gone.
class BuildFlagsGuard {
 public:
  explicit BuildFlagsGuard(GameManager& gm) : gm_(&gm) {}
  BuildFlagsGuard(const BuildFlagsGuard&) = delete;
  BuildFlagsGuard& operator=(const BuildFlagsGuard&) = delete;
  ~BuildFlagsGuard() { Release(); }
  void Release() {
    if (gm_ == nullptr) return;
    ControllerFields::Busy(*gm_)[BusyFlag::cardPowerEffectsBusy] = false;
    ControllerFields::CardRules(*gm_).buildStep.cardEffectRunning = false;
    gm_ = nullptr;
  }

 private:
  Ref<GameManager> gm_;
};

// The row of the build effect table that applies (the first that matches).
enum class EffectRow {
  DimDome, ToggleDome, PopIn, SoundDrop, BounceDome, Flash, OwnCell, SummonDome, PairDescent, GrowRandom, DomeList,
  LinearGrow, Plain
};

EffectRow ChooseEffectRow(GameManager& gm, const BuildRun& run) {
  const BuildCardSaved& c = gm.CardRules().build;
  const std::string_view p = build_step::BuilderCard(gm, run);
  const std::string_view cc = build_step::CurrentCard(gm);
  const std::size_t pl = P(run.player);
  const int cp = gm.Turn().currentPlayer;
  const int currentWorkers =
      cp >= 0 && P(cp) < gm.Board().players.size() ? static_cast<int>(gm.Board().players[P(cp)].workers.size()) : 0;
  if (cards::Is(p, b::kDimDomeCard) && c.card64DomeMode) return EffectRow::DimDome;
  if (cards::Is(p, b::kDomeToggleCard) && build_step::DomeToggleOn(gm)) return EffectRow::ToggleDome;
  if (cards::Is(p, b::kPopInCard) && c.card8Count >= 1) return EffectRow::PopIn;
  if (cards::Is(p, b::kSoundDropCard) && c.card48Count >= 1) return EffectRow::SoundDrop;
  if (cards::Is(p, b::kBounceDomeCard) && c.card23DomeMode[pl]) return EffectRow::BounceDome;
  if (cards::Is(cc, b::kFlashCard) && c.card42Count >= 1) return EffectRow::Flash;
  if (run.dx == 0 && run.dy == 0 && cards::Is(cc, b::kOwnCellCard)) return EffectRow::OwnCell;
  if (cards::Is(p, b::kSummonDomeCard) && c.card34DomeMode) return EffectRow::SummonDome;
  if (cards::Is(cc, b::kPairDescentCard) && currentWorkers == 2) return EffectRow::PairDescent;
  if (cards::Is(cc, b::kGrowRandomCard) && c.card12Count >= 1) return EffectRow::GrowRandom;
  if (cards::Is(p, b::kDomeListCard) && c.card26DomeArmed[pl] && !c.card26DomeUsed[pl]) return EffectRow::DomeList;
  if (cards::Is(p, b::kLinearGrowCard)) return EffectRow::LinearGrow;
  return EffectRow::Plain;
}

// Starts the build effect of the row on the controller, with the piece, the
// point moveTo and the cell's yaw unless the row says otherwise.
void StartBuildEffect(GameManager& gm, const BuildRun& run) {
  using E = MatchBuildEffects;
  const Ref<GameObject> piece = gm.CardRules().buildStep.builtPiece;
  const Vector3 at = gm.Turn().moveTo;
  const float yaw = run.yaw;
  const Ref<GameObject> worker = run.w->gameObject();
  E::EffectFinished = false;
  switch (ChooseEffectRow(gm, run)) {
    case EffectRow::DimDome:
      gm.StartCoroutine(E::DimLightsDropEffect(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::ToggleDome:
      gm.StartCoroutine(E::DarkenAndSummonToggleDomeEffect(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::PopIn:
      gm.StartCoroutine(E::PopInPieceEffect(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::SoundDrop:
      gm.StartCoroutine(E::DescendWithSoundEffect(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::BounceDome:
      build_step::PlayBuildSound(b::kBounceDomeSound);
      // The building worker carries the effect (the selected slot may be none).
      gm.StartCoroutine(MatchEffects::AttachDomeBounceEffect(worker));
      gm.StartCoroutine(E::BounceInDomeEffect(piece, at.x, at.y, at.z, b::kBounceDomeDelay, 0.0f));
      break;
    case EffectRow::Flash:
      gm.StartCoroutine(E::DarkenFlashRevealEffect(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::OwnCell:
      // The worker rises to the top of the new level beneath it.
      gm.StartCoroutine(E::PairConvergeEffect(worker, piece, at.x, gm.GetBuildingHeight(static_cast<float>(run.h0 + 1)),
                                              at.z, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::SummonDome:
      gm.StartCoroutine(E::DarkenAndSummonDomeEffect(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::PairDescent:
      gm.StartCoroutine(E::DescendOntoSoftLandingEffect(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::GrowRandom:
      gm.StartCoroutine(E::GrowInEffectRandom(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::DomeList:
      gm.StartCoroutine(E::BounceInDomeListEffect(piece, at.x, at.y, at.z, b::kDomeListDelay, yaw));
      break;
    case EffectRow::LinearGrow:
      gm.StartCoroutine(E::GrowInEffectLinear(piece, at.x, at.y, at.z, yaw));
      break;
    case EffectRow::Plain:
      gm.StartCoroutine(E::DescendOntoDropInLandingEffect(piece, at.x, at.y, at.z, yaw));
      break;
  }
}

// The cell's yaw: a first block picks one of the four quarter turns for the
// cell, later pieces take the cell's.
float ChooseYaw(GameManager& gm, const BuildRun& run) {
  const Ref<GameObject>& piece = gm.CardRules().buildStep.builtPiece;
  float& cellYaw = ControllerFields::Board(gm).cellRotations[P(run.tx + 2)][P(run.ty + 2)];
  if (piece != nullptr && piece->name().rfind(b::kRotationResetMarker, 0) == 0) {
    cellYaw = static_cast<float>(platform::Random::Range(0, 4) * 90);
  }
  return cellYaw;
}

// The worker's cell, the target and the points of the piece.
void Prepare(GameManager& gm, BuildRun& run) {
  const float s = gm.Geometry().cellSize;
  Worker& w = *run.w;
  const int wh = IsOnBoard(w.cellX, w.cellY) ? gm.Board().HeightAt(w.cellX, w.cellY) : 0;
  ControllerFields::Turn(gm).moveFrom = {s * static_cast<float>(w.cellX), gm.GetBuildingHeight(static_cast<float>(wh)),
                      s * static_cast<float>(w.cellY)};
  const Vector3 target{gm.Turn().moveFrom.x + s * static_cast<float>(run.dx), gm.Turn().moveFrom.y,
                       gm.Turn().moveFrom.z + s * static_cast<float>(run.dy)};
  run.spawn = target;
  ControllerFields::Turn(gm).moveTo = target;
  if (w.stateText != WorkerState::ActOnNeighbour) w.stateText = std::string(WorkerState::Build);
  w.HideMoveIndicators();
  w.HideCellActionIndicators();
  w.HideNeighbourIndicators();
  w.HideCardMoveIndicators();
  w.HideDirectionIndicators();
  run.tx = run.x + run.dx;
  run.ty = run.y + run.dy;
  run.h0 = IsOnBoard(run.tx, run.ty) ? gm.Board().HeightAt(run.tx, run.ty) : 0;
  ControllerFields::Turn(gm).moveTo.y = gm.GetBuildingHeight(static_cast<float>(run.h0));
  run.spawn.y = gm.Turn().moveTo.y - b::kSpawnDepth;
  run.towerBonus = false;
}

// The cell gets its new level; its marker moves onto the new top.
void RaiseCell(GameManager& gm, const BuildRun& run) {
  // The worker may have left the board while the effect ran.
  if (Worker* w = run.w.get()) {
    if (w->stateText != WorkerState::Build && w->stateText != WorkerState::Locked) {
      w->stateText = std::string(WorkerState::ActOnNeighbour);
    }
    w->SelectWorker(true);
  }
  int& h = ControllerFields::Board(gm).heights[P(run.tx + 2)][P(run.ty + 2)];
  // A dome closes the cell at any level: its height is the dome's.
  h = run.dome ? 4 : h + 1;
  const Ref<GameObject>& marker = gm.Board().cellMarkers[P(run.tx + 3)][P(run.ty + 3)];
  if (marker == nullptr) return;
  const Vector3 at = marker->transform()->position();
  const Ref<GameObject>& piece = gm.CardRules().buildStep.builtPiece;
  const bool ground = piece != nullptr && piece->name().size() >= 4 &&
                      piece->name().compare(0, 4, b::kGroundMarkerStart, 0, 4) == 0;
  const float top = gm.GetBuildingHeight(ground ? 0.0f : static_cast<float>(h)) + b::kMarkerLift;
  marker->transform()->set_position({at.x, top, at.z});
}

}  // namespace

platform::IEnumerator GameManager::CardPowerEffectsRoutine(int player, int worker, float x, float y, bool flag) {
  BuildRun run;
  run.player = player;
  run.worker = worker;
  run.animate = flag;
  run.rawDx = run.dx = static_cast<int>(x);  // truncated toward zero
  run.rawDy = run.dy = static_cast<int>(y);
  Worker* w = player >= 0 && P(player) < board.players.size() && worker >= 0 &&
                      P(worker) < board.players[P(player)].workers.size()
                  ? board.players[P(player)].workers[P(worker)].get()
                  : nullptr;
  if (w == nullptr) {
    // A caller's error: nothing is built, the step closes.
    platform::Debug::LogError(std::string(b::kBadArgumentsLog) + CellText(player, worker));
    turn.stepSwitch = false;
    turn.targetPosition = kNoCellPoint;
    seats.stepFlag = false;
    turn.awaitingNetwork = false;
    co_yield 0;
    co_return;
  }
  run.w = Ref<Worker>(w);
  run.x = w->cellX;
  run.y = w->cellY;

  build_step::RunPreBuildHooks(*this, run);
  busy[BusyFlag::cardPowerEffectsBusy] = true;
  cardRules.buildStep.cardEffectRunning = true;
  BuildFlagsGuard guard(*this);
  cardRules.buildStep.idleTimer = 0.0f;
  build_step::PlayBuildSound(*this, run);
  build_step::ApplyEdgeWrap(*this, run);
  Prepare(*this, run);

  // A cell that already carries a dome takes no further piece: nothing on
  // the board changes (and no older piece is taken for this one).
  const bool onDome = run.h0 >= 4 || !IsOnBoard(run.tx, run.ty);
  bool raise = false;
  if (onDome) {
    platform::Debug::LogError(std::string(b::kOnDomeLog) + CellText(run.tx, run.ty));
    cardRules.buildStep.builtPiece = nullptr;
  } else {
    cardRules.buildStep.builtPiece = nullptr;
    // False: a dome switch without its card, no piece and no new level.
    raise = build_step::CreatePiece(*this, run);
    if (run.pieceMade) {
      if (Ref<GameObject> boardObject = GameObject::Find(board_config::kBoardObjectName)) {
        cardRules.buildStep.builtPiece->transform()->SetParent(boardObject->transform(), true);
      }
    }
    build_step::CheckTowerWin(*this, run);
    ClearCellHighlights();
  }

  if (run.animate && run.pieceMade) {
    run.yaw = ChooseYaw(*this, run);
    StartBuildEffect(*this, run);
    for (int frame = 0; !MatchBuildEffects::EffectFinished; ++frame) {
      if (frame >= b::kMaxWaitFrames) {
        platform::Debug::LogWarning(std::string(b::kWaitGivenUpLog));
        break;
      }
      co_yield nullptr;
    }
  }
  if (run.towerBonus) {
    build_step::PlayBuildSound(b::kCompleteTowerSound);
    MatchBuildEffects::EffectFinished = false;
    // The point's x and z are board coordinates; the cell still has h0.
    StartCoroutine(MatchBuildEffects::TimedBoardEffect(b::kTowerEffectPosition, static_cast<float>(run.tx),
                                                       GetBuildingHeight(static_cast<float>(run.h0)) + b::kMarkerLift,
                                                       static_cast<float>(run.ty)));
    for (int frame = 0; !MatchBuildEffects::EffectFinished; ++frame) {
      if (frame >= b::kMaxWaitFrames) {
        platform::Debug::LogWarning(std::string(b::kWaitGivenUpLog));
        break;
      }
      co_yield true;
    }
  }
  if (raise) RaiseCell(*this, run);

  // The scripted card shows the next scripted entry's banner before the
  // turn goes on.
  const int cp = turn.currentPlayer;
  if (cp >= 0 && P(cp) < board.players.size() && cards::Is(board.players[P(cp)].secondCardName, b::kScriptedCard)) {
    if (Worker* builder = run.w.get()) {
      builder->stateText = std::string(WorkerState::Build);
      builder->SelectWorker(true);
    }
    BuildStepFields& f = cardRules.buildStep;
    f.scriptStepIndex += 1;
    const int length = f.scriptStepIndex >= 0 && P(f.scriptStepIndex) < f.scriptSteps.size()
                           ? static_cast<int>(f.scriptSteps[P(f.scriptStepIndex)].size())
                           : 0;
    StartCoroutine(RoutineSteps::BannerSlideRoutine(*this, length));
    for (int frame = 0; f.cardEffectRunning; ++frame) {
      if (frame >= b::kMaxWaitFrames) {
        platform::Debug::LogWarning(std::string(b::kWaitGivenUpLog));
        break;
      }
      co_yield nullptr;
    }
  }

  // A card's win on the build (a line, a pattern or towers complete): the
  // rules engine has decided the match, and the controller ends it too
  // instead of handing the turn to a player who could only resign.
  outcome::EndMatchTheRulesWon(*this);

  // The rules engine decides whose turn it is: once the build has passed
  // the turn there, no card rule of the controller keeps the player on.
  const int rulesPlayer = links.match != nullptr ? links.match->GetSnapshot().CurrentPlayer : 0;
  cardRules.rulesPassedTurn = !seats.isGameOver && rulesPlayer > 0 && rulesPlayer != player + 1;
  try {
    HandleCellSelection(player, worker, run.x, run.y, run.dx, run.dy, true);
  } catch (const std::exception& error) {
    platform::Debug::LogError(std::string(b::kHandOverFailedLog) + error.what());
    LogException(error);
  }
  turn.stepSwitch = false;
  turn.targetPosition = kNoCellPoint;
  seats.stepFlag = false;
  guard.Release();
  turn.awaitingNetwork = false;
  co_yield 0;
}

}  // namespace game
