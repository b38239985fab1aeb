// Undo of a turn: rewinds the rules-engine matches to the start of the turn
// and brings the presented board back to the opponent's board copy taken when
// the turn began, then starts the same player's turn again. During worker
// placement it takes back the placing player's placed workers instead.
#include <algorithm>
#include <string>

#include "game/controller/match_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/undo_and_slots.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/model/worker.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_effects.h"
#include "game/controller/marker_grid.h"
#include "rules/flag_words.h"
#include "rules/game_state.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/controller_fields.h"
#include "rules/turn_phase.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

using platform::GameObject;
using platform::Object;
using platform::Ref;

// Looks the container up by name on each call and returns null if the scene has none; callers then
// leave the piece without a parent or skip the removal.
Ref<platform::Transform> PiecesContainer() {
  Ref<GameObject> container = GameObject::Find(config::kPiecesContainerName);
  return container != nullptr ? container->transform() : nullptr;
}

// Gives a worker piece the names of a new slot index.
void RenameWorker(Worker& w, int player, int index) {
  // Slot index, object name and tag must change together: RemoveWorkerSlot finds a worker's
  // objects by the tag built from player and slot.
  w.slotIndex = index;
  const std::string name = config::WorkerName(player, index);
  w.gameObject()->set_name(name);
  w.gameObject()->set_tag(name);
}

// The wind of the wind cards after an undo: the one the rules engine now
// holds (the earlier wind, or none), as the controller's blocked step and
// the board's corner arrow; the arrows of a naming taken back go.
void FollowEngineWind(GameManager& gm) {
  // Cards of both players count, since the wind belongs to the match and not to one seat.
  const bool windCard = std::any_of(gm.Board().players.begin(), gm.Board().players.end(), [](const PlayerState& p) {
    return cards::Is(p.cardName, cards::DirectionMarkCard) || cards::Is(p.cardName, cards::WindSwingCard);
  });
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  if (!windCard || state == nullptr) return;
  MatchEffects::RemoveWindNamingArrows();
  // The wind index is a bit field in player 0's flag word: the mask isolates it and the shift
  // brings it down to a plain number. From kNoSharedTokenIndex upwards it means that no wind is
  // set, and the lookup is skipped.
  const int index = (state->PlayerFlags[0] & rules::game_flags::kSharedTokenField) >> rules::game_flags::kSharedTokenShift;
  const config::DirectionName* named =
      index < rules::game_flags::kNoSharedTokenIndex ? config::DirectionNamed(state->DirectionName(index)) : nullptr;
  CardRuleState& rules = ControllerFields::CardRules(gm);
  if (named == nullptr) {
    // No wind in the engine: the controller's direction is emptied and the corner arrows are
    // destroyed, so neither the blocked step nor the board shows the one taken back.
    rules.directionX = rules.directionY = kNoCell;
    for (const Ref<GameObject>& arrow : GameObject::FindGameObjectsWithTag(std::string(config::kDirectionIndicatorTag)))
      Object::Destroy(arrow);
    return;
  }
  // Both conditions are needed. The same direction with its arrow gone still needs a new arrow,
  // while dropping one beside an existing arrow would double it.
  if (rules.directionX == named->dx && rules.directionY == named->dy &&
      !GameObject::FindGameObjectsWithTag(std::string(config::kDirectionIndicatorTag)).empty())
    return;  // the arrow already shows it
  rules.directionX = named->dx;
  rules.directionY = named->dy;
  gm.StartCoroutine(MatchEffects::DropDirectionActionMarker(MatchEffects::DirectionName(named->dx, named->dy), false));
}

}  // namespace

// Lowers the flags from undoBusy to the end of the enum and leaves those before it alone, so the
// order of the enum decides what an undo resets. undoBusy itself is included, which is why
// UndoTurnBody raises it after this call.
void GameManager::UndoAndSlots::ClearBusyFlags(GameManager& gm) {
  const auto first = static_cast<std::size_t>(BusyFlag::undoBusy);
  for (std::size_t i = first; i < kBusyFlagCount; ++i) gm.busy.values[i] = false;
  // Set after the loop, so it ends up true even if the loop has just cleared it.
  gm.busy[BusyFlag::boardReady] = true;
  MatchEffects::set_effectsReady(true);
}

