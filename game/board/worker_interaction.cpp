// The interaction routine of one offered target.
#include <cmath>

#include "app/protected_prefs.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "match/agents.h"
#include "rules/game_state.h"
#include "game/board/board_helpers.h"
#include "game/board/cell_marker.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

using namespace board_detail;
using platform::Ref;
using platform::Slider;
namespace WS = WorkerState;
namespace IK = InteractionKind;

namespace {

// Compares whole texts for equality, so a text that only begins like a listed one does not match,
// and an empty list gives false.
bool OneOf(std::string_view t, std::initializer_list<std::string_view> list) {
  for (std::string_view s : list) {
    if (t == s) return true;
  }
  return false;
}

// Picks one of the three sliders on the marker of a cell: 0 gives the choice slider, 1 the removal
// slider and any other value the far-step slider. A cell without a marker object or component
// gives null, which the routine must accept: its later steps test the slider before they use it.
Ref<Slider> MarkerSlider(const GameManager& gm, int x, int y, int which) {
  const auto object = MarkerObject(gm, x, y);
  const Ref<CellMarker> marker = object != nullptr ? object->GetComponent<CellMarker>() : nullptr;
  if (marker == nullptr) return nullptr;
  return which == 0 ? marker->choiceSlider : which == 1 ? marker->removalSlider : marker->farStepSlider;
}

// Passes a null slider through as a null image, so callers need one test for both a missing slider
// and a slider without an image.
Ref<platform::Image> FillOf(const Ref<Slider>& slider) {
  return slider != nullptr ? slider->gameObject()->GetComponentInChildren<platform::Image>(true) : nullptr;
}

}  // namespace

// Only stores the offer; the slider is chosen on the first MoveNext. The step is the offset from
// the piece to the target, but offers made for the whole board pass 0, 0 even when the target is
// another cell, so the step must not be used to find the target.
WorkerPiece::InteractionRoutine::InteractionRoutine(Ref<Worker> w, std::string text, Ref<Slider> passed, int tx, int ty,
                                               int sx, int sy, Ref<Worker> other)
    : interactionText(std::move(text)),
      targetX(tx),
      targetY(ty),
      stepX(sx),
      stepY(sy),
      indicator(std::move(passed)),
      otherWorker(std::move(other)),
      worker(std::move(w)) {}

// Gives the world point over the target, with the height of the building there plus extra. Target
// (2, -1) lies at x = 2 cells and z = -1 cell. With groundOffBoard set, a target outside the board
// takes the ground height instead of a looked-up building height.
platform::Vector3 WorkerPiece::InteractionRoutine::CellPoint(GameManager& gm, float extra, bool groundOffBoard) const {
  const float h = (groundOffBoard && !IsOnBoard(targetX, targetY))
                      ? gm.Geometry().groundHeight
                      : gm.GetBuildingHeight(static_cast<float>(HeightOf(gm, targetX, targetY)));
  return {gm.Geometry().cellSize * static_cast<float>(targetX), h + extra,
          gm.Geometry().cellSize * static_cast<float>(targetY)};
}

// Only builds the coroutine; the callers hand it to StartCoroutine on the piece.
platform::IEnumerator WorkerPiece::InteractionRoutine::SpawnScaled(GameManager& gm, float extra) const {
  const platform::Vector3 p = CellPoint(gm, extra);
  return MatchEffects::SpawnEffectAtPointScaled(false, 0, false, nullptr, p.x, p.y, p.z);
}

// Runs one frame of the offer. stepState goes from 0 (not begun) to 1 (running) to 2 (withdrawn),
// and never back. A lost piece or controller ends the routine at once, without the clean-up that a
// withdrawn offer gets.
bool WorkerPiece::InteractionRoutine::MoveNext() {
  if (worker == nullptr) return false;
  GameManager* gm = worker->Controller();
  if (gm == nullptr) return false;
  if (stepState == 0) {
    // The first call does not stop here: it goes on to the offer test and the first frame, so a
    // target that is already stale is withdrawn in the same call.
    FirstStep(*gm);
    stepState = 1;
  } else if (stepState != 1) {
    return false;
  }
  // 5 to 9: one frame of the running interaction.
  if (!StillOffered(*gm)) {
    // Clean-up runs once, because state 2 makes the next call return false. It must come while the
    // piece is still reachable, since it starts its coroutines there.
    RemoveEffects(*gm);
    if (slider != nullptr) slider->set_value(0.0f);
    stepState = 2;
    current_ = {};
    return true;
  }
  HoldAtHeight(*gm);
  ShowCardMarker(*gm);
  Sweep();
  current_ = {};
  return true;
}

