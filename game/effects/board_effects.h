#pragma once
// The board's animation library: static factories that return the effect
// coroutines for workers, building pieces, markers, lights and the camera,
// with the shared speed and the completion flags that callers wait on.
//
// A factory runs nothing; the caller starts the coroutine on a component of
// its own (the factories are [[nodiscard]]: a coroutine never started shows
// nothing). A caller that waits clears the effect's flag, starts it and polls
// the flag once a frame; the effect sets the flag in its last step (also
// when a worker, model or prefab it needs is missing) and ends a frame later.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "game/controller/match_effects.h"
#include "game/effects/effect_log.h"

namespace game {

namespace detail {
// The eight completion and gate flags, in this order: effect, shake,
// placement, focus allowed, path hop, arc jump, arrow, indicators cleared.
inline std::array<bool, 8> boardEffectFlags = {true, true, true, true, true, true, true, true};
}  // namespace detail

// The factories the controller's steps start are declared in MatchEffects
// (controller/match_effects.h) and defined in the effects' sources; this
// class adds the flags' storage and the factories only the effects use.
class BoardEffects : public platform::MonoBehaviour, public MatchEffects {
 public:
  using IEnumerator = platform::IEnumerator;
  using GameObjectRef = platform::Ref<platform::GameObject>;
  using Vector3 = platform::Vector3;

  // ---- settings and flags (process-wide) ----
  static constexpr int kSharedFlagCount = 8;
  static constexpr int kReadyFlag = 2;  // the placement flag, part of the input gate
  static std::array<bool, kSharedFlagCount>& sharedFlags() { return detail::boardEffectFlags; }
  static inline float AnimationSpeed = 1.0f;
  static inline bool& EffectFinished = detail::boardEffectFlags[0];
  static inline bool& ShakeFinished = detail::boardEffectFlags[1];
  static inline bool& PlacementFinished = detail::boardEffectFlags[2];
  static inline bool& FocusAllowed = detail::boardEffectFlags[3];
  static inline bool& PathHopFinished = detail::boardEffectFlags[4];
  static inline bool& ArcJumpFinished = detail::boardEffectFlags[5];
  static inline bool& ArrowFinished = detail::boardEffectFlags[6];
  static inline bool& IndicatorsCleared = detail::boardEffectFlags[7];
  static inline Vector3 SavedCameraAngles{};
  static inline Vector3 SavedCameraPosition{};
  static inline bool CameraResetActive = false;
  // False while the camera focus effect runs (it starts with a player's
  // action); the match overlays' open button waits for it.
  static inline bool cameraReady = true;

  // The same flags under the names the controller's steps use.
  static bool& effectFinished() { return EffectFinished; }
  static bool& focusAllowed() { return FocusAllowed; }
  static bool effectsReady() { return PlacementFinished; }
  static void set_effectsReady(bool ready) { PlacementFinished = ready; }
  // ResetForMatch, and the records of started effects cleared (tests).
  static void ResetSharedFlags();

  // ---- frame ----
  static float DirectionAngle(const char* name);
  static float DirectionAngle(std::string_view name);
  static void RequestUndoLastTurn(const std::string& logLine);
  static void SetAmbientIntensity(float value);
  static void SetCameraSize(float value);
  [[nodiscard]] static IEnumerator WaitOneFrame();
  [[nodiscard]] static IEnumerator YieldOnce();

  // ---- hops, leaps and flights ----
  [[nodiscard]] static IEnumerator SlideWorkerTo(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);

  // ---- camera, light, theme, ambience ----
  [[nodiscard]] static IEnumerator AmbientEffectLoop(platform::Ref<platform::MonoBehaviour> host);

