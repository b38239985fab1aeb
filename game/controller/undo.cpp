// Undo of a turn: rewinds the rules-engine matches to the start of the turn
// and brings the presented board back to the opponent's board copy taken when
// the turn began, then starts the same player's turn again. During worker
// placement it takes back the placing player's placed workers instead.
#include <algorithm>
#include <string>

#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/controller/board_ports.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_effects.h"
#include "game/controller/marker_grid.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"
#include "game/controller/state/board_geometry_state.h"
#include "game/controller/state/marker_lists.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/presentation_state.h"
#include "game/controller/state/scene_settings.h"
#include "game/controller/state/support_refs.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/busy_flags.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/timers_messages.h"
#include "game/controller/state/turn_state.h"

namespace game {

namespace {

using platform::GameObject;
using platform::Object;
using platform::Ref;

Ref<platform::Transform> PiecesContainer() {
  Ref<GameObject> container = GameObject::Find(config::kPiecesContainerName);
  return container != nullptr ? container->transform() : nullptr;
}

// Gives a worker piece the names of a new slot index.
void RenameWorker(Worker& w, int player, int index) {
  w.slotIndex = index;
  const std::string name = config::WorkerName(player, index);
  w.gameObject()->set_name(name);
  w.gameObject()->set_tag(name);
}

}  // namespace

void GameManager::ClearBusyFlags() {
  const auto first = static_cast<std::size_t>(BusyFlag::undoBusy);
  for (std::size_t i = first; i < kBusyFlagCount; ++i) busy.values[i] = false;
  busy[BusyFlag::boardReady] = true;
  MatchEffects::set_effectsReady(true);
}

float GameManager::BuildingHeightOf(int level) const {
  float h = geometry.groundHeight;
  if (level >= 1) h += 0.95f * geometry.levelHeight1;
  if (level >= 2) h += 0.95f * geometry.levelHeight2;
  if (level >= 3) h += 0.95f * geometry.levelHeight3;
  if (level >= 4) h += 0.95f * geometry.domeHeight;
  return h;
}

int GameManager::UndoTurnOwner() const {
  if (turn.currentPlayer != kNone) return turn.currentPlayer;
  if (turn.placingPlayer != kNone) return turn.placingPlayer;
  if (links.match == nullptr) return kNone;
  return links.match->GetSnapshot().CurrentPlayer - 1;
}

bool GameManager::ApplyRemoteUndo(int seat) {
  // A peer may take back only its own turn, and only in an online match.
  if (!seats.isOnline || !IsValidPlayer(seat) || seat != UndoTurnOwner()) {
    platform::Debug::LogWarning("undo from seat " + std::to_string(seat) + " refused: not that player's turn");
    return false;
  }
  UndoLastTurn();
  return true;
}

void GameManager::RewindMatches() {
  AIEngineBridge* bridge = dynamic_cast<AIEngineBridge*>(support.aiBridge.get());
  auto rewind = [&] {
    if (links.match != nullptr) links.match->UndoTurn();
    if (bridge != nullptr && bridge->match1 != nullptr) bridge->FollowUndo(true);
  };
  rewind();
  // The rules engine counts the move of an opposing worker after the build
  // as a turn of its own, though the same player goes on: the undo goes back
  // over it to the start of the player's turn (once: a turn has one such
  // step).
  const rules::GameState* state = links.match != nullptr ? links.match->CurrentState() : nullptr;
  if (state != nullptr && state->Phase != nullptr && state->Phase->Is(rules::PhaseId::MOVE_OPPONENTS) &&
      links.match->HistorySize() > 0)
    rewind();
}

void GameManager::FollowHandOverSeat() {
  if (turn.currentPlayer == kNone || links.match == nullptr) return;
  const int other = turn.currentPlayer == 0 ? 1 : 0;
  if (!IsValidPlayer(other)) return;
  if (cards::Is(board.players[static_cast<std::size_t>(other)].cardName, cards::HandOverCard) &&
      cardRules.cardSwapActive) {
    turn.currentPlayer = links.match->GetSnapshot().CurrentPlayer - 1;
  }
}

void GameManager::RemoveWorkerSlot(int player, int worker, bool keepObjects) {
  PlayerState& p = board.players[static_cast<std::size_t>(player)];
  if (worker < 0 || static_cast<std::size_t>(worker) >= p.workers.size()) return;
  if (static_cast<std::size_t>(worker) < cardRules.taggedObjectCounts.size()) {
    cardRules.taggedObjectCounts[static_cast<std::size_t>(worker)] = 0;
  }
  // A piece on the board leaves it: the pieces left are all still placed, so
  // the turn loop's all-placed test holds with the smaller total.
  if (p.workers[static_cast<std::size_t>(worker)] != nullptr && turn.placedWorkers > 0) turn.placedWorkers -= 1;
  if (!keepObjects) {
    for (const Ref<GameObject>& tagged : GameObject::FindGameObjectsWithTag(config::WorkerName(player, worker))) {
      Object::DestroyImmediate(tagged);
    }
  }
  p.workers.erase(p.workers.begin() + worker);
  for (std::size_t k = static_cast<std::size_t>(worker); k < p.workers.size(); ++k) {
    if (p.workers[k] != nullptr) RenameWorker(*p.workers[k], player, static_cast<int>(k));
  }
  p.workerCount = static_cast<int>(p.workers.size());
  RecountTotalWorkers();
}

platform::IEnumerator GameManager::WaitMillisecondsRoutine(float milliseconds) {
  co_yield platform::WaitForSeconds(milliseconds / 1000.0f);
}

void GameManager::ReturnWorkerPiece(int player, int index, int x, int y) {
  PlayerState& p = board.players[static_cast<std::size_t>(player)];
  const std::string name = config::WorkerName(player, index);
  Ref<GameObject> piece = GameObject::New(name);
  piece->set_tag(name);
  if (Ref<platform::Transform> container = PiecesContainer(); container != nullptr) {
    piece->transform()->SetParent(container, true);
  }
  const int level = IsOnBoard(x, y) ? board.HeightAt(x, y) : 0;
  piece->transform()->set_position(
      {geometry.cellSize * static_cast<float>(x), BuildingHeightOf(level), geometry.cellSize * static_cast<float>(y)});
  Ref<Worker> w = board_ports::AddWorker(piece);
  w->slotIndex = index;
  w->cellX = x;
  w->cellY = y;
  w->cellLevel = level;
  p.workers[static_cast<std::size_t>(index)] = w;
  turn.placedWorkers += 1;
}

void GameManager::RestoreBuildings(const BoardTable<int>& reference) {
  Ref<platform::Transform> container = PiecesContainer();
  const std::array<Ref<GameObject>, 4> prefabs = {scene.blockPrefabLevel1, scene.blockPrefabLevel2,
                                                  scene.blockPrefabLevel3, scene.domePrefab};
  for (int x = kBoardMin; x <= kBoardMax; ++x) {
    for (int y = kBoardMin; y <= kBoardMax; ++y) {
      int& h = board.heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)];
      // A reference outside 0..4 cannot be built; it is held to that range.
      const int r = std::clamp(reference[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)], 0, 4);
      h = std::clamp(h, 0, 4);
      Ref<GameObject>& cell = board.cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
      while (h != r) {
        if (h > r) {
          if (container != nullptr) {
            if (Ref<platform::Transform> top = container->Find(config::PieceName(h, x, y)); top != nullptr) {
              Object::DestroyImmediate(top->gameObject());
            }
          }
          h -= 1;
        } else {
          const Ref<GameObject>& prefab = prefabs[static_cast<std::size_t>(h)];
          if (prefab != nullptr) {
            const float cx = cell != nullptr ? cell->transform()->position().x : geometry.cellSize * static_cast<float>(x);
            const float cz = cell != nullptr ? cell->transform()->position().z : geometry.cellSize * static_cast<float>(y);
            Ref<GameObject> piece =
                Object::Instantiate(prefab, {cx, BuildingHeightOf(h), cz}, platform::Quaternion::identity());
            piece->set_name(config::PieceName(h + 1, x, y));
            if (container != nullptr) piece->transform()->SetParent(container, true);
          }
          h += 1;
        }
        if (cell != nullptr) {
          const Vector3 at = cell->transform()->position();
          cell->transform()->set_position({at.x, BuildingHeightOf(h) + 0.1f, at.z});
        }
      }
    }
  }
}