// Runs once per routine. It fixes the slider that all later frames move and paint, resets the
// sweep, and starts the cell effect that belongs to the interaction text. Texts that match no
// branch, such as Build, start no effect unless the piece itself is in the Card54Cell state.
void WorkerPiece::InteractionRoutine::FirstStep(GameManager& gm) {
  const std::string_view t = interactionText;
  // 1. The slider.
  if (OneOf(t, {WS::DoubleMove, WS::ActionSTarget, WS::CardCell, WS::PickOwn, WS::Card54Cell, WS::AltStep,
                IK::OtherWorker, IK::OwnWorker})) {
    // This test must come before the one for near steps. Whole-board offers carry step 0, 0 and
    // often a null indicator, so they would count as near and end up without a slider.
    slider = MarkerSlider(gm, targetX, targetY, 0);
  } else if (std::abs(stepX) <= 1 && std::abs(stepY) <= 1) {
    // A near step such as (1, -1) uses the indicator handed in by the selection. A step such as
    // (2, 0) goes on to the sliders on the marker of the target cell.
    slider = indicator;
  } else if (t == WS::RemoveAt) {
    slider = MarkerSlider(gm, targetX, targetY, 1);
  } else if (t == IK::TargetWorker) {
    slider = MarkerSlider(gm, targetX, targetY, 0);
  } else {
    slider = MarkerSlider(gm, targetX, targetY, 2);
  }
  // 2.
  sweepDirection = 1.0f;
  sweepProgress = 0.0f;
  // 3. The cell effect.
  Worker& w = *worker;
  const std::string card = CurrentCard(gm);
  const int cur = gm.Turn().currentPlayer;
  const PlayerState* other = PlayerOf(gm, 1 - cur);
  if (t == WS::Move || t == WS::MoveAgain) {
    if (other != nullptr && IsCard(other->cardName, 16) && gm.Links().match != nullptr) {
      // The probe: would the other player's power take this move away?
      rules::GameState::SetVerbose(false);
      // Stays false when the probe throws, so a failed probe shows the ordinary move indicator and
      // leaves only a warning in the log.
      bool denied = false;
      try {
        match::GameMatch probe;
        const PlayerState* p0 = PlayerOf(gm, 0);
        const PlayerState* p1 = PlayerOf(gm, 1);
        const std::string timeKey(board_config::kTimePerMoveKey);
        // Without a stored time the probe gets -1.0.
        const double time = app::ProtectedPrefs::HasKey(timeKey) ? app::ProtectedPrefs::GetFloat(timeKey) : -1.0;
        probe.SetPlayerCount(gm.Links().match->PlayerCount());
        probe.NewGame(&match::AgentKind::Kind0(), nullptr, 2, 0,
                      GameManager::MapCardName(p0 != nullptr ? p0->cardName : std::string()),
                      GameManager::MapCardName(p1 != nullptr ? p1->cardName : std::string()), time, 0.1);
        // The moves so far are replayed from a copy of the history into a separate match, so the
        // question is put to the probe and not to the running match.
        probe.ReplayMoves(gm.Links().match->GetHistoryCopy());
        // One denied move is enough; the target cell is not part of the question.
        denied = !gm.GetMovesDeniedByOpponentPower(probe).empty();
      } catch (const std::exception& e) {
        platform::Debug::LogWarning(std::string("worker interaction: the power probe failed: ") + e.what());
      }
      const platform::Vector3 point = CellPoint(gm, 0.2f);
      if (!denied) {
        w.StartCoroutine(MatchEffects::SpawnMoveTargetIndicator(cur, false, point));
      } else {
        w.StartCoroutine(MatchEffects::SpawnDeniedMoveCellEffect(point));
        GameManager::PlaySoundOneShot(std::string(board_config::kCard16WarningSound));
      }
      // Stands after the catch, so the output is switched on again after a failed probe too.
      rules::GameState::SetVerbose(true);
    } else {
      // With card 39 the effect is drawn on the opposite edge of the five-cell board: target (3,
      // 1) becomes (-2, 1), and x = -3 becomes 2. Only the local copies change; targetX and
      // targetY keep the cell beyond the edge.
      int x = targetX, y = targetY;
      if (IsCard(card, 39)) {
        if (x >= 3) x -= 5;
        if (x < -2) x += 5;
        if (y >= 3) y -= 5;
        if (y < -2) y += 5;
      }
      w.StartCoroutine(MatchEffects::SpawnMoveTargetIndicator(cur, false, board_detail::CellPoint(gm, x, y, 0.2f)));
    }
  } else if (t == WS::DirectionStep) {
    // A direction may point off the board, where the arrow is placed from the ground height.
    w.StartCoroutine(
        MatchEffects::SpawnStepDirectionArrow(MatchEffects::DirectionName(stepX, stepY), CellPoint(gm, 0.2f, true)));
  } else if (OneOf(t, {WS::ActionSTarget, WS::PickOwn, IK::CardStep, IK::OtherWorker, IK::TargetWorker})) {
    w.StartCoroutine(SpawnScaled(gm, 5.2f));
  } else if (t == WS::Card54Cell) {
    w.StartCoroutine(SpawnScaled(gm, 2.2f));
  } else if (t == WS::DoubleMove) {
    // Three cases: with the flag set, the piece's own cell gets the effect below the point; with
    // the flag clear, a cell that holds no piece of the current player gets none; the others get
    // the scaled effect.
    const bool ownCell = targetX == w.cellX && targetY == w.cellY;
    if (w.doubleMoveFlag && ownCell) {
      w.StartCoroutine(MatchEffects::SpawnEffectBelowPoint(CellPoint(gm, 5.2f)));
    } else if (!w.doubleMoveFlag && GameManager::GetPlayerIndexAt(gm.Board().players, targetX, targetY) != cur) {
      // no effect
    } else {
      w.StartCoroutine(SpawnScaled(gm, 5.2f));
    }
  } else if (t == WS::RemoveAt || t == WS::RangedCell) {
    w.StartCoroutine(MatchEffects::SpawnRemovalTargetCellEffect(CellPoint(gm, 1.0f)));
  } else if (t == WS::ActOnNeighbour) {
    w.StartCoroutine(MatchEffects::SpawnNeighbourActionCellEffect(CellPoint(gm, 5.2f)));
  } else if (t == IK::OwnWorker) {
    const CardRuleSaved& cr = gm.CardRules();
    // A reference counts only when both player and worker are set. With just one of them set no
    // effect starts, because the card 58 case below needs both to be unset.
    const bool refsSet = cr.cellEffectPlayer != kNone && cr.cellEffectWorker != kNone;
    Worker* marked = refsSet ? WorkerOf(gm, cr.cellEffectPlayer, cr.cellEffectWorker) : nullptr;
    const bool onTarget = marked != nullptr && marked->cellX == targetX && marked->cellY == targetY;
    if (onTarget || (cr.cellEffectPlayer == kNone && cr.cellEffectWorker == kNone && IsCard(card, 58))) {
      w.StartCoroutine(SpawnScaled(gm, 5.2f));
    }
  } else if (w.stateText == WS::Card54Cell || t == WS::Card26Cell || t == WS::CardCell) {
    w.StartCoroutine(SpawnScaled(gm, 2.2f));
  }
}