// Adds up the layers below a piece, each at 95 percent of its height. Level 2 gives the ground
// height plus 0.95 times the first and second level heights; level 0 or less gives the ground
// alone, and above 4 nothing more is added.
float GameManager::UndoAndSlots::BuildingHeightOf(const GameManager& gm, int level) {
  float h = gm.geometry.groundHeight;
  if (level >= 1) h += 0.95f * gm.geometry.levelHeight1;
  if (level >= 2) h += 0.95f * gm.geometry.levelHeight2;
  if (level >= 3) h += 0.95f * gm.geometry.levelHeight3;
  if (level >= 4) h += 0.95f * gm.geometry.domeHeight;
  return h;
}

// The player on turn comes first, then the one placing workers, then the match. The match numbers
// its players from 1, so its player 2 is seat 1 here. Without a match the result is kNone.
int GameManager::UndoAndSlots::UndoTurnOwner(const GameManager& gm) {
  if (gm.turn.currentPlayer != kNone) return gm.turn.currentPlayer;
  if (gm.turn.placingPlayer != kNone) return gm.turn.placingPlayer;
  if (gm.links.match == nullptr) return kNone;
  return gm.links.match->GetSnapshot().CurrentPlayer - 1;
}

bool GameManager::UndoAndSlots::ApplyRemoteUndo(GameManager& gm, int seat) {
  // A peer may take back only its own turn, and only in an online match.
  if (!gm.seats.isOnline || !UndoAndSlots::IsValidPlayer(gm, seat) || seat != UndoAndSlots::UndoTurnOwner(gm)) {
    platform::Debug::LogWarning("undo from seat " + std::to_string(seat) + " refused: not that player's turn");
    return false;
  }
  // A request that passes runs the same undo as a local one; a refused one has changed nothing by
  // the time it returns false.
  gm.UndoLastTurn();
  return true;
}