void GameManager::UndoPlacement() {
  timers.messageShown = false;
  timers.settingsStatus = TimersMessages::kSettingsIdle;
  if (presentation.statusLabel != nullptr) presentation.statusLabel->set_text("");
  if (IsValidPlayer(turn.placingPlayer)) {
    PlayerState& p = board.players[static_cast<std::size_t>(turn.placingPlayer)];
    for (Ref<Worker>& w : p.workers) {
      if (w == nullptr) continue;
      CreateCellObject(w->cellX + 3, w->cellY + 3);
      turn.placedWorkers -= 1;
      Object::DestroyImmediate(w->gameObject());
      w = nullptr;
    }
  }
  turn.placementActive = true;
  turn.placingPlayer = kNone;
  links.turnUntouched = true;
}

void GameManager::UndoLastTurn() {
  // 1. Input and step state of the turn.
  turn.inputLock = false;
  turn.awaitingNetwork = false;
  turn.targetPosition = kNoCellPoint;
  presentation.markerObjects.clear();
  presentation.outcomeCache.clear();

  if (!cardRules.matchBegun) {
    BeginMatch(false);
  } else if (!seats.isGameOver) {
    UndoTurnBody();
  }

  // Every path: the undo button can be used again.
  links.turnChangeSwitch = true;
}

