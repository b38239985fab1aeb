// Stages 5 and 6: card #41's record of a worker on an inner cell, and the
// four candidate-marker sets that follow the selection (each created when
// its condition starts to hold, let fade when it stops).
#include <string>

#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_helpers.h"
#include "game/controller/match_effects.h"
#include "game/controller/game_manager_internal.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/turn_state.h"
#include "game/records/card_table.h"

namespace game {

namespace F = config::frame;
using namespace frame_detail;

namespace {

// The current player's workers are ready to move: the first in the move
// state, and the second too when there is one (further ones are not looked at).
bool WorkersReady(const GameManager& gm) {
  const PlayerState* p = PlayerOf(gm, gm.Turn().currentPlayer);
  if (p == nullptr || p->workers.empty()) return false;
  if (!InState(p->workers[0].get(), WorkerState::Move)) return false;
  return p->workers.size() == 1 || InState(p->workers[1].get(), WorkerState::Move);
}

}  // namespace

bool GameManager::UpdateStage05() {
  if (turn.currentPlayer == kNone) return false;
  for (std::size_t p = 0; p < board.players.size() && p < internals_->offPerimeter.size(); ++p) {
    if (!IsCard(board.players[p].cardName, 41)) continue;
    for (const auto& w : board.players[p].workers) {
      if (w != nullptr && std::abs(w->cellX) != 2 && std::abs(w->cellY) != 2) internals_->offPerimeter[p] = true;
    }
  }
  return false;
}

bool GameManager::UpdateStage06() {
  const int c = turn.currentPlayer;
  const bool current = PlayerOf(*this, c) != nullptr;
  Worker* selected = FrameSelectedWorker();
  const int other = OtherOf(c);
  // A set is on the board while an object of its name exists: the creation
  // leaves one (when it created the set), the fading takes it away. So a set
  // is created once while its condition holds and faded once when it stops.
  auto follow = [&](bool condition, std::string_view name, auto&& create, auto&& fade) {
    platform::Ref<platform::GameObject> holder = platform::GameObject::Find(name);
    if (condition && holder == nullptr) {
      if (create()) platform::GameObject::New(std::string(name));
    } else if (!condition && holder != nullptr) {
      platform::Object::DestroyImmediate(holder);
      fade();
    }
  };
  // A
  follow(selected != nullptr && InState(selected, WorkerState::Build), F::kMarkerSetA,
         [&] {
           ShowHighestWorkerMarkers(c);
           return true;
         },
         [&] { StartCoroutine(MatchEffects::FadeOutHighestWorkerMarkers(false)); });
  // B
  const PlayerState* otherPlayer = current ? PlayerOf(*this, other) : nullptr;
  follow(current && otherPlayer != nullptr && IsCard(otherPlayer->cardName, 24) && WorkersReady(*this), F::kMarkerSetB,
         [&] {
           StartCoroutine(MatchEffects::FadeOutStuckWorkerEffects(true));
           ShowPerimeterGuardMarkers();
           return true;
         },
         [&] { StartCoroutine(MatchEffects::FadeOutStuckWorkerEffects(false)); });
  // C
  follow(current && GetPlayerIndexWithCard(CatalogCardName(10)) != kNone && WorkersReady(*this), F::kMarkerSetC,
         [&] {
           StartCoroutine(MatchEffects::FadeOutPointEffects(true));
           ShowLinkedTokenMarkers(c);
           ShowLinkedTokenMarkers(other);
           return true;
         },
         [&] { StartCoroutine(MatchEffects::FadeOutPointEffects(false)); });
  // D
  follow(selected != nullptr && InState(selected, WorkerState::Move) &&
             GetPlayerIndexWithCard(CatalogCardName(62)) != kNone,
         F::kMarkerSetD,
         [&] {
           if (seats.isOnline) {
             // Not created while the first legal move is of the excluded
             // kind: the set is tried again next frame.
             if (links.match == nullptr) return false;
             const std::vector<match::LegalMoveText> legal = links.match->GetLegalMoveTexts();
             if (legal.empty() || legal.front().Kind == F::kMarkerSetDActionType) return false;
           }
           ShowForcedApproachMarkers(c);
           return true;
         },
         [&] { StartCoroutine(MatchEffects::BurstForcedApproachMarkers(false)); });
  return false;
}

}  // namespace game
