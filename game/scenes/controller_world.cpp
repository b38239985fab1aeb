#include "game/scenes/controller_world.h"

#include <memory>
#include <optional>

#include "match/agents.h"
#include "match/game_match.h"
#include "rules/game_state.h"
#include "game/names/controller_config.h"
#include "game/records/card_table.h"
#include "game/effects/board_effects.h"
#include "game/scenes/match_scene.h"

namespace game::scenes {

ControllerWorld::ControllerWorld() {
  rules::GameState::SetVerbose(false);
  BoardEffects::ResetSharedFlags();
  object_ = platform::GameObject::New(std::string(match::GameMatch::kControllerObjectName));
  object_->AddComponent<platform::NetworkIdentity>()->set_sceneId(kControllerSceneId);
  manager_ = object_->AddComponent<GameManager>();
  auto panel = platform::GameObject::New(std::string(config::kCardPanelObjectName));
  cardPanel_ = panel->AddComponent<PanelFader>();
  // The card panel has been dismissed: input waits only for the controller.
  // It stays disabled so that its start does not bring it back.
  cardPanel_->isHidden = true;
  cardPanel_->set_enabled(false);
}

ControllerWorld::~ControllerWorld() {
  GameManager::logWriter().Close();
  BoardEffects::ResetSharedFlags();
}

void ControllerWorld::StartMatch(const std::string& card0, const std::string& card1) {
  GameManager& g = gm();
  g.ResetMatchState();
  g.ResetCardTurnState(true);
  g.links.match = std::make_unique<match::GameMatch>();
  auto power = [](const std::string& card) -> std::optional<std::string> {
    if (card.empty()) return std::nullopt;
    const int index = CatalogIndexOf(card);
    if (index < 0 || kCardRows[static_cast<std::size_t>(index)].powerRawName.empty()) return std::nullopt;
    return card;
  };
  g.links.match->NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, power(card0),
                         power(card1), -1.0, -1.0);
  const match::GameSnapshot snapshot = g.links.match->GetSnapshot();
  g.scene.playerCount = 2;
  g.board.players.assign(2, PlayerState{});
  const std::string cardNames[2] = {card0, card1};
  for (std::size_t p = 0; p < 2; ++p) {
    PlayerState& player = g.board.players[p];
    const std::size_t slots = (*snapshot.Workers)[p + 1].size();
    player.workers.assign(slots, nullptr);
    player.workerCount = static_cast<int>(slots);
    player.cardName = cardNames[p];
    // Every turn change restores the card from here, so the card stays in force all match.
    player.secondCardName = cardNames[p];
  }
  g.seats.totalWorkers = g.scene.workersPerPlayer * g.scene.playerCount;
  // The match is set up here, so the per-frame update's set-up leaves it be.
  g.setup.cardInfoSent = true;
  g.setup.setupStarted = true;
  g.setup.matchCreated = true;
  g.setup.firstPromptShown = true;
  g.seats.syncLogToNetwork = true;  // an online match is set up as well
  Mirror();
}

void ControllerWorld::Play(std::string_view text) {
  match().PlayMove(text);
  Mirror();
}

void ControllerWorld::PlaceAll(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) Play(cell);
}

std::vector<std::string> ControllerWorld::LegalTexts() {
  std::vector<std::string> texts;
  for (const match::LegalMoveText& legal : match().GetLegalMoveTexts()) texts.push_back(legal.Text);
  return texts;
}

void ControllerWorld::Mirror() {
  GameManager& g = gm();
  const match::GameSnapshot s = match().GetSnapshot();
  for (int col = 0; col < kBoardSize; ++col) {
    for (int row = 0; row < kBoardSize; ++row) {
      const match::CellView& cell = s.CellAt(col, row);
      g.board.heights[col][row] = cell.Domed ? 4 : cell.Height;
    }
  }
  int placed = 0;
  for (std::size_t p = 0; p < g.board.players.size(); ++p) {
    PlayerState& player = g.board.players[p];
    const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
    if (player.workers.size() < views.size()) player.workers.resize(views.size());
    for (std::size_t k = 0; k < views.size(); ++k) {
      const match::WorkerView& view = views[k];
      platform::Ref<Worker>& slot = player.workers[k];
      if (view.X < 0 || view.Y < 0) {
        if (slot != nullptr) platform::Object::DestroyImmediate(slot->gameObject());
        slot = nullptr;
        continue;
      }
      if (slot == nullptr && boardBuilt) {
        slot = scenes::PlaceWorkerPiece(g, static_cast<int>(p), static_cast<int>(k), view.X - 2, view.Y - 2);
      }
      if (slot == nullptr) {
        auto piece = platform::GameObject::New("Worker" + std::to_string(p) + "_" + std::to_string(k));
        slot = piece->AddComponent<Worker>();
        slot->slotIndex = static_cast<int>(k);
      }
      slot->cellX = view.X - 2;
      slot->cellY = view.Y - 2;
      slot->cellLevel = g.board.heights[view.X][view.Y];
      if (boardBuilt) {
        slot->transform()->set_position({g.geometry.cellSize * static_cast<float>(slot->cellX),
                                         g.GetBuildingHeight(static_cast<float>(slot->cellLevel)),
                                         g.geometry.cellSize * static_cast<float>(slot->cellY)});
      }
      ++placed;
    }
  }
  g.turn.placedWorkers = placed;
  g.turn.currentPlayer = s.CurrentPlayer > 0 ? s.CurrentPlayer - 1 : kNone;
}

}  // namespace game::scenes