// Compares the text fixed at the start with the live state of the pieces, the card and the board,
// and is asked again on each frame. Refusals come first, then the pairs of text and state that
// keep the offer alive. A pair that matches nothing is withdrawn, so a new interaction text needs
// its own line here.
bool WorkerPiece::InteractionRoutine::StillOffered(GameManager& gm) const {
  const Worker& w = *worker;
  const std::string_view t = interactionText;
  const std::string_view s = w.stateText;
  const std::string card = CurrentCard(gm);
  if (!w.HasListedName()) return false;
  // Losing the selection ends an offer, except for the four texts listed, for card 23 with any
  // text, and for a card step with card 36.
  if (!w.selected && !OneOf(t, {WS::Move, WS::MoveAgain, WS::ActOnNeighbour, WS::DoubleMove}) &&
      !(IsCard(card, 23) || (t == IK::CardStep && IsCard(card, 36)))) {
    return false;
  }
  // The second piece can end the offer as well, once it is locked or idle.
  if (otherWorker != nullptr && (otherWorker->stateText == WS::Locked || otherWorker->stateText == WS::Idle)) {
    return false;
  }
  const std::string_view os = otherWorker != nullptr ? std::string_view(otherWorker->stateText) : std::string_view();
  // A move offer survives the change from Move to MoveAgain. The reverse does not hold: a
  // MoveAgain offer needs the MoveAgain state.
  if (t == WS::Move) return s == WS::Move || s == WS::MoveAgain;
  if (t == WS::Build) {
    if (s != WS::Build) return false;
    const int level = HeightOf(gm, targetX, targetY);
    // Level 3 still passes; level 4 is refused unless the card is 39.
    if (!IsCard(card, 39) && level > 3) return false;
    // The building cell is worked back from the target: target (1, 2) with step (0, 1) gives (1,
    // 1). The full build rules are then asked again for card 41.
    if (IsCard(card, 41) && !gm.CheckBuildRules(gm.Board().players, gm.Board().heights,
                                                          gm.Turn().currentPlayer, gm.Turn().selectedWorker,
                                                          targetX - stepX, targetY - stepY, stepX, stepY)) {
      return false;
    }
    if (gm.CardRules().barredBuildCell == CellPair{targetX, targetY}) return false;
    // While card47Mode is 1, stackRaiseCell is the one cell that stays on offer.
    if (IsCard(card, 47) && gm.boardInput.card47Mode == 1 && !(gm.CardRules().stackRaiseCell == CellPair{targetX, targetY})) {
      return false;
    }
    return true;
  }
  if (t == IK::OwnWorker && s == WS::Move) return true;
  if (OneOf(t, {WS::RemoveAt, WS::AltStep, IK::CardStep}) && s != WS::Move) return true;
  // The line above accepts a card step in other states than Move; during Move just these four
  // cards keep it.
  if (t == IK::CardStep && s == WS::Move &&
      (IsCard(card, 36) || IsCard(card, 57) || IsCard(card, 13) || IsCard(card, 58))) {
    return true;
  }
  if (t == IK::TargetWorker && os != WS::Anchored && os != WS::Reserved && (s != WS::Move || IsCard(card, 49))) {
    return true;
  }
  if (OneOf(t, {WS::DirectionStep, WS::Card26Cell, WS::DoubleMove, WS::RangedCell}) && s != WS::Move) return true;
  if (t == WS::MoveAgain && s == WS::MoveAgain) return true;
  if (t == IK::OtherWorker && (s == WS::Move || s == WS::MoveOther)) return true;
  if (t == WS::CardCell && s != WS::Move && s != WS::Build) return true;
  if ((t == WS::PickOwn || t == WS::Card54Cell) && s != WS::Move) return true;
  if (t == WS::ActionSTarget && os != WS::Anchored && s != WS::Move) return true;
  if (t == WS::ActOnNeighbour && s != WS::Move &&
      // The step to the target, not the target cell itself, is the offset
      // the rule takes (the two agree only for a piece on the centre cell).
      gm.CheckNeighbourRule(gm.Board().players, gm.Board().heights, gm.Turn().currentPlayer, w.cellX, w.cellY,
                                      stepX, stepY)) {
    return true;
  }
  return false;
}

