#pragma once
// Names and texts of the move-search analyser: scene objects, the analysis
// panel's controls and labels, its modes and search kinds, and log texts.
#include <array>
#include <string_view>

namespace game::analyzer {

// Scene objects.
inline constexpr std::string_view kProgressBarObjectName = "AnalysisProgress";
inline constexpr std::string_view kPanelObjectName = "AnalysisPanel";
// The panel's controls (children of the panel) and the label child of each slider.
inline constexpr std::string_view kDepthControlName = "DepthControl";
inline constexpr std::string_view kOrderingToggleName = "OrderingToggle";
inline constexpr std::string_view kTimeSliderName = "TimeSlider";
inline constexpr std::string_view kPliesSliderName = "OrderingPliesSlider";
inline constexpr std::string_view kCutoffToggleName = "CutoffTableToggle";
inline constexpr std::string_view kHashingToggleName = "HashingToggle";
inline constexpr std::string_view kSliderLabelName = "Label";
inline constexpr std::string_view kDepthLabelPrefix = "Depth: ";
inline constexpr std::string_view kTimeLabelPrefix = "Time limit: ";
inline constexpr std::string_view kPliesLabelPrefix = "Ordered plies: ";
inline constexpr std::string_view kNoTimeLimitText = "No time limit";
// The switches' captions: the move ordering, the cutoff table.
inline constexpr std::string_view kOrderingCaption = "Ordering";
inline constexpr std::string_view kCutoffCaption = "Cutoffs";
// The stored mode text; when it equals the fixed text the panel offers a
// typed depth only.
inline constexpr std::string_view kModeKey = "AnalysisPanelMode";
inline constexpr std::string_view kTypedDepthMode = "TypedDepth";

// What `Analyze` does.
inline constexpr std::string_view kOwnSearchMode = "OwnSearch";
inline constexpr std::string_view kOwnSearchStepMode = "OwnSearchStep";
// The computer-move bridge's modes in which the match agent chooses the steps.
inline constexpr std::array<std::string_view, 5> kAgentModes = {
    "AgentPlain", "AgentQuick", "AgentDeep", "AgentTimed", "AgentRanked"};

// The search kinds (the analyser's `searchKind`).
inline constexpr std::string_view kMinimaxKind = "Minimax";
inline constexpr std::string_view kNegamaxKind = "Negamax";
inline constexpr std::string_view kPrincipalVariationKind = "PrincipalVariation";
inline constexpr std::string_view kDescendingWindowsKind = "DescendingWindows";
inline constexpr std::string_view kIterativeMtdfKind = "IterativeMtdf";
inline constexpr std::string_view kIterativeDeepeningKind = "IterativeDeepening";

// Kinds of agent step that `ParseAgentStep` reads.
inline constexpr std::string_view kMoveStepKind = "move";
inline constexpr std::string_view kBuildStepKind = "build";

// Log texts.
inline constexpr std::string_view kAgentLogLead = "Analyser (";
inline constexpr std::string_view kAgentLogPlayed = ") played ";
inline constexpr std::string_view kAgentLogStatusArrow = " -> ";
inline constexpr std::string_view kAgentLogTail = "";
inline constexpr std::string_view kUnparsedStepPrefix = "Analyser: cannot read the agent's step ";
inline constexpr std::string_view kUnknownStepKind = "Analyser: a step of an unknown kind";
inline constexpr std::string_view kTimeOutMessage = "Analyser: the search ran out of time";
inline constexpr std::string_view kTableHitsMtdf = "MTD(f) table hits: ";
inline constexpr std::string_view kCutoffHitsMtdf = "MTD(f) cutoff hits: ";
inline constexpr std::string_view kTableHitsDeepening = "Deepening table hits: ";
inline constexpr std::string_view kCutoffHitsDeepening = "Deepening cutoff hits: ";
inline constexpr std::string_view kIterationText = "Depth ";
inline constexpr std::string_view kElapsedText = " searched in ";
inline constexpr std::string_view kLimitText = " s of ";
inline constexpr std::string_view kStepText = " s, ";
inline constexpr std::string_view kStepFound = "best step found";
inline constexpr std::string_view kNoStepFound = "no best step";
inline constexpr std::string_view kDescentBound = "Analyser: the descending search did not settle";

// The most null-window searches the descending driver runs.
inline constexpr int kDescentRepetitions = 4096;

}  // namespace game::analyzer
