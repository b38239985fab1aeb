// The placement of one worker piece on the presented board: the piece is
// made from its prefab, named and tagged after its player and slot, put under
// the board, registered in the player's worker list, brought in by its
// placement animation and shown or hidden. The rules-engine side of the
// placement is the caller's; this step presents and counts the piece.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/controller/marker_grid.h"
#include "game/names/board_config.h"
#include "game/names/player_colours.h"
#include "game/model/worker.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/move_steps_internal.h"
#include "game/controller/routines/moves_config.h"
#include "game/controller/match_effects.h"
#include "platform/core/coroutine.h"
#include "platform/core/debug.h"
#include "game/model/board_geometry_state.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

bool PlayerHolds(const PlayerState& p, cards::CardId card) {
  return cards::Is(p.cardName, card) || cards::Is(p.secondCardName, card);
}

}  // namespace

platform::IEnumerator GameManager::PlacePieceRoutine(int player, int worker, int x, int y, bool claimCell,
                                                     int prefabIndex, bool popIn, bool jump) {
  moves::BusyGuard guard(*this, BusyFlag::presentationBusy);
  const std::string cellText = std::to_string(x) + "," + std::to_string(y);
  // The arguments come from the placement stage, the relay, the tutorial, the
  // card actions and the undo: a placement that names no player slot or no
  // board cell presents nothing rather than writing outside the tables.
  const bool valid = player >= 0 && static_cast<std::size_t>(player) < board.players.size() && worker >= 0 &&
                     static_cast<std::size_t>(worker) < board.players[static_cast<std::size_t>(player)].workers.size() &&
                     IsOnBoard(x, y);
  bool place = valid;
  if (!valid) {
    platform::Debug::LogError(S(moves::kPlacementRefused) + "player " + std::to_string(player) + ", worker " +
                              std::to_string(worker) + ", cell " + cellText);
  }
  PlayerState* owner = place ? &board.players[static_cast<std::size_t>(player)] : nullptr;

  if (place && PlayerHolds(*owner, cards::InnerSecondBuildCard) && std::abs(x) != 2 && std::abs(y) != 2) {
    moveSteps.innerPlacement[static_cast<std::size_t>(player)] = true;
  }
  if (place && claimCell) {
    const Ref<GameObject> cell = board.cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
    const Ref<CellTapInput> input = cell != nullptr ? cell->GetComponent<CellTapInput>() : nullptr;
    if (input != nullptr) {
      input->DestroySelf();
      board.cellFlags[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = true;
    } else {
      platform::Debug::LogWarning(S(moves::kCellAlreadyClaimed) + cellText);
      place = false;
    }
  }

  Ref<GameObject> prefab;
  if (place) {
    const int index = prefabIndex == kNone ? worker : prefabIndex;
    if (index >= 0 && static_cast<std::size_t>(index) < scene.workerPrefabs.size()) {
      prefab = scene.workerPrefabs[static_cast<std::size_t>(index)];
    }
    if (prefab == nullptr) {
      platform::Debug::LogError(S(moves::kNoWorkerPrefab) + std::to_string(index));
      place = false;
    }
  }

  if (place) {
    Ref<GameObject> piece = platform::Object::Instantiate(prefab, Vector3::zero(), platform::Quaternion::identity());
    const std::string name = config::WorkerName(player, worker);
    piece->set_tag(name);
    piece->set_name(name);
    if (const Ref<GameObject> boardObject = GameObject::Find(board_config::kBoardObjectName)) {
      piece->transform()->SetParent(boardObject->transform(), true);
    }
    Ref<Worker> w = piece->GetComponent<Worker>();
    if (w == nullptr) w = worker_pieces::Add(piece);
    turn.placedWorkers += 1;
    owner->outFlag = false;
    owner->workers[static_cast<std::size_t>(worker)] = w;

    // The chosen colour, unless another player of the match wears it already
    // (or it is none the table knows): then one apart from theirs.
    std::vector<platform::Color> chosen;
    for (const PlayerState& p : board.players) chosen.push_back(p.colour);
    w->colour = player_colours::WornColour(chosen, static_cast<std::size_t>(player));
    w->sweepSpeed = scene.indicatorRate;
    w->HideMoveIndicators();
    w->HideCellActionIndicators();
    w->HideNeighbourIndicators();
    w->HideCardMoveIndicators();
    w->HideDirectionIndicators();
    w->cellX = x;
    w->cellY = y;
    w->level = board.HeightAt(x, y);
    w->stateText = S(WorkerState::Idle);
    w->index = worker;
    w->gameManager = Ref<GameManager>(this);
    w->ApplyStateMaterials();

    MatchEffects::PlaySoundOnce(moves::kPlacementSound, true);
    MatchEffects::PlacementFinished = false;
    const float px = geometry.cellSize * static_cast<float>(x);
    const float py = GetBuildingHeight(static_cast<float>(board.HeightAt(x, y)));
    const float pz = geometry.cellSize * static_cast<float>(y);
    if (popIn) {
      StartCoroutine(MatchEffects::PopInWorker(piece, px, py, pz));
      MatchEffects::PlaySoundOnce(moves::kPopInSound, true);
    } else if (jump) {
      StartCoroutine(MatchEffects::PlaceWorkerJump(piece, px, py, pz));
      MatchEffects::PlaySoundOnce(moves::kPlacementJumpSound, true);
    } else {
      StartCoroutine(MatchEffects::DropInWorker(piece, px, py, pz));
    }
    co_yield moves::WaitForEffect(MatchEffects::PlacementFinished, name);

    // The card-22 holder's workers are hidden from its opponent; a device
    // whose own player holds the card sees every worker.
    if (piece != nullptr) {
      const int revealPlayer = GetPlayerIndexWithCard(cards::TransparentWorkersCard);
      if (seats.isOnline && revealPlayer != kNone && revealPlayer == seats.localPlayer) {
        piece->SetActive(true);
      } else {
        piece->SetActive(!PlayerHolds(*owner, cards::TransparentWorkersCard));
      }
    }
  }

  guard.Close();
  co_yield nullptr;
}

}  // namespace game
