#pragma once
// The analysis panel of the computer opponent: its widget names and the card
// list of its two dropdowns. The scene builder that makes the panel under a
// canvas and binds its widgets to these handlers is
// panels/analysis_panel_scene.h.
//
// The handlers themselves are operations of AIController
// (analysis_panel.cpp, board_editor.cpp); they reach every widget by name
// at the moment of use.
#include <string>
#include <string_view>
#include <vector>

#include "game/ai/analysis_search/search_state_config.h"
#include "platform/core/object.h"

namespace game {

namespace ai_config {

// Direct children of the panel root (kAnalysisPanelName).
inline constexpr std::string_view kFirstCardDropdown = "FirstCardDropdown";
inline constexpr std::string_view kSecondCardDropdown = "SecondCardDropdown";
inline constexpr std::string_view kPickDirectionSliderName = "PickDirectionSlider";
inline constexpr std::string_view kWorkerCountSliderName = "WorkerCountSlider";
inline constexpr std::string_view kBuildCountSliderName = "BuildCountSlider";
inline constexpr std::string_view kExtraTurnToggle = "ExtraTurnToggle";
inline constexpr std::string_view kClimbTwoToggle = "ClimbTwoToggle";
inline constexpr std::string_view kRemoveHighNeighbourToggle = "RemoveHighNeighbourToggle";
inline constexpr std::string_view kCellFieldPrefix = "CellField";
inline constexpr std::string_view kFieldTextName = "Text";
inline constexpr std::string_view kCurrentPlayerField = "CurrentPlayerField";
inline constexpr std::string_view kScoreField = "ScoreField";
inline constexpr std::string_view kTurnLabel = "TurnLabel";
inline constexpr std::string_view kTurnLabelText = "Turns: ";
inline constexpr std::string_view kNumberField = "NumberField";
inline constexpr std::string_view kResultLabel = "ResultLabel";
inline constexpr std::string_view kWinMarker = "WinMarker";
inline constexpr std::string_view kExecuteButton = "ExecuteButton";
inline constexpr std::string_view kResetButton = "ResetButton";
inline constexpr std::string_view kEvaluateButton = "EvaluateButton";
inline constexpr std::string_view kClimbReplayButton = "ClimbReplayButton";
inline constexpr std::string_view kPerimeterReplayButton = "PerimeterReplayButton";
// A slider's or dropdown's label: the first text among its children.
inline constexpr std::string_view kWidgetLabelName = "Label";

// The direction markers on the board. Marker B's tag is the second direction
// slider's name.
inline constexpr std::string_view kMarkerBoardName = "AnalysisMarkerBoard";
inline constexpr std::string_view kDirectionArrowName = "DirectionArrow";
inline constexpr std::string_view kPickArrowName = "PickDirectionArrow";
inline constexpr std::string_view kPickArrowTag = kPickDirectionSliderName;

// Where a shown card widget goes, by the dropdown that asked for it.
inline constexpr float kFirstWidgetX = 44.0f, kFirstWidgetY = 150.0f;
inline constexpr float kSecondWidgetX = 44.0f, kSecondWidgetY = 90.0f;

// Replay log labels.
inline constexpr std::string_view kReplayAnswerLabel = "walk found: ";
inline constexpr std::string_view kReplayCentreLabel = "centre height: ";
inline constexpr std::string_view kReplayStepLabel = "step ";
inline constexpr std::string_view kReplayStepSeparator = ", ";

// Refusals of the board editor.
inline constexpr std::string_view kBadCellText = "Cell {0} holds \"{1}\", which is neither a height 0-7 nor a worker.";
inline constexpr std::string_view kBadPlayerText = "The player to move must be 0 or 1, not \"{0}\".";

}  // namespace ai_config

// The 58 entries of the card dropdowns: the no-card entry, then 57 cards.
const std::vector<std::string>& AnalysisCardList();

// The cell field name of cell number n (1..25) and the cell it stands for.
std::string CellFieldName(int n);
inline int CellNumberX(int n) { return (n - 1) % 5 - 2; }
inline int CellNumberY(int n) { return 2 - (n - 1) / 5; }

}  // namespace game