// Takes the controller's match and the bridge's match back together, so the two keep the same
// history. Either may be absent and is then skipped.
void GameManager::RewindMatches() {
  AIEngineBridge* bridge = dynamic_cast<AIEngineBridge*>(support.aiBridge.get());
  auto rewind = [&] {
    if (links.match != nullptr) links.match->UndoTurn();
    if (bridge != nullptr && bridge->match1 != nullptr) bridge->FollowUndo(true);
  };
  // The phase has to be read after this first step back. For a turn of move, build and opposing
  // move, it lands on the opposing move; the second step then takes back the move and build.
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

// Has an effect only if the opponent of the current player holds the hand-over card while the swap
// is active. The seat is then taken from the match, so a rewind has to be finished before this is
// called.
void GameManager::UndoAndSlots::FollowHandOverSeat(GameManager& gm) {
  if (gm.turn.currentPlayer == kNone || gm.links.match == nullptr) return;
  const int other = gm.turn.currentPlayer == 0 ? 1 : 0;
  if (!UndoAndSlots::IsValidPlayer(gm, other)) return;
  if (cards::Is(gm.board.players[static_cast<std::size_t>(other)].cardName, cards::HandOverCard) &&
      gm.cardRules.cardSwapActive) {
    gm.turn.currentPlayer = gm.links.match->GetSnapshot().CurrentPlayer - 1;
  }
}

void GameManager::UndoAndSlots::RemoveWorkerSlot(GameManager& gm, int player, int worker, bool keepObjects) {
  PlayerState& p = gm.board.players[static_cast<std::size_t>(player)];
  // A slot outside the list is ignored, and no counter has changed yet.
  if (worker < 0 || static_cast<std::size_t>(worker) >= p.workers.size()) return;
  if (static_cast<std::size_t>(worker) < gm.cardRules.taggedObjectCounts.size()) {
    // A count of 0 marks the slot as emptied. RestoreBoardFromReference looks for the first 0 to
    // learn where a returning worker belongs.
    gm.cardRules.taggedObjectCounts[static_cast<std::size_t>(worker)] = 0;
  }
  // A piece on the board leaves it: the pieces left are all still placed, so
  // the turn loop's all-placed test holds with the smaller total.
  if (p.workers[static_cast<std::size_t>(worker)] != nullptr && gm.turn.placedWorkers > 0) gm.turn.placedWorkers -= 1;
  // Has to happen before the renaming below: afterwards the next worker carries this tag and would
  // be destroyed instead.
  if (!keepObjects) {
    for (const Ref<GameObject>& tagged : GameObject::FindGameObjectsWithTag(config::WorkerName(player, worker))) {
      Object::DestroyImmediate(tagged);
    }
  }
  // The later workers move down one slot and take its names. Removing slot 0 of two leaves the
  // former slot 1 as slot 0.
  p.workers.erase(p.workers.begin() + worker);
  for (std::size_t k = static_cast<std::size_t>(worker); k < p.workers.size(); ++k) {
    if (p.workers[k] != nullptr) RenameWorker(*p.workers[k], player, static_cast<int>(k));
  }
  p.workerCount = static_cast<int>(p.workers.size());
  gm.RecountTotalWorkers();
}

platform::IEnumerator GameManager::WaitMillisecondsRoutine(float milliseconds) {
  // WaitForSeconds takes seconds, so 250 milliseconds become 0.25.
  co_yield platform::WaitForSeconds(milliseconds / 1000.0f);
}

// Builds a new piece for a worker that was removed. The slot must already exist in the list, which
// the caller ensures by inserting an empty entry first.
void GameManager::UndoAndSlots::ReturnWorkerPiece(GameManager& gm, int player, int index, int x, int y) {
  PlayerState& p = gm.board.players[static_cast<std::size_t>(player)];
  const std::string name = config::WorkerName(player, index);
  Ref<GameObject> piece = GameObject::New(name);
  piece->set_tag(name);
  if (Ref<platform::Transform> container = PiecesContainer(); container != nullptr) {
    piece->transform()->SetParent(container, true);
  }
  // Reads the live board, so the buildings must be restored before a piece is returned. A cell off
  // the board counts as ground level.
  const int level = IsOnBoard(x, y) ? gm.board.HeightAt(x, y) : 0;
  piece->transform()->set_position(
      {gm.geometry.cellSize * static_cast<float>(x), UndoAndSlots::BuildingHeightOf(gm, level), gm.geometry.cellSize * static_cast<float>(y)});
  Ref<Worker> w = worker_pieces::Add(piece);
  w->slotIndex = index;
  w->cellX = x;
  w->cellY = y;
  w->cellLevel = level;
  p.workers[static_cast<std::size_t>(index)] = w;
  // Balances the decrement that RemoveWorkerSlot makes for a placed piece.
  gm.turn.placedWorkers += 1;
}

// Brings each cell to the reference height one level at a time, so that every step removes or adds
// exactly the piece belonging to it. A cell at 3 with reference 1 loses piece 3, then piece 2.
void GameManager::UndoAndSlots::RestoreBuildings(GameManager& gm, const BoardTable<int>& reference) {
  Ref<platform::Transform> container = PiecesContainer();
  const std::array<Ref<GameObject>, 4> prefabs = {gm.scene.blockPrefabLevel1, gm.scene.blockPrefabLevel2,
                                                  gm.scene.blockPrefabLevel3, gm.scene.domePrefab};
  for (int x = kBoardMin; x <= kBoardMax; ++x) {
    for (int y = kBoardMin; y <= kBoardMax; ++y) {
      // A reference, so the steps below write straight to the board. Coordinates can be negative
      // and are shifted by 2 for the heights and by 3 for the cell markers: cell 0 is index 2 in
      // one and 3 in the other.
      int& h = gm.board.heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)];
      // A reference outside 0..4 cannot be built; it is held to that range.
      const int r = std::clamp(reference[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)], 0, 4);
      h = std::clamp(h, 0, 4);
      Ref<GameObject>& cell = gm.board.cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
      while (h != r) {
        if (h > r) {
          if (container != nullptr) {
            // The current height names the topmost piece, so the search must come before the
            // height is lowered. A piece that is not found does not stop the height from being
            // corrected.
            if (Ref<platform::Transform> top = container->Find(config::PieceName(h, x, y)); top != nullptr) {
              Object::DestroyImmediate(top->gameObject());
            }
          }
          h -= 1;
        } else {
          // Height h picks the piece for level h + 1: at 0 the first block, at 3 the dome. It is
          // placed on top of the h levels already there and named for the new level.
          const Ref<GameObject>& prefab = prefabs[static_cast<std::size_t>(h)];
          if (prefab != nullptr) {
            // The cell marker's own position is preferred; the centre computed from the cell size
            // serves where a cell has no marker.
            const float cx = cell != nullptr ? cell->transform()->position().x : gm.geometry.cellSize * static_cast<float>(x);
            const float cz = cell != nullptr ? cell->transform()->position().z : gm.geometry.cellSize * static_cast<float>(y);
            Ref<GameObject> piece =
                Object::Instantiate(prefab, {cx, UndoAndSlots::BuildingHeightOf(gm, h), cz}, platform::Quaternion::identity());
            piece->set_name(config::PieceName(h + 1, x, y));
            if (container != nullptr) piece->transform()->SetParent(container, true);
          }
          h += 1;
        }
        if (cell != nullptr) {
          const Vector3 at = cell->transform()->position();
          // The marker follows every step and ends 0.1 above the new top. Where the height already
          // matches, the loop does not run and the marker keeps its place.
          cell->transform()->set_position({at.x, UndoAndSlots::BuildingHeightOf(gm, h) + 0.1f, at.z});
        }
      }
    }
  }
}

