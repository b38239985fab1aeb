#pragma once
// The board's animations as the controller's steps and the board's input
// reach them: the effect coroutine factories, the completion flags they wait
// on and the speeds, the one-shot sound and the message popup. The
// controller declares what it and the board use here; the effects define
// each: the factories in their own sources (the effects' classes derive from
// these), the flags and the few calls that reach the effects another way in
// effects/match_effects_impl.cpp, so neither the controller nor the board names
// the effects.
//
// A factory runs nothing: the caller starts the coroutine on a component of
// its own. A caller that waits clears the effect's flag, starts it and polls
// the flag once a frame.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

// The board effects (workers, pieces, markers, panels, the camera).
struct MatchEffects {
  using IEnumerator = platform::IEnumerator;
  using GameObjectRef = platform::Ref<platform::GameObject>;
  using Vector3 = platform::Vector3;

  // The shared completion and gate flags: effect, shake, placement, focus
  // allowed, path hop, arc jump, arrow, indicators cleared.
  static constexpr int kSharedFlagCount = 8;
  static float& AnimationSpeed;
  static bool& EffectFinished;
  static bool& ShakeFinished;
  static bool& PlacementFinished;
  static bool& PathHopFinished;
  static bool& ArcJumpFinished;
  static bool& ArrowFinished;
  static bool& IndicatorsCleared;
  static std::array<bool, kSharedFlagCount>& sharedFlags();
  static bool& effectFinished();
  static bool& focusAllowed();
  static bool effectsReady();
  static void set_effectsReady(bool ready);
  // The start values of both effect libraries (flags set, speeds 1, no
  // camera reset): a new match must not inherit a flag that an effect cut
  // short left cleared, or a speed that a fast-forward left at 0.
  static void ResetForMatch();
  // The direction name of a step (dx, dy in -1..1, not both 0): the name
  // whose yaw is 157.5 - atan2(dy, dx) degrees; empty for no step or a step
  // longer than one cell.
  static std::string DirectionName(int dx, int dy);
  static bool ModelHasComponent(const GameObjectRef& worker);
  // The first child with a renderer, else the object itself.
  static GameObjectRef ModelChild(const GameObjectRef& object);
  [[nodiscard]] static IEnumerator MoveWorkerJump(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                  float ey, float ez);
  [[nodiscard]] static IEnumerator PlaceWorkerJump(GameObjectRef worker, float x, float y, float z);
  [[nodiscard]] static IEnumerator PopInWorker(GameObjectRef worker, float x, float y, float z);
  [[nodiscard]] static IEnumerator DropInWorker(GameObjectRef worker, float x, float y, float z);
  [[nodiscard]] static IEnumerator HopWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                             float ez);
  [[nodiscard]] static IEnumerator HopWorkerBurst(GameObjectRef worker, int player, float sx, float sy, float sz,
                                                  float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator ChainHopWorker(GameObjectRef worker, bool variant, float sx, float sy, float sz,
                                                  float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator FlipWorkerLeap(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                  float ey, float ez);
  [[nodiscard]] static IEnumerator FlyClimbHighWorker(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                      float ey, float ez);
  [[nodiscard]] static IEnumerator FlyLongJumpWorker(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                     float ey, float ez);
  [[nodiscard]] static IEnumerator JumpWorkerArc(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                                 float ez);
  [[nodiscard]] static IEnumerator JumpWorkerToPoint(GameObjectRef worker, float ex, float ey, float ez);
  [[nodiscard]] static IEnumerator SpinWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                              float ez);
  // A hop over the cells of the path, optionally with a leap onto the first.
  [[nodiscard]] static IEnumerator HopWorkerAlongPath(GameObjectRef worker, std::vector<Vector3> path, bool leapFirst,
                                                      float x, float y, float z);
  [[nodiscard]] static IEnumerator SlideWorkerWobbleSoftLanding(GameObjectRef worker, bool signal, float fx, float fy,
                                                                float fz, float tx, float ty, float tz);
  [[nodiscard]] static IEnumerator SlideWorkerWobbleLanding(GameObjectRef worker, bool signal, float fx, float fy,
                                                            float fz, float tx, float ty, float tz);
  [[nodiscard]] static IEnumerator SlamWorkerDown(GameObjectRef worker, bool signal, float fx, float fy, float fz,
                                                  float tx, float ty, float tz);
  [[nodiscard]] static IEnumerator SpinSlideWorker(GameObjectRef worker, bool slideFirst, float fx, float fy, float fz,
                                                   float tx, float ty, float tz, float ax, float ay, float az);
  [[nodiscard]] static IEnumerator LaunchWorkerSky(GameObjectRef worker, float fx, float fy, float fz, float tx,
                                                   float ty, float tz);
  [[nodiscard]] static IEnumerator LobProjectileToPoint(GameObjectRef lobbed, float x, float y, float z);
  [[nodiscard]] static IEnumerator PushWorkerBack(GameObjectRef pusher, GameObjectRef pushed, float pfx, float pfy,
                                                  float pfz, float ptx, float pty, float ptz, float qfx, float qfy,
                                                  float qfz, float qtx, float qty, float qtz);
  [[nodiscard]] static IEnumerator PairKnockOffWorker(GameObjectRef first, GameObjectRef second, GameObjectRef victim);
  [[nodiscard]] static IEnumerator ShatterAndReplaceWorker(GameObjectRef actor, GameObjectRef shattered,
                                                           GameObjectRef replacement, float x, float y, float z);
  [[nodiscard]] static IEnumerator LeanAndStrikeTarget(GameObjectRef actor, GameObjectRef target);
  [[nodiscard]] static IEnumerator LeanTowardEffect(GameObjectRef actor, GameObjectRef removed, float x, float y,
                                                    float z);
  [[nodiscard]] static IEnumerator SwapWorkerListsWithSpin(std::vector<GameObjectRef> first,
                                                           std::vector<GameObjectRef> second);
  [[nodiscard]] static IEnumerator ShakeWorkerModel(GameObjectRef target);
  [[nodiscard]] static IEnumerator ResetCameraAndLighting();
  [[nodiscard]] static IEnumerator FocusCameraOnWorker(GameObjectRef worker, bool waitForFocusAllowed);
  [[nodiscard]] static IEnumerator ApplyBoardTheme();
  [[nodiscard]] static IEnumerator SpawnAmbientEffect();
  [[nodiscard]] static IEnumerator SpawnPerimeterGuardMarker(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnForcedApproachMarker(bool on, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnLinkedTokenMarker(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnHighestWorkerMarker(float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnActionCellMarker(bool on, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnSwapCellEffect(bool on, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnEffectAtPointScaled(bool whiteStart, int unused, bool large,
                                                            GameObjectRef parent, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnMarkerAboveWorker(GameObjectRef worker, bool tagged);
  [[nodiscard]] static IEnumerator SpawnOpeningDirectionArrow(std::string direction, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnDirectionActionArrow(std::string direction);
  [[nodiscard]] static IEnumerator SpawnPlayerDirectionArrow(std::string direction);
  [[nodiscard]] static IEnumerator SpawnMoveTargetIndicator(int player, bool tagged, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnPlacementIndicator(int player, bool tagged, float x, float y, float z);
  [[nodiscard]] static IEnumerator SpawnMoveTargetIndicator(int player, bool tagged, Vector3 p);
  [[nodiscard]] static IEnumerator SpawnPlacementIndicator(int player, bool tagged, Vector3 p);
  [[nodiscard]] static IEnumerator SpawnSwapCellEffect(bool on, Vector3 p);
  [[nodiscard]] static IEnumerator SpawnOpeningDirectionArrow(std::string direction, Vector3 p);
  // The cell marks of the board's own input: a denied move, a step's
  // direction, a removal or neighbour target, the selection ring, the large
  // and the sunken point effect.
  [[nodiscard]] static IEnumerator SpawnDeniedMoveCellEffect(Vector3 p);
  [[nodiscard]] static IEnumerator SpawnStepDirectionArrow(std::string direction, Vector3 p);
  [[nodiscard]] static IEnumerator SpawnRemovalTargetCellEffect(Vector3 p);
  [[nodiscard]] static IEnumerator SpawnNeighbourActionCellEffect(Vector3 p);
  [[nodiscard]] static IEnumerator SpawnSelectionMarker(std::string name, Vector3 p);
  [[nodiscard]] static IEnumerator SpawnEffectAtPointLarge(Vector3 p);
  [[nodiscard]] static IEnumerator SpawnEffectBelowPoint(Vector3 p);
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
  // The arrows of a wind's naming go once it is named (or taken back): the
  // step arrows offered around the builder and the arrow the naming flashes.
  // The wind's own arrow at the board's corner stays.
  static void RemoveWindNamingArrows();
  [[nodiscard]] static IEnumerator DropPlayerDirectionMarker(std::string direction, bool animate, bool on);
  [[nodiscard]] static IEnumerator DropObjectOntoCell(int variant, bool animate, float x, float y, float z);
  [[nodiscard]] static IEnumerator DropNamedObjectWithShake(int variant, std::string name, bool animate, float x,
                                                            float y, float z);
  [[nodiscard]] static IEnumerator RaiseNamedObjectFromCell(int variant, std::string name, bool animate, float x,
                                                            float y, float z);
  [[nodiscard]] static IEnumerator DropObjectOntoCell(int variant, bool animate, const Vector3& p);
  [[nodiscard]] static IEnumerator DropNamedObjectWithShake(int variant, const std::string& name, bool animate,
                                                            const Vector3& p);
  [[nodiscard]] static IEnumerator RaiseNamedObjectFromCell(int variant, const std::string& name, bool animate,
                                                            const Vector3& p);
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
  [[nodiscard]] static IEnumerator DestroyDroppedObjectAtPoint(float x, float y, float z);
  [[nodiscard]] static IEnumerator SlideInPlayerCardPanel(int player);
  [[nodiscard]] static IEnumerator HidePlayerCardPanel(int player);
  [[nodiscard]] static IEnumerator SetPlayerCardPanelText(int player, std::string text);
  [[nodiscard]] static IEnumerator FadeInPlayerCardPanel(int player);
  [[nodiscard]] static IEnumerator FadeOutPlayerCardPanel(int player);
  [[nodiscard]] static IEnumerator ShowMessagePopup(std::string text, bool raised, bool withButton,
                                                    std::string logLine);
  [[nodiscard]] static IEnumerator PopPlayerNumberBadge(int number, int player);
  [[nodiscard]] static IEnumerator UpdatePlayerCounterLabels(int number, int player);
  [[nodiscard]] static IEnumerator RemovePlayerCounterLabels(int player);
  [[nodiscard]] static IEnumerator ShowFloatingLabelOver(GameObjectRef target, bool cardPowerVariant, int value);
  [[nodiscard]] static IEnumerator DismissAllFloatingLabels();
  [[nodiscard]] static IEnumerator ShowLabelOverModel(GameObjectRef worker);

  // The effect sound at the path, once (with the sound switch when asked).
  static void PlaySoundOnce(std::string_view path, bool checkSwitch);
  // The message popup on the object shows the text (placed: at its placed
  // height); nothing when the object carries no popup.
  static void ShowPopupMessage(const GameObjectRef& popup, std::string text, bool placed);
  // The message popup on the object closes as its close button does.
  static void ClosePopup(const GameObjectRef& popup);
};

// The card-power build effects (new blocks and domes, the dash, the dial).
struct MatchBuildEffects {
  using IEnumerator = platform::IEnumerator;
  using GameObjectRef = platform::Ref<platform::GameObject>;

  static float& AnimationSpeed;
  static bool& EffectFinished;
  [[nodiscard]] static IEnumerator StopAllEffectParticleLoops();
  [[nodiscard]] static IEnumerator SpawnEffectAtPoint(float x, float y, float z);
  [[nodiscard]] static IEnumerator TimedBoardEffect(int position, float x, float y, float z);
  [[nodiscard]] static IEnumerator BounceInDomeEffect(GameObjectRef piece, float x, float y, float z, float delay,
                                                      float yaw);
  [[nodiscard]] static IEnumerator BounceInDomeListEffect(GameObjectRef piece, float x, float y, float z, float delay,
                                                          float yaw);
  [[nodiscard]] static IEnumerator DashToPointEffect(GameObjectRef worker, GameObjectRef removed, float x, float y,
                                                     float z);
  [[nodiscard]] static IEnumerator GrowInEffectLinear(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator GrowInEffectRandom(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator PopInPieceEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DescendOntoDropInLandingEffect(GameObjectRef piece, float x, float y, float z,
                                                                  float yaw);
  [[nodiscard]] static IEnumerator DescendOntoSoftLandingEffect(GameObjectRef piece, float x, float y, float z,
                                                                float yaw);
  [[nodiscard]] static IEnumerator DescendWithSoundEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DimLightsDropEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DarkenAndSummonToggleDomeEffect(GameObjectRef piece, float x, float y, float z,
                                                                   float yaw);
  [[nodiscard]] static IEnumerator DarkenAndSummonDomeEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DarkenFlashRevealEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator PairConvergeEffect(GameObjectRef other, GameObjectRef piece, float otherX,
                                                      float otherY, float otherZ, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator RiseAndGrowEffect(GameObjectRef worker, GameObjectRef piece, float x, float y,
                                                     float z, float yaw);
};

}  // namespace game
