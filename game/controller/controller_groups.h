#pragma once
// The block that holds the match controller's private field groups and its
// turn backup. Only the controller's constructor and its accessors (state.cpp)
// include it: the rest reads a group through GameManager's accessors and the
// group's own header in state/, so a change to one group rebuilds its
// readers, not every file that includes game_manager.h.
#include "game/controller/game_manager.h"
#include "game/controller/state/board_geometry_state.h"
#include "game/controller/state/display_texts.h"
#include "game/controller/state/marker_lists.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/presentation_state.h"
#include "game/controller/state/scene_settings.h"
#include "game/controller/state/support_refs.h"
#include "game/controller/state/turn_backup.h"

namespace game {

struct GameManager::Groups {
  SceneSettings scene;
  MarkerLists markers;
  PresentationState presentation;
  BoardGeometryState geometry;
  DisplayTexts texts;
  MatchLinks links;
  SupportRefs support;
  TurnBackup turnBackup;
};

}  // namespace game