void GameManager::UndoTurnBody() {
  ClearBusyFlags();
  busy[BusyFlag::undoBusy] = true;
  platform::Debug::Log(config::kUndoStartText);

  // A pending message is dropped, with its popup.
  timers.messageText.clear();
  timers.messagePending = false;
  timers.messageSwitch = false;
  timers.messageDetail.clear();
  if (Ref<GameObject> popup = GameObject::Find(config::kMessagePopupName); popup != nullptr) {
    Object::DestroyImmediate(popup);
  }

  // Rewind the matches when something was played in this turn.
  if (links.turnUntouched) {
    FollowHandOverSeat();
  } else {
    links.turnUntouched = true;
    RewindMatches();
    if (turn.currentPlayer != kNone && IsValidPlayer(turn.currentPlayer)) {
      const PlayerState& current = board.players[static_cast<std::size_t>(turn.currentPlayer)];
      // A pass step is a turn of its own in the match.
      if (cards::Is(current.cardName, cards::PassStepCard) && cardRules.passSwitch) RewindMatches();
    }
    FollowHandOverSeat();
    if (links.match != nullptr) platform::Debug::Log("undo: back to " + links.match->GetSnapshot().StatusText);
  }

  turn.tappedCellX = kNoCell;
  turn.tappedCellY = kNoCell;
  cardRules.moveTextA.clear();
  cardRules.moveTextB.clear();

  if (turn.currentPlayer == kNone) {
    UndoPlacement();
  } else {
    RestoreBoardFromReference();
  }

  if (GetPlayerIndexWithCard(cards::SelfBuildHintCardB) != kNone) {
    StartCoroutine(SetOtherCardPanelRoutine(turn.currentPlayer, false));
  }
  if (GetPlayerIndexWithCard(cards::PerimeterGuardCard) != kNone) {
    StartCoroutine(FadeOtherCardPanelRoutine(turn.currentPlayer, false));
  }

  if (turn.currentPlayer != kNone && IsValidPlayer(turn.currentPlayer)) {
    const PlayerState& current = board.players[static_cast<std::size_t>(turn.currentPlayer)];
    if (cards::Is(current.cardName, cards::HandOverCard) && !cardRules.cardSwapActive) seats.savedCurrentPlayer = kNone;
  }

  platform::Debug::Log(config::kUndoEndText);
  busy[BusyFlag::undoBusy] = false;
  ClearBusyFlags();
}

