// The person's choice of the worker that follows the follow card's move.
#include "game/controller/frame/follower_choice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/controller/board_ports.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/presentation_config.h"
#include "platform/ui/ui.h"
#include "game/controller/frame/step_chain_internal.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game::follower_choice {

namespace {

using step_chain::N;

// The display text the hint shows: the one that asks for a worker.
constexpr std::size_t kChooseWorkerText = 4;

// Shifts the notation's cell by 2 on both axes, so that the result compares directly with a
// worker's cellX and cellY and with tapped cells.
CellPair CellOfName(std::string_view name) {
  const Vector2 c = GameManager::NotationToCell(name);
  return {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2};
}

// "b3->a4&d2=>b3": the move, the follower's cell, back to the move's start.
bool IsFollowText(const std::string& t) {
  // Only the length and the two separators are checked, not the cells or the tail. The sample has
  // 6 + 1 + 6 = 13 characters, with the "&" at index 6.
  const std::string_view follow = rules::texts::kFollowUpSeparator;
  return t.size() == 6 + follow.size() + 6 && t.compare(2, 2, rules::texts::kStepSeparator) == 0 &&
         t.compare(6, follow.size(), follow) == 0;
}

// Needs a text of the follow form: the two characters right after the separator are the follower's
// cell, "d2" at index 7 of the sample.
CellPair FollowerOf(const std::string& t) {
  return CellOfName(std::string_view(t).substr(6 + std::string_view(rules::texts::kFollowUpSeparator).size(), 2));
}

// The open choice still belongs to this turn: the same player and selected
// worker, the mover on its cell and nothing played since it opened.
bool StillFits(GameManager& gm) {
  const FollowerChoice& c = gm.resolution.followerChoice;
  const Worker* w = step_chain::WorkerOf(gm, c.player, c.worker);
  // The history size catches a step played or taken back meanwhile, even where player, selection
  // and cell are the same again.
  return c.player == gm.Turn().currentPlayer && c.worker == gm.Turn().selectedWorker && w != nullptr &&
         w->cellX == c.from.x && w->cellY == c.from.y && gm.Links().match != nullptr &&
         gm.Links().match->HistorySize() == c.plies;
}

// A cell that is no offered follower returns false and leaves the choice open; both callers then
// drop it.
bool Pick(GameManager& gm, int x, int y) {
  FollowerChoice& c = gm.resolution.followerChoice;
  const CellPair tapped{x, y};
  if (std::find(c.followers.begin(), c.followers.end(), tapped) == c.followers.end()) return false;
  // Only the open flag is cleared: player, from and to must outlast the pick, because Picked
  // matches the replayed step against them.
  c.open = false;
  c.chosen = tapped;
  board_ports::Call(board_ports::ports.hideFollowerMarks);
  ShowChoiceHint(gm, false);
  // The move's target, tapped again: the step chain plays the move now.
  ControllerFields::Turn(gm).tappedCellX = c.to.x;
  ControllerFields::Turn(gm).tappedCellY = c.to.y;
  if (gm.CardRules().matchBegun) ControllerFields::Turn(gm).cellTapped = true;
  return true;
}

}  // namespace

std::vector<std::string> FollowTexts(GameManager& gm, const std::string& step) {
  std::vector<std::string> out;
  if (step.size() != 6) return out;
  const std::string lead = step + rules::texts::kFollowUpSeparator;
  const std::string back = std::string(rules::texts::kContinuationSeparator) + step.substr(0, 2);
  for (const std::string& m : card_actions::LegalMoveTexts(gm)) {
    // For "b3->a4" the text must start "b3->a4&" and end "=>b3". The exact length leaves room for
    // just the follower's two characters between them.
    if (m.size() != lead.size() + 6 || !m.starts_with(lead) || !m.ends_with(back)) continue;
    const CellPair f = FollowerOf(m);
    // The follower must be the current player's own worker.
    if (GameManager::GetPlayerIndexAt(gm.Board().players, f.x, f.y) != gm.Turn().currentPlayer) continue;
    out.push_back(m);
  }
  return out;
}

