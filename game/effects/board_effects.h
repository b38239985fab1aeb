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
#include "game/effects/effect_log.h"

namespace game {

namespace detail {
// The eight completion and gate flags, in this order: effect, shake,
// placement, focus allowed, path hop, arc jump, arrow, indicators cleared.
inline std::array<bool, 8> boardEffectFlags = {true, true, true, true, true, true, true, true};
}  // namespace detail

class BoardEffects : public platform::MonoBehaviour {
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
  // The start values of both effect libraries (flags set, speeds 1, no
  // camera reset): a new match must not inherit a flag that an effect cut
  // short left cleared, or a speed that a fast-forward left at 0.
  static void ResetForMatch();
  // ResetForMatch, and the records of started effects cleared (tests).
  static void ResetSharedFlags();

  // ---- frame ----
  static float DirectionAngle(const char* name);
  static float DirectionAngle(std::string_view name);
  // The direction name of a step (dx, dy in -1..1, not both 0): the name
  // whose yaw is 157.5 - atan2(dy, dx) degrees; empty for no step or a step
  // longer than one cell.
  static std::string DirectionName(int dx, int dy);
  static void RequestUndoLastTurn(const std::string& logLine);
  static bool ModelHasComponent(const GameObjectRef& worker);
  static void SetAmbientIntensity(float value);
  static void SetCameraSize(float value);
  [[nodiscard]] static IEnumerator WaitOneFrame();
  [[nodiscard]] static IEnumerator YieldOnce();
  // The first child with a renderer, else the object itself.
  static GameObjectRef ModelChild(const GameObjectRef& object);

