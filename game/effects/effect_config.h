/*
 * Fixes the texts and layout numbers by which the effects find scene objects, tag what they spawn
 * and load their prefabs. RegisterEffectPrefabs, which also calls RegisterSpawnPrefabs, registers
 * the effect prefabs under these paths; for those that go through Register, the object is named
 * after the part behind the last slash, so "Effects/Landing" yields "Landing". The same path is
 * compared with the list in Passing, and a match gives the object a three-second lifetime. A tag
 * constant put on the prefab is what a later sweep searches for, so prefab and sweep must keep
 * using the same constant. Objects with neither a lifetime nor a tag rely on the effect that made
 * them for their removal.
 */
#pragma once
// Configuration texts of the board effects: direction names, object names,
// tags, layers, sound keys and the resource paths of the effect prefabs.
// Where a tag is also a prefab path and an object name, one text serves.
#include <array>
#include <string_view>

#include "app/pref_names.h"

#include "game/names/board_object_names.h"

namespace game::effects {

// The eight direction names, in yaw order (-112.5 + 45 x index degrees); a
// step (dx, dy) has the name whose yaw is 157.5 - atan2(dy, dx).
inline constexpr std::array<std::string_view, 8> kDirectionNames = {"down", "downleft", "left",  "upleft",
                                                                    "up",   "upright",  "right", "downright"};

// Scene objects found by name.
inline constexpr std::string_view kPopupObjectName = "MessagePopup";
inline constexpr std::string_view kCameraRigName = "CameraRig";
// The match's standard view, which the camera reset puts back: the rig (the
// board camera's parent) at the board's centre, level and turned about the
// vertical by the yaw; the camera below it tilted down by the pitch.
inline constexpr float kStandardRigYaw = -75.0f;
inline constexpr float kStandardCameraPitch = 46.83f;
inline constexpr std::string_view kPopupAnchorName = "PopupAnchor";
inline constexpr std::string_view kBoardObjectName = "Board";
inline constexpr std::string_view kThemeGroundName = "Ground";  // also the theme ground mesh path
inline constexpr std::array<std::string_view, 5> kThemedObjectNames = {"BoardFrame", "BoardBase", "BoardRim",
                                                                       "BoardStairs", "BoardBorder"};
inline constexpr std::string_view kCard13BoardName = "CardThemeBoard";

// Worker layers.
inline constexpr std::string_view kRestingLayerName = "Workers";
inline constexpr std::string_view kMovingLayerName = "MovingWorkers";
inline constexpr int kRestingLayer = 9;
// Nothing here ties the two numbers to the two layer names above, so a layer that is moved or
// renamed has to be changed in both forms.
inline constexpr int kMovingLayer = 10;

// Sound.
inline constexpr std::string_view kSoundSwitchKey = app::prefs::kSoundSwitchKey;
// Key and value are both taken from the app's preference names instead of being spelled again, so
// the effects cannot drift from the text the rest of the app uses for the switch.
inline constexpr std::string_view kSoundOnValue = app::prefs::kTrue;
inline constexpr std::string_view kSoundVolumeKey = "SoundVolume";
inline constexpr std::string_view kPathHopSound = "event:/Effects/PathHop";
inline constexpr std::string_view kDescentLandingSound = "event:/Effects/DescentLanding";
inline constexpr std::string_view kTintProperty = "_TintColor";

// Tags of the sweeps (also the tags their prefabs carry).
inline constexpr std::array<std::string_view, 8> kCleanUpTags = {"CleanUpA", "CleanUpB", "CleanUpC", "CleanUpD",
                                                                 "CleanUpE", "CleanUpF", "CleanUpG", "SwapCell"};
// The same text is the last entry of kCleanUpTags, so a walk over that array reaches the swap
// cells too. Change both together, or the prefab, which is tagged with this constant, drops out of
// that walk.
inline constexpr std::string_view kSwapCellTag = "SwapCell";
inline constexpr std::string_view kHighlightTag = "Highlight";
inline constexpr std::string_view kCandidateHighlightTag = "CandidateHighlight";
// Worn by the four prefabs of kMoveTargetIndicators and kPlacementIndicators, so a search by this
// tag finds both players' marks of both kinds.
inline constexpr std::string_view kIndicatorTag = game::config::kCellIndicatorTag;
// The prefabs pick their tag by index: entry 0 is shared by kModelEffects[0] and [1], entry 1 is
// on kPointEffect, 2 on kHighestWorkerCell, 3 on kModelEffects[2], 4 and 5 on kPairEffects[1] and
// [3]. Reordering the entries retags those prefabs without any compile error.
inline constexpr std::array<std::string_view, 6> kFadingTags = {"FadingA", "FadingB", "FadingC",
                                                                "FadingD", "FadingE", "FadingF"};
inline constexpr std::array<std::string_view, 2> kReplaceableTags = {"ReplaceableA", "ReplaceableB"};
inline constexpr std::string_view kDirectionEffectTag = "DirectionEffect";
inline constexpr std::string_view kDirectionArrowLoopTag = "LoopingB";
// Serves as the prefab's path and as the tag set on the arrow it builds; the object's name is a
// separate text in the registration.
inline constexpr std::string_view kDirectionIndicatorTag = game::config::kDirectionIndicatorTag;
// Path and tag in one, while the object is named by the part behind the slash,
// "DirectionIndicatorB". kPlayer0DirectionIndicator has a path of its own but wears this tag as
// well, so a search by tag finds either arrow.
inline constexpr std::string_view kSecondDirectionIndicatorTag = "Effects/DirectionIndicatorB";
inline constexpr std::string_view kCardMarkerTag = game::config::kDroppedMarkerTag;
// Unlike the card marker and the rising token, the dropped token's prefab is registered without a
// tag, so loading kDroppedToken does not by itself give an object that this text finds.
inline constexpr std::string_view kDroppedTokenTag = game::config::kNamedMarkerTag;
inline constexpr std::string_view kRisingTokenTag = game::config::kRaisedMarkerTag;
inline constexpr std::string_view kPointObjectTag = "PointObject";
inline constexpr std::string_view kResetSweepTag = "ResetSweep";
// MarkerChildren adds a child of this name to all three coin markers, after the "Parts" holder.
// The order matters: the holder with the six particle parts has to stay the first child.
inline constexpr std::string_view kRisingHiddenPart = "Hidden";
inline constexpr std::string_view kPathHopSparkleTag = "PathHopSparkle";

// Card panels, badges, labels and popups.
inline constexpr std::string_view kCardPanelPrefix = "PlayerCardPanel";
inline constexpr std::string_view kCardPanelSuffix = "";
// Ends a badge's tag, which is built as the catalogue name of card 17, the player number 1 or 2,
// then this text. Renaming that card in the catalogue therefore changes the tag too.
inline constexpr std::string_view kCounterTagSuffix = "Counter";
// The button is the popup's third child, after the card face and the message. It hangs on the
// popup itself and not on the card, which keeps the message label in its place as second child.
inline constexpr std::string_view kPopupButtonChild = "UndoButton";
// The message popup's place (its anchored y is its foot) and the card drawn
// in its upper part, in layout units.
inline constexpr float kPopupLaneHeight = 150.0f;
// Must hold what the prefab lays over the card, measured from the top: the message from 6 to 56
// and the button from 58 to 110, leaving 6 units under the button. The remaining 150 - 116 = 34
// units of the lane stay clear for the news line.
inline constexpr float kPopupCardHeight = 116.0f;
// Held upright the players' panels fill the top corners: the popup's place
// hangs this far below the top edge, under the news line and above the board.
inline constexpr float kPopupUprightDrop = 500.0f;
// Held upright it fades in as it slides (it starts on the screen), and is
// this much narrower than the screen.
inline constexpr float kPopupUprightFade = 0.5f;
inline constexpr float kPopupUprightInset = 80.0f;
// Held upright, how far above its place the notice starts its slide in: it
// starts just under the news line.
inline constexpr float kPopupUprightRise = 40.0f;
inline constexpr std::string_view kUiPopTextChild = "Text";
// The translation arrays below hold texts in this one language; a further language would need
// arrays of its own.
inline constexpr std::string_view kTranslatedLanguage = "German";

// Prompt translation: markers A and B, pieces 1 to 4, and the whole prompts
// (keys 2 to 5 are the pieces), each with its translation.
inline constexpr std::array<std::string_view, 2> kPromptMarkers = {"YOUR WORKER", "THE OTHER WORKER"};
// Matched to kPromptMarkers by index, so the two arrays must keep the same order.
inline constexpr std::array<std::string_view, 2> kPromptMarkerTranslations = {"DEIN ARBEITER", "DER ANDERE ARBEITER"};
inline constexpr std::array<std::string_view, 4> kPromptPieces = {"MOVE", "BUILD", "PASS", "CARD"};
inline constexpr std::array<std::string_view, 4> kPromptPieceTranslations = {"BEWEGE", "BAUE", "PASSE", "KARTE"};
// Entries 2 to 5 repeat kPromptPieces in the same order (piece 0, "MOVE", is key 2), so an
// insertion before them breaks that correspondence.
inline constexpr std::array<std::string_view, 28> kPromptKeys = {
    "SELECT A WORKER", "PLACE A WORKER", "MOVE", "BUILD", "PASS", "CARD",
    "CHOOSE A CELL", "CHOOSE A DIRECTION", "BUILD A DOME", "BUILD TWICE", "MOVE AGAIN", "TAP TO USE THE CARD",
    "CARD USED", "END THE TURN", "NO MOVE LEFT", "WAIT FOR THE OTHER PLAYER", "THE COMPUTER IS THINKING",
    "SWAP THE WORKERS", "PUSH A WORKER", "REMOVE A BLOCK", "BUILD UNDER YOURSELF", "CLIMB ONE MORE LEVEL",
    "CHOOSE A WORKER TO MOVE", "CHOOSE A PIECE", "TIME IS UP", "YOU WIN", "YOU LOSE", "DRAW"};
// Text i translates key i. The size of 28 catches an extra text but not a missing one: with a text
// left out, or a comma forgotten so that two literals join, the array still compiles, the later
// texts shift by one and the last entry is empty. The umlauts take more than one byte each in
// UTF-8, so a view's size is not its number of letters.
inline constexpr std::array<std::string_view, 28> kPromptTranslationTexts = {
    "WÄHLE EINEN ARBEITER", "SETZE EINEN ARBEITER", "BEWEGE", "BAUE", "PASSE", "KARTE",
    "WÄHLE EIN FELD", "WÄHLE EINE RICHTUNG", "BAUE EINE KUPPEL", "BAUE ZWEIMAL", "ZIEHE NOCHMAL",
    "TIPPE, UM DIE KARTE ZU NUTZEN", "KARTE GENUTZT", "BEENDE DEN ZUG", "KEIN ZUG MEHR",
    "WARTE AUF DEN ANDEREN SPIELER", "DER COMPUTER DENKT", "TAUSCHE DIE ARBEITER", "SCHIEBE EINEN ARBEITER",
    "ENTFERNE EINEN BLOCK", "BAUE UNTER DIR", "STEIGE EINE STUFE HÖHER", "WÄHLE DEN ARBEITER, DER ZIEHT",
    "WÄHLE EIN TEIL", "DIE ZEIT IST UM", "DU GEWINNST", "DU VERLIERST", "UNENTSCHIEDEN"};

// Prefab paths.
namespace prefabs {
// Drawn by sparks alone: its height of 0.2 is above the 0.15 limit up to which FormMesh draws a
// flat shape. It has no lifetime and no tag, so the effect that spawns it has to remove it.
inline constexpr std::string_view kTrail = "Effects/WorkerTrail";
// A 1.5 by 1.5 mark 0.1 high, which FormMesh turns into a ring with radii 0.5 x 1.5 = 0.75 and
// 0.34 x 1.5 = 0.51.
inline constexpr std::string_view kLanding = "Effects/Landing";
inline constexpr std::string_view kDepartureMarker = "Effects/DepartureMarker";
inline constexpr std::string_view kPlacementLanding = "Effects/PlacementLanding";
inline constexpr std::string_view kPopIn = "Effects/PopIn";
inline constexpr std::string_view kPopInFinish = "Effects/PopInFinish";
inline constexpr std::string_view kDropInLanding = "Effects/DropInLanding";
// Camera, theme, ambience.
inline constexpr std::string_view kFocusAtWorker = "Effects/FocusA";
inline constexpr std::string_view kFocusFromAbove = "Effects/FocusB";
inline constexpr std::string_view kThemeGroundMaterial = "Materials/ThemeGround";
inline constexpr std::string_view kThemeMaterial = "Materials/Theme";
inline constexpr std::string_view kThemeScenery = "Effects/ThemeScenery";
inline constexpr std::string_view kAmbient = "Effects/Ambient";
// Build effects.
inline constexpr std::string_view kPointEffect = "Effects/PointEffect";
inline constexpr std::string_view kDial = "Effects/Dial";
inline constexpr std::string_view kGlowBurst = "Effects/GlowBurst";
inline constexpr std::string_view kDomeBounceBurst = "Effects/BounceBurstA";
inline constexpr std::string_view kDomeListBounceBurst = "Effects/BounceBurstB";
inline constexpr std::string_view kDashTarget = "Effects/DashTarget";
// Carries EffectLoop, so the particle-loop sweep can calm it, and a lifetime as well, so it goes
// after three seconds even if no sweep runs.
inline constexpr std::string_view kGrowth = "Effects/Growth";
inline constexpr std::string_view kTurningGround = "Effects/TurningGround";
inline constexpr std::string_view kGrowthFinish = "Effects/GrowthFinish";
inline constexpr std::string_view kEmergenceHole = "Effects/EmergenceHole";
inline constexpr std::string_view kEmergenceBurst = "Effects/EmergenceBurst";
// This beam and kFallingBeam have no lifetime, unlike the landings and auras around them; they
// stay until their effect removes them.
inline constexpr std::string_view kDropBeam = "Effects/DropBeam";
inline constexpr std::string_view kSoftLanding = "Effects/SoftLanding";
inline constexpr std::string_view kDescentAura = "Effects/DescentAura";
inline constexpr std::string_view kSquashPulse = "Effects/SquashPulse";
inline constexpr std::string_view kDimmingBackdrop = "Effects/DimmingBackdrop";
inline constexpr std::string_view kFallingBeam = "Effects/FallingBeam";
inline constexpr std::string_view kFallingAura = "Effects/FallingAura";
inline constexpr std::string_view kAfterglow = "Effects/Afterglow";
// The two summon popups stay until removed, while the two auras that go with them remove
// themselves.
inline constexpr std::string_view kToggleDomeSummonPopup = "Effects/SummonPopupA";
inline constexpr std::string_view kDomeSummonPopup = "Effects/SummonPopupB";
inline constexpr std::string_view kToggleDomeSummonAura = "Effects/SummonAuraA";
inline constexpr std::string_view kDomeSummonAura = "Effects/SummonAuraB";
inline constexpr std::string_view kGathering = "Effects/Gathering";
inline constexpr std::string_view kRevealFlash = "Effects/RevealFlash";
inline constexpr std::string_view kOverheadBeam = "Effects/OverheadBeam";
inline constexpr std::string_view kConvergenceFlash = "Effects/ConvergenceFlash";
inline constexpr std::string_view kFacingBurst = "Effects/FacingBurst";
inline constexpr std::string_view kArrivalBurst = "Effects/ArrivalBurst";
// Panels, badges and labels.
inline constexpr std::string_view kMessagePopup = "UI/MessagePopup";
// The player number, 1 or 2, goes between prefix and suffix; the registration builds the path this
// way, and a loader has to build it alike.
inline constexpr std::string_view kNumberBadgePrefix = "UI/NumberBadge";
inline constexpr std::string_view kNumberBadgeSuffix = "";
inline constexpr std::string_view kCardPowerLabel = "UI/CardPowerLabel";
inline constexpr std::string_view kActionLabel = "UI/ActionLabel";
// Removes itself after three seconds, whereas the labels it accompanies have no such timer.
inline constexpr std::string_view kLabelCompanion = "Effects/LabelCompanion";
inline constexpr std::string_view kModelLabel = "UI/ModelLabel";
inline constexpr std::string_view kUiPop = "UI/Pop";
// Markers and sweeps.
inline constexpr std::string_view kCardMarker = "Effects/CardMarker";
inline constexpr std::string_view kDroppedToken = "Effects/DroppedToken";
inline constexpr std::string_view kRisingToken = "Effects/RisingToken";
inline constexpr std::string_view kIndicatorLanding = "Effects/IndicatorLanding";
inline constexpr std::string_view kPlayer0DirectionIndicator = "Effects/DirectionIndicatorP0";
inline constexpr std::string_view kTaggedMoveTargetIndicator = game::config::kTaggedCellIndicatorPrefab;
inline constexpr std::string_view kTaggedPlacementIndicator = "Effects/TaggedCellIndicatorB";
// Indexed by player 0 or 1, in the cool and the warm colour; the badges and burst markers count
// their players from 1.
inline constexpr std::array<std::string_view, 2> kMoveTargetIndicators = {"Effects/CellIndicatorA0", "Effects/CellIndicatorA1"};
inline constexpr std::array<std::string_view, 2> kPlacementIndicators = {"Effects/CellIndicatorB0", "Effects/CellIndicatorB1"};
inline constexpr std::string_view kCandidateBurst = "Effects/CandidateBurst";
inline constexpr std::string_view kActionBurst = "Effects/ActionBurst";
// Registered as a slab on purpose: at 1 by 1 it is square and wide enough that FormMesh would
// otherwise draw it as a ring.
inline constexpr std::string_view kPlainBoard = "Effects/PlainBoard";
// Hops, leaps, flights.
inline constexpr std::string_view kMoveEffect = "Effects/MoveEffect";
inline constexpr std::string_view kHopTakeOff = "Effects/HopTakeOff";
inline constexpr std::string_view kBurstMarkerPrefix = "Effects/BurstMarker";
inline constexpr std::string_view kBurstMarkerSuffix = "";
inline constexpr std::array<std::string_view, 2> kChainHopVariants = {"Effects/QuickHopA1", "Effects/QuickHopA2"};
// No hop plays this pair (it is registered with the others).
inline constexpr std::array<std::string_view, 2> kSpareQuickHopVariants = {"Effects/QuickHopB1", "Effects/QuickHopB2"};
inline constexpr std::string_view kFlipTakeOff = "Effects/FlipTakeOff";
inline constexpr std::string_view kFlipLanding = "Effects/FlipLanding";
// Registered in one loop with kFlightMarks and the two quick-hop pairs, which compiles only while
// all four arrays have the same size. Passing names their entries one by one, so a new entry also
// has to be added there to get a lifetime.
inline constexpr std::array<std::string_view, 2> kFlightEffects = {"Effects/FlightEffectA", "Effects/FlightEffectB"};
inline constexpr std::array<std::string_view, 2> kFlightMarks = {"Effects/FlightMarkA", "Effects/FlightMarkB"};
inline constexpr std::string_view kArcTakeOff = "Effects/ArcTakeOff";
inline constexpr std::string_view kJumpTakeOff = "Effects/JumpTakeOff";
inline constexpr std::string_view kJumpImpact = "Effects/JumpImpact";
inline constexpr std::string_view kSpinDeparture = "Effects/SpinDeparture";
inline constexpr std::string_view kSpinArrival = "Effects/SpinArrival";
inline constexpr std::string_view kSlide = "Effects/Slide";
inline constexpr std::string_view kPathHopBurst = "Effects/PathHopBurst";
inline constexpr std::string_view kPathHopSparkle = "Effects/PathHopSparkle";
// Card-power worker effects and piece interactions.
inline constexpr std::string_view kTravelParticles = "Effects/TravelParticles";
inline constexpr std::string_view kLobLaunch = "Effects/LobLaunch";
inline constexpr std::string_view kLobImpact = "Effects/LobImpact";
inline constexpr std::string_view kPushHit = "Effects/PushHit";
inline constexpr std::string_view kShatterBurst = "Effects/ShatterBurst";
inline constexpr std::string_view kChargeUp = "Effects/ChargeUp";
// Left out of the timed effects because ArcMoveAndDestroy is put on it; a flight is not cut short
// by the three-second timer.
inline constexpr std::string_view kStrikeProjectile = "Effects/StrikeProjectile";
inline constexpr std::string_view kLeanEffect = "Effects/LeanEffect";
inline constexpr std::string_view kLeanTarget = "Effects/LeanTarget";
inline constexpr std::string_view kSwapSpin = "Effects/SwapSpin";
inline constexpr std::string_view kSwapMarker = "Effects/SwapMarker";
// Entries 0 and 2 share a clean-up tag and go in the same sweep, while 1 and 3 each have a fading
// tag of their own. Entry 3 also carries HoldNearPairMark, by which a type sweep finds it.
inline constexpr std::array<std::string_view, 4> kPairEffects = {"Effects/PairEffectA", "Effects/PairEffectB",
                                                                 "Effects/PairEffectC", "Effects/PairEffectD"};
// The four candidate cells look alike but each wears a different tag, so sweeping one kind leaves
// the other three on the board.
inline constexpr std::string_view kPerimeterGuardCell = "Effects/CandidateCellA";
inline constexpr std::string_view kForcedApproachCell = "Effects/CandidateCellB";
inline constexpr std::string_view kLinkedTokenCell = "Effects/CandidateCellC";
inline constexpr std::string_view kHighestWorkerCell = "Effects/CandidateCellD";
inline constexpr std::string_view kActionCell = "Effects/ActionCell";
inline constexpr std::string_view kDeniedMoveCell = "Effects/WorkerCellA";
// Has no sparks, unlike the other cell marks, so nothing hides its ring when loops are calmed; it
// stays visible until the object is removed. Its MaterialSwap is added at registration.
inline constexpr std::string_view kSwapCell = "Effects/SwapCell";
inline constexpr std::string_view kNeighbourActionCell = "Effects/WorkerCellC";
// Shares its tag with kNeighbourActionCell, so one sweep clears both.
inline constexpr std::string_view kRemovalTargetCell = "Effects/WorkerCellD";
inline constexpr std::string_view kLargePointEffect = "Effects/LargePoint";
inline constexpr std::string_view kSunkenPointEffect = "Effects/SunkenPoint";
inline constexpr std::string_view kSelectionMarker = "Effects/SelectionMarker";
inline constexpr std::string_view kPointBurst = "Effects/PointBurst";
// Has neither tag nor lifetime: the code that puts it up must also keep hold of it and take it
// down.
inline constexpr std::string_view kOverheadMarker = game::config::kOverheadMarkerPrefab;
inline constexpr std::array<std::string_view, 3> kModelEffects = {"Effects/ModelEffectA", "Effects/ModelEffectB",
                                                                  "Effects/ModelEffectC"};
// This one and kModelEffectE2 have both a clean-up tag and a lifetime, so whichever comes first,
// the sweep or three seconds, removes them.
inline constexpr std::string_view kModelEffectE1 = "Effects/ModelEffectE1";
inline constexpr std::string_view kModelEffectE2 = "Effects/ModelEffectE2";
inline constexpr std::string_view kFollower = "Effects/Follower";
// Of zero size and without particles, so it draws nothing and serves as a bare place in the scene.
inline constexpr std::string_view kFollowAnchor = "Effects/FollowAnchor";
inline constexpr std::string_view kShake = "Effects/Shake";
// The order counts: the registration gives entries 0 and 1 an arrow yaw of 90 and entries 2 and 3
// one of 180, to suit the offsets by which the effects turn them. Both sums agree, 202.5 + 90 =
// 292.5 and 112.5 + 180 = 292.5, which is also the direction indicators' -67.5 plus a full turn.
// Swapping entries across the middle would leave arrows pointing 90 degrees off their step.
inline constexpr std::array<std::string_view, 4> kDirectionArrows = {"Effects/ArrowA", "Effects/ArrowB",
                                                                     "Effects/ArrowC", "Effects/ArrowD"};
}  // namespace prefabs

}  // namespace game::effects
