// The chosen steps of a turn on the presented board: a worker moved one cell
// by the chosen-move card, a worker moved to a cell, a worker acting on the
// worker of a neighbouring or given cell, the two picks of the pair action
// and a list of worker actions. Each holds its busy flag, plays the piece
// animations and waits for them, leaves the workers with the labels the next
// step expects and closes the step; three of them end the turn. A step text
// is played here only for a human current player (a computer's text was
// played with its choice), and only when the match offers it: a refused text
// ends the step with nothing presented.
#include <cmath>
#include <string>
#include <vector>

#include "game/controller/marker_grid.h"
#include "game/controller/routines/routine_steps.h"
#include "game/model/worker.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/move_steps_internal.h"
#include "game/names/outcome_config.h"
#include "game/controller/routines/moves_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/match_effects.h"
#include "game/controller/panel_views.h"
#include "platform/core/coroutine.h"
#include "platform/core/debug.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

// Reduces a direction to one cell along an axis whatever its length: 0.7 gives 1, -3 gives -1, and
// 0 stays 0.
int Sign(float v) { return (v > 0.0f) - (v < 0.0f); }

void HideIndicators(Worker& w) {
  w.HideMoveIndicators();
  w.HideCellActionIndicators();
  w.HideNeighbourIndicators();
  w.HideCardMoveIndicators();
  w.HideDirectionIndicators();
}

// Both coordinates are raised by two before the conversion, so cell (-2, -2) is handed over as (0,
// 0) and cell (0, 0) as (2, 2). The step texts played in the match are built from these names.
std::string CellName(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

// Copies the texts the match offers at the moment of the call, so the result depends on which step
// was played before it. Without a match the list is empty, and a caller searching it finds
// nothing.
std::vector<std::string> Legal(GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.Links().match == nullptr) return texts;
  for (const match::LegalMoveText& t : gm.Links().match->GetLegalMoveTexts()) texts.push_back(t.Text);
  return texts;
}

// The panel is looked up by name on every call; if the object or its view component is absent, the
// call does nothing.
void SetPanelIndicator(int player) {
  const Ref<GameObject> object = GameObject::Find(config::kCardIndicatorObjectName);
  if (const Ref<CardIndicatorView> panel = object != nullptr ? object->GetComponent<CardIndicatorView>() : nullptr) {
    panel->SetIndicator(player, false, true);
  }
}

// The index is tested before the cast to an unsigned type, so a negative or too large one yields
// null instead of an access outside the list. The pointer leads into the player list itself; a
// routine that has yielded fetches it again.
PlayerState* PlayerAtIndex(GameManager& gm, int p) {
  return p >= 0 && static_cast<std::size_t>(p) < gm.Board().players.size() ? &ControllerFields::Board(gm).players[static_cast<std::size_t>(p)]
                                                                          : nullptr;
}

void LogBadArguments(std::string_view routine, int player, int worker) {
  platform::Debug::LogError(S(moves::kBadStepArguments) + S(routine) + " " + std::to_string(player) + "/" +
                            std::to_string(worker));
}

// The frame bound of the waits on the worker-removal routine and the build step.
constexpr int kStepWaitFrames = 1800;

}  // namespace