// Takes back the workers the placing player has put down so far and reopens placement. With no
// valid placing player no piece is removed, but the placement state is still reset.
void GameManager::UndoAndSlots::UndoPlacement(GameManager& gm) {
  gm.timers.messageShown = false;
  gm.timers.settingsStatus = TimersMessages::kSettingsIdle;
  if (gm.presentation.statusLabel != nullptr) gm.presentation.statusLabel->set_text("");
  if (UndoAndSlots::IsValidPlayer(gm, gm.turn.placingPlayer)) {
    PlayerState& p = gm.board.players[static_cast<std::size_t>(gm.turn.placingPlayer)];
    // Taken by reference, so the null assigned below empties the slot in the list itself. The list
    // keeps its length, and the slots can be filled again.
    for (Ref<Worker>& w : p.workers) {
      if (w == nullptr) continue;
      // Gives the cell its object back while the worker still exists to tell which cell it was;
      // the offset of 3 matches the marker table.
      gm.CreateCellObject(w->cellX + 3, w->cellY + 3);
      gm.turn.placedWorkers -= 1;
      Object::DestroyImmediate(w->gameObject());
      w = nullptr;
    }
  }
  gm.turn.placementActive = true;
  // From here UndoTurnOwner asks the match whose undo it is.
  gm.turn.placingPlayer = kNone;
  gm.links.turnUntouched = true;
}

// Entry point for local and remote undo. Before the match has begun it calls BeginMatch, during
// play it undoes the turn, and after the end of the game it does no more than reset the input and
// step state.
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
    UndoAndSlots::UndoTurnBody(*this);
  }

  // Every path: the undo button can be used again.
  links.turnChangeSwitch = true;
}

