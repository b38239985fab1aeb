// The card panel highlights: after every turn advance the card rules decide
// which player's card panel shows its details, and three small wrappers fade
// the other player's panel in or out for the rule checks and the undo.
#include <cstdlib>

#include "game/controller/routines/routine_steps.h"
#include "game/model/worker.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "game/records/card_names.h"
#include "game/records/card_table.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

// The panel of the player the current player is not (the other of a pair).
int OtherPlayer(int player) { return player == 0 ? 1 : 0; }

// The card of the panel-lighting rule that no other rule of the controller
// names: the catalogue's entry 62, which lights the waiting holder's panel.
constexpr cards::CardId kWaitingHolderCard{62};

bool FirstCardIs(const GameManager& gm, int player, cards::CardId card) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return false;
  return cards::Is(gm.Board().players[static_cast<std::size_t>(player)].cardName, card);
}

}  // namespace

platform::IEnumerator GameManager::RoutineSteps::CardRuleMarkersRoutine(GameManager& gm) {
  bool on0 = false;
  bool on1 = false;
  auto held = [&gm](cards::CardId card) { return gm.GetPlayerIndexWithCard(card.name()) != kNone; };
  const int current = gm.turn.currentPlayer;
  // 1. The climb blocker: the player whose block is in force.
  if (held(cards::ClimbBlockerCard)) {
    if (gm.cardRules.climbBlocked[0]) {
      on0 = true;
    } else if (gm.cardRules.climbBlocked[1]) {
      on1 = true;
    }
  }
  // 2. The forced approach: the picked player's opponent panel.
  if (held(cards::ForcedApproachCard) && gm.cardRules.pickedPlayer != kNone) {
    (gm.cardRules.pickedPlayer == 1 ? on0 : on1) = true;
  }
  // 3. The direction mark while its rule is on.
  if (held(cards::DirectionMarkCard) && gm.cardRules.directionSwitch) {
    if (FirstCardIs(gm, 0, cards::DirectionMarkCard)) on0 = true;
    if (FirstCardIs(gm, 1, cards::DirectionMarkCard)) on1 = true;
  }
  // 4. The waiting holder's panel.
  if (held(kWaitingHolderCard)) {
    if (FirstCardIs(gm, 0, kWaitingHolderCard) && current != 0) on0 = true;
    if (FirstCardIs(gm, 1, kWaitingHolderCard) && current != 1) on1 = true;
  }
  // 5. A hand-over in force.
  if ((held(cards::PassStepCard) || held(cards::HandOverCard)) && gm.cardRules.handOverActive) {
    (gm.seats.handOverTarget != 0 ? on0 : on1) = true;
  }
  // 6-8. The current player's card whose rule check holds lights the other panel.
  const bool hasCurrent = current != kNone;
  auto currentRule = [&](cards::CardId card, bool (GameManager::*check)(int) const) {
    if (!held(card) || !hasCurrent || !FirstCardIs(gm, current, card)) return;
    if ((&gm->*check)(current)) (current != 0 ? on0 : on1) = true;
  };
  currentRule(cards::NoDescentCard, &GameManager::AnyWorkerCanStepDown);
  currentRule(cards::ForcedClimbCard, &GameManager::AnyWorkerCanClimbOne);
  currentRule(cards::HighestWorkerCard, &GameManager::WorkersStandAtDifferentHeights);
  // 9. The hold-near card: a pair effect between each of the current
  // player's workers under its rule and every neighbouring opponent worker.
  if (held(cards::HoldNearCard) && hasCurrent && FirstCardIs(gm, current, cards::HoldNearCard)) {
    gm.StartCoroutine(MatchEffects::FadeOutHoldNearPairEffects(true));
    const int other = current == 0 ? 1 : 0;
    bool any = false;
    const PlayerState& mover = gm.board.players[static_cast<std::size_t>(current)];
    for (const platform::Ref<Worker>& w : mover.workers) {
      if (w == nullptr || !gm.HoldNearRuleApplies(gm.board.players, current, w->cellX, w->cellY)) continue;
      any = true;
      if (static_cast<std::size_t>(other) >= gm.board.players.size()) continue;
      for (const platform::Ref<Worker>& o : gm.board.players[static_cast<std::size_t>(other)].workers) {
        if (o == nullptr) continue;
        if (std::abs(o->cellX - w->cellX) <= 1 && std::abs(o->cellY - w->cellY) <= 1 &&
            !gm.IsGuardedCell(w->cellX, w->cellY)) {
          gm.StartCoroutine(MatchEffects::AttachHoldNearPairEffect(o->gameObject(), w->gameObject()));
        }
      }
    }
    if (any) {
      (current != 0 ? on0 : on1) = true;
    } else {
      gm.StartCoroutine(MatchEffects::FadeOutHoldNearPairEffects(false));
    }
  }
  // 10. Both panels, every time.
  gm.StartCoroutine(on0 ? MatchEffects::FadeInPlayerCardPanel(0) : MatchEffects::FadeOutPlayerCardPanel(0));
  gm.StartCoroutine(on1 ? MatchEffects::FadeInPlayerCardPanel(1) : MatchEffects::FadeOutPlayerCardPanel(1));
  co_yield 0;
}

platform::IEnumerator GameManager::RoutineSteps::SetOtherCardPanelRoutine(GameManager& gm, int player, bool show) {
  gm.switches.cardPanelOpen = show;
  const int other = OtherPlayer(player);
  gm.StartCoroutine(show ? MatchEffects::FadeInPlayerCardPanel(other) : MatchEffects::FadeOutPlayerCardPanel(other));
  co_yield 0;
}

platform::IEnumerator GameManager::RoutineSteps::FadeOtherCardPanelRoutine(GameManager& gm, int player, bool show) {
  const int other = OtherPlayer(player);
  gm.StartCoroutine(show ? MatchEffects::FadeInPlayerCardPanel(other) : MatchEffects::FadeOutPlayerCardPanel(other));
  co_yield 0;
}

}  // namespace game
