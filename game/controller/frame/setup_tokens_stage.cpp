// The per-frame update's set-up tokens. The area token of card #42: created
// once on the corner point of the four middle cells, moved one cell towards a
// tapped cell beside it, and for a computer holder put at random and
// confirmed at once. The cell token of card #55, after the placements: put on
// a random free cell, moved one cell onto a tapped free neighbour, and for a
// computer holder put at random and confirmed at once.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/frame_stages.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/panel_views.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;

// The integer nearest to v, an exact half going to the even integer.
int Nearest(float v) { return static_cast<int>(std::nearbyint(v)); }

void SetButtonActive(std::string_view child, bool active) {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  if (root == nullptr) return;
  if (const platform::Ref<platform::Transform> button = root->transform()->Find(child)) {
    button->gameObject()->SetActive(active);
  }
}

}  // namespace

// A tap the token's step cannot use (a cell not beside the token, a taken
// cell). Offline it is left pending, and the next tap replaces it; online
// the board takes no tap while one is pending, so on the holder's device it
// is dropped and the next tap is taken as offline.
void GameManager::FrameStages::DropUnusableTokenTap(GameManager& gm, int holder) {
  if (!gm.seats.isOnline || holder != gm.seats.localPlayer) return;
  gm.turn.tappedCellX = kNoCell;
  gm.turn.tappedCellY = kNoCell;
}

bool GameManager::FrameStages::UpdateAreaToken(GameManager& gm) {
  if (!gm.setup.matchCreated || !gm.cardRules.matchBegun || gm.cardRules.scriptFlag) return false;
  const int h = gm.GetPlayerIndexWithCard(cards::WinCellClaimCard);
  if (h < 0 || static_cast<std::size_t>(h) >= gm.board.players.size()) return false;
  // The confirmation (here for a computer, by the button, or from the peer)
  // records the zone; the placement that waits for it may start.
  if (gm.cardRules.zonePlaced) {
    gm.cardRules.scriptFlag = true;
    return false;
  }
  const float s = gm.geometry.cellSize;
  const bool computer = gm.board.players[static_cast<std::size_t>(h)].isComputer;
  // 1. The token, once a match: a new match (a restart, "Play again") has
  // let go of the last one, which goes from the board.
  if (!gm.boardInput.areaTokenSpawned || gm.cardRules.zoneObject == nullptr) {
    gm.boardInput.areaTokenSpawned = true;
    if (const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kBoardRootName)) {
      for (int k = root->transform()->childCount() - 1; k >= 0; --k) {
        const platform::Ref<platform::GameObject> old = root->transform()->GetChild(k)->gameObject();
        if (old->name() == config::card_actions::kZoneObjectName) platform::Object::DestroyImmediate(old);
      }
    }
    platform::Ref<platform::GameObject> token =
        gm.boardInput.areaTokenPrefab != nullptr ? platform::Object::Instantiate(gm.boardInput.areaTokenPrefab)
                                              : platform::GameObject::New(std::string(config::card_actions::kZoneObjectName));
    token->set_name(std::string(config::card_actions::kZoneObjectName));
    token->set_tag(std::string(config::card_actions::kZoneObjectName));
    if (const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kBoardRootName)) {
      token->transform()->SetParent(root->transform());
    }
    token->transform()->set_position({0.5f * s, gm.geometry.groundHeight + F::kTokenLift, 0.5f * s});
    token->transform()->set_rotation(platform::Quaternion::Euler(0.0f, -90.0f, 0.0f));
    platform::Ref<TokenRings> tracker = token->GetComponent<TokenRings>();
    if (tracker == nullptr && RingMakers().area) tracker = RingMakers().area(*token);
    if (tracker != nullptr) tracker->modeText = std::string(WorkerState::Move);
    gm.cardRules.zoneObject = token;
    const bool local = (!gm.seats.isOnline && !gm.seats.randomSeat) || (gm.seats.isOnline && h == gm.seats.localPlayer) ||
                       (gm.seats.randomSeat && !computer);
    SetButtonActive(F::kAreaTokenButton, local);
    token->SetActive(local);
    game::GameManager::ActionSteps::UpdateCardIndicators(gm);
    if (!local && computer) {
      const int rx = platform::Random::Range(-2, 2);
      const int ry = platform::Random::Range(-2, 2);
      const platform::Vector3 p = token->transform()->position();
      token->transform()->set_position({p.x + static_cast<float>(rx) * s, p.y, p.z + static_cast<float>(ry) * s});
      gm.SyncFourPoints(false);
    }
  }
  // 2. A tap beside the block moves it one cell towards the tap.
  const platform::Ref<platform::GameObject> token = gm.cardRules.zoneObject;
  const int tx = gm.turn.tappedCellX;
  const int ty = gm.turn.tappedCellY;
  if (token == nullptr || s == 0.0f || std::abs(tx) > 2 || std::abs(ty) > 2) return false;
  const platform::Vector3 p = token->transform()->position();
  const float u = p.x / s;
  const float v = p.z / s;
  const float fx = static_cast<float>(tx);
  const float fy = static_cast<float>(ty);
  platform::Vector3 moved = p;
  if (Nearest(fx - u + 0.5f) == 2 && std::fabs(fy - v) == 0.5f) {
    moved.x += s;
  } else if (Nearest(fx - u + 0.5f) == -1 && std::fabs(fy - v) == 0.5f) {
    moved.x -= s;
  } else if (std::fabs(fx - u) == 0.5f && Nearest(fy - v + 0.5f) == 2) {
    moved.z += s;
  } else if (std::fabs(fx - u) == 0.5f && Nearest(fy - v + 0.5f) == -1) {
    moved.z -= s;
  } else {
    FrameStages::DropUnusableTokenTap(gm, h);
    return false;
  }
  token->transform()->set_position(moved);
  // Moved to another cell: the rings start again from there.
  if (const platform::Ref<TokenRings> tracker = token->GetComponent<TokenRings>()) tracker->Pulse();
  gm.turn.tappedCellX = kNoCell;
  gm.turn.tappedCellY = kNoCell;
  return false;
}

