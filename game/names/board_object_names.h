#pragma once
// Configuration texts of the board's scene objects: the pieces and cells
// containers, the names of building pieces, worker pieces and cell objects,
// the three marker families' tags and names, and the board-cell layer.
#include <array>
#include <string>
#include <string_view>

#include "game/names/shared_texts.h"

namespace game::config {

inline constexpr std::string_view kPiecesContainerName = "BoardPieces";
inline constexpr std::string_view kCellsContainerName = "BoardCells";

// Building pieces: level name, x, separator, y, suffix.
inline constexpr std::array<std::string_view, 4> kLevelNames = {"Level1", "Level2", "Level3", "Dome"};
inline constexpr std::string_view kCellSeparator = "_";
inline constexpr std::string_view kCellSuffix = "";

// Worker pieces: prefix, player index, separator, worker index (also the tag).
inline constexpr std::string_view kWorkerPrefix = "Worker";

// Cell objects: prefix, grid x, separator, grid y, suffix; and their layer.
inline constexpr std::string_view kCellObjectPrefix = "Cell";
inline constexpr std::string_view kBoardCellLayerName = "BoardCell";
inline constexpr int kBoardCellLayer = 8;

// The three marker families.
inline constexpr std::string_view kDroppedMarkerTag = "DroppedMarker";
inline constexpr std::string_view kNamedMarkerTag = "NamedMarker";
inline constexpr std::string_view kNamedMarkerPrefix = "NamedMarker";
inline constexpr std::string_view kRaisedMarkerTag = "RaisedMarker";
inline constexpr std::string_view kRaisedMarkerPrefix = "RaisedMarker";

// The board effects' objects the match's steps look for: the tag of the cell
// indicators, the tag of the step direction indicator, and the prefabs of
// the overhead marker and of the tagged cell indicator.
inline constexpr std::string_view kCellIndicatorTag = "CellIndicator";
inline constexpr std::string_view kDirectionIndicatorTag = "Effects/DirectionIndicator";
inline constexpr std::string_view kOverheadMarkerPrefab = "Effects/OverheadMarker";
inline constexpr std::string_view kTaggedCellIndicatorPrefab = "Effects/TaggedCellIndicatorA";

// Tag of a worker that has been tapped.
inline constexpr std::string_view kSelectedTag = "Selected";

// Undo log texts.
inline constexpr std::string_view kUndoStartText = "undo: start";
inline constexpr std::string_view kUndoEndText = "undo: end";

inline std::string PieceName(int level, int x, int y) {
  return std::string(kLevelNames[static_cast<std::size_t>(level - 1)]) + std::to_string(x) +
         std::string(kCellSeparator) + std::to_string(y) + std::string(kCellSuffix);
}
inline std::string WorkerName(int player, int worker) {
  return std::string(kWorkerPrefix) + std::to_string(player) + std::string(kCellSeparator) + std::to_string(worker);
}
inline std::string CellObjectName(int gridX, int gridY) {
  return std::string(kCellObjectPrefix) + std::to_string(gridX) + std::string(kCellSeparator) +
         std::to_string(gridY) + std::string(kCellSuffix);
}

}  // namespace game::config
