#pragma once
// The block that holds the match controller's private field groups and its
// turn backup. Only the controller's constructor and its accessors (state.cpp)
// include it: the rest reads a group through GameManager's accessors and the
// group's own header in state/, so a change to one group rebuilds its
// readers, not every file that includes game_manager.h.
#include "game/controller/game_manager.h"
#include "game/controller/state/board_geometry_state.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/busy_flags.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/display_texts.h"
#include "game/controller/state/extra_card_flags.h"
#include "game/controller/state/marker_lists.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/presentation_state.h"
#include "game/controller/state/scene_settings.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/second_kind_card_state.h"
#include "game/controller/state/support_refs.h"
#include "game/controller/state/timers_messages.h"
#include "game/controller/state/turn_backup.h"
#include "game/controller/state/turn_state.h"
#include "game/controller/state/turn_switches.h"
#include "game/records/card_catalog.h"

namespace game {

struct GameManager::Groups {
  SceneSettings scene;
  MarkerLists markers;
  PresentationState presentation;
  BoardGeometryState geometry;
  DisplayTexts texts;
  MatchLinks links;
  SupportRefs support;
  BoardState board;
  TurnState turn;
  TurnSwitches switches;
  SeatState seats;
  CardRuleState cardRules;
  BusyFlags busy;
  TurnBackup turnBackup;
  TimersMessages timers;
  SecondKindCardState secondKind;
  ExtraCardFlags extraFlags;
  CardDefinitionSet cardDefinitions;
};

}  // namespace game
