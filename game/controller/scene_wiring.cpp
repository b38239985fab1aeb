// What the scene builders, the HUD, the overlays and the headless world ask
// of the controller: its scene objects once, a few state changes of theirs,
// and a match set up at once that follows the rules match's position.
#include "game/controller/match_steps.h"
#include "game/controller/scene_wiring.h"

#include <memory>
#include <optional>

#include "match/agents.h"
#include "match/game_match.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

// Copies the builder's references and one flag into three state groups: scene, boardInput and
// presentation. Every field is overwritten, so one left at its default in objects clears what the
// controller held before. The cell prefab is also written by UseBoardPieces, and the later of the
// two calls decides it.
void GameManager::UseMatchSceneObjects(const MatchSceneObjects& objects) {
  scene.reportPanel = objects.reportPanel;
  scene.blockPrefabLevel1 = objects.blockPrefabLevel1;
  scene.blockPrefabLevel2 = objects.blockPrefabLevel2;
  scene.blockPrefabLevel3 = objects.blockPrefabLevel3;
  scene.domePrefab = objects.domePrefab;
  scene.cellPrefab = objects.cellPrefab;
  scene.cellInputTarget = objects.cellInputTarget;
  scene.autoResignEnabled = objects.autoResignEnabled;
  boardInput.areaTokenPrefab = objects.areaTokenPrefab;
  presentation.directionIndicatorPrefab = objects.directionIndicatorPrefab;
  presentation.claimedCellsMarkerPrefab = objects.claimedCellsMarkerPrefab;
  presentation.claimedCellsMarker = objects.claimedCellsMarker;
  presentation.tokenCellMarkerPrefab = objects.tokenCellMarkerPrefab;
  presentation.tokenCellMarker = objects.tokenCellMarker;
  presentation.playerInfoLabel = objects.playerInfoLabel;
  presentation.statusLabel = objects.statusLabel;
}

void GameManager::UseBoardPieces(const BoardPieceSettings& pieces) {
  geometry.cellSize = pieces.cellSize;
  geometry.groundHeight = pieces.groundHeight;
  geometry.levelHeight1 = pieces.levelHeights[0];
  geometry.levelHeight2 = pieces.levelHeights[1];
  geometry.levelHeight3 = pieces.levelHeights[2];
  // The fourth entry is the top of a dome, not of a fourth block level.
  geometry.domeHeight = pieces.levelHeights[3];
  scene.cellPrefab = pieces.cellPrefab;
  // Replaces the whole list, with the same prefab in every slot. The count must not be negative,
  // because the cast to an unsigned size would turn it into a huge one.
  scene.workerPrefabs.assign(static_cast<std::size_t>(pieces.workerSlots), pieces.workerPrefab);
}

void GameManager::AttachHud(platform::Ref<platform::MonoBehaviour> hud) { support.hud = std::move(hud); }

void GameManager::AttachAiBridge(platform::Ref<platform::MonoBehaviour> bridge) {
  support.aiBridge = std::move(bridge);
}

void GameManager::AttachScoreBridge(platform::Ref<platform::MonoBehaviour> bridge) {
  support.serviceBridge = std::move(bridge);
  // A new bridge starts with no fetch under way, whatever was begun with the previous one.
  support.serviceFetchStarted = false;
}

// Call this after ResetMatchState, not before it: the reset works isOnline out again from the
// stored play mode and would overwrite the value set here.
void GameManager::TakeOnlineSeat(int seat) {
  seats.isOnline = true;
  seats.localPlayer = seat;
}

void GameManager::ClearReportStatus() {
  timers.messagePending = false;
  timers.messageSwitch = false;
  timers.messageDetail.clear();
  timers.messageText.clear();
}

void GameManager::SetSettingsIdle() { timers.settingsStatus = TimersMessages::kSettingsIdle; }

void GameManager::RefuseUndoUntilTurnChange() { links.turnChangeSwitch = false; }

// Appends without looking for an existing entry, so a cell marked twice is listed twice.
// DestroyTaggedObjectsAtCell removes both entries at once, since it compares x and y alone.
void GameManager::AddMarkedCell(int x, int y) {
  std::vector<Vector3>& cells = markers.markedCells;
  cells = ResizeCellArray(cells, static_cast<int>(cells.size()) + 1);
  cells.back().x = static_cast<float>(x);
  cells.back().y = static_cast<float>(y);
}