  // ---- worker move and placement ----
  [[nodiscard]] static IEnumerator MoveWorkerJump(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator PlaceWorkerJump(GameObjectRef worker, float x, float y, float z);
  [[nodiscard]] static IEnumerator PopInWorker(GameObjectRef worker, float x, float y, float z);
  [[nodiscard]] static IEnumerator DropInWorker(GameObjectRef worker, float x, float y, float z);

  // ---- hops, leaps and flights ----
  [[nodiscard]] static IEnumerator HopWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator HopWorkerBurst(GameObjectRef worker, int player, float sx, float sy, float sz, float ex, float ey,
                                    float ez);
  [[nodiscard]] static IEnumerator ChainHopWorker(GameObjectRef worker, bool variant, float sx, float sy, float sz, float ex,
                                     float ey, float ez);
  [[nodiscard]] static IEnumerator FlipWorkerLeap(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator FlyClimbHighWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator FlyLongJumpWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator JumpWorkerArc(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator JumpWorkerToPoint(GameObjectRef worker, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator SpinWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator SlideWorkerTo(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey, float ez);
  // A hop over the cells of the path, optionally with a leap onto the first.
  [[nodiscard]] static IEnumerator HopWorkerAlongPath(GameObjectRef worker, std::vector<Vector3> path, bool leapFirst, float x,
                                        float y, float z);

  // ---- card-power worker effects ----
  [[nodiscard]] static IEnumerator SlideWorkerWobbleSoftLanding(GameObjectRef worker, bool signal, float fx, float fy, float fz, float tx,
                                        float ty, float tz);
  [[nodiscard]] static IEnumerator SlideWorkerWobbleLanding(GameObjectRef worker, bool signal, float fx, float fy, float fz, float tx,
                                        float ty, float tz);
  [[nodiscard]] static IEnumerator SlamWorkerDown(GameObjectRef worker, bool signal, float fx, float fy, float fz, float tx, float ty,
                                    float tz);
  [[nodiscard]] static IEnumerator SpinSlideWorker(GameObjectRef worker, bool slideFirst, float fx, float fy, float fz, float tx,
                                     float ty, float tz, float ax, float ay, float az);
  [[nodiscard]] static IEnumerator LaunchWorkerSky(GameObjectRef worker, float fx, float fy, float fz, float tx, float ty, float tz);
  [[nodiscard]] static IEnumerator LobProjectileToPoint(GameObjectRef lobbed, float x, float y, float z);

  // ---- piece interactions ----
  [[nodiscard]] static IEnumerator PushWorkerBack(GameObjectRef pusher, GameObjectRef pushed, float pfx, float pfy, float pfz,
                                    float ptx, float pty, float ptz, float qfx, float qfy, float qfz, float qtx,
                                    float qty, float qtz);
  [[nodiscard]] static IEnumerator PairKnockOffWorker(GameObjectRef first, GameObjectRef second, GameObjectRef victim);
  [[nodiscard]] static IEnumerator ShatterAndReplaceWorker(GameObjectRef actor, GameObjectRef shattered, GameObjectRef replacement,
                                             float x, float y, float z);
  [[nodiscard]] static IEnumerator LeanAndStrikeTarget(GameObjectRef actor, GameObjectRef target);
  [[nodiscard]] static IEnumerator LeanTowardEffect(GameObjectRef actor, GameObjectRef removed, float x, float y, float z);
  [[nodiscard]] static IEnumerator SwapWorkerListsWithSpin(std::vector<GameObjectRef> first, std::vector<GameObjectRef> second);
  [[nodiscard]] static IEnumerator ShakeWorkerModel(GameObjectRef target);

  // ---- camera, light, theme, ambience ----
  [[nodiscard]] static IEnumerator ResetCameraAndLighting();
  [[nodiscard]] static IEnumerator FocusCameraOnWorker(GameObjectRef worker, bool waitForFocusAllowed);
  [[nodiscard]] static IEnumerator ApplyBoardTheme();
  [[nodiscard]] static IEnumerator SpawnAmbientEffect();
  [[nodiscard]] static IEnumerator AmbientEffectLoop(platform::Ref<platform::MonoBehaviour> host);

  // ---- spawned effects and markers ----
  [[nodiscard]] static IEnumerator SpawnPerimeterGuardMarker(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnForcedApproachMarker(bool on, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnLinkedTokenMarker(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnHighestWorkerMarker(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnActionCellMarker(bool on, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnDeniedMoveCellEffect(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnSwapCellEffect(bool on, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnNeighbourActionCellEffect(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnRemovalTargetCellEffect(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnEffectAtPointLarge(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnEffectBelowPoint(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnSelectionMarker(std::string name, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnEffectAtPointScaled(bool whiteStart, int unused, bool large, GameObjectRef parent, float x,
                                              float y, float z);
  [[nodiscard]] static IEnumerator SpawnMarkerAboveWorker(GameObjectRef worker, bool tagged);
  [[nodiscard]] static IEnumerator SpawnStepDirectionArrow(std::string direction, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnOpeningDirectionArrow(std::string direction, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnDirectionActionArrow(std::string direction);
  [[nodiscard]] static IEnumerator SpawnPlayerDirectionArrow(std::string direction);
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
  [[nodiscard]] static IEnumerator AttachLowStuckWorkerEffect(GameObjectRef worker);
  [[nodiscard]] static IEnumerator AttachDomeBounceEffect(GameObjectRef worker);
  [[nodiscard]] static IEnumerator AttachMovedWorkerFollower(GameObjectRef worker);
  [[nodiscard]] static IEnumerator AttachHandOverWorkerEffects(GameObjectRef worker);
  [[nodiscard]] static IEnumerator StartModelShake(GameObjectRef worker);
  [[nodiscard]] static IEnumerator AddComponentToModel(GameObjectRef worker);
  [[nodiscard]] static IEnumerator SetModelComponentFlag(GameObjectRef worker);
  [[nodiscard]] static IEnumerator AttachPairWinEffect(GameObjectRef first, GameObjectRef second);
  [[nodiscard]] static IEnumerator AttachSwapPairEffect(GameObjectRef first, GameObjectRef second);
  [[nodiscard]] static IEnumerator AttachSwapMoveEffect(GameObjectRef first, GameObjectRef second);
  [[nodiscard]] static IEnumerator AttachHoldNearPairEffect(GameObjectRef first, GameObjectRef second);
  [[nodiscard]] static IEnumerator DropDirectionActionMarker(std::string direction, bool animate);
  [[nodiscard]] static IEnumerator DropPlayerDirectionMarker(std::string direction, bool animate, bool on);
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
  [[nodiscard]] static IEnumerator DestroyLargeAndSunkenPointEffects();
  [[nodiscard]] static IEnumerator DestroyHopBurstAndHandOverEffects();
  [[nodiscard]] static IEnumerator DestroyDeniedMoveCellEffects();
  [[nodiscard]] static IEnumerator DestroyUnusedCleanUpTag();
  [[nodiscard]] static IEnumerator DestroyPairEffects();
  [[nodiscard]] static IEnumerator DestroyNeighbourAndRemovalCellEffects();
  [[nodiscard]] static IEnumerator DestroySelectionMarkers();
  [[nodiscard]] static IEnumerator DestroySwapCellEffects();
  [[nodiscard]] static IEnumerator DestroyHighlightsAndIndicators();
  [[nodiscard]] static IEnumerator DestroyPlacementHighlightsAndIndicators();
  [[nodiscard]] static IEnumerator DestroyCandidateHighlightsAndIndicators();
  [[nodiscard]] static IEnumerator FadeOutStuckWorkerEffects(bool destroyNow);
  [[nodiscard]] static IEnumerator FadeOutPointEffects(bool destroyNow);
  [[nodiscard]] static IEnumerator FadeOutHighestWorkerMarkers(bool destroyNow);
  [[nodiscard]] static IEnumerator FadeOutDomeBounceEffects(bool destroyNow);
  [[nodiscard]] static IEnumerator FadeOutSwapPairEffects(bool destroyNow);
  [[nodiscard]] static IEnumerator FadeOutHoldNearPairEffects(bool destroyNow);
  [[nodiscard]] static IEnumerator BurstForcedApproachMarkers(bool destroyNow);
  [[nodiscard]] static IEnumerator BurstActionCellMarkers(bool destroyNow);
  [[nodiscard]] static IEnumerator StopDirectionEffectLoops();
  [[nodiscard]] static IEnumerator StopDirectionArrowLoops();
  [[nodiscard]] static IEnumerator DestroyLowStuckWorkerEffects();
  [[nodiscard]] static IEnumerator DestroyHoldNearPairEffects();
  [[nodiscard]] static IEnumerator DestroyShakenOffPieces();
  [[nodiscard]] static IEnumerator DestroyAllScreenFollowers();
  [[nodiscard]] static IEnumerator StopAllShakeEffects();
  [[nodiscard]] static IEnumerator ClearDirectionIndicator(bool replace);
  [[nodiscard]] static IEnumerator ClearPlayerDirectionIndicator();
  [[nodiscard]] static IEnumerator DestroyDroppedObjectAtPoint(float x, float y, float z);
  [[nodiscard]] static IEnumerator DestroyShakeDroppedObjectAtPoint(float x, float y, float z);
  [[nodiscard]] static IEnumerator DestroyTaggedAtPoint(float x, float y, float z);

  // ---- player card panels, labels and popups ----
  [[nodiscard]] static IEnumerator SlideInPlayerCardPanel(int player);
  [[nodiscard]] static IEnumerator HidePlayerCardPanel(int player);
  [[nodiscard]] static IEnumerator SetPlayerCardPanelText(int player, std::string text);
  [[nodiscard]] static IEnumerator FadeInPlayerCardPanel(int player);
  [[nodiscard]] static IEnumerator FadeOutPlayerCardPanel(int player);
  [[nodiscard]] static IEnumerator ShowMessagePopup(std::string text, bool raised, bool withButton, std::string logLine);
  [[nodiscard]] static IEnumerator PopPlayerNumberBadge(int number, int player);
  [[nodiscard]] static IEnumerator UpdatePlayerCounterLabels(int number, int player);
  [[nodiscard]] static IEnumerator RemovePlayerCounterLabels(int player);
  [[nodiscard]] static IEnumerator ShowFloatingLabelOver(GameObjectRef target, bool cardPowerVariant, int value);
  [[nodiscard]] static IEnumerator DismissAllFloatingLabels();
  [[nodiscard]] static IEnumerator ShowLabelOverModel(GameObjectRef worker);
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