// Moves a worker by a step relative to its own cell, at most one cell along each axis. The cell,
// level and award are settled first, then the slide is shown and waited for, and last the labels
// are set for either a follow-up with the same worker or a free choice among the player's workers.
// Bad arguments and a refused text skip straight to the closing calls.
platform::IEnumerator GameManager::ApplyChosenMoveRoutine(int player, int worker, float fdx, float fdy) {
  StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
  StartCoroutine(MatchEffects::DestroyPairEffects());
  MatchEffects::PlaySoundOnce(moves::kChosenMoveSound, true);
  moveSteps.chosenMoveDone = true;
  moves::BusyGuard guard(*this, BusyFlag::applyChosenMoveBusy);
  Worker* w = moves::WorkerOf(*this, player, worker);
  const int dx = static_cast<int>(fdx);
  const int dy = static_cast<int>(fdy);
  // The old cell is kept because the text and the new cell are both worked out from it. For a
  // missing worker kNoCell fills in, but the null test comes first in the condition below and
  // stops it from reaching the board check.
  const int x0 = w != nullptr ? w->cellX : kNoCell;
  const int y0 = w != nullptr ? w->cellY : kNoCell;
  if (w == nullptr || !IsOnBoard(x0 + dx, y0 + dy) || std::abs(dx) > 1 || std::abs(dy) > 1) {
    LogBadArguments("ApplyChosenMoveRoutine", player, worker);
  } else if (moves::PlayStepForHuman(*this, CellName(x0, y0) + S(moves::kChosenMoveJoin) + CellName(x0 + dx, y0 + dy),
                                     moves::kChosenMoveLogPrefix)) {
    cardRules.buildStep.idleTimer = 0.0f;
    // The selected worker of the player on turn need not be the one the arguments name, so both
    // receive the moving label.
    PlayerState* current = PlayerAtIndex(*this, turn.currentPlayer);
    if (current != nullptr && !current->workers.empty()) {
      if (Worker* s = moves::WorkerOf(*this, turn.currentPlayer, turn.selectedWorker)) {
        s->stateText = S(moves::kMovingLabel);
      }
    }
    w->stateText = S(moves::kMovingLabel);
    HideIndicators(*w);
    turn.moveFrom = w->transform()->position();
    // The target is an offset from where the piece stands now. With a cell size of 4, a step of
    // (1, -1) from x 0, z 4 leads to x 4, z 0. The y value is provisional and is replaced once the
    // height of the target cell is known.
    turn.moveTo = {turn.moveFrom.x + geometry.cellSize * static_cast<float>(dx), turn.moveFrom.y,
                   turn.moveFrom.z + geometry.cellSize * static_cast<float>(dy)};
    // The worker's record changes before the slide begins, so the height lookup, the award and the
    // level already refer to the new cell while the piece is still at the old one.
    w->cellX = x0 + dx;
    w->cellY = y0 + dy;
    const int h1 = moves::HeightAt(*this, w->cellX, w->cellY);
    w->level = h1;
    turn.moveTo.y = GetBuildingHeight(static_cast<float>(h1));
    if (turn.currentPlayer != kNone && moves::CurrentHolds(*this, moves::kChosenMoveCard) && h1 == 3) {
      moves::Award(*this, moveSteps.awardedClimbToTop, moves::kClimbToTopKey, moves::kClimbToTopDebug,
                   turn.currentPlayer);
    }
    w->stateText = S(moves::kMovedLabel);
    bool followUp = false;
    bool special = false;
    // A text of six characters with the join at offset 2 has the form of a chosen move: a
    // two-character cell name, the join, then the target. The length is tested first because
    // compare throws when its start offset lies beyond the end of the text. The scan must follow
    // PlayStepForHuman, since it asks what the match offers after this step.
    for (const std::string& t : Legal(*this)) {
      if (t.size() == 6 && t.compare(2, moves::kChosenMoveJoin.size(), moves::kChosenMoveJoin) == 0) followUp = true;
      if (t.find(moves::kSpecialActionToken) != std::string::npos) special = true;
    }
    followUp = followUp && moves::CurrentHolds(*this, moves::kChosenMoveCard);
    // With a follow-up the hint is left alone until the slide has ended, because only then is its
    // final state set from the special action found above.
    if (!followUp) ShowHint(moves::kChosenMoveHint, false, true);
    // A player index outside the pair falls back to 0, which keeps the lookup of the direction in
    // range.
    const std::size_t mover = player >= 0 && player < kPairPlayers ? static_cast<std::size_t>(player) : 0;
    // The flag has to be cleared before the effect starts. A started coroutine runs its first part
    // inside the call, so an effect that ended at once would have its signal wiped by a later
    // reset, and the wait would miss it.
    MatchEffects::EffectFinished = false;
    StartCoroutine(MatchEffects::SlideWorkerWobbleLanding(w->gameObject(), true, turn.moveFrom.x, turn.moveFrom.y,
                                                    turn.moveFrom.z, turn.moveTo.x, turn.moveTo.y, turn.moveTo.z));
    StartCoroutine(MatchEffects::SpawnPlayerDirectionArrow(moveSteps.playerDirections[mover]));
    co_yield moves::WaitForEffect(MatchEffects::EffectFinished, "ApplyChosenMoveRoutine");
    // After the wait the worker is found again by its indexes; the pointer taken before the yield
    // is not used past it.
    if (Worker* moved = moves::WorkerOf(*this, player, worker)) {
      moved->transform()->set_rotation(platform::Quaternion::identity());
    }
    current = PlayerAtIndex(*this, turn.currentPlayer);
    if (followUp) {
      if (current != nullptr) {
        // All workers are barred first, the selected one included, and then that one alone is
        // allowed again, so the follow-up can be made by no other worker.
        for (const Ref<Worker>& o : current->workers) {
          if (o != nullptr) o->canAct = false;
        }
        if (Worker* s = moves::WorkerOf(*this, turn.currentPlayer, turn.selectedWorker)) {
          s->selected = true;
          s->stateText = S(moves::kFollowUpLabel);
          s->canAct = true;
          s->SelectWorker(true);
        }
      }
      ShowHint(moves::kChosenMoveHint, special, true);
    } else {
      ShowHint(moves::kChosenMoveHint, false, true);
      if (current != nullptr) {
        // Each worker is opened for the next choice, and selectedWorker is left on the last index:
        // 1 for a player with two workers. The index advances even over an empty slot.
        for (std::size_t i = 0; i < current->workers.size(); ++i) {
          Worker* o = current->workers[i].get();
          turn.selectedWorker = static_cast<int>(i);
          if (o == nullptr) continue;
          o->canAct = true;
          o->selected = true;
          o->stateText = S(moves::kOpenLabel);
          o->SelectWorker(false);
        }
      }
    }
  }
  // Reached on every path, also after bad arguments or a refused text, so the pending step is
  // closed even when nothing was presented.
  moves::ClosePendingStep(*this);
  guard.Close();
  co_yield nullptr;
}

