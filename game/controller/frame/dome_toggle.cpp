/*
 * Decides when a person may build a dome below the top level and clears the choice once it is
 * played. Offer shows the hint when LowDomeOffered finds such a dome among the rules engine's
 * legal texts; a build tap is then judged by DomeByToggle, and Built records the cell and resets
 * the toggle. Legality comes from the engine's list, and the seat, height and toggle checks only
 * narrow it.
 */
#include "game/controller/frame/dome_toggle.h"

#include <string>

#include "game/controller/presentation_config.h"
#include "game/controller/routines/build_step_internal.h"
#include "game/names/shared_texts.h"
#include "platform/ui/ui.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::dome_toggle {

namespace {

// Board cells run from -2 to 2 while the notation call counts from 0, so (-2, 0) is passed on as
// (0, 2).
std::string CellName(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

// The index is checked before it reaches players; online, only this device's own seat counts.
bool PersonToMove(const GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size()) return false;
  if (gm.Board().players[static_cast<std::size_t>(cp)].isComputer) return false;
  return !gm.Seats().isOnline || cp == gm.Seats().localPlayer;
}

// A dome text of the rules engine on (x, y), with or without its builder.
bool DomeListedAt(GameManager& gm, int x, int y) {
  if (gm.Links().match == nullptr) return false;
  const std::string dome = std::string(rules::texts::kDomePrefix) + CellName(x, y);
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    // Beyond the bare dome text, a longer one counts only with at least three more characters
    // after the cell.
    if (legal.Text == dome || (legal.Text.starts_with(dome) && legal.Text.size() > dome.size() + 2)) return true;
  }
  return false;
}

}  // namespace

platform::Ref<platform::Toggle> SceneToggle() {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  const platform::Ref<platform::Transform> container =
      root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
  const platform::Ref<platform::Transform> hint = container != nullptr ? container->Find(config::kToggleHint) : nullptr;
  // The true argument also finds a toggle whose hint is inactive.
  return hint != nullptr ? hint->GetComponentInChildren<platform::Toggle>(true) : nullptr;
}

bool LowDomeOffered(GameManager& gm) {
  if (!PersonToMove(gm) || gm.Links().match == nullptr) return false;
  // The engine numbers players from 1 and the board from 0, so seat 0 needs CurrentPlayer 1;
  // otherwise the list is for another turn.
  if (gm.Links().match->GetSnapshot().CurrentPlayer != gm.Turn().currentPlayer + 1) return false;
  const std::string_view prefix = rules::texts::kDomePrefix;
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    const std::string& t = legal.Text;
    if (!t.starts_with(prefix) || t.size() < prefix.size() + 2) continue;
    const Vector2 c = GameManager::NotationToCell(std::string_view(t).substr(prefix.size(), 2));
    const int x = static_cast<int>(c.x) - 2;
    const int y = static_cast<int>(c.y) - 2;
    // The board test comes before the height is read; levels 0 to 2 count, 3 does not.
    if (IsOnBoard(x, y) && gm.Board().HeightAt(x, y) < 3) return true;
  }
  return false;
}

void Offer(GameManager& gm) {
  if (LowDomeOffered(gm)) gm.ShowHint(config::kToggleHint, true);
}

bool DomeByToggle(GameManager& gm, int x, int y, int h) {
  if (h > 2 || !PersonToMove(gm) || !build_step::DomeToggleOn(gm)) return false;
  return DomeListedAt(gm, x, y);
}

bool DomeListed(GameManager& gm, int x, int y) { return DomeListedAt(gm, x, y); }

void Built(GameManager& gm, int x, int y) {
  // The build step builds the rules engine's dome on this cell.
  gm.stepChain.playedDomeX = x;
  gm.stepChain.playedDomeY = y;
  gm.stepChain.domeToggleOn = false;
  // Switched off without raising the toggle's change event.
  if (const platform::Ref<platform::Toggle> toggle = SceneToggle()) toggle->SetIsOnWithoutNotify(false);
  gm.ShowHint(config::kToggleHint, false);
}

}  // namespace game::dome_toggle
