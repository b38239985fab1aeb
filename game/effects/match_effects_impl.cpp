// What the controller declares of the board effects and the effects' own
// sources do not define: the shared flags, the factories the effects give
// under several overloads, the one-shot sound and the message popup.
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

// Connects the controller's names to the effects' shared flags, their overloaded factories, the
// one-shot sound and the message popup. State is shared by reference, so a flag changed on either
// side is changed for both. The factories hand their arguments to the BoardEffects overload of the
// same shape and return its enumerator, leaving the running of it to the caller. Only the popup
// calls make a decision here, by checking for the component they need. The assertion keeps the two
// flag counts equal, without which sharedFlags could not return the effects' array.
static_assert(MatchEffects::kSharedFlagCount == BoardEffects::kSharedFlagCount);

// Reads and writes go straight to the BoardEffects variable; no value is copied at start-up that
// could fall out of step later.
float& MatchEffects::AnimationSpeed = BoardEffects::AnimationSpeed;
bool& MatchEffects::EffectFinished = BoardEffects::EffectFinished;
bool& MatchEffects::ShakeFinished = BoardEffects::ShakeFinished;
bool& MatchEffects::PlacementFinished = BoardEffects::PlacementFinished;
bool& MatchEffects::PathHopFinished = BoardEffects::PathHopFinished;
bool& MatchEffects::ArcJumpFinished = BoardEffects::ArcJumpFinished;
bool& MatchEffects::ArrowFinished = BoardEffects::ArrowFinished;
bool& MatchEffects::IndicatorsCleared = BoardEffects::IndicatorsCleared;
// Callers that want to change a flag must keep the result as a reference, since a copied array is
// cut off from the effects.
std::array<bool, MatchEffects::kSharedFlagCount>& MatchEffects::sharedFlags() { return BoardEffects::sharedFlags(); }
bool& MatchEffects::effectFinished() { return BoardEffects::effectFinished(); }
bool& MatchEffects::focusAllowed() { return BoardEffects::focusAllowed(); }
// A plain value, so the setter below is the way to change it through this class.
bool MatchEffects::effectsReady() { return BoardEffects::effectsReady(); }
void MatchEffects::set_effectsReady(bool ready) { BoardEffects::set_effectsReady(ready); }
IEnumerator MatchEffects::SpawnSwapCellEffect(bool on, float x, float y, float z) {
  return BoardEffects::SpawnSwapCellEffect(on, x, y, z);
}
IEnumerator MatchEffects::SpawnOpeningDirectionArrow(std::string direction, float x, float y, float z) {
  return BoardEffects::SpawnOpeningDirectionArrow(std::move(direction), x, y, z);
}
// Takes the point as three floats, where the overload below takes a Vector3. Adding a default
// argument to either could make calls ambiguous, as only the argument count separates them now.
IEnumerator MatchEffects::SpawnMoveTargetIndicator(int player, bool tagged, float x, float y, float z) {
  return BoardEffects::SpawnMoveTargetIndicator(player, tagged, x, y, z);
}
IEnumerator MatchEffects::SpawnPlacementIndicator(int player, bool tagged, float x, float y, float z) {
  return BoardEffects::SpawnPlacementIndicator(player, tagged, x, y, z);
}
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
// Takes a Vector3 only, with no overload for separate coordinates here; the same goes for the
// point effects down to SpawnEffectBelowPoint.
IEnumerator MatchEffects::SpawnDeniedMoveCellEffect(Vector3 p) { return BoardEffects::SpawnDeniedMoveCellEffect(p); }
// The text argument comes before the point and is moved on unchecked, as the name is in
// SpawnSelectionMarker.
IEnumerator MatchEffects::SpawnStepDirectionArrow(std::string direction, Vector3 p) {
  return BoardEffects::SpawnStepDirectionArrow(std::move(direction), p);
}
IEnumerator MatchEffects::SpawnRemovalTargetCellEffect(Vector3 p) { return BoardEffects::SpawnRemovalTargetCellEffect(p); }
IEnumerator MatchEffects::SpawnNeighbourActionCellEffect(Vector3 p) {
  return BoardEffects::SpawnNeighbourActionCellEffect(p);
}
IEnumerator MatchEffects::SpawnSelectionMarker(std::string name, Vector3 p) {
  return BoardEffects::SpawnSelectionMarker(std::move(name), p);
}
IEnumerator MatchEffects::SpawnEffectAtPointLarge(Vector3 p) { return BoardEffects::SpawnEffectAtPointLarge(p); }
IEnumerator MatchEffects::SpawnEffectBelowPoint(Vector3 p) { return BoardEffects::SpawnEffectBelowPoint(p); }
IEnumerator MatchEffects::DropObjectOntoCell(int variant, bool animate, float x, float y, float z) {
  return BoardEffects::DropObjectOntoCell(variant, animate, x, y, z);
}
// Owns its name string and can move it on; the overload with a Vector3 gets a const reference and
// has to leave the caller's string as it is.
IEnumerator MatchEffects::DropNamedObjectWithShake(int variant, std::string name, bool animate, float x, float y,
                                                   float z) {
  return BoardEffects::DropNamedObjectWithShake(variant, std::move(name), animate, x, y, z);
}
IEnumerator MatchEffects::RaiseNamedObjectFromCell(int variant, std::string name, bool animate, float x, float y,
                                                   float z) {
  return BoardEffects::RaiseNamedObjectFromCell(variant, std::move(name), animate, x, y, z);
}
// The point is passed by const reference, so no copy of it is made in this layer.
IEnumerator MatchEffects::DropObjectOntoCell(int variant, bool animate, const Vector3& p) {
  return BoardEffects::DropObjectOntoCell(variant, animate, p);
}
IEnumerator MatchEffects::DropNamedObjectWithShake(int variant, const std::string& name, bool animate,
                                                   const Vector3& p) {
  return BoardEffects::DropNamedObjectWithShake(variant, name, animate, p);
}
IEnumerator MatchEffects::RaiseNamedObjectFromCell(int variant, const std::string& name, bool animate,
                                                   const Vector3& p) {
  return BoardEffects::RaiseNamedObjectFromCell(variant, name, animate, p);
}

// path is not stored here, so it needs to stay valid only while the call runs.
void MatchEffects::PlaySoundOnce(std::string_view path, bool checkSwitch) { effects::PlaySoundOnce(path, checkSwitch); }
void MatchEffects::ShowPopupMessage(const GameObjectRef& popup, std::string text, bool placed) {
  // Asks for the component on every call and keeps no pointer to it, so a popup that lacks one is
  // simply skipped. The popup object itself must exist, as it is used before this check.
  if (const platform::Ref<MessagePopup> p = popup->GetComponent<MessagePopup>())
    p->ShowMessage(std::move(text), placed);
}
void MatchEffects::ClosePopup(const GameObjectRef& popup) {
  // Uses the popup's own close handler, so whatever that handler does on a click happens here too.
  if (const platform::Ref<MessagePopup> p = popup->GetComponent<MessagePopup>()) p->OnCloseClicked();
}

// Comes from EffectAnimations, unlike the MatchEffects speed above; set each through its own
// class.
float& MatchBuildEffects::AnimationSpeed = EffectAnimations::AnimationSpeed;
bool& MatchBuildEffects::EffectFinished = EffectAnimations::EffectFinished;

}  // namespace game
