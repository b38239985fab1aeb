#pragma once
// The progression map scene: the scrolled map of nodes in eight sections,
// the map screen, its overlays and music, the card list, and the prefabs of
// the map (path dots, the two detail screens, notices and effects).
#include <string_view>

namespace game::scenes {

// Names of map objects tests read.
inline constexpr std::string_view kMapContentName = "MapContent";
inline constexpr std::string_view kBackButtonName = "BackButton";
inline constexpr std::string_view kCardListObjectName = "MapCards";

// The nodes of the map, from the start node up.
inline constexpr std::string_view kNodeMeadow = "NodeMeadow";
inline constexpr std::string_view kNodeGrove = "NodeGrove";
inline constexpr std::string_view kNodeLagoon = "NodeLagoon";
inline constexpr std::string_view kNodeSummit = "NodeSummit";
inline constexpr std::string_view kNodeHarbour = "NodeHarbour";

// Registers the map's prefabs, textures and materials and the scene itself
// (registering again replaces the builders).
void RegisterMapScene();
// Creates the map scene's objects in the active scene.
void BuildMapScene();

}  // namespace game::scenes
