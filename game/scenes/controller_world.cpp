/*
 * Keeps a controller and its rules match in step. The constructor builds the controller object and
 * a card panel already marked hidden; StartMatch and Play then act on the match and finish with
 * Mirror, which carries the match's position over to the presented workers. The effects' shared
 * flags outlive a single world, so they are reset at both ends of its life.
 */
#include "game/scenes/controller_world.h"

#include <string>

#include "match/game_match.h"
#include "rules/game_state.h"
#include "game/names/controller_config.h"
#include "game/effects/board_effects.h"
#include "game/board/board_worker.h"
#include "game/panels/direction_rings.h"
#include "game/scenes/match_scene.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"

namespace game::scenes {

ControllerWorld::ControllerWorld() {
  rules::GameState::SetVerbose(false);
  BoardEffects::ResetSharedFlags();
  // A static initialiser makes this call too; repeating it just assigns the same ports again.
  ConnectBoardPorts();
  object_ = platform::GameObject::New(std::string(match::GameMatch::kControllerObjectName));
  object_->AddComponent<platform::NetworkIdentity>()->set_sceneId(kControllerSceneId);
  manager_ = object_->AddComponent<GameManager>();
  RegisterTokenRingMakers();
  auto panel = platform::GameObject::New(std::string(config::kCardPanelObjectName));
  cardPanel_ = panel->AddComponent<PanelFader>();
  // The card panel has been dismissed: input waits only for the controller.
  // It stays disabled so that its start does not bring it back.
  cardPanel_->isHidden = true;
  cardPanel_->set_enabled(false);
}

ControllerWorld::~ControllerWorld() {
  // This body runs before the members are destroyed, so the engine still exists while the log
  // closes.
  GameManager::logWriter().Close();
  BoardEffects::ResetSharedFlags();
}

void ControllerWorld::StartMatch(const std::string& card0, const std::string& card1) {
  gm().StartMatchWithoutSetup(card0, card1);
  Mirror();
}

void ControllerWorld::Play(std::string_view text) {
  match().PlayMove(text);
  Mirror();
}

void ControllerWorld::PlaceAll(const std::vector<std::string>& cells) {
  // Each placement is mirrored before the next; if one throws, the earlier ones stay played.
  for (const std::string& cell : cells) Play(cell);
}

std::vector<std::string> ControllerWorld::LegalTexts() {
  std::vector<std::string> texts;
  for (const match::LegalMoveText& legal : match().GetLegalMoveTexts()) texts.push_back(legal.Text);
  return texts;
}

void ControllerWorld::Mirror() {
  GameManager& g = gm();
  g.FollowRulesPosition([&](int p, int k, platform::Ref<Worker> slot, int x, int y) -> platform::Ref<Worker> {
    // No cell means the slot holds no worker: its object goes at once and the slot becomes null.
    if (x == kNoCell) {
      if (slot != nullptr) platform::Object::DestroyImmediate(slot->gameObject());
      return nullptr;
    }
    if (slot == nullptr && boardBuilt) slot = scenes::PlaceWorkerPiece(g, p, k, x, y);
    // Reached without a built board, or when the scene's builder gave nothing: a bare piece, such
    // as "Worker1_0" for player 1, slot 0.
    if (slot == nullptr) {
      auto piece = platform::GameObject::New("Worker" + std::to_string(p) + "_" + std::to_string(k));
      slot = piece->AddComponent<WorkerPiece>();
      slot->slotIndex = k;
    }
    slot->cellX = x;
    slot->cellY = y;
    slot->cellLevel = g.Board().HeightAt(x, y);
    if (boardBuilt) {
      // The cell's y runs along world z: cell (2, -1) stands at x = 2 and z = -1 cell sizes.
      slot->transform()->set_position({g.Geometry().cellSize * static_cast<float>(slot->cellX),
                                       g.GetBuildingHeight(static_cast<float>(slot->cellLevel)),
                                       g.Geometry().cellSize * static_cast<float>(slot->cellY)});
    }
    return slot;
  });
}

}  // namespace game::scenes
