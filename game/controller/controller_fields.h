#pragma once
// Write access to the match controller's private field groups, for the
// controller's own code that is not a member of GameManager (the free
// functions of game/controller/ that take the controller) and for tests that
// set up state. Views read the groups through GameManager's const accessors;
// production code outside game/controller/ does not include this header
// (the GameFolderOrder test fails on such an include).
#include "game/controller/game_manager.h"

namespace game {

struct ControllerFields {
  static SceneSettings& Scene(GameManager& gm) { return gm.scene; }
  static MarkerLists& Markers(GameManager& gm) { return gm.markers; }
  static PresentationState& Presentation(GameManager& gm) { return gm.presentation; }
  static BoardGeometryState& Geometry(GameManager& gm) { return gm.geometry; }
  static DisplayTexts& Texts(GameManager& gm) { return gm.texts; }
  static MatchLinks& Links(GameManager& gm) { return gm.links; }
  static SupportRefs& Support(GameManager& gm) { return gm.support; }
  static BoardState& Board(GameManager& gm) { return gm.board; }
  static TurnState& Turn(GameManager& gm) { return gm.turn; }
  static TurnSwitches& Switches(GameManager& gm) { return gm.switches; }
  static SeatState& Seats(GameManager& gm) { return gm.seats; }
  static CardRuleState& CardRules(GameManager& gm) { return gm.cardRules; }
  static BusyFlags& Busy(GameManager& gm) { return gm.busy; }
  static TimersMessages& Timers(GameManager& gm) { return gm.timers; }
  static SecondKindCardState& SecondKind(GameManager& gm) { return gm.secondKind; }
  static ExtraCardFlags& ExtraFlags(GameManager& gm) { return gm.extraFlags; }
  static CardDefinitionSet& CardDefinitions(GameManager& gm) { return gm.cardDefinitions; }
};

}  // namespace game
