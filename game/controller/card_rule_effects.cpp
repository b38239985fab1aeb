// Card rule effects: the pair effects of the hold-near card after an action,
// the three board tests of the card-rule markers, and the moves that the
// opponent's power takes away from the current player.
#include <cstdlib>
#include <memory>
#include <string>

#include "game/controller/rule_predicates.h"
#include "match/game_match.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/turn_phase.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

// Opponent powers whose effect on the current player lives in the state's
// flag words or phase rather than in the power itself, and the bits that
// lifting them clears: the direction token's bits of the shared word (0x40
// is the token back in the centre, no direction), and the shared word's
// climb-blocked bits.
constexpr int kDirectionTokenBits = 0x78;
constexpr int kDirectionTokenCentred = 0x40;
constexpr int kClimbBlockBits = 3;
// The current player's own flag bits that stay when the opponent's power is
// lifted (counter and own-power bits).
constexpr int kOwnFlagBits = 0x301F;

}  // namespace

void GameManager::RulePredicates::ApplyCardRuleEffects(GameManager& gm) {
  if (gm.GetPlayerIndexWithCard(cards::HoldNearCard) == kNone || gm.turn.currentPlayer == kNone) return;
  const int current = gm.turn.currentPlayer;
  const int other = current == 0 ? 1 : 0;
  if (static_cast<std::size_t>(current) >= gm.board.players.size() ||
      static_cast<std::size_t>(other) >= gm.board.players.size()) {
    return;
  }
  if (!cards::Is(gm.board.players[static_cast<std::size_t>(other)].secondCardName, cards::HoldNearCard)) return;
  gm.StartCoroutine(MatchEffects::FadeOutHoldNearPairEffects(true));
  bool anyPassed = false;
  for (const platform::Ref<Worker>& c : gm.board.players[static_cast<std::size_t>(current)].workers) {
    if (c == nullptr || !gm.HoldNearRuleApplies(gm.board.players, current, c->cellX, c->cellY)) continue;
    anyPassed = true;
    for (const platform::Ref<Worker>& o : gm.board.players[static_cast<std::size_t>(other)].workers) {
      if (o == nullptr) continue;
      if (std::abs(o->cellX - c->cellX) <= 1 && std::abs(o->cellY - c->cellY) <= 1 &&
          !gm.IsGuardedCell(c->cellX, c->cellY)) {
        gm.StartCoroutine(MatchEffects::AttachHoldNearPairEffect(o->gameObject(), c->gameObject()));
      }
    }
  }
  if (!anyPassed) gm.StartCoroutine(MatchEffects::FadeOutHoldNearPairEffects(false));
}

bool GameManager::WorkersStandAtDifferentHeights(int player) const {
  const PlayerState* p = PlayerAt(player);
  if (p == nullptr) return false;
  const Worker* previous = nullptr;
  for (const platform::Ref<Worker>& w : p->workers) {
    if (w == nullptr) continue;
    if (previous != nullptr && board.HeightAt(w->cellX, w->cellY) != board.HeightAt(previous->cellX, previous->cellY)) {
      return true;
    }
    previous = w.get();
  }
  return false;
}

namespace {

// Some worker of the player has a free neighbour whose height passes `fits`.
template <typename Fits>
bool AnyFreeNeighbour(const GameManager& gm, const PlayerState* p, Fits fits) {
  if (p == nullptr) return false;
  for (const platform::Ref<Worker>& w : p->workers) {
    if (w == nullptr) continue;
    const int own = gm.Board().HeightAt(w->cellX, w->cellY);
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const int nx = w->cellX + dx;
        const int ny = w->cellY + dy;
        if ((dx == 0 && dy == 0) || !IsOnBoard(nx, ny)) continue;
        if (GameManager::GetPlayerIndexAt(gm.Board().players, nx, ny) != kNone) continue;
        if (fits(gm.Board().HeightAt(nx, ny), own)) return true;
      }
    }
  }
  return false;
}

}  // namespace

bool GameManager::AnyWorkerCanStepDown(int player) const {
  return AnyFreeNeighbour(*this, PlayerAt(player), [](int h, int own) { return h < own; });
}

bool GameManager::AnyWorkerCanClimbOne(int player) const {
  return AnyFreeNeighbour(*this, PlayerAt(player), [](int h, int own) { return h == own + 1; });
}

std::vector<std::string> GameManager::GetMovesDeniedByOpponentPower(match::GameMatch& source) const {
  std::vector<std::string> now;
  for (const match::LegalMoveText& legal : source.GetLegalMoveTexts()) now.push_back(legal.Text);

  auto copy = std::make_unique<match::GameMatch>();
  copy->FromJson(source.ToJson());
  rules::GameState* state = copy->CurrentState();
  if (state == nullptr) return {};
  const int cp = state->CurrentPlayer;
  const int opp = 3 - cp;
  if (cp < 1 || opp < 1 || opp > rules::GameState::kMaxPlayers) return {};
  auto& flags = state->PlayerFlags;
  switch (state->PowerIdOf(opp)) {
    case rules::PowerId::BREEZE:
      flags[0] = (flags[0] & ~kDirectionTokenBits) | kDirectionTokenCentred;
      break;
    case rules::PowerId::UPDRAFT:  // the checked move becomes a plain move
      if (state->Phase != nullptr && state->Phase->IdValue() == static_cast<int>(rules::PhaseId::CHECKED_MOVE)) {
        state->Phase = &rules::PhaseById(rules::PhaseId::MOVE);
      }
      break;
    case rules::PowerId::OTTER:
      flags[0] &= ~kClimbBlockBits;
      break;
    default:
      break;
  }
  flags[static_cast<std::size_t>(cp)] &= kOwnFlagBits;
  state->SetPower(opp, rules::PowerDefinition::Definition(0));  // also empties the legal list

  std::vector<std::string> denied;
  for (const match::LegalMoveText& legal : copy->GetLegalMoveTexts()) denied.push_back(legal.Text);
  for (const std::string& text : now) {
    for (auto it = denied.begin(); it != denied.end(); ++it) {
      if (*it == text) {
        denied.erase(it);
        break;
      }
    }
  }
  return denied;
}

}  // namespace game
