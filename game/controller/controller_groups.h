#pragma once
// The block that holds the match controller's private field groups and its
// turn backup. Only the controller's constructor and its accessors (state.cpp)
// include it: the rest reads a group through GameManager's accessors and the
// group's own header in state/, so a change to one group rebuilds its
// readers, not every file that includes game_manager.h.
#include "game/controller/game_manager.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/display_texts.h"
#include "game/model/extra_card_flags.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/support_refs.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_backup.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"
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
