#pragma once
// Names and texts of the search state: the analysis panel's controls it
// switches in execute mode, and the marks of its board picture.
#include <array>
#include <string_view>

namespace game::ai_config {

inline constexpr std::string_view kAnalysisPanelName = "AnalysisPanel";
// Power toggles (children of the panel).
inline constexpr std::string_view kRaiseThenMoveToggle = "RaiseThenMoveToggle";
inline constexpr std::string_view kEdgeBuildToggle = "EdgeBuildToggle";
inline constexpr std::string_view kCornerOpponentsToggle = "CornerOpponentsToggle";
inline constexpr std::string_view kChainToTopToggle = "ChainToTopToggle";
inline constexpr std::string_view kMarkOpponentToggle = "MarkOpponentToggle";
inline constexpr std::string_view kLowerNeighboursToggle = "LowerNeighboursToggle";
inline constexpr std::string_view kBlockAllThreatsToggle = "BlockAllThreatsToggle";
inline constexpr std::string_view kBlockTwoThreatsToggle = "BlockTwoThreatsToggle";
// The marked-build counter slider (a scene object) and its label, and the
// direction slider and arrow.
inline constexpr std::string_view kCounterSliderName = "MarkedBuildCounterSlider";
inline constexpr std::string_view kCounterFullText = "many";
inline constexpr std::string_view kDirectionSliderName = "BlockedDirectionSlider";
inline constexpr std::string_view kDirectionArrowTag = "DirectionArrow";

// The board picture: a worker of player 0 / player 1 on level 0..3, and the
// row end.
inline constexpr std::array<std::string_view, 4> kFirstPlayerMarks = {"a", "b", "c", "d"};
inline constexpr std::array<std::string_view, 4> kSecondPlayerMarks = {"w", "x", "y", "z"};
inline constexpr std::string_view kRowEnd = "\n";

}  // namespace game::ai_config