std::string Picked(const GameManager& gm, const std::vector<std::string>& texts, const std::string& step) {
  const FollowerChoice& c = gm.resolution.followerChoice;
  // While the choice is open, or while chosen still has its default value, there is no pick to
  // report.
  if (c.open || c.chosen == CellPair{} || step.size() != 6 || c.player != gm.Turn().currentPlayer) return {};
  if (!(CellOfName(std::string_view(step).substr(0, 2)) == c.from) ||
      !(CellOfName(std::string_view(step).substr(4, 2)) == c.to)) {
    return {};
  }
  for (const std::string& t : texts) {
    if (FollowerOf(t) == c.chosen) return t;
  }
  return {};
}

// True means the move is held back for a choice. A followed move comes through twice: the first
// call opens the choice, and after Pick taps the target again the second finds the pick and lets
// the move go.
bool Awaits(GameManager& gm, int player, int worker, const std::string& text) {
  if (!IsFollowText(text)) {
    Drop(gm);
    return false;
  }
  const std::string step = text.substr(0, 6);
  const std::vector<std::string> texts = FollowTexts(gm, step);
  // With a single possible follower there is nothing to ask. Drop also erases the pick, so Picked
  // returns nothing after this.
  if (texts.size() < 2 || !Picked(gm, texts, step).empty()) {
    // Played now: a pick is used once.
    Drop(gm);
    return false;
  }
  FollowerChoice& c = gm.resolution.followerChoice;
  // Starts from a blank choice, so followers and a chosen cell from an earlier one cannot mix with
  // the new list.
  c = FollowerChoice{};
  c.open = true;
  c.player = player;
  c.worker = worker;
  c.from = CellOfName(std::string_view(step).substr(0, 2));
  c.to = CellOfName(std::string_view(step).substr(4, 2));
  for (const std::string& t : texts) c.followers.push_back(FollowerOf(t));
  // StillFits compares this count later: any change in the history makes the choice stale.
  c.plies = gm.Links().match != nullptr ? gm.Links().match->HistorySize() : 0;
  board_ports::Call(board_ports::ports.showFollowerMarks, gm);
  ShowChoiceHint(gm, true);
  return true;
}

bool PickAt(GameManager& gm, int x, int y) {
  if (!gm.resolution.followerChoice.open) return false;
  // A stale choice is never picked from. A tap on any other cell cancels the choice, and false
  // tells the caller that the tap was not used up.
  if (StillFits(gm) && Pick(gm, x, y)) return true;
  Drop(gm);
  return false;
}

void TakeTappedCell(GameManager& gm) {
  if (!gm.resolution.followerChoice.open) return;
  // Checked before the tap is read, so a stale choice closes even when no cell was tapped.
  if (!StillFits(gm)) {
    Drop(gm);
    return;
  }
  const int x = gm.Turn().tappedCellX;
  const int y = gm.Turn().tappedCellY;
  // No tap yet: the choice stays open and waits.
  if (x == kNoCell || y == kNoCell) return;
  if (!Pick(gm, x, y)) Drop(gm);
}

void Drop(GameManager& gm) {
  FollowerChoice& c = gm.resolution.followerChoice;
  // Read before the reset wipes it. After a pick the flag is already false and Pick has hidden the
  // marks and the hint, so only the stored data is cleared here.
  const bool shown = c.open;
  c = FollowerChoice{};
  if (!shown) return;
  board_ports::Call(board_ports::ports.hideFollowerMarks);
  ShowChoiceHint(gm, false);
}

void ShowChoiceHint(GameManager& gm, bool show) {
  // The label is filled in before the hint is shown. If the root, container, hint or label is not
  // found, the text is left alone and ShowHint is still called.
  if (show) {
    const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
    const platform::Ref<platform::Transform> container =
        root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
    const platform::Ref<platform::Transform> hint =
        container != nullptr ? container->Find(config::roles::kFollowerChoiceHint) : nullptr;
    if (hint != nullptr) {
      if (const platform::Ref<platform::Text> label = hint->GetComponentInChildren<platform::Text>(true))
        label->set_text(gm.Texts().textTable[kChooseWorkerText]);
    }
  }
  gm.ShowHint(config::roles::kFollowerChoiceHint, show);
}

}  // namespace game::follower_choice
