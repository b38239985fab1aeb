// The computer's hand-off: what the bridge, the analyser and the heuristic
// opponent's turn search read of the controller, taken here on the
// controller's side as a copy, so that their files in game/ai read nothing
// of the controller.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/controller/analysis/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/ai/scene_lookup.h"
#include "game/ai/search_analyzer.h"
#include "game/ai/turn_search.h"
#include "game/controller/game_manager.h"
#include "platform/core/object.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {

// Looks the controller up by its object name; gameManager stays null when there is no such object
// or it has no GameManager. The idle state is stored last, once the pointer is set.
void AIEngineBridge::Initialize() {
  platform::Ref<platform::GameObject> controller = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  gameManager = controller != nullptr ? controller->GetComponent<GameManager>() : nullptr;
  state.store(kBridgeIdle);
}

// Without a controller the default copy goes on to RebuildMatches, whose result is returned either
// way.
bool AIEngineBridge::ResyncMatches(std::string_view modeText) {
  BridgeMatchCopy copy;
  GameManager* gm = gameManager.get();
  if (gm != nullptr) {
    copy.match = gm->Links().match.get();
    copy.modeText = gm->Links().modeText.value_or(std::string());
    copy.powers.reserve(gm->Board().players.size());
    // One mapped card name per player, in seat order, so a power's index is its player's index.
    for (const PlayerState& p : gm->Board().players) copy.powers.push_back(GameManager::MapCardName(p.cardName));
    // The callback keeps a plain pointer to the controller, so it may be called only while that
    // controller lives.
    copy.log = [gm](std::string_view line) { gm->AddLogLine(line); };
  }
  return RebuildMatches(modeText, copy);
}

// --- the heuristic opponent's turn ---

std::vector<std::string> AIController::ChooseTurnTexts(int depth) {
  // Cleared first so that both early returns give an empty list, not the last turn's texts. The
  // score and node count keep their earlier values then.
  chosenTexts.clear();
  if (gameManager == nullptr || gameManager->Links().match == nullptr) return chosenTexts;
  const rules::GameState* position = gameManager->Links().match->CurrentState();
  if (position == nullptr) return chosenTexts;
  // The search copies the rules engine's position and reads nothing else.
  HeuristicTurnSearch search;
  const TurnChoice choice = search.Choose(*position, depth);
  chosenTexts = choice.texts;
  lastSearchScore = choice.score;
  searchNodes = choice.nodes;
  return chosenTexts;
}

// --- the analyser ---

void SearchAnalyzer::FindController() {
  gameManager = scene_lookup::ComponentOf<GameManager>(match::GameMatch::kControllerObjectName);
}

// Without a controller this gives 0, the same as for the first seat; ControllerPosition tells the
// two apart by returning nothing.
int SearchAnalyzer::ControllerPlayer() const { return gameManager != nullptr ? gameManager->Turn().currentPlayer : 0; }

std::optional<AnalyzerPosition> SearchAnalyzer::ControllerPosition() const {
  const GameManager* gm = gameManager.get();
  if (gm == nullptr) return std::nullopt;
  AnalyzerPosition position;
  position.currentPlayer = gm->Turn().currentPlayer;
  position.playerCount = gm->Scene().playerCount;
  position.selectedWorker = gm->Turn().selectedWorker;
  // Heights are copied by array index, 0 to 4; worker cells below keep the numbers of cellX and
  // cellY.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) position.heights[x][y] = gm->Board().heights[x][y];
  position.players.reserve(gm->Board().players.size());
  for (const PlayerState& p : gm->Board().players) {
    AnalyzerPosition::Player copy;
    copy.cardName = p.cardName;
    copy.workers.reserve(p.workers.size());
    for (const platform::Ref<Worker>& w : p.workers) {
      if (w == nullptr) {
        // A missing worker still takes an entry, so that selectedWorker and the list's indices
        // keep matching.
        copy.workers.emplace_back();
      } else {
        copy.workers.emplace_back(std::pair<int, int>(w->cellX, w->cellY));
      }
    }
    position.players.push_back(std::move(copy));
  }
  // Unlike the copied heights and players, this is a pointer to the live match, valid only as long
  // as the controller's link holds it.
  position.match = gm->Links().match.get();
  position.modeText = gm->Links().modeText.value_or("");
  return position;
}

}  // namespace game
