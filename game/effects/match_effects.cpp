// The controller's view of the board effects, defined by the effects' own
// factories, flags and popup.
#include "game/controller/match_effects.h"

#include <utility>

#include "game/effects/board_effects.h"
#include "game/effects/effect_animations.h"
#include "game/effects/effect_support.h"
#include "game/effects/message_popup.h"

namespace game {

using IEnumerator = platform::IEnumerator;
using GameObjectRef = platform::Ref<platform::GameObject>;
using Vector3 = platform::Vector3;

// Passes the controller's calls on to the effects and adds no timing or state of its own.
// MatchEffects forwards its board calls to BoardEffects, and MatchBuildEffects forwards to
// EffectAnimations; an effect call returns the enumerator obtained there. Flags and speeds are
// references to the effects' own variables, so both sides read and write one storage. Sound goes
// to a free function, and the popup calls first look for a MessagePopup component. The assertion
// states what sharedFlags relies on: the count is part of the array type, so arrays of 8 and 9
// flags would be unrelated types.
static_assert(MatchEffects::kSharedFlagCount == BoardEffects::kSharedFlagCount);

// A reference is bound once: assigning through this name changes BoardEffects::AnimationSpeed and
// never points the name elsewhere. Being non-const, it needs a real float on the other side; a
// double would not bind.
float& MatchEffects::AnimationSpeed = BoardEffects::AnimationSpeed;
// A flag raised by an effect shows here at once, and a reset made here is seen by the effects.
// There is one flag for the whole game, not one for each worker or call, so a waiter cannot tell
// from it which effect raised it.
bool& MatchEffects::EffectFinished = BoardEffects::EffectFinished;
bool& MatchEffects::ShakeFinished = BoardEffects::ShakeFinished;
bool& MatchEffects::PlacementFinished = BoardEffects::PlacementFinished;
bool& MatchEffects::PathHopFinished = BoardEffects::PathHopFinished;
bool& MatchEffects::ArcJumpFinished = BoardEffects::ArcJumpFinished;
bool& MatchEffects::ArrowFinished = BoardEffects::ArrowFinished;
bool& MatchEffects::IndicatorsCleared = BoardEffects::IndicatorsCleared;
// Gives out the array itself, so writing an element changes the effects' flags. Storing the result
// in a plain auto variable takes a copy that no longer follows them; keep it as a reference.
std::array<bool, MatchEffects::kSharedFlagCount>& MatchEffects::sharedFlags() { return BoardEffects::sharedFlags(); }
// A separate member from EffectFinished above. The two names differ only in the case of the first
// letter, so take care which of them a piece of code waits on.
bool& MatchEffects::effectFinished() { return BoardEffects::effectFinished(); }
// One accessor serves for reading and writing, because the result is a reference to the stored
// flag.
bool& MatchEffects::focusAllowed() { return BoardEffects::focusAllowed(); }
// Returned by value, unlike the two accessors above, so a change has to go through
// set_effectsReady.
bool MatchEffects::effectsReady() { return BoardEffects::effectsReady(); }
void MatchEffects::set_effectsReady(bool ready) { BoardEffects::set_effectsReady(ready); }
void MatchEffects::ResetForMatch() { BoardEffects::ResetForMatch(); }
std::string MatchEffects::DirectionName(int dx, int dy) { return BoardEffects::DirectionName(dx, dy); }
bool MatchEffects::ModelHasComponent(const GameObjectRef& worker) { return BoardEffects::ModelHasComponent(worker); }
GameObjectRef MatchEffects::ModelChild(const GameObjectRef& object) { return BoardEffects::ModelChild(object); }
// The worker reference arrives by value and is moved on, which spares a second copy and leaves
// none held in this layer. The six floats are two points, s before e: 0, 1, 0, 3, 2, 0 means s is
// (0, 1, 0) and e is (3, 2, 0). Only their order tells them apart.
IEnumerator MatchEffects::MoveWorkerJump(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                         float ez) {
  return BoardEffects::MoveWorkerJump(std::move(worker), sx, sy, sz, ex, ey, ez);
}
// Takes one point where MoveWorkerJump takes two. The same holds for PopInWorker and DropInWorker,
// so these three can stand in for one another without a change to the arguments.
IEnumerator MatchEffects::PlaceWorkerJump(GameObjectRef worker, float x, float y, float z) {
  return BoardEffects::PlaceWorkerJump(std::move(worker), x, y, z);
}
IEnumerator MatchEffects::PopInWorker(GameObjectRef worker, float x, float y, float z) {
  return BoardEffects::PopInWorker(std::move(worker), x, y, z);
}
IEnumerator MatchEffects::DropInWorker(GameObjectRef worker, float x, float y, float z) {
  return BoardEffects::DropInWorker(std::move(worker), x, y, z);
}
IEnumerator MatchEffects::HopWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez) {
  return BoardEffects::HopWorker(std::move(worker), sx, sy, sz, ex, ey, ez);
}
// player comes before the coordinates, and numbers convert silently between int and float. With
// player put last by mistake, 0, 1, 0, 3, 2, 0, 1 would compile as player 0, s (1, 0, 3) and e (2,
// 0, 1).
IEnumerator MatchEffects::HopWorkerBurst(GameObjectRef worker, int player, float sx, float sy, float sz, float ex,
                                         float ey, float ez) {
  return BoardEffects::HopWorkerBurst(std::move(worker), player, sx, sy, sz, ex, ey, ez);
}
// variant sits where HopWorkerBurst has its player number. A number passed here turns into a bool,
// so 1 and 2 would both select true.
IEnumerator MatchEffects::ChainHopWorker(GameObjectRef worker, bool variant, float sx, float sy, float sz, float ex,
                                         float ey, float ez) {
  return BoardEffects::ChainHopWorker(std::move(worker), variant, sx, sy, sz, ex, ey, ez);
}
IEnumerator MatchEffects::FlipWorkerLeap(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                         float ez) {
  return BoardEffects::FlipWorkerLeap(std::move(worker), sx, sy, sz, ex, ey, ez);
}
IEnumerator MatchEffects::FlyClimbHighWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                             float ez) {
  return BoardEffects::FlyClimbHighWorker(std::move(worker), sx, sy, sz, ex, ey, ez);
}
IEnumerator MatchEffects::FlyLongJumpWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                            float ez) {
  return BoardEffects::FlyLongJumpWorker(std::move(worker), sx, sy, sz, ex, ey, ez);
}
IEnumerator MatchEffects::JumpWorkerArc(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                        float ez) {
  return BoardEffects::JumpWorkerArc(std::move(worker), sx, sy, sz, ex, ey, ez);
}
// Only the e point is given. Whatever start the jump uses is not the caller's to choose, unlike in
// JumpWorkerArc.
IEnumerator MatchEffects::JumpWorkerToPoint(GameObjectRef worker, float ex, float ey, float ez) {
  return BoardEffects::JumpWorkerToPoint(std::move(worker), ex, ey, ez);
}
IEnumerator MatchEffects::SpinWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez) {
  return BoardEffects::SpinWorker(std::move(worker), sx, sy, sz, ex, ey, ez);
}
// The path is this call's own vector and is moved on, so its points are not copied again here. A
// caller that passes a named vector keeps its own list; one that moves it in gives the list up.
// The final x, y, z are separate from the path and are not appended to it here.
IEnumerator MatchEffects::HopWorkerAlongPath(GameObjectRef worker, std::vector<Vector3> path, bool leapFirst, float x,
                                             float y, float z) {
  return BoardEffects::HopWorkerAlongPath(std::move(worker), std::move(path), leapFirst, x, y, z);
}
// The f point comes before the t point, and signal is handed on unread. SlideWorkerWobbleLanding
// and SlamWorkerDown take the same arguments in the same order, so changing from one of these
// landings to another means changing only the name.
IEnumerator MatchEffects::SlideWorkerWobbleSoftLanding(GameObjectRef worker, bool signal, float fx, float fy, float fz,
                                                       float tx, float ty, float tz) {
  return BoardEffects::SlideWorkerWobbleSoftLanding(std::move(worker), signal, fx, fy, fz, tx, ty, tz);
}
IEnumerator MatchEffects::SlideWorkerWobbleLanding(GameObjectRef worker, bool signal, float fx, float fy, float fz,
                                                   float tx, float ty, float tz) {
  return BoardEffects::SlideWorkerWobbleLanding(std::move(worker), signal, fx, fy, fz, tx, ty, tz);
}
IEnumerator MatchEffects::SlamWorkerDown(GameObjectRef worker, bool signal, float fx, float fy, float fz, float tx,
                                         float ty, float tz) {
  return BoardEffects::SlamWorkerDown(std::move(worker), signal, fx, fy, fz, tx, ty, tz);
}
// Three points follow the flag, in the order f, t, a. slideFirst does not change that order here:
// the caller passes the same sequence for true and for false.
IEnumerator MatchEffects::SpinSlideWorker(GameObjectRef worker, bool slideFirst, float fx, float fy, float fz, float tx,
                                          float ty, float tz, float ax, float ay, float az) {
  return BoardEffects::SpinSlideWorker(std::move(worker), slideFirst, fx, fy, fz, tx, ty, tz, ax, ay, az);
}
IEnumerator MatchEffects::LaunchWorkerSky(GameObjectRef worker, float fx, float fy, float fz, float tx, float ty,
                                          float tz) {
  return BoardEffects::LaunchWorkerSky(std::move(worker), fx, fy, fz, tx, ty, tz);
}
IEnumerator MatchEffects::LobProjectileToPoint(GameObjectRef lobbed, float x, float y, float z) {
  return BoardEffects::LobProjectileToPoint(std::move(lobbed), x, y, z);
}
// Twelve floats make four points in the order pf, pt, qf, qt. Numbered 1 to 12, they give pf (1,
// 2, 3), pt (4, 5, 6), qf (7, 8, 9) and qt (10, 11, 12). The compiler sees twelve equal types, so
// a swapped pair goes unnoticed; check both the declaration and this call when changing either.
IEnumerator MatchEffects::PushWorkerBack(GameObjectRef pusher, GameObjectRef pushed, float pfx, float pfy, float pfz,
                                         float ptx, float pty, float ptz, float qfx, float qfy, float qfz, float qtx,
                                         float qty, float qtz) {
  return BoardEffects::PushWorkerBack(std::move(pusher), std::move(pushed), pfx, pfy, pfz, ptx, pty, ptz, qfx, qfy, qfz,
                                      qtx, qty, qtz);
}
// All three objects have the same type, so only position marks the victim, which comes last.
IEnumerator MatchEffects::PairKnockOffWorker(GameObjectRef first, GameObjectRef second, GameObjectRef victim) {
  return BoardEffects::PairKnockOffWorker(std::move(first), std::move(second), std::move(victim));
}
// The order is actor, shattered, replacement. Exchanging the last two still compiles but hands the
// effect the wrong piece for each part.
IEnumerator MatchEffects::ShatterAndReplaceWorker(GameObjectRef actor, GameObjectRef shattered,
                                                  GameObjectRef replacement, float x, float y, float z) {
  return BoardEffects::ShatterAndReplaceWorker(std::move(actor), std::move(shattered), std::move(replacement), x, y, z);
}
IEnumerator MatchEffects::LeanAndStrikeTarget(GameObjectRef actor, GameObjectRef target) {
  return BoardEffects::LeanAndStrikeTarget(std::move(actor), std::move(target));
}
// Beyond what LeanAndStrikeTarget takes, this needs a point, and its second object is the one
// named removed.
IEnumerator MatchEffects::LeanTowardEffect(GameObjectRef actor, GameObjectRef removed, float x, float y, float z) {
  return BoardEffects::LeanTowardEffect(std::move(actor), std::move(removed), x, y, z);
}
// Both lists are taken by value, so the controller's own vectors keep their order and contents
// when passed as named variables. Nothing here compares the lengths of the two lists or looks for
// empty ones.
IEnumerator MatchEffects::SwapWorkerListsWithSpin(std::vector<GameObjectRef> first, std::vector<GameObjectRef> second) {
  return BoardEffects::SwapWorkerListsWithSpin(std::move(first), std::move(second));
}
IEnumerator MatchEffects::ShakeWorkerModel(GameObjectRef target) {
  return BoardEffects::ShakeWorkerModel(std::move(target));
}
IEnumerator MatchEffects::ResetCameraAndLighting() { return BoardEffects::ResetCameraAndLighting(); }
// waitForFocusAllowed is only passed along: focusAllowed() is not consulted in this layer, so a
// caller should not take the return of this call as a sign that focus was allowed.
IEnumerator MatchEffects::FocusCameraOnWorker(GameObjectRef worker, bool waitForFocusAllowed) {
  return BoardEffects::FocusCameraOnWorker(std::move(worker), waitForFocusAllowed);
}
IEnumerator MatchEffects::ApplyBoardTheme() { return BoardEffects::ApplyBoardTheme(); }
IEnumerator MatchEffects::SpawnAmbientEffect() { return BoardEffects::SpawnAmbientEffect(); }
IEnumerator MatchEffects::SpawnPerimeterGuardMarker(float x, float y, float z) {
  return BoardEffects::SpawnPerimeterGuardMarker(x, y, z);
}
// on leads the argument list here, as in SpawnActionCellMarker and SpawnSwapCellEffect, while the
// other point markers above and below have no such switch. A call with on false still goes through
// to BoardEffects; it is not dropped here.
IEnumerator MatchEffects::SpawnForcedApproachMarker(bool on, float x, float y, float z) {
  return BoardEffects::SpawnForcedApproachMarker(on, x, y, z);
}
IEnumerator MatchEffects::SpawnLinkedTokenMarker(float x, float y, float z) {
  return BoardEffects::SpawnLinkedTokenMarker(x, y, z);
}
IEnumerator MatchEffects::SpawnHighestWorkerMarker(float x, float y, float z) {
  return BoardEffects::SpawnHighestWorkerMarker(x, y, z);
}
IEnumerator MatchEffects::SpawnActionCellMarker(bool on, float x, float y, float z) {
  return BoardEffects::SpawnActionCellMarker(on, x, y, z);
}
IEnumerator MatchEffects::SpawnSwapCellEffect(bool on, float x, float y, float z) {
  return BoardEffects::SpawnSwapCellEffect(on, x, y, z);
}
// The argument named unused still has to be passed, since it holds its place between the two
// bools. Leaving it out would shift large into its slot. The parent reference is moved on, and the
// coordinates are not converted to or from the parent's space here.
IEnumerator MatchEffects::SpawnEffectAtPointScaled(bool whiteStart, int unused, bool large, GameObjectRef parent,
                                                   float x, float y, float z) {
  return BoardEffects::SpawnEffectAtPointScaled(whiteStart, unused, large, std::move(parent), x, y, z);
}
IEnumerator MatchEffects::SpawnMarkerAboveWorker(GameObjectRef worker, bool tagged) {
  return BoardEffects::SpawnMarkerAboveWorker(std::move(worker), tagged);
}
// The direction is a string that is forwarded unchecked, so an unknown or empty one reaches
// BoardEffects as it is. The overload with a Vector3 further down treats it the same way.
IEnumerator MatchEffects::SpawnOpeningDirectionArrow(std::string direction, float x, float y, float z) {
  return BoardEffects::SpawnOpeningDirectionArrow(std::move(direction), x, y, z);
}
IEnumerator MatchEffects::SpawnDirectionActionArrow(std::string direction) {
  return BoardEffects::SpawnDirectionActionArrow(std::move(direction));
}
IEnumerator MatchEffects::SpawnPlayerDirectionArrow(std::string direction) {
  return BoardEffects::SpawnPlayerDirectionArrow(std::move(direction));
}
// Bool and int convert into each other, so swapped arguments are accepted: (true, 2) would arrive
// as player 1 and tagged true.
IEnumerator MatchEffects::SpawnMoveTargetIndicator(int player, bool tagged, float x, float y, float z) {
  return BoardEffects::SpawnMoveTargetIndicator(player, tagged, x, y, z);
}
IEnumerator MatchEffects::SpawnPlacementIndicator(int player, bool tagged, float x, float y, float z) {
  return BoardEffects::SpawnPlacementIndicator(player, tagged, x, y, z);
}
// The number of arguments picks the overload: five select the one with separate coordinates, three
// select this one. Both go to the BoardEffects overload of the same shape, so neither unpacks nor
// rebuilds the point here.
IEnumerator MatchEffects::SpawnMoveTargetIndicator(int player, bool tagged, Vector3 p) {
  return BoardEffects::SpawnMoveTargetIndicator(player, tagged, p);
}
IEnumerator MatchEffects::SpawnPlacementIndicator(int player, bool tagged, Vector3 p) {
  return BoardEffects::SpawnPlacementIndicator(player, tagged, p);
}
IEnumerator MatchEffects::SpawnSwapCellEffect(bool on, Vector3 p) { return BoardEffects::SpawnSwapCellEffect(on, p); }
IEnumerator MatchEffects::SpawnOpeningDirectionArrow(std::string direction, Vector3 p) {
  return BoardEffects::SpawnOpeningDirectionArrow(std::move(direction), p);
}
IEnumerator MatchEffects::AttachLowStuckWorkerEffect(GameObjectRef worker) {
  return BoardEffects::AttachLowStuckWorkerEffect(std::move(worker));
}
IEnumerator MatchEffects::AttachDomeBounceEffect(GameObjectRef worker) {
  return BoardEffects::AttachDomeBounceEffect(std::move(worker));
}
IEnumerator MatchEffects::AttachMovedWorkerFollower(GameObjectRef worker) {
  return BoardEffects::AttachMovedWorkerFollower(std::move(worker));
}
IEnumerator MatchEffects::AttachHandOverWorkerEffects(GameObjectRef worker) {
  return BoardEffects::AttachHandOverWorkerEffects(std::move(worker));
}
IEnumerator MatchEffects::StartModelShake(GameObjectRef worker) {
  return BoardEffects::StartModelShake(std::move(worker));
}
IEnumerator MatchEffects::AddComponentToModel(GameObjectRef worker) {
  return BoardEffects::AddComponentToModel(std::move(worker));
}
IEnumerator MatchEffects::SetModelComponentFlag(GameObjectRef worker) {
  return BoardEffects::SetModelComponentFlag(std::move(worker));
}
// The order of first and second is kept in this and the three pair calls after it. Keep it when
// editing, because nothing here shows that the two sides are treated alike.
IEnumerator MatchEffects::AttachPairWinEffect(GameObjectRef first, GameObjectRef second) {
  return BoardEffects::AttachPairWinEffect(std::move(first), std::move(second));
}
IEnumerator MatchEffects::AttachSwapPairEffect(GameObjectRef first, GameObjectRef second) {
  return BoardEffects::AttachSwapPairEffect(std::move(first), std::move(second));
}
IEnumerator MatchEffects::AttachSwapMoveEffect(GameObjectRef first, GameObjectRef second) {
  return BoardEffects::AttachSwapMoveEffect(std::move(first), std::move(second));
}
IEnumerator MatchEffects::AttachHoldNearPairEffect(GameObjectRef first, GameObjectRef second) {
  return BoardEffects::AttachHoldNearPairEffect(std::move(first), std::move(second));
}
IEnumerator MatchEffects::DropDirectionActionMarker(std::string direction, bool animate) {
  return BoardEffects::DropDirectionActionMarker(std::move(direction), animate);
}
// Two bools stand side by side: true, false means animate is true and on is false, and the reverse
// compiles just as well. DropDirectionActionMarker has only the first of them.
IEnumerator MatchEffects::DropPlayerDirectionMarker(std::string direction, bool animate, bool on) {
  return BoardEffects::DropPlayerDirectionMarker(std::move(direction), animate, on);
}
// variant comes before animate. Given the other way round, as true, 2, they would become variant 1
// and animate true, which loses the 2 without a complaint.
IEnumerator MatchEffects::DropObjectOntoCell(int variant, bool animate, float x, float y, float z) {
  return BoardEffects::DropObjectOntoCell(variant, animate, x, y, z);
}
// The name is this call's own string and is moved on. Between it and the coordinates stands
// animate, so the order differs from DropObjectOntoCell only by the inserted name.
IEnumerator MatchEffects::DropNamedObjectWithShake(int variant, std::string name, bool animate, float x, float y,
                                                   float z) {
  return BoardEffects::DropNamedObjectWithShake(variant, std::move(name), animate, x, y, z);
}
IEnumerator MatchEffects::RaiseNamedObjectFromCell(int variant, std::string name, bool animate, float x, float y,
                                                   float z) {
  return BoardEffects::RaiseNamedObjectFromCell(variant, std::move(name), animate, x, y, z);
}
IEnumerator MatchEffects::DropObjectOntoCell(int variant, bool animate, const Vector3& p) {
  return BoardEffects::DropObjectOntoCell(variant, animate, p);
}
// Takes the name by const reference, so it is passed on without a move and the caller's string
// stays whole. Four arguments lead here and six to the overload with separate coordinates, so the
// by-value and by-reference forms never compete for one call.
IEnumerator MatchEffects::DropNamedObjectWithShake(int variant, const std::string& name, bool animate,
                                                   const Vector3& p) {
  return BoardEffects::DropNamedObjectWithShake(variant, name, animate, p);
}
IEnumerator MatchEffects::RaiseNamedObjectFromCell(int variant, const std::string& name, bool animate,
                                                   const Vector3& p) {
  return BoardEffects::RaiseNamedObjectFromCell(variant, name, animate, p);
}
// The Destroy calls without arguments leave the choice of objects wholly to BoardEffects. They
// return enumerators like the spawning calls, so the caller has to treat the clean-up as a step of
// its sequence and not as a plain function that yields nothing.
IEnumerator MatchEffects::DestroyLargeAndSunkenPointEffects() {
  return BoardEffects::DestroyLargeAndSunkenPointEffects();
}
IEnumerator MatchEffects::DestroyHopBurstAndHandOverEffects() {
  return BoardEffects::DestroyHopBurstAndHandOverEffects();
}
IEnumerator MatchEffects::DestroyDeniedMoveCellEffects() { return BoardEffects::DestroyDeniedMoveCellEffects(); }
IEnumerator MatchEffects::DestroyUnusedCleanUpTag() { return BoardEffects::DestroyUnusedCleanUpTag(); }
IEnumerator MatchEffects::DestroyPairEffects() { return BoardEffects::DestroyPairEffects(); }
IEnumerator MatchEffects::DestroyNeighbourAndRemovalCellEffects() {
  return BoardEffects::DestroyNeighbourAndRemovalCellEffects();
}
IEnumerator MatchEffects::DestroySelectionMarkers() { return BoardEffects::DestroySelectionMarkers(); }
IEnumerator MatchEffects::DestroySwapCellEffects() { return BoardEffects::DestroySwapCellEffects(); }
IEnumerator MatchEffects::DestroyHighlightsAndIndicators() { return BoardEffects::DestroyHighlightsAndIndicators(); }
IEnumerator MatchEffects::DestroyPlacementHighlightsAndIndicators() {
  return BoardEffects::DestroyPlacementHighlightsAndIndicators();
}
IEnumerator MatchEffects::DestroyCandidateHighlightsAndIndicators() {
  return BoardEffects::DestroyCandidateHighlightsAndIndicators();
}
// An enumerator comes back for destroyNow true as well as false, so callers can handle both cases
// with the same code. The other FadeOut calls and the two Burst calls below follow the same
// pattern.
IEnumerator MatchEffects::FadeOutStuckWorkerEffects(bool destroyNow) {
  return BoardEffects::FadeOutStuckWorkerEffects(destroyNow);
}
IEnumerator MatchEffects::FadeOutPointEffects(bool destroyNow) { return BoardEffects::FadeOutPointEffects(destroyNow); }
IEnumerator MatchEffects::FadeOutHighestWorkerMarkers(bool destroyNow) {
  return BoardEffects::FadeOutHighestWorkerMarkers(destroyNow);
}
IEnumerator MatchEffects::FadeOutDomeBounceEffects(bool destroyNow) {
  return BoardEffects::FadeOutDomeBounceEffects(destroyNow);
}
IEnumerator MatchEffects::FadeOutSwapPairEffects(bool destroyNow) {
  return BoardEffects::FadeOutSwapPairEffects(destroyNow);
}
IEnumerator MatchEffects::FadeOutHoldNearPairEffects(bool destroyNow) {
  return BoardEffects::FadeOutHoldNearPairEffects(destroyNow);
}
IEnumerator MatchEffects::BurstForcedApproachMarkers(bool destroyNow) {
  return BoardEffects::BurstForcedApproachMarkers(destroyNow);
}
IEnumerator MatchEffects::BurstActionCellMarkers(bool destroyNow) {
  return BoardEffects::BurstActionCellMarkers(destroyNow);
}
IEnumerator MatchEffects::StopDirectionEffectLoops() { return BoardEffects::StopDirectionEffectLoops(); }
IEnumerator MatchEffects::StopDirectionArrowLoops() { return BoardEffects::StopDirectionArrowLoops(); }
IEnumerator MatchEffects::DestroyLowStuckWorkerEffects() { return BoardEffects::DestroyLowStuckWorkerEffects(); }
IEnumerator MatchEffects::DestroyHoldNearPairEffects() { return BoardEffects::DestroyHoldNearPairEffects(); }
IEnumerator MatchEffects::DestroyShakenOffPieces() { return BoardEffects::DestroyShakenOffPieces(); }
IEnumerator MatchEffects::DestroyAllScreenFollowers() { return BoardEffects::DestroyAllScreenFollowers(); }
IEnumerator MatchEffects::StopAllShakeEffects() { return BoardEffects::StopAllShakeEffects(); }
// replace is not acted on here: this call spawns no new indicator itself, whatever the flag says.
IEnumerator MatchEffects::ClearDirectionIndicator(bool replace) {
  return BoardEffects::ClearDirectionIndicator(replace);
}
IEnumerator MatchEffects::DestroyDroppedObjectAtPoint(float x, float y, float z) {
  return BoardEffects::DestroyDroppedObjectAtPoint(x, y, z);
}
IEnumerator MatchEffects::SlideInPlayerCardPanel(int player) { return BoardEffects::SlideInPlayerCardPanel(player); }
IEnumerator MatchEffects::HidePlayerCardPanel(int player) { return BoardEffects::HidePlayerCardPanel(player); }
// player comes first and the text is moved on, so a long text is not copied a second time.
IEnumerator MatchEffects::SetPlayerCardPanelText(int player, std::string text) {
  return BoardEffects::SetPlayerCardPanelText(player, std::move(text));
}
IEnumerator MatchEffects::FadeInPlayerCardPanel(int player) { return BoardEffects::FadeInPlayerCardPanel(player); }
IEnumerator MatchEffects::FadeOutPlayerCardPanel(int player) { return BoardEffects::FadeOutPlayerCardPanel(player); }
// The two strings are the first and last arguments, with raised and withButton between them.
// Swapping the strings compiles and would show the log line as the message. Both are moved, each
// into its own parameter, and an empty logLine is forwarded like any other.
IEnumerator MatchEffects::ShowMessagePopup(std::string text, bool raised, bool withButton, std::string logLine) {
  return BoardEffects::ShowMessagePopup(std::move(text), raised, withButton, std::move(logLine));
}
// number comes before player, the reverse of SetPlayerCardPanelText, where player leads. Both are
// ints, so 3, 1 means number 3 for player 1 and a swap goes unnoticed. UpdatePlayerCounterLabels
// uses the same order.
IEnumerator MatchEffects::PopPlayerNumberBadge(int number, int player) {
  return BoardEffects::PopPlayerNumberBadge(number, player);
}
IEnumerator MatchEffects::UpdatePlayerCounterLabels(int number, int player) {
  return BoardEffects::UpdatePlayerCounterLabels(number, player);
}
IEnumerator MatchEffects::RemovePlayerCounterLabels(int player) {
  return BoardEffects::RemovePlayerCounterLabels(player);
}
// The bool stands before the int. Passing 2, true by mistake would compile as cardPowerVariant
// true and value 1, so the label would get the wrong number.
IEnumerator MatchEffects::ShowFloatingLabelOver(GameObjectRef target, bool cardPowerVariant, int value) {
  return BoardEffects::ShowFloatingLabelOver(std::move(target), cardPowerVariant, value);
}
IEnumerator MatchEffects::DismissAllFloatingLabels() { return BoardEffects::DismissAllFloatingLabels(); }
IEnumerator MatchEffects::ShowLabelOverModel(GameObjectRef worker) {
  return BoardEffects::ShowLabelOverModel(std::move(worker));
}

