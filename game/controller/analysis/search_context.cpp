// The search context answered from the live controller.
#include "game/controller/analysis/search_context.h"

#include "game/controller/game_manager.h"

namespace game {

bool ControllerSearchContext::CheckMoveRules(const Players& players, const Heights& heights, int p, int w, int x,
                                             int y, int dx, int dy, bool nested, bool ignoreClimbLimit,
                                             bool excludeTarget, bool allowSpecialEntry) const {
  return gm_.CheckMoveRules(players, heights, p, w, x, y, dx, dy, nested, ignoreClimbLimit, excludeTarget,
                            allowSpecialEntry);
}

bool ControllerSearchContext::IsCellFree(const Players& players, int x, int y) const {
  return gm_.IsCellFree(players, x, y);
}

bool ControllerSearchContext::IsLinkedCell(int x, int y) const { return gm_.IsLinkedCell(x, y); }

Vector2 ControllerSearchContext::LinkedPartnerOf(int x, int y) const { return gm_.LinkedPartnerOf(x, y); }

int ControllerSearchContext::HolderOf(cards::CardId card) const { return ai_cards::HolderOf(gm_, card); }

}  // namespace game