// Sets the height alone and keeps x and z. It runs on each frame, so the slider follows a building
// that grows. Far steps are left where they are, except for a double move onto the board.
void WorkerPiece::InteractionRoutine::HoldAtHeight(GameManager& gm) {
  if (slider == nullptr) return;
  const Ref<platform::Transform> tr = slider->transform();
  platform::Vector3 p = tr->position();
  const bool near = std::abs(stepX) <= 1 && std::abs(stepY) <= 1;
  const bool onBoard = IsOnBoard(targetX, targetY);
  const float h = gm.GetBuildingHeight(static_cast<float>(HeightOf(gm, targetX, targetY)));
  if (interactionText == WS::DirectionStep) {
    // Measured from the piece and not from the target, so the eight direction sliders share one
    // height.
    if (near) tr->set_position({p.x, worker->transform()->position().y + 0.4f, p.z});
  } else if (interactionText == WS::DoubleMove) {
    if (onBoard) {
      tr->set_position({p.x, h + 0.2f, p.z});
    } else if (near) {
      tr->set_position({p.x, worker->transform()->position().y + 0.4f, p.z});
    }
  } else if (near) {
    tr->set_position({p.x, (onBoard ? h : gm.Geometry().groundHeight) + 0.2f, p.z});
  }
}

// Paints on each frame, because the picked piece can change while the offer runs. The marker of a
// chosen piece goes before the marker of the card, and when neither applies the sprite stays as it
// was.
void WorkerPiece::InteractionRoutine::ShowCardMarker(GameManager& gm) {
  const Ref<platform::Image> fill = FillOf(slider);
  if (fill == nullptr) return;
  const std::string card = CurrentCard(gm);
  // A half-set reference or a missing piece counts as not on the target.
  auto refOnTarget = [&](int p, int w) {
    if (p == kNone || w == kNone) return false;
    const Worker* marked = WorkerOf(gm, p, w);
    return marked != nullptr && marked->cellX == targetX && marked->cellY == targetY;
  };
  if (interactionText == IK::CardStep) {
    if (refOnTarget(gm.CardRules().pickedPlayer, gm.CardRules().pickedWorker)) {
      fill->set_sprite(worker->chosenWorkerMarkerSprite);
    } else if (IsCard(card, 57)) {
      fill->set_sprite(worker->cardMarkerSprite);
    }
  } else if (interactionText == IK::OwnWorker) {
    if (refOnTarget(gm.CardRules().cellEffectPlayer, gm.CardRules().cellEffectWorker)) {
      fill->set_sprite(worker->chosenWorkerMarkerSprite);
    } else if (IsCard(card, 58)) {
      fill->set_sprite(worker->cardMarkerSprite);
    }
  }
}