// The reset has to come first, because it also resets the setup group whose flags are raised at
// the end. It leaves the players and the match object alone, so both are replaced here.
void GameManager::StartMatchWithoutSetup(const std::string& card0, const std::string& card1) {
  ResetMatchState();
  // Passing true clears both copies of the second-kind card state for every seat, which
  // ResetMatchState does not do.
  MatchSteps::ResetCardTurnState(*this, true);
  links.match = std::make_unique<match::GameMatch>();
  // Gives the rules match a power only for a card that is in the catalogue and whose row names
  // one. An empty or unknown name yields no power, yet the player's cardName below still keeps the
  // text.
  auto power = [](const std::string& card) -> std::optional<std::string> {
    if (card.empty()) return std::nullopt;
    const int index = CatalogIndexOf(card);
    if (index < 0 || kCardRows[static_cast<std::size_t>(index)].powerRawName.empty()) return std::nullopt;
    return card;
  };
  links.match->NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, power(card0), power(card1),
                       -1.0, -1.0);
  const match::GameSnapshot snapshot = links.match->GetSnapshot();
  scene.playerCount = 2;
  board.players.assign(2, PlayerState{});
  const std::string cardNames[2] = {card0, card1};
  for (std::size_t p = 0; p < 2; ++p) {
    PlayerState& player = board.players[p];
    // The snapshot numbers players from 1, so player 0 reads entry 1. The slots start empty and
    // are filled by FollowRulesPosition.
    const std::size_t slots = (*snapshot.Workers)[p + 1].size();
    player.workers.assign(slots, nullptr);
    player.workerCount = static_cast<int>(slots);
    player.cardName = cardNames[p];
    // Every turn change restores the card from here, so the card stays in force all match.
    player.secondCardName = cardNames[p];
  }
  seats.totalWorkers = scene.workersPerPlayer * scene.playerCount;
  // The match is set up here, so the per-frame update's set-up leaves it be.
  setup.cardInfoSent = true;
  setup.setupStarted = true;
  setup.matchCreated = true;
  setup.firstPromptShown = true;
  seats.syncLogToNetwork = true;  // an online match is set up as well
}

// Needs a match in links.match, as it is used unchecked. It can be called again after each change
// of position, since it rewrites heights, pieces, placed count and current player from one
// snapshot.
void GameManager::FollowRulesPosition(const WorkerPiecePlacer& placePiece) {
  const match::GameSnapshot s = links.match->GetSnapshot();
  for (int col = 0; col < kBoardSize; ++col) {
    for (int row = 0; row < kBoardSize; ++row) {
      const match::CellView& cell = s.CellAt(col, row);
      // A dome counts as 4 whatever stands under it: a domed cell of height 2 is stored as 4, not
      // 3.
      board.heights[col][row] = cell.Domed ? 4 : cell.Height;
    }
  }
  int placed = 0;
  for (std::size_t p = 0; p < board.players.size(); ++p) {
    PlayerState& player = board.players[p];
    const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
    // The list only grows here, so slots beyond the match's workers keep what they hold.
    if (player.workers.size() < views.size()) player.workers.resize(views.size());
    for (std::size_t k = 0; k < views.size(); ++k) {
      const match::WorkerView& view = views[k];
      platform::Ref<Worker>& slot = player.workers[k];
      const bool onBoard = view.X >= 0 && view.Y >= 0;
      // The placer receives the piece now in the slot and its answer is stored back, so it may
      // move that piece or hand over another. Rules cells count from 0 and board cells from -2: X
      // 0, Y 3 becomes (-2, 1).
      slot = placePiece(static_cast<int>(p), static_cast<int>(k), slot, onBoard ? view.X - 2 : kNoCell,
                        onBoard ? view.Y - 2 : kNoCell);
      if (onBoard) ++placed;
    }
  }
  turn.placedWorkers = placed;
  // Rules players count from 1, so 2 becomes 1 here, and 0 or less means nobody is to move.
  turn.currentPlayer = s.CurrentPlayer > 0 ? s.CurrentPlayer - 1 : kNone;
}

}  // namespace game