// Here fx and fy name the target cell itself, not a step. The routine checks only that the worker
// exists and the cell is on the board; it plays no text in the match and does not test the
// distance.
platform::IEnumerator GameManager::RoutineSteps::WorkerMoveRoutine(GameManager& gm, int player, int worker, float fx, float fy) {
  if (moves::CurrentHolds(gm, moves::kDoubleDropCard)) gm.StartCoroutine(MatchEffects::DestroyPairEffects());
  moves::BusyGuard guard(gm, BusyFlag::workerMoveBusy);
  Worker* w = moves::WorkerOf(gm, player, worker);
  const int x = static_cast<int>(fx);
  const int y = static_cast<int>(fy);
  if (w == nullptr || !IsOnBoard(x, y)) {
    LogBadArguments("WorkerMoveRoutine", player, worker);
  } else {
    const int cp = gm.turn.currentPlayer;
    // The mark goes to the player on turn, who may differ from the owner of the moved worker.
    if (cp >= 0 && cp < kMaxPlayers) gm.moveSteps.powerMoveMade[static_cast<std::size_t>(cp)] = true;
    // Both heights are read before the cell is overwritten; afterwards the worker's own
    // coordinates would give the new height twice and no drop could be seen.
    const int h0 = moves::HeightAt(gm, w->cellX, w->cellY);
    const int h1 = moves::HeightAt(gm, x, y);
    SetPanelIndicator(cp);
    w->cellX = x;
    w->cellY = y;
    w->level = h1;
    // Only a fall of exactly two levels counts, such as 3 to 1 or 2 to 0. A fall from 3 to 0
    // leaves the count unchanged.
    if (h1 + 2 == h0 && moves::CurrentHolds(gm, moves::kDoubleDropCard)) gm.moveSteps.dropCount += 1;
    if (cp != kNone && moves::CurrentHolds(gm, moves::kDoubleDropCard) && gm.moveSteps.dropCount == 2) {
      moves::Award(gm, gm.moveSteps.awardedDoubleDrop, moves::kDoubleDropKey, moves::kDoubleDropDebug, cp);
    }
    MatchEffects::EffectFinished = false;
    const Vector3 from = w->transform()->position();
    // The landing point comes from the cell coordinates, with cell (0, 0) at the origin: at a cell
    // size of 4, cell (1, -2) lies at x 4, z -8. An offset in the piece's present position is
    // therefore not carried over, unlike in the chosen move.
    gm.StartCoroutine(MatchEffects::MoveWorkerJump(w->gameObject(), from.x, from.y, from.z,
                                                gm.geometry.cellSize * static_cast<float>(x),
                                                gm.GetBuildingHeight(static_cast<float>(h1)),
                                                gm.geometry.cellSize * static_cast<float>(y)));
    MatchEffects::PlaySoundOnce(moves::kWorkerMoveSound, true);
    co_yield moves::WaitForEffect(MatchEffects::EffectFinished, "WorkerMoveRoutine");
    // Once the jump has ended, the workers of the player on turn all take the post-move label. The
    // other players' labels are cleared, except the marked label, which has to outlast this step.
    for (std::size_t p = 0; p < gm.board.players.size(); ++p) {
      for (const Ref<Worker>& o : gm.board.players[p].workers) {
        if (o == nullptr) continue;
        if (static_cast<int>(p) == gm.turn.currentPlayer) {
          o->StopAllCoroutines();
          o->HideCardMoveIndicators();
          o->stateText = S(moves::kPostMoveLabel);
        } else if (o->stateText != moves::kMarkedLabel) {
          o->stateText.clear();
        }
      }
    }
    // Resets what the cell markers show for a choice: particles stop and the three sliders return
    // to zero. Empty cells and absent components are passed over.
    for (const auto& column : gm.board.cellMarkers) {
      for (const Ref<GameObject>& cell : column) {
        if (cell == nullptr) continue;
        if (const Ref<CellTapInput> input = cell->GetComponent<CellTapInput>()) input->StopParticles();
        if (const Ref<CellMarker> marker = cell->GetComponent<CellMarker>()) {
          for (const Ref<platform::Slider>& slider : {marker->choiceSlider, marker->removalSlider, marker->farStepSlider}) {
            if (slider != nullptr) slider->set_value(0.0f);
          }
        }
      }
    }
    if (Worker* s = moves::WorkerOf(gm, gm.turn.currentPlayer, gm.turn.selectedWorker)) s->SelectWorker(true);
  }
  moves::ClosePendingStep(gm);
  guard.Close();
  co_yield nullptr;
}