// The listed texts leave here, so their slider value is not moved; a text such as AltStep or Build
// sweeps back and forth.
void WorkerPiece::InteractionRoutine::Sweep() {
  if (OneOf(interactionText, {WS::Move, WS::MoveAgain, WS::RemoveAt, WS::ActOnNeighbour, WS::DirectionStep,
                              WS::DoubleMove, WS::Card26Cell, WS::ActionSTarget, WS::CardCell, WS::PickOwn,
                              WS::Card54Cell, WS::RangedCell, IK::CardStep, IK::OtherWorker, IK::OwnWorker,
                              IK::TargetWorker}) ||
      worker->stateText == WS::Card54Cell) {
    return;
  }
  // Unclamped on purpose: the slider clamps its own value, and each reversal
  // starts from just beyond 0 or 1.
  sweepProgress += sweepDirection * platform::Time::deltaTime() * worker->sweepSpeed;
  // Progress runs from 0 to 1 and the slider from 0 to 100, so 0.25 shows as 25.
  if (slider != nullptr) slider->set_value(sweepProgress * 100.0f);
  if (sweepProgress >= 1.0f || sweepProgress <= 0.0f) {
    sweepDirection = -sweepDirection;
    // The fill side turns with the direction. A missing slider or image skips this, but the sweep
    // still reverses.
    if (const Ref<platform::Image> fill = FillOf(slider)) fill->set_fillClockwise(!fill->fillClockwise());
  }
}

// Chooses the clean-up by the interaction text, so it must be kept in step with the effects
// started in FirstStep. The destroy calls are given no cell and cannot tell which target ended.
void WorkerPiece::InteractionRoutine::RemoveEffects(GameManager& gm) {
  Worker& w = *worker;
  const std::string_view t = interactionText;
  const std::string card = CurrentCard(gm);
  // With card 27 a move target passes this branch, and the later ones take it only if the piece is
  // in the Card54Cell state.
  if ((t == WS::Move || t == WS::MoveAgain) && !IsCard(card, 27)) {
    w.StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
    w.StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  } else if (t == WS::DirectionStep) {
    w.StartCoroutine(MatchEffects::DestroyLargeAndSunkenPointEffects());
  } else if ((t == IK::CardStep && !IsCard(card, 57)) ||
             OneOf(t, {WS::DoubleMove, WS::Card26Cell, WS::CardCell, WS::PickOwn, WS::Card54Cell, IK::OtherWorker,
                       IK::OwnWorker}) ||
             w.stateText == WS::Card54Cell) {
    // The pair effects stay while the piece is still picking, in PickOwn or PickOther.
    if (w.stateText != WS::PickOwn && w.stateText != WS::PickOther) w.StartCoroutine(MatchEffects::DestroyPairEffects());
    if (t == WS::DoubleMove) w.StartCoroutine(MatchEffects::DestroyDeniedMoveCellEffects());
    if (IsCard(card, 13) && gm.Turn().selectedWorker != kNone) {
      if (Worker* selectedPiece = WorkerOf(gm, gm.Turn().currentPlayer, gm.Turn().selectedWorker)) {
        // Selecting the piece again makes it offer new targets for its present state, with the
        // selection flags of the other pieces cleared.
        selectedPiece->SelectWorker(true);
      }
    }
  } else if (OneOf(t, {WS::RemoveAt, WS::RangedCell, WS::ActOnNeighbour})) {
    w.StartCoroutine(MatchEffects::DestroyNeighbourAndRemovalCellEffects());
  }
}

}  // namespace game