// Goes to the free function in the effects namespace, not to BoardEffects. The path is only a
// view, so the characters behind it must stay alive for the length of the call.
void MatchEffects::PlaySoundOnce(std::string_view path, bool checkSwitch) { effects::PlaySoundOnce(path, checkSwitch); }
// The popup is dereferenced before anything is tested, so the caller must pass an existing object.
// The lookup then decides whether there is anything to do.
void MatchEffects::ShowPopupMessage(const GameObjectRef& popup, std::string text, bool placed) {
  // An object without a MessagePopup is passed over silently, and the text is then not moved from.
  // The reference p lives only for this statement.
  if (const platform::Ref<MessagePopup> p = popup->GetComponent<MessagePopup>())
    p->ShowMessage(std::move(text), placed);
}
// Closes by the same handler the popup has for a click on its close button, so closing from code
// and by hand share one path. Without the component, nothing happens.
void MatchEffects::ClosePopup(const GameObjectRef& popup) {
  if (const platform::Ref<MessagePopup> p = popup->GetComponent<MessagePopup>()) p->OnCloseClicked();
}

// Bound through EffectAnimations and not through MatchEffects. Nothing here makes it the same
// variable as MatchEffects::AnimationSpeed, so do not count on a change to one showing in the
// other.
float& MatchBuildEffects::AnimationSpeed = EffectAnimations::AnimationSpeed;
// Code that waits for a build effect should watch this flag, which is the one EffectAnimations
// names, and not assume that the MatchEffects flag of the same name stands for it.
bool& MatchBuildEffects::EffectFinished = EffectAnimations::EffectFinished;
IEnumerator MatchBuildEffects::StopAllEffectParticleLoops() { return EffectAnimations::StopAllEffectParticleLoops(); }
IEnumerator MatchBuildEffects::SpawnEffectAtPoint(float x, float y, float z) {
  return EffectAnimations::SpawnEffectAtPoint(x, y, z);
}
// position is an int ahead of the three coordinates and is not derived from them here; the caller
// has to keep the two in agreement.
IEnumerator MatchBuildEffects::TimedBoardEffect(int position, float x, float y, float z) {
  return EffectAnimations::TimedBoardEffect(position, x, y, z);
}
// delay comes before yaw, and both are floats: 0.2, 90 means a delay of 0.2 and a yaw of 90, while
// the reverse would compile as a delay of 90. BounceInDomeListEffect has the same order.
IEnumerator MatchBuildEffects::BounceInDomeEffect(GameObjectRef piece, float x, float y, float z, float delay,
                                                  float yaw) {
  return EffectAnimations::BounceInDomeEffect(std::move(piece), x, y, z, delay, yaw);
}
IEnumerator MatchBuildEffects::BounceInDomeListEffect(GameObjectRef piece, float x, float y, float z, float delay,
                                                      float yaw) {
  return EffectAnimations::BounceInDomeListEffect(std::move(piece), x, y, z, delay, yaw);
}
// The first object is the worker and the second the one named removed. There is no yaw, unlike in
// the piece effects that follow.
IEnumerator MatchBuildEffects::DashToPointEffect(GameObjectRef worker, GameObjectRef removed, float x, float y,
                                                 float z) {
  return EffectAnimations::DashToPointEffect(std::move(worker), std::move(removed), x, y, z);
}
// The single-piece effects from here to DarkenFlashRevealEffect share one argument list of piece,
// point and yaw. That makes them interchangeable at the call site, but none of them takes the
// delay that the two dome bounces have.
IEnumerator MatchBuildEffects::GrowInEffectLinear(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::GrowInEffectLinear(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::GrowInEffectRandom(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::GrowInEffectRandom(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::DarkenGrowInEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::DarkenGrowInEffect(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::PopInPieceEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::PopInPieceEffect(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::DescendOntoDropInLandingEffect(GameObjectRef piece, float x, float y, float z,
                                                              float yaw) {
  return EffectAnimations::DescendOntoDropInLandingEffect(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::DescendOntoSoftLandingEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::DescendOntoSoftLandingEffect(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::DescendWithSoundEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::DescendWithSoundEffect(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::DimLightsDropEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::DimLightsDropEffect(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::DarkenAndSummonToggleDomeEffect(GameObjectRef piece, float x, float y, float z,
                                                               float yaw) {
  return EffectAnimations::DarkenAndSummonToggleDomeEffect(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::DarkenAndSummonDomeEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::DarkenAndSummonDomeEffect(std::move(piece), x, y, z, yaw);
}
IEnumerator MatchBuildEffects::DarkenFlashRevealEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  return EffectAnimations::DarkenFlashRevealEffect(std::move(piece), x, y, z, yaw);
}
// The objects and their points run in the same order: other with otherX, otherY, otherZ, then
// piece with x, y, z. yaw closes the list and is a single value, not one for each object.
IEnumerator MatchBuildEffects::PairConvergeEffect(GameObjectRef other, GameObjectRef piece, float otherX, float otherY,
                                                  float otherZ, float x, float y, float z, float yaw) {
  return EffectAnimations::PairConvergeEffect(std::move(other), std::move(piece), otherX, otherY, otherZ, x, y, z, yaw);
}
// worker comes before piece, though the single point and yaw follow piece directly as in the
// effects above.
IEnumerator MatchBuildEffects::RiseAndGrowEffect(GameObjectRef worker, GameObjectRef piece, float x, float y, float z,
                                                 float yaw) {
  return EffectAnimations::RiseAndGrowEffect(std::move(worker), std::move(piece), x, y, z, yaw);
}

}  // namespace game