void GameManager::RestoreBoardFromReference() {
  timers.settingsStatus = TimersMessages::kSettingsIdle;
  if (presentation.statusLabel != nullptr) presentation.statusLabel->set_text("");
  turn.previousWorker = turn.selectedWorker;
  turn.selectedWorker = kNone;

  AIController* ai = dynamic_cast<AIController*>(support.aiController.get());
  if (ai == nullptr) {
    platform::Debug::LogWarning("undo: no board copy of the turn start; the board stays as it is");
  } else {
    const AiSearchState& ref = ai->searchState;
    RestoreBuildings(ref.heights);
    const std::size_t players = std::min(board.players.size(), ref.players.size());

    // Workers added during the turn go.
    for (std::size_t c = 0; c < players; ++c) {
      const std::size_t n = ref.players[c].workers.size();
      // The removal routine's first step shortens the array inside the start.
      while (board.players[c].workers.size() > n) {
        const std::size_t had = board.players[c].workers.size();
        StartCoroutine(ReparentTaggedObjectsRoutine(static_cast<int>(c), static_cast<int>(n), false, false));
        if (board.players[c].workers.size() >= had) break;
      }
    }
    // Workers removed during the turn come back: at the slot their removal
    // marked, else at the end.
    for (std::size_t b = 0; b < players; ++b) {
      PlayerState& p = board.players[b];
      const std::vector<Ref<Worker>>& refWorkers = ref.players[b].workers;
      while (p.workers.size() < refWorkers.size()) {
        const std::size_t m = p.workers.size();
        int a = kNone;
        for (std::size_t k = 0; k < cardRules.taggedObjectCounts.size() && k <= m; ++k) {
          if (cardRules.taggedObjectCounts[k] == 0) {
            a = static_cast<int>(k);
            cardRules.taggedObjectCounts[k] = kNone;
            break;
          }
        }
        const std::size_t index = a == kNone ? m : static_cast<std::size_t>(a);
        p.workers.insert(p.workers.begin() + static_cast<std::ptrdiff_t>(index), nullptr);
        for (std::size_t k = index + 1; k < p.workers.size(); ++k) {
          if (p.workers[k] != nullptr) RenameWorker(*p.workers[k], static_cast<int>(b), static_cast<int>(k));
        }
        p.workerCount = static_cast<int>(p.workers.size());
        if (const Ref<Worker>& back = refWorkers[index]; back != nullptr) {
          // The piece is placed again (its removal uncounted it).
          ReturnWorkerPiece(static_cast<int>(b), static_cast<int>(index), back->cellX, back->cellY);
        }
      }
      RecountTotalWorkers();
    }

    // Cards and worker cells.
    for (std::size_t p = 0; p < players; ++p) {
      PlayerState& live = board.players[p];
      const PlayerState& copy = ref.players[p];
      live.cardName = copy.cardName;
      live.secondCardName = copy.secondCardName;
      for (std::size_t i = 0; i < copy.workers.size() && i < live.workers.size(); ++i) {
        const Worker* rw = copy.workers[i].get();
        Worker* w = live.workers[i].get();
        if (w == nullptr || rw == nullptr) continue;
        const int level = IsOnBoard(rw->cellX, rw->cellY) ? board.HeightAt(rw->cellX, rw->cellY) : 0;
        w->transform()->set_position({geometry.cellSize * static_cast<float>(rw->cellX), BuildingHeightOf(level),
                                      geometry.cellSize * static_cast<float>(rw->cellY)});
        w->cellLevel = rw->cellLevel;
        w->cellX = rw->cellX;
        w->cellY = rw->cellY;
        if (static_cast<int>(p) == turn.currentPlayer) {
          StopAllCoroutines();
          w->StopAllCoroutines();
          w->isActing = true;
          w->isSelected = false;
          w->stateTag = std::string(config::kSelectedTag);
        }
      }
    }
  }

  // Cell objects: their effects stop.
  for (auto& row : board.cellMarkers) {
    for (Ref<GameObject>& cell : row) {
      if (cell == nullptr) continue;
      if (Ref<CellTapInput> input = cell->GetComponent<CellTapInput>(); input != nullptr) input->StopParticles();
    }
  }

  RestoreTurnState(true);
  turn.stepSwitch = false;

  RebuildMarkers();

  platform::Debug::Log("undo: the turn starts again");
  AdvanceTurn(turn.currentPlayer, true, false, true, true);
}

void GameManager::RebuildMarkers() {
  auto at = [this](float x, float y) {
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const int level = IsOnBoard(ix, iy) ? board.HeightAt(ix, iy) : 0;
    return Vector3{geometry.cellSize * x, BuildingHeightOf(level), geometry.cellSize * y};
  };
  auto clear = [](std::string_view tag) {
    for (const Ref<GameObject>& marker : GameObject::FindGameObjectsWithTag(tag)) Object::DestroyImmediate(marker);
  };
  clear(config::kDroppedMarkerTag);
  for (std::size_t k = 0; k < markers.guardedCellLists.size(); ++k) {
    for (const Vector2& p : markers.guardedCellLists[k])
      StartCoroutine(MatchEffects::DropObjectOntoCell(static_cast<int>(k), false, at(p.x, p.y)));
  }
  clear(config::kNamedMarkerTag);
  for (const Vector3& c : markers.markedCells) {
    const int p = static_cast<int>(c.z);
    StartCoroutine(MatchEffects::DropNamedObjectWithShake(
        p, std::string(config::kNamedMarkerPrefix) + std::to_string(p + 1), false, at(c.x, c.y)));
  }
  clear(config::kRaisedMarkerTag);
  for (std::size_t l = 0; l < markers.linkedCellLists.size(); ++l) {
    for (const Vector2& p : markers.linkedCellLists[l]) {
      const std::string name = std::string(config::kRaisedMarkerPrefix) + std::to_string(static_cast<int>(p.x)) +
                               std::string(config::kCellSeparator) + std::to_string(static_cast<int>(p.y)) +
                               std::string(config::kCellSuffix);
      StartCoroutine(MatchEffects::RaiseNamedObjectFromCell(static_cast<int>(l), name, false, at(p.x, p.y)));
    }
  }
}

}  // namespace game
