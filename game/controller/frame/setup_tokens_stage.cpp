// The per-frame update's area token of card #42: created once on the corner
// point of the four middle cells, moved one cell towards a tapped cell beside
// it, and for a computer holder put at random and confirmed at once.
#include <cmath>
#include <string>

#include "game/board/board_config.h"
#include "game/controller/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/shared_texts.h"
#include "game/testing/ui_panel_stand_ins.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"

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

bool GameManager::UpdateStage15() {
  if (!setup.matchCreated || !cardRules.matchBegun || cardRules.scriptFlag) return false;
  const int h = GetPlayerIndexWithCard(cards::WinCellClaimCard);
  if (h < 0 || static_cast<std::size_t>(h) >= board.players.size()) return false;
  const float s = geometry.cellSize;
  const bool computer = board.players[static_cast<std::size_t>(h)].isComputer;
  // 1. The token, once.
  if (!boardInput.areaTokenSpawned) {
    boardInput.areaTokenSpawned = true;
    platform::Ref<platform::GameObject> token =
        boardInput.areaTokenPrefab != nullptr ? platform::Object::Instantiate(boardInput.areaTokenPrefab)
                                              : platform::GameObject::New(std::string(F::kAreaTokenName));
    token->set_name(std::string(F::kAreaTokenName));
    token->set_tag(std::string(F::kAreaTokenName));
    if (const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kBoardRootName)) {
      token->transform()->SetParent(root->transform());
    }
    token->transform()->set_position({0.5f * s, geometry.groundHeight + F::kTokenLift, 0.5f * s});
    token->transform()->set_rotation(platform::Quaternion::Euler(0.0f, -90.0f, 0.0f));
    platform::Ref<TransformTracker> tracker = token->GetComponent<TransformTracker>();
    if (tracker == nullptr) tracker = token->AddComponent<TransformTracker>();
    tracker->modeText = std::string(WorkerState::Move);
    cardRules.zoneObject = token;
    const bool local = (!seats.isOnline && !seats.randomSeat) || (seats.isOnline && h == seats.localPlayer) ||
                       (seats.randomSeat && !computer);
    SetButtonActive(F::kAreaTokenButton, local);
    token->SetActive(local);
    UpdateCardIndicators();
    if (!local && computer) {
      const int rx = platform::Random::Range(-2, 2);
      const int ry = platform::Random::Range(-2, 2);
      const platform::Vector3 p = token->transform()->position();
      token->transform()->set_position({p.x + static_cast<float>(rx) * s, p.y, p.z + static_cast<float>(ry) * s});
      SyncFourPoints(false);
    }
  }
  // 2. A tap beside the block moves it one cell towards the tap.
  const platform::Ref<platform::GameObject> token = cardRules.zoneObject;
  const int tx = turn.tappedCellX;
  const int ty = turn.tappedCellY;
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
    return false;  // left pending
  }
  token->transform()->set_position(moved);
  turn.tappedCellX = kNoCell;
  turn.tappedCellY = kNoCell;
  return false;
}

}  // namespace game