// Without absolute, fdx and fdy are a direction and only their signs count: a worker on (1, 0)
// with (-0.7, 1) acts on (0, 1). With absolute they are the target cell itself. Depending on the
// card, the target is shattered and replaced by a built piece, or struck; only the strike ends the
// turn here.
platform::IEnumerator GameManager::WorkerActionRoutine(int player, int worker, float fdx, float fdy, bool absolute) {
  moves::BusyGuard guard(*this, BusyFlag::workerActionBusy);
  // Lowered for the length of the action and raised again at the end on every path, bad arguments
  // included.
  moveSteps.actionSettled = false;
  Worker* w = moves::WorkerOf(*this, player, worker);
  int sx = Sign(fdx);
  int sy = Sign(fdy);
  int ox = w != nullptr ? w->cellX : kNoCell;
  int oy = w != nullptr ? w->cellY : kNoCell;
  if (absolute) {
    ox = static_cast<int>(fdx);
    oy = static_cast<int>(fdy);
    sx = sy = 0;
  }
  const int tx = ox + sx;
  const int ty = oy + sy;
  // The player on turn acts (a move list's entries too).
  if (w == nullptr || player != turn.currentPlayer || !IsOnBoard(tx, ty)) {
    LogBadArguments("WorkerActionRoutine", player, worker);
  } else {
    cardRules.buildStep.idleTimer = 0.0f;
    w->stateText = S(moves::kActingLabel);
    HideIndicators(*w);
    const int tp = GetPlayerIndexAt(board.players, tx, ty);
    const int tw = GetWorkerIndexAt(board.players, tx, ty);
    const bool shatterCard = moves::Holds(*this, player, moves::kShatterCard);
    const bool strikeCard = moves::Holds(*this, player, moves::kStrikeWorkerCard);
    // The award needs a target cell of height exactly 2 with a height of 3 on at least one of its
    // eight neighbours. The target cell itself is left out, and the board check precedes each
    // height lookup, so edge cells have fewer neighbours to test.
    if (turn.currentPlayer != kNone && moves::CurrentHolds(*this, moves::kStrikeWorkerCard) &&
        moves::HeightAt(*this, tx, ty) == 2) {
      bool tower = false;
      for (int ax = -1; ax <= 1; ++ax) {
        for (int ay = -1; ay <= 1; ++ay) {
          if ((ax != 0 || ay != 0) && IsOnBoard(tx + ax, ty + ay) && board.HeightAt(tx + ax, ty + ay) == 3) tower = true;
        }
      }
      if (tower) {
        moves::Award(*this, moveSteps.awardedStrikeNextToTower, moves::kStrikeNextToTowerKey,
                     moves::kStrikeNextToTowerDebug, turn.currentPlayer);
      }
    }
    // The target is held by reference because tp and tw may no longer name it after the removal.
    // It stays null when no worker is found on the cell; both animations are then skipped, while a
    // strike still goes through its closing steps.
    Ref<GameObject> target;
    if (Worker* t = moves::WorkerOf(*this, tp, tw)) {
      target = t->gameObject();
      StartCoroutine(RoutineSteps::ReparentTaggedObjectsRoutine(*this, tp, tw, true, shatterCard || strikeCard));
    }
    // Waits for the board to be ready again, for at most 1800 frames, about thirty seconds at 60
    // frames a second; then the step goes on regardless. If worker 1 has removed its own side's
    // worker 0, it is found afterwards as worker 0.
    for (int f = 0; !busy[BusyFlag::boardReady] && f < kStepWaitFrames; ++f) co_yield nullptr;
    // The acting worker is found again: the removal renumbers its player's workers.
    w = moves::WorkerOf(*this, player, tp == player && tw < worker ? worker - 1 : worker);
    if (w != nullptr && shatterCard && target != nullptr) {
      const float cs = geometry.cellSize;
      turn.moveFrom = {cs * static_cast<float>(w->cellX), moves::TopOf(*this, w->cellX, w->cellY),
                       cs * static_cast<float>(w->cellY)};
      turn.moveTo = {turn.moveFrom.x + cs * static_cast<float>(sx), moves::TopOf(*this, tx, ty),
                     turn.moveFrom.z + cs * static_cast<float>(sy)};
      // The build step receives the worker's current index, not the argument, which can be one too
      // high after the removal.
      StartCoroutine(CardPowerEffectsRoutine(player, w->index, static_cast<float>(sx), static_cast<float>(sy), false));
      // The build step has made its piece in its first step; the shatter
      // drops it onto the shattered worker's place.
      const Ref<GameObject> built = cardRules.buildStep.builtPiece;
      MatchEffects::EffectFinished = false;
      StartCoroutine(MatchEffects::ShatterAndReplaceWorker(w->gameObject(), target, built, turn.moveTo.x,
                                                           turn.moveTo.y, turn.moveTo.z));
      MatchEffects::PlaySoundOnce(moves::kShatterSound, true);
      co_yield moves::WaitForEffect(MatchEffects::EffectFinished, "WorkerActionRoutine");
      // The shatter and the build step run side by side, so the end of the animation alone is not
      // enough: the busy flag must also cover the rest of the build.
      for (int f = 0; cardRules.buildStep.cardEffectRunning && f < kStepWaitFrames; ++f) co_yield nullptr;
    } else if (w != nullptr && strikeCard && target != nullptr) {
      MatchEffects::EffectFinished = false;
      StartCoroutine(MatchEffects::LeanAndStrikeTarget(w->gameObject(), target));
      MatchEffects::PlaySoundOnce(moves::kStrikeWorkerSound, true);
      co_yield moves::WaitForEffect(MatchEffects::EffectFinished, "WorkerActionRoutine");
    }
    // Without the strike card the turn stays with the player, and this label prepares the next
    // step. The strike branch sets the idle label instead.
    if (w != nullptr && !strikeCard) w->stateText = S(moves::kPostActionLabel);
    if (strikeCard) {
      SetPanelIndicator(player);
      ShowHint(moves::kPowerStepHint, false, true);
      if (player >= 0 && player < kMaxPlayers) moveSteps.strikeMade[static_cast<std::size_t>(player)] = true;
      if (w != nullptr) {
        w->stateText = S(moves::kIdleLabel);
        w->selected = false;
      }
      if (PlayerState* p = PlayerAtIndex(*this, player); p != nullptr && p->workers.size() == 2) {
        for (const Ref<Worker>& o : p->workers) {
          if (o != nullptr && o.get() != w) {
            o->stateText = S(moves::kIdleLabel);
            o->selected = false;
          }
        }
      }
      // The selection is handed on before it is cleared; in the opposite order previousWorker
      // would only receive kNone.
      turn.previousWorker = turn.selectedWorker;
      turn.selectedWorker = kNone;
      platform::Debug::Log(S(moves::kActionDebug));
      // In a move list the list's end ends the turn, once.
      if (!moveSteps.moveListRunning) AdvanceTurn(kNone, false, true, false, true);
    }
  }
  moves::ClosePendingStep(*this);
  moveSteps.actionSettled = true;
  guard.Close();
  co_yield nullptr;
}

