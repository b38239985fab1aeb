#pragma once
// Configuration texts of the board pieces, the cell input and the HUD: the
// worker state texts, the card-granted interaction kinds, stored-setting
// keys, object, tag, child and layer names, sound event paths and the pieces
// of the move-text notation that the pieces look for inside the rules
// engine's move texts.
#include <array>
#include <string_view>

#include "app/pref_names.h"

#include "platform/core/math.h"
#include "rules/actions/move_text_literals.h"
#include "game/names/network_config.h"
#include "game/names/shared_texts.h"

namespace game {

// What a tap next to a worker does for it. The first three share their text
// with the controller's worker tags (ready = may move, active = moves again,
// done = idle), and the two-part move with the controller's interaction tag,
// so the controller and the pieces read one text for one state.
namespace WorkerState {
inline constexpr std::string_view Move = config::kReadyTag;
inline constexpr std::string_view MoveAgain = config::kActiveTag;
inline constexpr std::string_view Build = "WorkerBuild";
inline constexpr std::string_view RemoveAt = "WorkerRemoveAt";
inline constexpr std::string_view Card8Step = "WorkerCard8Step";
inline constexpr std::string_view ActOnNeighbour = "WorkerActOnNeighbour";
inline constexpr std::string_view DirectionStep = "WorkerDirectionStep";
inline constexpr std::string_view ChooseSpecial = "WorkerChooseSpecial";
inline constexpr std::string_view StepDone = "WorkerStepDone";
inline constexpr std::string_view OptionalStep = "WorkerOptionalStep";
inline constexpr std::string_view DoubleMove = config::kInteractionTag;
inline constexpr std::string_view Card26Cell = "WorkerCard26Cell";
inline constexpr std::string_view MoveOther = "WorkerMoveOther";
inline constexpr std::string_view ActionSTarget = "WorkerActionSTarget";
inline constexpr std::string_view CardCell = "WorkerCardCell";
inline constexpr std::string_view PickOwn = "WorkerPickOwn";
inline constexpr std::string_view PickOther = "WorkerPickOther";
inline constexpr std::string_view Card54Cell = "WorkerCard54Cell";
inline constexpr std::string_view RangedCell = "WorkerRangedCell";
inline constexpr std::string_view AltStep = "WorkerAltStep";
// Not listed: the piece does not act, was swapped out, may not be chosen.
inline constexpr std::string_view Idle = config::kDoneTag;
inline constexpr std::string_view Displaced = "WorkerDisplaced";
inline constexpr std::string_view Locked = "WorkerLocked";
// Two further states the selection and the interactions test for.
inline constexpr std::string_view Anchored = "WorkerAnchored";
inline constexpr std::string_view Reserved = "WorkerReserved";

// The twenty listed states, in the order HasListedName compares them.
inline constexpr std::array<std::string_view, 20> kListed = {
    Move,       MoveAgain,  Build,         RemoveAt, Card8Step, ActOnNeighbour, DirectionStep,
    ChooseSpecial, StepDone, OptionalStep, DoubleMove, Card26Cell, MoveOther, ActionSTarget,
    CardCell,   PickOwn,    PickOther,     Card54Cell, RangedCell, AltStep,
};
}  // namespace WorkerState

// Texts a piece passes to its interactions in place of its own state.
namespace InteractionKind {
inline constexpr std::string_view CardStep = "InteractCardStep";
inline constexpr std::string_view OtherWorker = "InteractOtherWorker";
inline constexpr std::string_view OwnWorker = "InteractOwnWorker";
inline constexpr std::string_view TargetWorker = "InteractTargetWorker";
}  // namespace InteractionKind

namespace board_config {

// Direction index of the indicator sets and the cell markers' marks, by the
// signs of (dx, dy): (0,+) (0,-) (-,0) (+,0) (-,-) (+,-) (-,+) (+,+).
constexpr int DirectionIndex(int dx, int dy) {
  const int sx = (dx > 0) - (dx < 0);
  const int sy = (dy > 0) - (dy < 0);
  if (sx == 0) return sy >= 0 ? 0 : 1;
  if (sy == 0) return sx < 0 ? 2 : 3;
  if (sy < 0) return sx < 0 ? 4 : 5;
  return sx < 0 ? 6 : 7;
}
// The unit step of each direction index.
inline constexpr std::array<std::array<int, 2>, 8> kDirectionSteps = {
    {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
// Where a direction card's arrow floats over the board's near-left corner,
// clear of the pieces, in the board's frame.
inline constexpr platform::Vector3 kDirectionMarkerPlace{-7.86f, 3.26f, -7.47f};
// Hiding order of the eight objects of a set.
inline constexpr std::array<int, 8> kHideOrder = {0, 1, 2, 3, 6, 7, 4, 5};

// Stored settings.
// The guided switch (pair "True"/"False"), written by the menu's centre
// choice: on, the set-up screen guides the first choice and the match is the
// tutorial. The "on"/"off" that earlier versions stored read the same.
inline constexpr std::string_view kScriptModeKey = "SetupGuided";
inline constexpr std::string_view kScriptModeOnText = app::prefs::kTrue;
inline constexpr std::string_view kScriptModeOffText = app::prefs::kFalse;
constexpr bool ScriptModeOn(std::string_view stored) { return app::prefs::IsOn(stored, kScriptModeOnText); }
// Off only for an off text: nothing stored is neither on nor off.
constexpr bool ScriptModeOff(std::string_view stored) { return app::prefs::IsOff(stored, kScriptModeOffText); }
// The analysis flag, one of the game-mode flags the roads into a match write.
inline constexpr std::string_view kAnalysisFlagKey = app::prefs::kAnalysisModeFlagKey;
inline constexpr std::string_view kOnlineRoleKey = config::kNetworkRoleKey;
inline constexpr std::string_view kRoleHostText = config::kHostRole;
inline constexpr std::string_view kRoleClientText = config::kClientRole;
inline constexpr std::string_view kPlayModeKey = "match.playMode";
inline constexpr std::string_view kLocalPairModeText = "pair";
inline constexpr std::string_view kTimePerMoveKey = app::prefs::kTimePerMoveKey;

// Hints the tap shows.
inline constexpr std::string_view kCard19Hint = "HintBonusClear";
inline constexpr std::string_view kCard27Hint = "HintCyclone";
// A scene object that carries this tag holds card #40's target.
inline constexpr std::string_view kCard40TargetTag = "LodestoneTarget";

// Sound events.
inline constexpr std::string_view kPieceRuleSound = "event:/Board/PieceRule";
inline constexpr std::string_view kPieceCard5Sound = "event:/Board/PieceOtter";
inline constexpr std::string_view kPieceCard12Sound = "event:/Board/PieceHeron";
inline constexpr std::string_view kCard16WarningSound = "event:/Board/UpdraftWarning";
// A tap on a guarded cell (the area rings' step plays it too), a tap on a
// marked cell.
inline constexpr std::string_view kGuardedCellSound = "event:/Board/MarkerA";
inline constexpr std::string_view kMarkedCellSound = "event:/Board/MarkerB";
inline constexpr std::string_view kCard35Sound = "event:/Board/Fog";
inline constexpr std::string_view kHudClickSound = "event:/UI/Click";

// Move-text tokens, the rules engine's own.
inline constexpr std::string_view kMoveCode = rules::texts::kStepSeparator;
inline constexpr std::string_view kAltMoveCode = rules::texts::kStepSeparator;
inline constexpr std::string_view kLinkCode = rules::texts::kMarkSeparator;
inline constexpr std::string_view kCellActionPrefix = rules::texts::kMarkSeparator;
inline constexpr std::string_view kBlockBuildToken = rules::texts::kBlockPrefix;
inline constexpr std::string_view kDomeBuildToken = rules::texts::kDomePrefix;
inline constexpr std::string_view kSpendCounterMoveText = rules::texts::kSpendCounterText;
inline constexpr std::string_view kCard26CellPrefix = rules::texts::kRaisePrefix;
inline constexpr std::string_view kCard54ActionPrefix = "lev:";
inline constexpr std::string_view kCard15MarkerPrefix = "GullJump";

// Scene names.
inline constexpr std::string_view kBoardObjectName = "Board";
inline constexpr std::string_view kHudObjectName = "PlayerHud";
inline constexpr std::string_view kShieldLayerName = "UiShield";
inline constexpr int kShieldLayer = 9;
// The cell markers: glow children, the slider holder and its three sliders.
inline constexpr std::string_view kMarkerGlowChildA = "GlowA";
inline constexpr std::string_view kMarkerGlowChildB = "GlowB";
inline constexpr std::string_view kMarkerGlowChildC = "GlowC";
inline constexpr std::string_view kMarkerSliderHolder = "Sliders";
inline constexpr std::string_view kMarkerChoiceSlider = "SliderA";
inline constexpr std::string_view kMarkerRemovalSlider = "SliderB";
inline constexpr std::string_view kMarkerFarStepSlider = "SliderC";

// The cell input's notice texts, in the game's two languages.
inline constexpr std::string_view kFirstLanguage = "English";
inline constexpr std::string_view kSecondLanguage = "German";
struct NoticeTexts {
  std::string_view prefix, edgePair, perimeter;
};
inline constexpr NoticeTexts kNoticeTextsFirst = {"Player ", ": the second worker goes on the opposite edge.",
                                                  ": place your workers on the edge."};
inline constexpr NoticeTexts kNoticeTextsSecond = {
    "Spieler ", ": der zweite Arbeiter kommt an den gegenüberliegenden Rand.",
    ": setze deine Arbeiter an den Rand."};

// The HUD's animator states, the turn-marker child and the log prefixes.
inline constexpr std::string_view kPanelActiveState = "PanelActive";
inline constexpr std::string_view kPanelInactiveState = "PanelInactive";
inline constexpr std::string_view kPanelShownState = "PanelShown";
inline constexpr std::string_view kPanelUndoFromShownState = "PanelUndoA";
inline constexpr std::string_view kPanelUndoFromOtherState = "PanelUndoB";
inline constexpr std::string_view kPanelSecondState = "PanelSecond";
inline constexpr std::string_view kBubbleShownState = "BubbleShown";
inline constexpr std::string_view kBubbleShowState = "BubbleShow";
inline constexpr std::string_view kBubbleHideState = "BubbleHide";
inline constexpr std::string_view kBubbleResetState = "BubbleReset";
inline constexpr std::string_view kBubbleParentState = "BubbleParent";
inline constexpr std::string_view kTurnMarkerChild = "TurnMarker";
inline constexpr std::string_view kHudStatusMarker = "[handover]";
inline constexpr std::string_view kUndoLogPrefix = "HUD undo, turn change pending: ";
inline constexpr std::string_view kOnlineUndoLogPrefix = "HUD online undo, turn change pending: ";
// The face of a player's panel in the HUD (its layout is the HUD's own).
inline constexpr platform::Color kHudPanelColour = {0.16f, 0.2f, 0.3f, 0.85f};

// Cameras.
inline constexpr std::string_view kOrbitPivotName = "CameraPivot";
inline constexpr std::string_view kOrbitExcludedPanelName = "CameraExcludedPanel";
inline constexpr std::string_view kTapPickerOtherText = "Tap outside the board";
inline constexpr std::string_view kTapPickerBoardText = "Tap on the board";

}  // namespace board_config
}  // namespace game
