// Stages 5 and 6: card #41's record of a worker on an inner cell, and the
// four candidate-marker sets that follow the selection (each created when
// its condition starts to hold, let fade when it stops).
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_helpers.h"
#include "game/testing/board_effects_stand_in.h"

namespace game {

namespace F = config::frame;
using namespace frame_detail;

namespace {

// The current player's workers are ready to move: the first in the move
// state, and the second too when there is one (further ones are not looked at).
bool WorkersReady(const GameManager& gm) {
  const PlayerState* p = PlayerOf(gm, gm.turn.currentPlayer);
  if (p == nullptr || p->workers.empty()) return false;
  if (!InState(p->workers[0].get(), WorkerState::Move)) return false;
  return p->workers.size() == 1 || InState(p->workers[1].get(), WorkerState::Move);
}

}  // namespace

bool GameManager::UpdateStage05() {
  if (turn.currentPlayer == kNone) return false;
  for (std::size_t p = 0; p < board.players.size() && p < offPerimeter.size(); ++p) {
    if (!IsCard(board.players[p].cardName, 41)) continue;
    for (const auto& w : board.players[p].workers) {
      if (w != nullptr && std::abs(w->cellX) != 2 && std::abs(w->cellY) != 2) offPerimeter[p] = true;
    }
  }
  return false;
}

bool GameManager::UpdateStage06() {
  const int c = turn.currentPlayer;
  const bool current = PlayerOf(*this, c) != nullptr;
  Worker* selected = FrameSelectedWorker();
  const int other = OtherOf(c);
  auto exists = [](std::string_view name) { return platform::GameObject::Find(name) != nullptr; };
  auto follow = [&](bool condition, std::string_view name, auto&& create, auto&& fade) {
    const bool present = exists(name);
    if (condition && !present) create();
    if (!condition && present) fade();
  };
  // A
  follow(selected != nullptr && InState(selected, WorkerState::Build), F::kMarkerSetA,
         [&] { ShowCandidateMarkersA(c); },
         [&] { StartCoroutine(BoardEffects::FadeOutTaggedParticlesC(false)); });
  // B
  const PlayerState* otherPlayer = current ? PlayerOf(*this, other) : nullptr;
  follow(current && otherPlayer != nullptr && IsCard(otherPlayer->cardName, 24) && WorkersReady(*this), F::kMarkerSetB,
         [&] {
           StartCoroutine(BoardEffects::FadeOutTaggedParticlesA(true));
           ShowCandidateMarkersB();
         },
         [&] { StartCoroutine(BoardEffects::FadeOutTaggedParticlesA(false)); });
  // C
  follow(current && GetPlayerIndexWithCard(CatalogCardName(10)) != kNone && WorkersReady(*this), F::kMarkerSetC,
         [&] {
           StartCoroutine(BoardEffects::FadeOutTaggedParticlesB(true));
           ShowCandidateMarkersC(c);
           ShowCandidateMarkersC(other);
         },
         [&] { StartCoroutine(BoardEffects::FadeOutTaggedParticlesB(false)); });
  // D
  follow(selected != nullptr && InState(selected, WorkerState::Move) &&
             GetPlayerIndexWithCard(CatalogCardName(62)) != kNone,
         F::kMarkerSetD,
         [&] {
           if (seats.isOnline) {
             if (links.match == nullptr) return;
             const std::vector<match::LegalMoveText> legal = links.match->GetLegalMoveTexts();
             if (legal.empty() || legal.front().Kind == F::kMarkerSetDActionType) return;
           }
           ShowCandidateMarkersD(c);
         },
         [&] { StartCoroutine(BoardEffects::ReplaceTaggedWithEffectA(false)); });
  return false;
}

}  // namespace game