// One routine serves both picks of the pair action. The label on the selected worker of the player
// on turn tells which pick this is: the first stores its worker and relabels the player's workers
// for the second, and the second shows the pair effect and ends the turn. With any other label the
// text is still played, but no pick is stored.
platform::IEnumerator GameManager::FinishActionRoutine(int player, int worker) {
  StartCoroutine(MatchEffects::DestroyPairEffects());
  MatchEffects::PlaySoundOnce(moves::kPickSound, true);
  moves::BusyGuard guard(*this, BusyFlag::finishActionBusy);
  Worker* picked = moves::WorkerOf(*this, player, worker);
  Worker* s = moves::WorkerOf(*this, turn.currentPlayer, turn.selectedWorker);
  // Both answers are taken before any label changes; the first pick writes the second-pick label,
  // so a later test could take one pick for both.
  const bool first = s != nullptr && s->stateText == moves::kFirstPickLabel;
  const bool second = s != nullptr && !first && s->stateText == moves::kSecondPickLabel;
  if (picked == nullptr) {
    LogBadArguments("FinishActionRoutine", player, worker);
  } else if (moves::PlayStepForHuman(*this, S(moves::kPickPrefix) + CellName(picked->cellX, picked->cellY),
                                     moves::kPickLogPrefix)) {
    if (first) moveSteps.firstPick = {player, worker};
    if (second) moveSteps.secondPick = {player, worker};
    ShowHint(moves::kPickHint, false, true);
    SetPanelIndicator(player);
    ShowHint(moves::kSecondPickHint, false, true);
    if (first) {
      // No range check is needed here, since a worker has already been found under this player
      // index.
      PlayerState& p = board.players[static_cast<std::size_t>(player)];
      for (std::size_t i = 0; i < p.workers.size(); ++i) {
        turn.selectedWorker = static_cast<int>(i);
        if (p.workers[i] == nullptr) continue;
        p.workers[i]->selected = true;
        p.workers[i]->stateText = S(moves::kSecondPickLabel);
      }
      if (Worker* last = moves::WorkerOf(*this, player, turn.selectedWorker)) last->SelectWorker(true);
    } else if (second) {
      StartCoroutine(MatchEffects::FadeOutSwapPairEffects(false));
      // Both workers are looked up from the stored pairs, x being the player and y the worker. The
      // effect receives the second pick first, and null for a worker that is not found.
      Worker* a = moves::WorkerOf(*this, moveSteps.secondPick.x, moveSteps.secondPick.y);
      Worker* b = moves::WorkerOf(*this, moveSteps.firstPick.x, moveSteps.firstPick.y);
      StartCoroutine(MatchEffects::AttachSwapPairEffect(a != nullptr ? a->gameObject() : nullptr,
                                                       b != nullptr ? b->gameObject() : nullptr));
      const int cp = turn.currentPlayer;
      if (cp >= 0 && cp < kPairPlayers) moveSteps.swapMade[static_cast<std::size_t>(cp)] = true;
      // s cannot be null in this branch, because second is true only when a selected worker was
      // found.
      s->selected = false;
      s->stateText = S(moves::kIdleLabel);
      platform::Debug::Log(S(moves::kPairActionDebug));
      AdvanceTurn(kNone, false, true, false, true);
      turn.previousWorker = turn.selectedWorker;
      turn.selectedWorker = kNone;
    }
  }
  moves::ClosePendingStep(*this);
  guard.Close();
  co_yield nullptr;
}