void GameManager::UndoAndSlots::UndoTurnBody(GameManager& gm) {
  UndoAndSlots::ClearBusyFlags(gm);
  // Raised after the clearing, which would otherwise lower it at once.
  gm.busy[BusyFlag::undoBusy] = true;
  platform::Debug::Log(config::kUndoStartText);

  // A pending message is dropped, with its popup.
  gm.timers.messageText.clear();
  gm.timers.messagePending = false;
  gm.timers.messageSwitch = false;
  gm.timers.messageDetail.clear();
  if (Ref<GameObject> popup = GameObject::Find(config::kMessagePopupName); popup != nullptr) {
    Object::DestroyImmediate(popup);
  }

  // Rewind the matches when something was played in this turn.
  if (gm.links.turnUntouched) {
    UndoAndSlots::FollowHandOverSeat(gm);
  } else {
    // Once rewound, the turn counts as untouched, so a second undo straight after it does not go
    // back another turn.
    gm.links.turnUntouched = true;
    gm.RewindMatches();
    if (gm.turn.currentPlayer != kNone && UndoAndSlots::IsValidPlayer(gm, gm.turn.currentPlayer)) {
      const PlayerState& current = gm.board.players[static_cast<std::size_t>(gm.turn.currentPlayer)];
      // A pass step is a turn of its own in the match.
      if (cards::Is(current.cardName, cards::PassStepCard) && gm.cardRules.passSwitch) gm.RewindMatches();
    }
    // Comes after all rewinds, because it reads the player to move from the match as it now
    // stands.
    UndoAndSlots::FollowHandOverSeat(gm);
    if (gm.links.match != nullptr) platform::Debug::Log("undo: back to " + gm.links.match->GetSnapshot().StatusText);
  }

  gm.turn.tappedCellX = kNoCell;
  gm.turn.tappedCellY = kNoCell;

  // No current player means that workers are still being placed, which has its own way back
  // without a board copy.
  if (gm.turn.currentPlayer == kNone) {
    UndoAndSlots::UndoPlacement(gm);
  } else {
    UndoAndSlots::RestoreBoardFromReference(gm);
  }

  if (gm.GetPlayerIndexWithCard(cards::SelfBuildUndoPanelCard) != kNone) {
    // Started after the board is restored: the restoring can stop all coroutines of the controller
    // and would end this one too.
    gm.StartCoroutine(RoutineSteps::SetOtherCardPanelRoutine(gm, gm.turn.currentPlayer, false));
  }
  if (gm.GetPlayerIndexWithCard(cards::PerimeterGuardCard) != kNone) {
    gm.StartCoroutine(RoutineSteps::FadeOtherCardPanelRoutine(gm, gm.turn.currentPlayer, false));
  }

  if (gm.turn.currentPlayer != kNone && UndoAndSlots::IsValidPlayer(gm, gm.turn.currentPlayer)) {
    const PlayerState& current = gm.board.players[static_cast<std::size_t>(gm.turn.currentPlayer)];
    // With the swap off, the holder of the hand-over card has no earlier seat to return to, so the
    // saved one is forgotten.
    if (cards::Is(current.cardName, cards::HandOverCard) && !gm.cardRules.cardSwapActive) gm.seats.savedCurrentPlayer = kNone;
  }

  platform::Debug::Log(config::kUndoEndText);
  gm.busy[BusyFlag::undoBusy] = false;
  // The second clearing lowers flags that were raised while the turn was restarted, and it marks
  // the board and the effects ready again.
  UndoAndSlots::ClearBusyFlags(gm);
}

