// The search context answered from the live controller, and the trial hooks.
#include "game/controller/analysis/controller_search_context.h"

#include "game/controller/analysis/ai_internal.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/controller/rule_predicates.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/scene_settings.h"
#include "game/controller/state/turn_state.h"

namespace game {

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

int ControllerSearchContext::MatchHeightAt(int x, int y) const { return gm_.Board().HeightAt(x, y); }

bool ControllerSearchContext::CheckCardAdjacencyRule(const Players& players, std::string_view card, int x,
                                                     int y) const {
  return GameManager::RulePredicates::CheckCardAdjacencyRule(gm_, players, card, x, y);
}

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

int ControllerSearchContext::HolderOf(cards::CardId card) const { return ai_cards::HolderOf(gm_, card); }

int ControllerSearchContext::RootPlayer() const { return gm_.Turn().currentPlayer; }

int ControllerSearchContext::PlayerCount() const { return gm_.Scene().playerCount; }

int ControllerSearchContext::CompleteTowers() const { return gm_.CardRules().completeTowers; }

std::array<Vector2, 4> ControllerSearchContext::TrackedPoints() const {
  const CardRuleState& r = gm_.CardRules();
  return {r.trackedPoint1, r.trackedPoint2, r.trackedPoint3, r.trackedPoint4};
}

bool ControllerSearchContext::CellFlag(int x, int y) const {
  return gm_.Board().cellFlags[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)];
}

int ControllerSearchContext::MatchWorkerSlots(int player) const {
  const std::vector<PlayerState>& players = gm_.Board().players;
  if (player < 0 || static_cast<std::size_t>(player) >= players.size()) return kNone;
  return static_cast<int>(players[static_cast<std::size_t>(player)].workers.size());
}

bool ControllerSearchContext::CheckNeighbourRule(const Players& players, const Heights& heights, int p, int x, int y,
                                                 int dx, int dy) const {
  return gm_.CheckNeighbourRule(players, heights, p, x, y, dx, dy);
}

bool ControllerSearchContext::HasShortActionShapedOn(const Players& players, const Heights& heights, int x, int y,
                                                     int dx, int dy) const {
  return gm_.HasShortActionShapedOn(players, heights, x, y, dx, dy);
}

bool ControllerSearchContext::HasShortActionTextOn(const Players& players, const Heights& heights, int x, int y,
                                                   int dx, int dy) const {
  return gm_.HasShortActionTextOn(players, heights, x, y, dx, dy);
}

bool ControllerSearchContext::HasMoveOnto(int x, int y) const { return gm_.HasMoveOnto(x, y); }

bool ControllerSearchContext::MarkUsed(int player) const { return ai_internal::MarkUsed(gm_, player); }

int ControllerSearchContext::BuildAllowance(int player) const { return ai_internal::BuildAllowance(gm_, player); }

CellPair ControllerSearchContext::PickedWorker() const {
  return {gm_.CardRules().pickedPlayer, gm_.CardRules().pickedWorker};
}

void ControllerSearchContext::SetPickedWorker(CellPair picked) {
  ControllerFields::CardRules(gm_).pickedPlayer = picked.x;
  ControllerFields::CardRules(gm_).pickedWorker = picked.y;
}

bool SearchContext::AnyWorkerWithinOne(const Players& players, int p, int x, int y, bool own) {
  return GameManager::AnyWorkerWithinOne(players, p, x, y, own);
}

bool SearchContext::IsNextToOpponentWorker(const Players& players, int p) {
  return GameManager::IsNextToOpponentWorker(players, p);
}

bool SearchContext::AreWorkersChained(const Players& players, int p) { return GameManager::AreWorkersChained(players, p); }

void AddControllerTrials(AiExpansionHooks& hooks, GameManager& gm) {
  GameManager* controller = &gm;
  hooks.applyMove = [controller](AiSearchState& state, int worker, const AiMoveCandidate& move) {
    state.ApplyMove(worker, move, true, false, *controller);
  };
  hooks.applyBuild = [controller](AiSearchState& state, int worker, const TurnRecord& build) {
    state.ApplyBuild(worker, build, true, false, *controller);
  };
  hooks.restoreSavedValues = [controller](const AiSearchState& state) { state.RestoreSavedValues(*controller); };
}

void RestoreTrialState(const AiStateSnapshot& snapshot, AiSearchState& live, bool restoreGameValues, GameManager& gm) {
  AiNodeExpander::RestoreBoard(snapshot, live);
  if (restoreGameValues) live.RestoreSavedValues(gm);
}

}  // namespace game