  // ---- spawned effects and markers ----
  [[nodiscard]] static IEnumerator SpawnDeniedMoveCellEffect(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnSwapCellEffect(bool on, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnNeighbourActionCellEffect(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnRemovalTargetCellEffect(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnEffectAtPointLarge(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnEffectBelowPoint(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnSelectionMarker(std::string name, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnStepDirectionArrow(std::string direction, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnOpeningDirectionArrow(std::string direction, float x, float y, float z);
  [[nodiscard]] static IEnumerator SwapMaterialOfTaggedAtPoint(bool on, bool exclusive, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnMoveTargetIndicator(int player, bool tagged, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnPlacementIndicator(int player, bool tagged, float x, float y, float z);
  // The same factories with the point as one world position.
  [[nodiscard]] static IEnumerator SpawnMoveTargetIndicator(int player, bool tagged, Vector3 p) {
    return SpawnMoveTargetIndicator(player, tagged, p.x, p.y, p.z);
  }
  [[nodiscard]] static IEnumerator SpawnPlacementIndicator(int player, bool tagged, Vector3 p) {
    return SpawnPlacementIndicator(player, tagged, p.x, p.y, p.z);
  }
  [[nodiscard]] static IEnumerator SpawnDeniedMoveCellEffect(Vector3 p) { return SpawnDeniedMoveCellEffect(p.x, p.y, p.z); }
  [[nodiscard]] static IEnumerator SpawnSwapCellEffect(bool on, Vector3 p) { return SpawnSwapCellEffect(on, p.x, p.y, p.z); }
  [[nodiscard]] static IEnumerator SpawnNeighbourActionCellEffect(Vector3 p) { return SpawnNeighbourActionCellEffect(p.x, p.y, p.z); }
  [[nodiscard]] static IEnumerator SpawnRemovalTargetCellEffect(Vector3 p) { return SpawnRemovalTargetCellEffect(p.x, p.y, p.z); }
  [[nodiscard]] static IEnumerator SpawnEffectAtPointLarge(Vector3 p) { return SpawnEffectAtPointLarge(p.x, p.y, p.z); }
  [[nodiscard]] static IEnumerator SpawnEffectBelowPoint(Vector3 p) { return SpawnEffectBelowPoint(p.x, p.y, p.z); }
  [[nodiscard]] static IEnumerator SpawnSelectionMarker(std::string name, Vector3 p) {
    return SpawnSelectionMarker(std::move(name), p.x, p.y, p.z);
  }
  [[nodiscard]] static IEnumerator SpawnStepDirectionArrow(std::string direction, Vector3 p) {
    return SpawnStepDirectionArrow(std::move(direction), p.x, p.y, p.z);
  }
  [[nodiscard]] static IEnumerator SpawnOpeningDirectionArrow(std::string direction, Vector3 p) {
    return SpawnOpeningDirectionArrow(std::move(direction), p.x, p.y, p.z);
  }
  [[nodiscard]] static IEnumerator AttachStuckWorkerEffect(GameObjectRef worker);
  [[nodiscard]] static IEnumerator TurnTaggedObjectsToDirection(std::string direction);
  [[nodiscard]] static IEnumerator DropObjectOntoCell(int variant, bool animate, float x, float y, float z);
  [[nodiscard]] static IEnumerator DropNamedObjectWithShake(int variant, std::string name, bool animate, float x, float y, float z);
  [[nodiscard]] static IEnumerator RaiseNamedObjectFromCell(int variant, std::string name, bool animate, float x, float y, float z);
  [[nodiscard]] static IEnumerator DropObjectOntoCell(int variant, bool animate, const Vector3& p) {
    return DropObjectOntoCell(variant, animate, p.x, p.y, p.z);
  }
  [[nodiscard]] static IEnumerator DropNamedObjectWithShake(int variant, const std::string& name, bool animate, const Vector3& p) {
    return DropNamedObjectWithShake(variant, name, animate, p.x, p.y, p.z);
  }
  [[nodiscard]] static IEnumerator RaiseNamedObjectFromCell(int variant, const std::string& name, bool animate, const Vector3& p) {
    return RaiseNamedObjectFromCell(variant, name, animate, p.x, p.y, p.z);
  }

  // ---- clean-up sweeps ----
  [[nodiscard]] static IEnumerator ClearPlayerDirectionIndicator();
  [[nodiscard]] static IEnumerator DestroyShakeDroppedObjectAtPoint(float x, float y, float z);
  [[nodiscard]] static IEnumerator DestroyTaggedAtPoint(float x, float y, float z);

  // ---- player card panels, labels and popups ----
  [[nodiscard]] static IEnumerator PlaceUiPrefabAt(std::string text, GameObjectRef parent, bool left);
  // The prompt translation of the card panel titles (built on first use).
  struct PromptTable {
    std::unordered_map<std::string, int> numbers;
    std::vector<std::string> translations;
  };
  static const PromptTable& PromptTranslations();
  // The title text as the panel shows it: upper case, translated in the
  // translated-prompt language.
  static std::string TranslatePrompt(std::string text);

  // ---- records for tests ----
  // The pair effects of the hold-near card as they were started.
  struct StartedEffect {
    enum Kind { kHoldNearFade, kHoldNearPair } kind;
    bool destroyNow = false;
    GameObjectRef first;
    GameObjectRef second;
  };
  static std::vector<StartedEffect>& startedEffects() {
    static std::vector<StartedEffect> started;
    return started;
  }
  // The objects whose model got the model flag component, by name, in order.
  static std::vector<std::string>& ModelsWithComponent() {
    static std::vector<std::string> names;
    return names;
  }
  // A tagged, named object at the position, without an effect (tests and
  // tools that need a board object of a marker family).
  static void MakeMarker(std::string_view tag, std::string name, bool animate, const Vector3& position);
  static std::string NameOf(const GameObjectRef& object) {
    return object != nullptr ? object->name() : std::string();
  }
};

}  // namespace game
