// Stages 5 and 6: card #41's record of a worker on an inner cell, and the
// four candidate-marker sets that follow the selection (each created when
// its condition starts to hold, let fade when it stops).
#include <string>

#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_helpers.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/match_effects.h"
#include "game/controller/game_manager_internal.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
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

bool GameManager::FrameStages::UpdateOffPerimeterFlags(GameManager& gm) {
  if (gm.turn.currentPlayer == kNone) return false;
  for (std::size_t p = 0; p < gm.board.players.size() && p < gm.internals_->offPerimeter.size(); ++p) {
    if (!IsCard(gm.board.players[p].cardName, 41)) continue;
    for (const auto& w : gm.board.players[p].workers) {
      if (w != nullptr && std::abs(w->cellX) != 2 && std::abs(w->cellY) != 2) gm.internals_->offPerimeter[p] = true;
    }
  }
  return false;
}

bool GameManager::FrameStages::UpdateCandidateMarkers(GameManager& gm) {
  const int c = gm.turn.currentPlayer;
  const bool current = PlayerOf(gm, c) != nullptr;
  Worker* selected = FrameStages::FrameSelectedWorker(gm);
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
  // The highest worker's markers.
  follow(selected != nullptr && InState(selected, WorkerState::Build), F::kHighestWorkerMarkerSet,
         [&] {
           game::GameManager::ActionSteps::ShowHighestWorkerMarkers(gm, c);
           return true;
         },
         [&] { gm.StartCoroutine(MatchEffects::FadeOutHighestWorkerMarkers(false)); });
  // The perimeter guard's markers.
  const PlayerState* otherPlayer = current ? PlayerOf(gm, other) : nullptr;
  follow(current && otherPlayer != nullptr && IsCard(otherPlayer->cardName, 24) && WorkersReady(gm),
         F::kPerimeterGuardMarkerSet,
         [&] {
           gm.StartCoroutine(MatchEffects::FadeOutStuckWorkerEffects(true));
           game::GameManager::ActionSteps::ShowPerimeterGuardMarkers(gm);
           return true;
         },
         [&] { gm.StartCoroutine(MatchEffects::FadeOutStuckWorkerEffects(false)); });
  // The linked tokens' markers.
  follow(current && gm.GetPlayerIndexWithCard(CatalogCardName(10)) != kNone && WorkersReady(gm),
         F::kLinkedTokenMarkerSet,
         [&] {
           gm.StartCoroutine(MatchEffects::FadeOutPointEffects(true));
           game::GameManager::ActionSteps::ShowLinkedTokenMarkers(gm, c);
           game::GameManager::ActionSteps::ShowLinkedTokenMarkers(gm, other);
           return true;
         },
         [&] { gm.StartCoroutine(MatchEffects::FadeOutPointEffects(false)); });
  // The forced approach's markers.
  follow(selected != nullptr && InState(selected, WorkerState::Move) &&
             gm.GetPlayerIndexWithCard(CatalogCardName(62)) != kNone,
         F::kForcedApproachMarkerSet,
         [&] {
           if (gm.seats.isOnline) {
             // Not created while the first legal move is of the excluded
             // kind: the set is tried again next frame.
             if (gm.links.match == nullptr) return false;
             const std::vector<match::LegalMoveText> legal = gm.links.match->GetLegalMoveTexts();
             if (legal.empty() || legal.front().Kind == F::kForcedApproachHeldBackKind) return false;
           }
           game::GameManager::ActionSteps::ShowForcedApproachMarkers(gm, c);
           return true;
         },
         [&] { gm.StartCoroutine(MatchEffects::BurstForcedApproachMarkers(false)); });
  return false;
}

}  // namespace game