// The order matters: heights first, then the number of workers, then their cards and cells, then
// markers and the new turn. Worker and marker heights are read from the live board, so they would
// be wrong before the buildings are back.
void GameManager::UndoAndSlots::RestoreBoardFromReference(GameManager& gm) {
  gm.timers.settingsStatus = TimersMessages::kSettingsIdle;
  if (gm.presentation.statusLabel != nullptr) gm.presentation.statusLabel->set_text("");
  gm.turn.previousWorker = gm.turn.selectedWorker;
  gm.turn.selectedWorker = kNone;

  // Without the controller that keeps the copy, the pieces stay where they are, but the turn state
  // is still reset and the turn started again.
  AIController* ai = dynamic_cast<AIController*>(gm.support.aiController.get());
  if (ai == nullptr) {
    platform::Debug::LogWarning("undo: no board copy of the turn start; the board stays as it is");
  } else {
    const AiSearchState& ref = ai->searchState;
    UndoAndSlots::RestoreBuildings(gm, ref.heights);
    // Limits the loops to players that both the live board and the copy have.
    const std::size_t players = std::min(gm.board.players.size(), ref.players.size());

    // Workers added during the turn go.
    for (std::size_t c = 0; c < players; ++c) {
      const std::size_t n = ref.players[c].workers.size();
      // The removal routine's first step shortens the array inside the start.
      while (gm.board.players[c].workers.size() > n) {
        const std::size_t had = gm.board.players[c].workers.size();
        // Removes slot n, the first one beyond the copy: with three live workers and two in the
        // copy, slot 2 goes.
        gm.StartCoroutine(RoutineSteps::ReparentTaggedObjectsRoutine(gm, static_cast<int>(c), static_cast<int>(n), false, false));
        // Ends the loop if the routine did not shorten the list, which would otherwise repeat
        // forever.
        if (gm.board.players[c].workers.size() >= had) break;
      }
    }
    // Workers removed during the turn come back: at the slot their removal
    // marked, else at the end.
    for (std::size_t b = 0; b < players; ++b) {
      PlayerState& p = gm.board.players[b];
      const std::vector<Ref<Worker>>& refWorkers = ref.players[b].workers;
      while (p.workers.size() < refWorkers.size()) {
        const std::size_t m = p.workers.size();
        int a = kNone;
        // The search stops at m, the current length, since a worker can be inserted at the end at
        // the latest. This also keeps the index inside the copy's longer list.
        for (std::size_t k = 0; k < gm.cardRules.taggedObjectCounts.size() && k <= m; ++k) {
          if (gm.cardRules.taggedObjectCounts[k] == 0) {
            a = static_cast<int>(k);
            // Uses up the mark, so the next returning worker does not land in the same slot.
            gm.cardRules.taggedObjectCounts[k] = kNone;
            break;
          }
        }
        const std::size_t index = a == kNone ? m : static_cast<std::size_t>(a);
        // An empty entry holds the place while the workers behind it move up and are renamed. With
        // one live worker and a mark on slot 0, that worker becomes slot 1 and the returning one
        // slot 0.
        p.workers.insert(p.workers.begin() + static_cast<std::ptrdiff_t>(index), nullptr);
        for (std::size_t k = index + 1; k < p.workers.size(); ++k) {
          if (p.workers[k] != nullptr) RenameWorker(*p.workers[k], static_cast<int>(b), static_cast<int>(k));
        }
        p.workerCount = static_cast<int>(p.workers.size());
        if (const Ref<Worker>& back = refWorkers[index]; back != nullptr) {
          // The piece is placed again (its removal uncounted it).
          UndoAndSlots::ReturnWorkerPiece(gm, static_cast<int>(b), static_cast<int>(index), back->cellX, back->cellY);
        }
      }
      gm.RecountTotalWorkers();
    }

    // Cards and worker cells.
    for (std::size_t p = 0; p < players; ++p) {
      PlayerState& live = gm.board.players[p];
      const PlayerState& copy = ref.players[p];
      live.cardName = copy.cardName;
      live.secondCardName = copy.secondCardName;
      for (std::size_t i = 0; i < copy.workers.size() && i < live.workers.size(); ++i) {
        const Worker* rw = copy.workers[i].get();
        Worker* w = live.workers[i].get();
        // Slots empty on either side are passed over, as a worker may not have a piece.
        if (w == nullptr || rw == nullptr) continue;
        // The height for the position comes from the restored board, while cellLevel below is
        // taken from the copy.
        const int level = IsOnBoard(rw->cellX, rw->cellY) ? gm.board.HeightAt(rw->cellX, rw->cellY) : 0;
        w->transform()->set_position({gm.geometry.cellSize * static_cast<float>(rw->cellX), UndoAndSlots::BuildingHeightOf(gm, level),
                                      gm.geometry.cellSize * static_cast<float>(rw->cellY)});
        w->cellLevel = rw->cellLevel;
        w->cellX = rw->cellX;
        w->cellY = rw->cellY;
        if (static_cast<int>(p) == gm.turn.currentPlayer) {
          // Stops routines still running for the turn, so they cannot go on changing pieces just
          // put back. Work that has to survive the undo must be started after this loop.
          gm.StopAllCoroutines();
          w->StopAllCoroutines();
          w->isActing = true;
          w->isSelected = false;
          w->stateTag = std::string(config::kSelectedTag);
        }
      }
    }
  }

  // Cell objects: their effects stop.
  for (auto& row : gm.board.cellMarkers) {
    for (Ref<GameObject>& cell : row) {
      if (cell == nullptr) continue;
      if (Ref<CellTapInput> input = cell->GetComponent<CellTapInput>(); input != nullptr) input->StopParticles();
    }
  }

  // Runs with the pieces already back in place and before the turn is started again.
  MatchSteps::RestoreTurnState(gm, true);
  gm.turn.stepSwitch = false;

  UndoAndSlots::RebuildMarkers(gm);

  platform::Debug::Log("undo: the turn starts again");
  // The same player starts over; the seat is the one FollowHandOverSeat left.
  gm.AdvanceTurn(gm.turn.currentPlayer, true, false, true, true);
  // Comes last, so the arrow it may drop is not ended by the stopping of coroutines above, and so
  // it sees the restored cards.
  FollowEngineWind(gm);
}

