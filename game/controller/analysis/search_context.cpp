// The search context answered from the live controller.
#include "game/controller/analysis/search_context.h"

#include "game/controller/game_manager.h"
#include "game/controller/rule_predicates.h"
#include "game/controller/state/board_state.h"

namespace game {

// Answers the search's rule questions by forwarding them to the controller behind `gm_`, so a
// trial is judged by the same rules as the match. Two sources mix here: checks that take `players`
// or `heights` get the caller's board in hand, while corner steps, match heights, linked cells and
// card holders are asked of the controller alone. The forwarding keeps no results, so an answer
// can change as soon as a trial changes the controller's card values.
bool ControllerSearchContext::CheckMoveRules(const Players& players, const Heights& heights, int p, int w, int x,
                                             int y, int dx, int dy, bool nested, bool ignoreClimbLimit,
                                             bool excludeTarget, bool allowSpecialEntry) const {
  return gm_.CheckMoveRules(players, heights, p, w, x, y, dx, dy, nested, ignoreClimbLimit, excludeTarget,
                            allowSpecialEntry);
}

bool ControllerSearchContext::CheckBuildRules(const Players& players, const Heights& heights, int p, int w, int x,
                                              int y, int dx, int dy) const {
  return gm_.CheckBuildRules(players, heights, p, w, x, y, dx, dy);
}

bool ControllerSearchContext::CanMoveInDirection(const Players& players, const Heights& heights, int x, int y, int dx,
                                                 int dy, bool limitClimb, bool singleStep) const {
  return gm_.CanMoveInDirection(players, heights, x, y, dx, dy, limitClimb, singleStep);
}

bool ControllerSearchContext::HasLegalMoveAt(const Players& players, const Heights& heights, int x, int y) const {
  return gm_.HasLegalMoveAt(players, heights, x, y);
}

bool ControllerSearchContext::HasOneCellActionAt(const Players& players, const Heights& heights, int x, int y) const {
  return gm_.HasOneCellActionAt(players, heights, x, y);
}

bool ControllerSearchContext::HasStepOntoCorner() const { return gm_.HasStepOntoCorner(); }

// Takes no heights, so a build made only on the board in hand does not show in this answer.
int ControllerSearchContext::MatchHeightAt(int x, int y) const { return gm_.Board().HeightAt(x, y); }

bool ControllerSearchContext::CheckCardAdjacencyRule(const Players& players, std::string_view card, int x,
                                                     int y) const {
  return GameManager::RulePredicates::CheckCardAdjacencyRule(gm_, players, card, x, y);
}

// A static of the interface itself, defined here so that search_context.h needs no controller
// header; callers need no context object.
int SearchContext::PlayerIndexAt(const Players& players, int x, int y) {
  return GameManager::GetPlayerIndexAt(players, x, y);
}

int SearchContext::WorkerIndexAt(const Players& players, int x, int y) {
  return GameManager::GetWorkerIndexAt(players, x, y);
}

bool ControllerSearchContext::IsCellFree(const Players& players, int x, int y) const {
  return gm_.IsCellFree(players, x, y);
}

bool ControllerSearchContext::IsLinkedCell(int x, int y) const { return gm_.IsLinkedCell(x, y); }

Vector2 ControllerSearchContext::LinkedPartnerOf(int x, int y) const { return gm_.LinkedPartnerOf(x, y); }

// The qualifier is needed: a bare `HolderOf` would find this one-argument member first. -1 means
// no holder, which `SomebodyHolds` relies on.
int ControllerSearchContext::HolderOf(cards::CardId card) const { return ai_cards::HolderOf(gm_, card); }

}  // namespace game
