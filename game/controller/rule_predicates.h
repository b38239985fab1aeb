#pragma once
// Rule predicates on an explicit board and the card rule effects
// (rule_predicates.cpp, card_rule_effects.cpp): static functions on the
// controller, as the nested struct has the controller's access. Included
// only by the sources and tests that define or call them.
#include "game/controller/game_manager.h"

namespace game {

struct GameManager::RulePredicates {
  static bool CheckCardMoveRules(GameManager& gm, const Players& P, const Heights& H, int p, int w, int x, int y, int dx,
                                 int dy, bool nested, bool ignoreClimbLimit, bool excludeTarget,
                                 bool allowSpecialEntry);
  static bool CanMoveNextToCardHolder(GameManager& gm, const Players& P, const Heights& H, std::string_view card, int p,
                                      int w, int x, int y);
  static bool HasOneLevelClimb(GameManager& gm, const Players& P, const Heights& H, int p, int w, int x, int y);
  static bool CheckCardBuildRules(const GameManager& gm, const Players& P, const Heights& H, int p, int unused, int x, int y,
                                  int dx, int dy);
  static bool CheckCardSpecialRule(const GameManager& gm, const Players& P, const Heights& H, int p, int x, int y, int dx,
                                   int dy);
  static bool CheckCardAdjacencyRule(const GameManager& gm, const Players& P, std::string_view card, int x, int y);
  static bool CheckCardDiagonalRule(const GameManager& gm, const Players& P, std::string_view card, int x, int y);
  static bool AreOtherPlayersOut(const GameManager& gm, int p);
  // The seat after `p` (round the table) whose player is still in play: a
  // player taken out (resigned, or left without a step) is passed over. The
  // plain next seat when nobody else is in play.
  static int NextPlayerInPlay(const GameManager& gm, int p);
  static bool IsMarkerPoint(const GameManager& gm, int x, int y);
  static bool HasFreeNeighbourCell(const GameManager& gm, int x, int y);
  static bool AnyNeighbourHasLegalMove(GameManager& gm, const Players& P, const Heights& H, int x, int y);
  static Vector2 ChoosePlacementNextTo(GameManager& gm, const Players& P, const Heights& H, int x, int y);
  static void ApplyCardRuleEffects(GameManager& gm);
};

}  // namespace game