// The cell lists in the controller are the source; the scene objects are destroyed by tag and made
// anew from them. For each kind the old ones go first, since otherwise both sets would stand on
// the board.
void GameManager::UndoAndSlots::RebuildMarkers(GameManager& gm) {
  // Turns a cell into a point on top of its building. Cell (1, -1) with one level gives one cell
  // size along x, minus one along z, and the height of level 1; off the board it is ground height.
  auto at = [&gm](float x, float y) {
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const int level = IsOnBoard(ix, iy) ? gm.board.HeightAt(ix, iy) : 0;
    return Vector3{gm.geometry.cellSize * x, UndoAndSlots::BuildingHeightOf(gm, level), gm.geometry.cellSize * y};
  };
  auto clear = [](std::string_view tag) {
    for (const Ref<GameObject>& marker : GameObject::FindGameObjectsWithTag(tag)) Object::DestroyImmediate(marker);
  };
  clear(config::kDroppedMarkerTag);
  for (std::size_t k = 0; k < gm.markers.guardedCellLists.size(); ++k) {
    for (const Vector2& p : gm.markers.guardedCellLists[k])
      gm.StartCoroutine(MatchEffects::DropObjectOntoCell(static_cast<int>(k), false, at(p.x, p.y)));
  }
  clear(config::kNamedMarkerTag);
  for (const Vector3& c : gm.markers.markedCells) {
    // The third component is not a coordinate but an index: 0 gives a marker whose name ends in
    // "1".
    const int p = static_cast<int>(c.z);
    gm.StartCoroutine(MatchEffects::DropNamedObjectWithShake(
        p, std::string(config::kNamedMarkerPrefix) + std::to_string(p + 1), false, at(c.x, c.y)));
  }
  clear(config::kRaisedMarkerTag);
  for (std::size_t l = 0; l < gm.markers.linkedCellLists.size(); ++l) {
    for (const Vector2& p : gm.markers.linkedCellLists[l]) {
      // The cast to int matters for the name: cell (1, -2) must give "1" and "-2", whereas
      // to_string on a float would write "1.000000".
      const std::string name = std::string(config::kRaisedMarkerPrefix) + std::to_string(static_cast<int>(p.x)) +
                               std::string(config::kCellSeparator) + std::to_string(static_cast<int>(p.y)) +
                               std::string(config::kCellSuffix);
      gm.StartCoroutine(MatchEffects::RaiseNamedObjectFromCell(static_cast<int>(l), name, false, at(p.x, p.y)));
    }
  }
}

}  // namespace game