// Runs several worker actions of one player in order and ends the turn once for all of them. The
// xs and ys are directions, as absolute is passed as false, so only their signs matter.
platform::IEnumerator GameManager::ApplyMoveListRoutine(int player, std::vector<int> workers, std::vector<int> xs,
                                                        std::vector<int> ys) {
  moves::BusyGuard guard(*this, BusyFlag::applyMoveListBusy);
  // Entries are taken only as far as all three lists reach. Each action is
  // waited for as a whole, so an entry that starts no animation ends at once.
  const std::size_t n = std::min({workers.size(), xs.size(), ys.size()});
  // Lists of unequal length are reported but still used: with sizes 3, 2 and 3 the first two
  // entries run and the third is dropped.
  if (n != workers.size() || n != xs.size() || n != ys.size()) LogBadArguments("ApplyMoveListRoutine", player, kNone);
  // While this is set, a strike inside an entry does not advance the turn; three strikes would
  // otherwise advance it three times. It is cleared only after the last entry has been waited for.
  moveSteps.moveListRunning = true;
  for (std::size_t k = 0; k < n; ++k) {
    co_yield WorkerActionRoutine(player, workers[k], static_cast<float>(xs[k]), static_cast<float>(ys[k]), false);
  }
  moveSteps.moveListRunning = false;
  // The workers are fetched after the list has run, so those removed by its actions are no longer
  // touched. The remaining ones go idle and unselected.
  if (PlayerState* p = PlayerAtIndex(*this, player)) {
    for (const Ref<Worker>& o : p->workers) {
      if (o == nullptr) continue;
      o->stateText = S(moves::kIdleLabel);
      o->selected = false;
      o->SelectWorker(true);
    }
  }
  ShowHint(moves::kPowerStepHint, false, true);
  turn.previousWorker = turn.selectedWorker;
  turn.selectedWorker = kNone;
  platform::Debug::Log(S(moves::kMoveListDebug));
  // The turn advances here even when the lists were empty and no action ran.
  AdvanceTurn(kNone, false, true, false, true);
  guard.Close();
  co_yield nullptr;
}

// Checks the flag every tenth of a second and returns at once if no card effect is running. The
// bound counts checks here, not frames, so the longest wait is 1800 times 0.1, or 180 seconds.
platform::IEnumerator GameManager::RoutineSteps::ShortWaitRoutine(GameManager& gm) {
  for (int f = 0; gm.cardRules.buildStep.cardEffectRunning && f < kStepWaitFrames; ++f) {
    co_yield platform::WaitForSeconds(0.1f);
  }
}

platform::IEnumerator GameManager::RoutineSteps::WaitSecondsRoutine(GameManager&, float seconds) { co_yield platform::WaitForSeconds(seconds); }

}  // namespace game
