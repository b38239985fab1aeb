// Hints, board objects and card indicators: showing a hint only on the
// device of the player who acts, hiding every hint, creating the 7 by 7 cell
// objects afresh, and the two players' one-time card indicators.
#include <string>
#include <string_view>

#include "game/controller/actions/action_steps.h"
#include "game/controller/undo_and_slots.h"
#include "platform/core/object.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/panel_views.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

// The hint object `name` under the hint panel (or its container).
platform::Ref<platform::GameObject> FindHint(std::string_view name, bool inContainer) {
  const platform::Ref<platform::GameObject> panel = platform::GameObject::Find(config::kHintPanelObjectName);
  if (panel == nullptr) return nullptr;
  platform::Ref<platform::Transform> parent = panel->transform();
  if (inContainer) parent = parent->Find(config::kHintContainerName);
  if (parent == nullptr) return nullptr;
  const platform::Ref<platform::Transform> hint = parent->Find(name);
  return hint == nullptr ? nullptr : hint->gameObject();
}

// The computer test: with a random seat, no hint while the player the rules
// state has to move is a computer player.
bool ComputerTestShows(const GameManager& gm) {
  if (!gm.Seats().randomSeat) return false;
  if (gm.Links().match == nullptr) return true;
  const int index = gm.Links().match->GetSnapshot().CurrentPlayer - 1;
  if (index < 0 || static_cast<std::size_t>(index) >= gm.Board().players.size()) return true;
  return !gm.Board().players[static_cast<std::size_t>(index)].isComputer;
}

bool MayShowHere(const GameManager& gm) {
  if (gm.Seats().isGameOver) return false;
  if (!gm.Seats().isOnline) return gm.Seats().randomSeat ? ComputerTestShows(gm) : true;
  const std::vector<int>& acting = gm.CardRules().extraWorkerPlayers;
  if (gm.CardRules().actingOverride) {
    if (!acting.empty() && acting.front() == gm.Seats().localPlayerCopy) return true;
    return ComputerTestShows(gm);
  }
  if (gm.Turn().currentPlayer == gm.Seats().localPlayer) return true;
  return ComputerTestShows(gm);
}

}  // namespace

std::function<void(std::string_view, bool)>& GameManager::HintObserver() {
  static std::function<void(std::string_view, bool)> observer;
  return observer;
}

void GameManager::ShowHint(std::string_view name, bool show, bool inContainer) {
  if (HintObserver()) HintObserver()(name, show);
  // Hiding is never gated; showing is, so that a hint appears only where the
  // player who acts sits.
  if (!show || MayShowHere(*this)) {
    if (const platform::Ref<platform::GameObject> hint = FindHint(name, inContainer)) hint->SetActive(show);
  }
  LayoutHintPanel();
}

void GameManager::ActionSteps::HideAllHints(GameManager& gm) {
  for (std::string_view name : config::kHintPanelOrder) gm.ShowHint(name, false, true);
  // The action buttons the scene keeps in the column go with them.
  for (std::string_view name : config::roles::kColumnActionHints) gm.ShowHint(name, false, true);
}

void GameManager::RebuildBoardObjects() {
  // The previous cell objects go first, so repeated rebuilds (every peer's
  // rebuild call, the per-frame update) leave one set behind.
  UndoAndSlots::RefreshCellMarkers(*this);
  board.cellMarkers = {};
  for (int i = 0; i < kMarkerGridSize; ++i) {
    for (int j = 0; j < kMarkerGridSize; ++j) CreateCellObject(i, j);
  }
}

void GameManager::ActionSteps::UpdateCardIndicators(GameManager& gm) {
  // Each card with a one-time step and the flag that marks it spent.
  using Spent = bool (*)(const CardRuleState&, std::size_t);
  struct Flagged {
    cards::CardId card;
    Spent spent;
  };
#define TOWERS_SPENT(field) [](const CardRuleState& r, std::size_t p) { return p < r.field.size() && r.field[p]; }
  static constexpr Flagged kFlagged[] = {
      {cards::DoubleClimbCard, TOWERS_SPENT(doubleClimbUsed)},
      {cards::BonusClearCard, TOWERS_SPENT(panelBuildFirstSpent)},
      {cards::TargetHintCard, TOWERS_SPENT(cardFlags62)},
      {cards::FlaggedStepCard, TOWERS_SPENT(flaggedStepUsed)},
      {cards::SpendHintCard, TOWERS_SPENT(specialStepSpent)},
      {cards::AdjacentPlacementCard, TOWERS_SPENT(cardFlags45)},
      {cards::OneCellActionCard, TOWERS_SPENT(cardFlags40)},
      {cards::SwapCard, TOWERS_SPENT(cardFlags48)},
      {cards::TurnValueCard, TOWERS_SPENT(specialSeriesStarted)},
      {cards::HigherTargetCard, TOWERS_SPENT(cardFlags25)},
  };
#undef TOWERS_SPENT
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(config::kPanelIndicatorObjectName);
  const platform::Ref<CardIndicatorView> indicator =
      object == nullptr ? nullptr : object->GetComponent<CardIndicatorView>();
  for (int p = 0; p < kPairPlayers; ++p) {
    const std::string card = static_cast<std::size_t>(p) < gm.board.players.size()
                                 ? gm.board.players[static_cast<std::size_t>(p)].cardName
                                 : std::string();
    bool shown = false;
    bool active = false;
    // A card whose step is still to come is shown active; a spent one is
    // shown greyed; any other card shows nothing.
    for (const Flagged& f : kFlagged) {
      if (cards::Is(card, f.card) && !f.spent(gm.cardRules, static_cast<std::size_t>(p))) {
        shown = active = true;
        break;
      }
    }
    if (!shown) {
      for (const Flagged& f : kFlagged) {
        if (cards::Is(card, f.card) && f.spent(gm.cardRules, static_cast<std::size_t>(p))) {
          shown = true;
          break;
        }
      }
    }
    if (indicator != nullptr) indicator->SetIndicator(p, active, shown);
  }
}

}  // namespace game