bool GameManager::UpdateCellToken() {
  if (!turn.placementActive || turn.currentPlayer == kNone || turn.placedWorkers < seats.totalWorkers ||
      !cardRules.scriptFlag || !cardRules.matchBegun || boardInput.cellTokenStepDone) {
    return false;
  }
  const int h = GetPlayerIndexWithCard(cards::PlaceNextCard);
  if (h < 0 || static_cast<std::size_t>(h) >= board.players.size()) return false;
  // The confirmation (here for a computer, by the button, or from the peer)
  // records the cell; the first turn that waits for it may start.
  if (cardRules.cellMarkerPlaced) {
    boardInput.cellTokenStepDone = true;
    return false;
  }
  const float s = geometry.cellSize;
  const bool computer = board.players[static_cast<std::size_t>(h)].isComputer;
  // A free cell drawn at random (a bounded number of draws, then the first
  // free cell in order); none on a full board.
  auto drawFreeCell = [this]() -> std::optional<std::pair<int, int>> {
    for (int n = 0; n < F::kFreeCellDraws; ++n) {
      const int x = platform::Random::Range(-2, 3);
      const int y = platform::Random::Range(-2, 3);
      if (IsCellFree(board.players, x, y)) return std::pair{x, y};
    }
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        if (IsCellFree(board.players, x, y)) return std::pair{x, y};
      }
    }
    return std::nullopt;
  };
  // 1. The token, once.
  if (!boardInput.cellTokenSpawned) {
    const std::optional<std::pair<int, int>> cell = drawFreeCell();
    if (!cell) return false;
    boardInput.cellTokenSpawned = true;
    const std::string name(config::card_actions::kCellMarkerObjectName);
    platform::Ref<platform::GameObject> token = boardInput.cellTokenPrefab != nullptr
                                                    ? platform::Object::Instantiate(boardInput.cellTokenPrefab)
                                                    : platform::GameObject::New(name);
    token->set_name(name);
    token->set_tag(name);
    if (const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kBoardRootName)) {
      token->transform()->SetParent(root->transform());
    }
    token->transform()->set_position({static_cast<float>(cell->first) * s, geometry.groundHeight + F::kTokenLift,
                                      static_cast<float>(cell->second) * s});
    token->transform()->set_rotation(platform::Quaternion::Euler(0.0f, 0.0f, 0.0f));
    platform::Ref<TokenRings> group = token->GetComponent<TokenRings>();
    if (group == nullptr && RingMakers().cell) group = RingMakers().cell(*token);
    if (group != nullptr) {
      group->modeText = std::string(WorkerState::Move);
      group->Pulse();
    }
    cardRules.cellMarkerObject = token;
    const bool local = (!seats.isOnline && !seats.randomSeat) || (seats.isOnline && h == seats.localPlayer) ||
                       (seats.randomSeat && !computer);
    SetButtonActive(F::kCellTokenButton, local);
    token->SetActive(local);
    ActionSteps::UpdateCardIndicators(*this);
    if (!local && computer) {
      if (const std::optional<std::pair<int, int>> other = drawFreeCell()) {
        const platform::Vector3 p = token->transform()->position();
        token->transform()->set_position(
            {static_cast<float>(other->first) * s, p.y, static_cast<float>(other->second) * s});
      }
      SyncOnePoint(false);
      if (cardRules.cellMarkerPlaced) boardInput.cellTokenStepDone = true;
      return false;
    }
  }
  // 2. A tap on a free orthogonal neighbour moves the token onto it.
  const platform::Ref<platform::GameObject> token = cardRules.cellMarkerObject;
  const int tx = turn.tappedCellX;
  const int ty = turn.tappedCellY;
  if (token == nullptr || s == 0.0f || std::abs(tx) > 2 || std::abs(ty) > 2) return false;
  const bool open = IsCellFree(board.players, tx, ty) ||
                    GetOccupantAt(board.players, tx, ty) == cards::TransparentWorkersCard.name();
  if (!open) {
    FrameStages::DropUnusableTokenTap(*this, h);
    return false;
  }
  const platform::Vector3 p = token->transform()->position();
  const float du = static_cast<float>(tx) - p.x / s;
  const float dv = static_cast<float>(ty) - p.z / s;
  platform::Vector3 moved = p;
  if (Nearest(du) == 1 && dv == 0.0f) {
    moved.x += s;
  } else if (Nearest(du) == -1 && dv == 0.0f) {
    moved.x -= s;
  } else if (du == 0.0f && Nearest(dv) == 1) {
    moved.z += s;
  } else if (du == 0.0f && Nearest(dv) == -1) {
    moved.z -= s;
  } else {
    FrameStages::DropUnusableTokenTap(*this, h);
    return false;
  }
  token->transform()->set_position(moved);
  if (const platform::Ref<TokenRings> group = token->GetComponent<TokenRings>()) group->Pulse();
  turn.tappedCellX = kNoCell;
  turn.tappedCellY = kNoCell;
  return false;
}

}  // namespace game
