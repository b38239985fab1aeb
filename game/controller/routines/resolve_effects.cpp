// The presentation side of the action resolution: the clean-ups and hints
// before a step, the step's sound, the animation chosen for the moving worker
// and for a second worker under the players' cards, and the card
// achievements a step earns.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/protected_prefs.h"
#include "game/controller/match_hud.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/resolve_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/rule_predicates.h"
#include "game/records/save_data_sync.h"
#include "match/agents.h"
#include "match/game_match.h"
#include "platform/audio/audio.h"
#include "platform/core/debug.h"
#include "platform/services/social.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "rules/views/move_hints.h"
#include "game/model/board_geometry_state.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"

namespace game::resolve {

namespace rc = resolve_config;
using BE = MatchEffects;

namespace {

// Expands one vector into three arguments, so its operand is evaluated three times:
// TOWERS_XYZ(PositionOf(worker)) makes three calls. Pass it something cheap and free of side
// effects.
#define TOWERS_XYZ(v) (v).x, (v).y, (v).z

std::string S(std::string_view v) { return std::string(v); }

// The step sounds ship with the game; a build without them stays silent.
void RegisterSound(const std::string& path) {
  // An event that is already registered is left as it is; only an unknown path gets this entry
  // with its empty list.
  if (!platform::RuntimeManager::HasEvent(path)) platform::RuntimeManager::RegisterEvent({path, 0.5, false, {}});
}

// The result may be null when there is no HUD of this type, so test it before use, as RefreshHud
// does.
platform::Ref<MatchHud> Hud(GameManager& gm) { return gm.Support().hud.As<MatchHud>(); }

void RefreshHud(GameManager& gm) {
  if (const platform::Ref<MatchHud> hud = Hud(gm)) hud->RefreshTurnIndicator();
}

}  // namespace

// Registration comes first so that the path is known by the time it is played. Both steps run on
// each call, and the second call for a path skips the registering.
void Resolution::Sound(std::string_view path) const {
  RegisterSound(S(path));
  GameManager::PlaySoundOneShot(S(path));
}

// --- A: before the step ---

void Resolution::PreStepCleanUp() {
  // Two different players are asked in this class: CurrentHolds reads the turn's current player at
  // the moment of the call, ActingHolds the player fixed when the Resolution was built. They are
  // not interchangeable when the two differ.
  if (CurrentHolds(rc::kClimbWatch)) gm.ShowHint(rc::kClimbWatchHint, false);
  if (CurrentHolds(rc::kStrikeBeyond)) Start(BE::DestroyUnusedCleanUpTag());
  ResolutionState& rs = gm.resolution;
  rs.lastActingWorker = actingWorker;
  // The worker is filed under the opponent's slot, not the mover's own: a step by player 0 during
  // an extra turn writes slot 1.
  if (rs.extraTurnActive) rs.recordedMover[static_cast<std::size_t>(OtherOf(actingPlayer))] = actingWorker;
  // Guards the per-pair arrays, which have no slot for players from kPairPlayers upwards. Only the
  // upper bounds are tested, so both numbers must be non-negative by now; p and w below may serve
  // as indexes only where such a test has passed.
  const bool pair = actingPlayer < kPairPlayers && actingWorker < kMaxPlayers;
  const auto p = static_cast<std::size_t>(actingPlayer);
  const auto w = static_cast<std::size_t>(actingWorker);
  if (ActingHolds(rc::kPullOpponent)) Start(BE::DestroyPairEffects());
  if (ActingHolds(rc::kEitherWorkerBuilds)) {
    if (pair) rs.movedWorkerMarks[p][w] = true;
    Start(BE::AttachMovedWorkerFollower(ObjectOf(worker)));
  }
  if (ActingHolds(rc::kWalkBoth) && pair) rs.walkedWorkers[p][w] = true;
  // Both flags are read once, and the tally card then takes one of two paths. With neither
  // decision open the player's tally flag is set; with the move decision open the label and sound
  // are given instead and the flag stays untouched. With the build decision alone open, neither
  // happens.
  const bool moveDecisionShown = gm.Busy()[BusyFlag::moveDecisionOpen];
  const bool buildDecisionShown = gm.Busy()[BusyFlag::buildDecisionOpen];
  if (ActingHolds(rc::kStepTally) && !moveDecisionShown && !buildDecisionShown && actingPlayer < kPairPlayers) rs.stepTallyFlags[p] = true;
  if (moveDecisionShown && ActingHolds(rc::kStepTally)) {
    Start(BE::ShowFloatingLabelOver(ObjectOf(worker), false, gm.Turn().selectedWorker));
    Sound(rc::kTallySound);
  }
  Start(BE::DestroyHighlightsAndIndicators());
  Start(BE::FadeOutDomeBounceEffects(true));
  Start(BE::DestroySelectionMarkers());
  Start(BE::DestroyDeniedMoveCellEffects());
  Start(BE::DestroySwapCellEffects());
  gm.ShowHint(rc::kMoveHint, false);
  gm.ShowHint(rc::kSelectHint, false);
}

// Shows the walk hint only if the rules still offer a continuation through the cell this step aims
// at. It replays the match on a scratch copy, asks for the moves that complete the text entered so
// far, and looks for the target cell in them. Without the card or outside walk mode it leaves the
// hint alone.
void Resolution::WalkHint() {
  if (!ActingHolds(rc::kWalkBoth) || !gm.resolution.walkModeActive) return;
  const PlayerState& player = gm.Board().players[static_cast<std::size_t>(actingPlayer)];
  const bool two = player.workers.size() == 2;
  // Sets picture and text together, so the hint speaks of both workers or of one. Each missing
  // object or component is passed over, which makes it harmless to call before the hint exists.
  const auto dress = [&](bool both) {
    const platform::Ref<platform::GameObject> hint = platform::GameObject::Find(rc::kWalkHintName);
    if (hint == nullptr) return;
    if (const platform::Ref<platform::Image> image = hint->GetComponent<platform::Image>()) {
      image->set_sprite(both ? gm.resolution.walkHintSpriteBoth : gm.resolution.walkHintSpriteOne);
    }
    if (const platform::Ref<platform::Transform> label = hint->transform()->Find(rc::kWalkHintTextChild)) {
      if (const platform::Ref<platform::Text> text = label->gameObject()->GetComponent<platform::Text>()) {
        text->set_text(gm.Texts().textTable[static_cast<std::size_t>(both ? rc::kWalkHintTextBoth : rc::kWalkHintTextOne)]);
      }
    }
  };
  if (two) dress(true);
  // With no selected worker found, the acting worker's cell is the base of the target instead.
  const platform::Ref<Worker> selected = WorkerOf(Current(), gm.Turn().selectedWorker);
  // Cells count from -2 to 2 around the middle of the board, while the notation call takes them
  // from 0. A worker at -2 stepping by 1 gives -2 + 1 + 2 = 1.
  const int tx = (selected != nullptr ? selected->cellX : worker->cellX) + static_cast<int>(stepX) + 2;
  const int ty = (selected != nullptr ? selected->cellY : worker->cellY) + static_cast<int>(stepY) + 2;
  const std::string target = GameManager::CellToNotation(static_cast<float>(tx), static_cast<float>(ty));
  const std::string& action = gm.CardRules().actionText;
  // The text before the last separator is the part already settled, and it becomes the prefix for
  // the rules query. Text without a separator, or no match to copy, leaves nothing to ask, so the
  // hint is hidden.
  const std::size_t last = action.rfind(rc::kFirstSeparator);
  if (action.empty() || last == std::string::npos || gm.Links().match == nullptr) {
    RefreshHud(gm);
    gm.ShowHint(rc::kWalkHintName, false);
    return;
  }
  // Which continuations the rules offer, asked on a fresh copy of the match.
  match::GameMatch scratch;
  // Verbosity is a static setting, shared by every game state and not just the scratch one. Keep
  // returns out of the stretch up to the matching SetVerbose(true), or logging stays off for the
  // live match too.
  rules::GameState::SetVerbose(false);
  const std::string key = S(rc::kTimePerMoveKey);
  // A time that was never stored is passed as -1.0, so the key is tested before it is read.
  const double time = app::ProtectedPrefs::HasKey(key) ? app::ProtectedPrefs::GetFloat(key) : -1.0;
  const std::string& card0 = gm.Board().players[0].cardName;
  // With a single player on the board the first card stands in for the second, which avoids
  // reading past the list.
  const std::string& card1 = gm.Board().players.size() > 1 ? gm.Board().players[1].cardName : card0;
  // The order matters: player count, then a new game with the same cards, then the history.
  // Replayed on other cards, the same moves could mean something else.
  scratch.SetPlayerCount(gm.Links().match->PlayerCount());
  scratch.NewGame(&match::AgentKind::Kind0(), nullptr, 2, 0, GameManager::MapCardName(card0),
                  GameManager::MapCardName(card1), time, 0.1);
  scratch.ReplayMoves(gm.Links().match->GetHistoryCopy());
  rules::GameState::SetVerbose(true);
  // Players are counted from 0 here and from 1 in this call, so player 0 asks as 1. The substring
  // leaves out the separator itself.
  const rules::MoveHintLists hints = scratch.GetMoveHints(Current() + 1, action.substr(0, last));
  // The slice of four characters compared below can equal this text only if cell and separator
  // together are four long. Changing the notation or the separator means changing those offsets as
  // well.
  const std::string linked = target + S(rc::kSecondSeparator);
  const bool linkOrSlide = SomebodyHolds(rc::kLinkCells) || SomebodyHolds(rc::kSlideOpponents);
  bool found = false;
  for (const std::string& s : hints.Completing) {
    // A plain continuation counts when its last two characters are the target and it has no second
    // separator anywhere.
    if (s.size() >= 2 && s.substr(s.size() - 2) == target && s.find(rc::kSecondSeparator) == std::string::npos) found = true;
    // Here the target may stand one cell before the end, with the separator and another cell after
    // it. In a text of ten characters, characters 4 to 7 are compared and the last two are
    // ignored. This form is considered only while some player holds the linking or the sliding
    // card.
    if (linkOrSlide && s.size() >= 6 && s.substr(s.size() - 6, 4) == linked) found = true;
  }
  RefreshHud(gm);
  if (!found) {
    gm.ShowHint(rc::kWalkHintName, false);
    return;
  }
  gm.ShowHint(rc::kWalkHintName, true);
  if (const platform::Ref<platform::GameObject> hint = platform::GameObject::Find(rc::kWalkHintName)) {
    const bool active = hint->activeSelf();
    hint->SetActive(!active);
    hint->SetActive(active);  // restarts its animation
  }
  // Dressed once the hint is shown, this time for one worker as well; the earlier call covers only
  // the case of two.
  dress(two);
}

void Resolution::AfterWalkHintCleanUp() {
  if (CurrentHolds(rc::kBuildBeforeMove) || CurrentHolds(rc::kRaiseThenMove)) gm.ShowHint(rc::kPreBuildHint, false);
  if (CurrentHolds(rc::kCornerOpponents)) Start(BE::DestroyPairEffects());
  if (CurrentHolds(rc::kTakeVacated)) Start(BE::DestroyPairEffects());
  gm.ShowHint(rc::kBuildHint, false);
  gm.ShowHint(rc::kPassStepHint, false);
  gm.ShowHint(rc::kStepHint, false);
}

// --- C: the step's sound; the first rule that applies decides ---

void Resolution::StepSound() {
  const int tx = fromX + moveX;
  const int ty = fromY + moveY;
  const int h0 = Height(fromX, fromY);
  if (ActingHolds(rc::kSecondStep) && StepsThisTurn() == 1) {
    Sound(rc::kSecondStepSound);
    gm.ShowHint(rc::kWalkHintName, false);
    return;
  }
  // An absolute coordinate of 2 is the border of the board: from 1, a move of 1 reaches 2 and
  // counts.
  if (ActingHolds(rc::kEdgeRun) && (std::abs(tx) == 2 || std::abs(ty) == 2)) {
    Sound(rc::kEdgeRunSound);
    gm.ShowHint(rc::kWalkHintName, false);
    return;
  }
  if (ActingHolds(rc::kPairWin) && gm.Board().players[static_cast<std::size_t>(actingPlayer)].workers.size() == 2) {
    const platform::Ref<Worker> partner = WorkerOf(actingPlayer, actingWorker == 0 ? 1 : 0);
    // The move is added to the worker's cell, so that cell must still be the one before the step.
    // With the partner at (0, 0), landing on (2, -1) is near enough; with the partner at x = -2,
    // landing on x = 1 is not, the distance being 3.
    if (partner != nullptr && std::abs(worker->cellX + moveX - partner->cellX) <= 2 &&
        std::abs(worker->cellY + moveY - partner->cellY) <= 2) {
      Sound(rc::kPairSound);
      Start(BE::AttachPairWinEffect(ObjectOf(WorkerOf(actingPlayer, 0)), ObjectOf(WorkerOf(actingPlayer, 1))));
      return;
    }
  }
  // The chain hop brings its own sound in MainAnimation, as do the two climbing cards below.
  if (ChainContinuation()) return;
  if (CurrentHolds(rc::kClimbTwo) && targetHeight - h0 == 2) return;
  // Going from height 3 to 1 is not enough by itself: the match must also have a winner. Otherwise
  // the step falls through to the rules below and normally gets the ordinary sound.
  if (CurrentHolds(rc::kStepDownWin) && h0 - targetHeight == 2) {
    if (gm.Links().match != nullptr && gm.Links().match->GetSnapshot().Winner != 0) {
      Sound(rc::kStepDownWinSound);
      return;
    }
  }
  if (CurrentHolds(rc::kClimbHigh) && targetHeight - h0 > 1) return;
  // A worker hidden in the scene moves silently.
  if (worker->gameObject()->activeInHierarchy()) Sound(rc::kStepSound);
}

// --- D, E: the edge crossing and the main animation ---

void Resolution::LaunchWrap() {
  // The flight ends at wrapLanding, not at the turn's moveTo, so the landing must have been worked
  // out before this call.
  Start(BE::LaunchWorkerSky(ObjectOf(worker), TOWERS_XYZ(gm.Turn().moveFrom), TOWERS_XYZ(wrapLanding)));
  Sound(rc::kWrapSound);
}

// The route comes from the member path, which has to be filled first; from is only the starting
// point. The card panel of the current player is set going alongside the hop.
void Resolution::StartHopAlongPath(const Vector3& from, bool flag) {
  Start(BE::HopWorkerAlongPath(ObjectOf(worker), path, flag, TOWERS_XYZ(from)));
  Start(game::GameManager::RoutineSteps::SetOtherCardPanelRoutine(gm, Current(), true));
}

// Picks at most one animation for the moving worker, the first branch that fits. True means
// nothing was started and the caller has to run the slide hop. False means no slide hop follows,
// which includes the crossing and push cases where no branch below may fit.
bool Resolution::MainAnimation() {
  const bool wrapCase = CurrentHolds(rc::kWrapAround) && wrapped;
  const bool pushCase = otherWorker != nullptr && ActingHolds(rc::kPushBack);
  if (!wrapCase && !pushCase && slid) return true;
  const platform::Ref<platform::GameObject> o = ObjectOf(worker);
  const Vector3& from = gm.Turn().moveFrom;
  const Vector3& to = gm.Turn().moveTo;
  const int c = Current();
  // The range is tested before the array is read; the order of the conditions keeps a missing
  // current player from becoming an index.
  const bool jumpOver = c >= 0 && c < kPairPlayers && gm.resolution.jumpOverOther[static_cast<std::size_t>(c)];
  // This reads the worker's own cell, whereas StepSound adds the move to the start cell. The two
  // agree on what is an edge only once the worker's cell holds the target.
  if (CurrentHolds(rc::kEdgeRun) && (std::abs(worker->cellX) == 2 || std::abs(worker->cellY) == 2)) {
    Start(BE::HopWorker(o, TOWERS_XYZ(from), TOWERS_XYZ(to)));
  } else if (CurrentHolds(rc::kWalkBoth) && gm.resolution.walkModeActive) {
    Start(BE::HopWorkerBurst(o, c, TOWERS_XYZ(from), TOWERS_XYZ(to)));
  } else if (ChainContinuation()) {
    const platform::Color colour = gm.Board().players[static_cast<std::size_t>(c)].colour;
    // The channels are compared exactly, so the configured colour must be the very value given to
    // the player; a rounded one selects the other variant.
    const bool variant = colour.r == rc::kChainColourR && colour.g == rc::kChainColourG &&
                         colour.b == rc::kChainColourB && colour.a == 1.0f;
    Start(BE::ChainHopWorker(o, variant, TOWERS_XYZ(from), TOWERS_XYZ(to)));
    Sound(rc::kChainSound);
  } else if (CurrentHolds(rc::kLongJump) && jumpOver) {
    Start(BE::FlyLongJumpWorker(o, TOWERS_XYZ(from), TOWERS_XYZ(to)));
    Sound(rc::kLongJumpSound);
  } else if (CurrentHolds(rc::kMoveBoth) && gm.Board().players[static_cast<std::size_t>(c)].workers.size() == 2) {
    Start(BE::SlideWorkerWobbleSoftLanding(o, true, TOWERS_XYZ(from), TOWERS_XYZ(to)));
  } else if (CurrentHolds(rc::kClimbTwo) && heightReached - heightLeft == 2) {
    Start(BE::JumpWorkerToPoint(o, TOWERS_XYZ(to)));
    Sound(rc::kClimbTwoSound);
  } else if (CurrentHolds(rc::kClimbHigh) && heightReached - heightLeft > 1) {
    Start(BE::FlyClimbHighWorker(o, TOWERS_XYZ(from), TOWERS_XYZ(to)));
    Sound(rc::kClimbHighSound);
  } else if (!wrapCase && !pushCase && !slid) {
    // Cleared before the start, so that a true left over from an earlier animation is not taken
    // for the end of this one. The other flights and jumps follow the same pattern.
    BE::EffectFinished = false;
    if (ActingHolds(rc::kSecondStep) && StepsThisTurn() == 1) {
      Start(BE::FlipWorkerLeap(o, TOWERS_XYZ(from), TOWERS_XYZ(to)));
    } else {
      Start(BE::SlideWorkerWobbleLanding(o, true, TOWERS_XYZ(from), TOWERS_XYZ(to)));
    }
  }
  return false;
}

// Also decides LinkFlightFirst, so a change here affects both the slide hop and the linked move.
bool Resolution::SlideHopFlightFirst() const {
  const int c = Current();
  return CurrentHolds(rc::kLongJump) && c >= 0 && c < kPairPlayers &&
         gm.resolution.jumpOverOther[static_cast<std::size_t>(c)];
}

void Resolution::StartSlideHopFlight() {
  BE::EffectFinished = false;
  // This flight goes to jumpLanding, the stop on the way, since a further animation carries the
  // worker on from there.
  Start(BE::FlyLongJumpWorker(ObjectOf(worker), TOWERS_XYZ(gm.Turn().moveFrom), TOWERS_XYZ(jumpLanding)));
  Sound(rc::kLongJumpSound);
}

// The test for an empty path protects StartSlideHopLeap, which reads the first point without
// looking.
bool Resolution::SlideHopLeapFirst() const { return CurrentHolds(rc::kSecondStep) && StepsThisTurn() == 1 && !path.empty(); }

void Resolution::StartSlideHopLeap() {
  Start(BE::FlipWorkerLeap(ObjectOf(worker), TOWERS_XYZ(gm.Turn().moveFrom), TOWERS_XYZ(path.front())));
}

// True is for the case where the worker already stands on the path's first point, as after the
// leap; the hop then starts there instead of at moveFrom. The path must not be empty in that case.
void Resolution::StartSlideHop(bool fromFirstPoint) {
  if (fromFirstPoint) {
    StartHopAlongPath(path.front(), false);
  } else {
    StartHopAlongPath(gm.Turn().moveFrom, hopFlag);
  }
}

// --- F: the linked cell ---

void Resolution::LinkSecondWorkers() {
  if (otherWorker != nullptr && swapped && ActingHolds(rc::kSwap)) {
    Start(BE::SlideWorkerWobbleLanding(ObjectOf(otherWorker), false, TOWERS_XYZ(PositionOf(otherWorker)),
                                 TOWERS_XYZ(gm.Turn().moveFrom)));
    Start(BE::AttachSwapMoveEffect(ObjectOf(worker), ObjectOf(otherWorker)));
    Sound(rc::kSwapSound);
    if (actingPlayer < kPairPlayers) {
      // Stores the index of the worker found on otherWorker's cell as it stands now, so the lookup
      // depends on the board at this moment.
      ControllerFields::SecondKind(gm).swapRecordedWorker[static_cast<std::size_t>(actingPlayer)] =
          GameManager::GetWorkerIndexAt(gm.Board().players, otherWorker->cellX, otherWorker->cellY);
    }
    otherAnimated = true;
  }
  // Nothing is started here; setting the flag alone keeps the later swap, pull and vacated-cell
  // animations from running.
  if (ActingHolds(rc::kStrikeBeyond)) otherAnimated = true;
  if (otherWorker != nullptr && ActingHolds(rc::kPullOpponent)) {
    BE::ArcJumpFinished = false;
    Start(BE::JumpWorkerArc(ObjectOf(otherWorker), TOWERS_XYZ(otherTarget), TOWERS_XYZ(gm.Turn().moveFrom)));
    Sound(rc::kPullSound);
    otherAnimated = true;
  }
  if (otherWorker != nullptr && ActingHolds(rc::kTakeVacated)) {
    Start(BE::SpinWorker(ObjectOf(otherWorker), TOWERS_XYZ(otherTarget), TOWERS_XYZ(gm.Turn().moveFrom)));
    Sound(rc::kTakeVacatedSound);
    // The rule effects go first, so that the achievement check reads the power flags after them.
    game::GameManager::RulePredicates::ApplyCardRuleEffects(gm);
    otherAnimated = true;
    CheckTakeVacatedFlagged();
  }
}

bool Resolution::LinkFlightFirst() const { return SlideHopFlightFirst(); }

void Resolution::StartLinkFlight() { StartSlideHopFlight(); }

// True tells the caller that only the leap has begun and that StartLinkSpinAfterLeap must follow
// once it has landed. False means the spinning slide is already under way.
bool Resolution::StartLinkAnimation() {
  BE::EffectFinished = false;
  const bool secondStep = CurrentHolds(rc::kSecondStep) && StepsThisTurn() == 1;
  // Plain means no other animation has moved the worker off its start cell. Holding the crossing
  // or push card is not enough to rule it out: the crossing must have happened, or the push been
  // animated, in this step.
  const bool plain = !(CurrentHolds(rc::kWrapAround) && wrapped) && !(CurrentHolds(rc::kPushBack) && pushAnimated) &&
                     !LinkFlightFirst() && !secondStep;
  if (plain) {
    Start(BE::SpinSlideWorker(ObjectOf(worker), true, TOWERS_XYZ(gm.Turn().moveFrom), TOWERS_XYZ(linkLanding),
                              TOWERS_XYZ(gm.Turn().moveTo)));
    return false;
  }
  if (secondStep) {
    Start(BE::FlipWorkerLeap(ObjectOf(worker), TOWERS_XYZ(PositionOf(worker)), TOWERS_XYZ(jumpLanding)));
    return true;
  }
  StartLinkSpinAfterLeap();
  return false;
}

void Resolution::StartLinkSpinAfterLeap() {
  // The worker has already left its start cell, so the slide begins at its position at this
  // moment. The first point is given as zeros, with the flag false where the plain case passes
  // true.
  Start(BE::SpinSlideWorker(ObjectOf(worker), false, 0.0f, 0.0f, 0.0f, TOWERS_XYZ(PositionOf(worker)),
                            TOWERS_XYZ(gm.Turn().moveTo)));
}

void Resolution::LinkAnimationDone() {
  Sound(rc::kLinkedCellSound);
  CheckLinkToTop();
}

void Resolution::StartLinkPush() {
  // The flag has two readers: StartLinkAnimation then continues from where the push left the
  // worker, and SecondWorkerAnimations does not push again.
  pushAnimated = true;
  // The mover goes to the linked landing here, where the ordinary push in SecondWorkerAnimations
  // uses moveTo.
  Start(BE::PushWorkerBack(ObjectOf(worker), ObjectOf(otherWorker), TOWERS_XYZ(startPosition), TOWERS_XYZ(linkLanding),
                           TOWERS_XYZ(linkLanding), TOWERS_XYZ(otherTarget)));
  Sound(rc::kPushSound);
}

// --- G: the second worker ---

void Resolution::SecondWorkerAnimations() {
  if (otherWorker == nullptr) return;
  if (ActingHolds(rc::kSwap) && !otherAnimated) {
    Start(BE::SlideWorkerWobbleLanding(ObjectOf(otherWorker), true, TOWERS_XYZ(PositionOf(otherWorker)),
                                 TOWERS_XYZ(gm.Turn().moveFrom)));
    Start(BE::AttachSwapMoveEffect(ObjectOf(worker), ObjectOf(otherWorker)));
    Sound(rc::kSwapSound);
    if (actingPlayer < kPairPlayers) {
      ControllerFields::SecondKind(gm).swapRecordedWorker[static_cast<std::size_t>(actingPlayer)] =
          GameManager::GetWorkerIndexAt(gm.Board().players, otherWorker->cellX, otherWorker->cellY);
    }
  } else if (ActingHolds(rc::kPushBack) && !pushAnimated) {
    Start(BE::PushWorkerBack(ObjectOf(worker), ObjectOf(otherWorker), TOWERS_XYZ(gm.Turn().moveFrom),
                             TOWERS_XYZ(gm.Turn().moveTo), TOWERS_XYZ(gm.Turn().moveTo), TOWERS_XYZ(otherTarget)));
    Sound(rc::kPushSound);
    CheckPushDownTwo();
  } else if (ActingHolds(rc::kPullOpponent) && !otherAnimated) {
    BE::ArcJumpFinished = false;
    Start(BE::JumpWorkerArc(ObjectOf(otherWorker), TOWERS_XYZ(otherTarget), TOWERS_XYZ(gm.Turn().moveFrom)));
    Sound(rc::kPullSound);
  } else if (ActingHolds(rc::kTakeVacated) && !otherAnimated) {
    Start(BE::SpinWorker(ObjectOf(otherWorker), TOWERS_XYZ(otherTarget), TOWERS_XYZ(gm.Turn().moveFrom)));
    Sound(rc::kTakeVacatedSound);
    game::GameManager::RulePredicates::ApplyCardRuleEffects(gm);
    CheckTakeVacatedFlagged();
  }
}

// --- H: the achievements ---

void Resolution::CheckMarkedDescent() {
  // The credit goes to the opponent who holds the card, not to the player who stepped down. From
  // level 3 to 1 counts, from 2 to 1 does not.
  const int other = OtherOf(Current());
  if (Holds(other, rc::kMarkOpponent) && gm.CardRules().stepStartLevel - gm.CardRules().stepTargetLevel == 2 &&
      gm.CardRules().pickedPlayer != kNone) {
    Report(other, rc::kMarkedDescent);
  }
}

void Resolution::CheckPreBuildLanding() {
  // The target is the start cell plus the raw step: from (0, 1) with a step of (1, -1) it is (1,
  // 0), which must be the very cell built on beforehand.
  const CellPair target{fromX + static_cast<int>(stepX), fromY + static_cast<int>(stepY)};
  if (CurrentHolds(rc::kBuildBeforeMove) && gm.resolution.preBuildCell == target) Report(Current(), rc::kPreBuildLanding);
}

void Resolution::CheckWatchedClimb() {
  const int other = OtherOf(Current());
  // Again the opponent's achievement, for a climb to height 3 made during an extra turn.
  if (Holds(other, rc::kClimbWatch) && gm.resolution.extraTurnActive && targetHeight == 3) Report(other, rc::kWatchedClimb);
}

void Resolution::CheckSlideAcross(const Vector3& start) {
  if (Current() == kNone || path.empty()) return;
  const int other = OtherOf(Current());
  if (!Holds(other, rc::kSlideOpponents)) return;
  // Dividing by the cell size and rounding turns world positions into whole cell numbers, which
  // makes the exact comparisons below dependable despite small float errors.
  const float s = gm.Geometry().cellSize;
  const float sx = std::round(start.x / s);
  const float sz = std::round(start.z / s);
  const float ex = std::round(path.back().x / s);
  const float ez = std::round(path.back().z / s);
  // A start on an x border is judged by x alone, other starts by z. Starting at x = -2 and ending
  // at x = 2 counts, since -2 equals -(2); ending at x = 1 does not.
  const bool across = (std::fabs(sx) == 2.0f && sx == -ex) || (std::fabs(sx) != 2.0f && std::fabs(sz) == 2.0f && sz == -ez);
  if (across) Report(other, rc::kSlideAcross);
}

void Resolution::CheckPushDownTwo() {
  // A push from height 2 to 0 counts. With no push recorded both heights are still kNone, and the
  // equation cannot hold.
  if (CurrentHolds(rc::kPushBack) && pushFromHeight == pushToHeight + 2) Report(Current(), rc::kPushDownTwo);
}

void Resolution::CheckTakeVacatedFlagged() {
  if (!CurrentHolds(rc::kTakeVacated) || otherWorker == nullptr) return;
  const int p = gm.resolution.takerPlayer;
  const int w = gm.resolution.takerWorker;
  // The taker's player and worker may be unset, so both are checked before they index the flags;
  // the worker is also held against the length of the list.
  if (p < 0 || p >= kPairPlayers || w < 0) return;
  const auto& flags = gm.SecondKind().workerPowerFlags[static_cast<std::size_t>(p)];
  if (static_cast<std::size_t>(w) < flags.size() && flags[static_cast<std::size_t>(w)]) {
    Report(Current(), rc::kTakeVacatedFlagged);
  }
}

void Resolution::CheckLinkToTop() {
  // The linked cell must be in the current player's own list; reaching height 3 through a cell in
  // another list earns nothing.
  if (CurrentHolds(rc::kLinkCells) && heightReached == 3 && game::GameManager::MatchSteps::LinkedCellListIndex(gm, linkX, linkY) == Current()) {
    Report(Current(), rc::kLinkToTop);
  }
}

namespace {

// Maps an achievement to its pair of flags inside the resolution state. An id with no entry gives
// null, and Report then drops it silently, so a new achievement needs an entry here as well.
PerPair<bool>* ReportedFlags(ResolutionState& rs, const rc::Achievement& a) {
  if (a.id == rc::kMarkedDescent.id) return &rs.markedDescentReported;
  if (a.id == rc::kPreBuildLanding.id) return &rs.preBuildLandingReported;
  if (a.id == rc::kWatchedClimb.id) return &rs.watchedClimbReported;
  if (a.id == rc::kPullFromAbove.id) return &rs.pullFromAboveReported;
  if (a.id == rc::kStrikeHigh.id) return &rs.strikeHighReported;
  if (a.id == rc::kSlideAcross.id) return &rs.slideAcrossReported;
  if (a.id == rc::kPushDownTwo.id) return &rs.pushDownTwoReported;
  if (a.id == rc::kTakeVacatedFlagged.id) return &rs.takeVacatedReported;
  if (a.id == rc::kLinkToTop.id) return &rs.linkToTopReported;
  return nullptr;
}

}  // namespace

// Sends an achievement at most once at a time per player. The flag is set before the request goes
// out, so a second check passing while the answer is pending sends nothing; a refusal clears it
// again.
void Resolution::Report(int player, const rc::Achievement& achievement) {
  if (player < 0 || player >= kPairPlayers) return;
  PerPair<bool>* flags = ReportedFlags(gm.resolution, achievement);
  if (flags == nullptr) return;
  const auto p = static_cast<std::size_t>(player);
  if ((*flags)[p] || !game::GameManager::MatchSteps::ShouldReportForPlayer(gm, player)) return;
  (*flags)[p] = true;
  platform::Debug::Log(S(achievement.message));
  // Stored as unlocked only once the platform has taken the report; a refused
  // report is opened again for a later step of this match.
  const std::string id = S(achievement.id);
  // The callback may run long after this method has returned, and flags points into this manager's
  // state. The reference goes along so that the callback can test the manager before it writes
  // through that pointer.
  const platform::Ref<GameManager> owner(&gm);
  platform::Social::ReportProgress(id, 100.0, [owner, id, flags, p](bool accepted) {
    if (accepted) {
      app::ProtectedPrefs::SetString(id, S(rc::kUnlockedValue));
      // The unlocked mark is stored in the preferences either way; the saved game is opened only
      // for a signed-in user, with the saving flag set beforehand.
      if (platform::Social::localUser().authenticated()) {
        SaveDataSync::saving() = true;
        SaveDataSync::OpenSavedGame(S(rc::kSavedGameName));
      }
      return;
    }
    platform::Debug::LogWarning(S(rc::kReportFailedLog) + id);
    if (owner != nullptr) (*flags)[p] = false;
  });
}

}  // namespace game::resolve
