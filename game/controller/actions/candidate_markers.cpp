// The candidate-cell markers of four cards: a marker effect on each cell the
// card makes special in this turn (the neighbours of some workers, or the
// edge ring), at most one per cell, and one sound per call when any was
// placed. Nothing is kept between calls; the effect library's sweeps remove
// the markers.
#include <functional>
#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/match_effects.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

namespace C = config::card_actions;
using namespace card_actions;

// One call's markers: a cell key is placed once.
class MarkerRun {
 public:
  explicit MarkerRun(GameManager& gm) : gm_(gm) {}
  // True when the cell had no marker yet in this call.
  bool Claim(int x, int y) {
    // The key joins both coordinates, so the same cell reached from two workers gives the same
    // text and the second claim fails.
    const std::string key = std::to_string(x) + std::string(C::kCoordSeparator) + std::to_string(y);
    for (const std::string& k : keys_) {
      if (k == key) return false;
    }
    keys_.push_back(key);
    // A successful claim also arms the sound, so callers test Claim last, after every other
    // condition. Claiming a cell that is then rejected would play the sound with no marker to show
    // for it.
    placed_ = true;
    return true;
  }
  // Board x and y become world x and z, while world y is the height of the building on the cell
  // plus lift. Cell (-1, 2) lands at x = -cellSize and z = 2 * cellSize. HeightAt needs a cell of
  // the board, which the callers have checked.
  Vector3 Point(int x, int y, float lift) const {
    return {gm_.Geometry().cellSize * static_cast<float>(x),
            gm_.GetBuildingHeight(static_cast<float>(gm_.Board().HeightAt(x, y))) + lift,
            gm_.Geometry().cellSize * static_cast<float>(y)};
  }
  void SoundWhenPlaced(std::string_view path) const {
    if (placed_) PlaySound(path);
  }

 private:
  GameManager& gm_;
  std::vector<std::string> keys_;
  bool placed_ = false;
};

// The workers standing on (x, y): any (the default) or only those whose
// owner's card lets them block.
bool Occupied(const GameManager& gm, int x, int y, const std::function<bool(const PlayerState&)>& blocks = nullptr) {
  bool hit = false;
  for (const PlayerState& p : gm.Board().players) {
    for (const platform::Ref<Worker>& w : p.workers) {
      // A null blocks predicate makes every worker count. With a predicate, a worker whose owner
      // fails it is ignored, and another worker on the same cell can still give a hit.
      if (w != nullptr && w->cellX == x && w->cellY == y && (blocks == nullptr || blocks(p))) hit = true;
    }
  }
  return hit;
}

// The on-board neighbours of a worker, dx outer and dy inner.
template <typename F>
void ForEachNeighbour(const Worker& w, F&& f) {
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const int x = w.cellX + dx;
      const int y = w.cellY + dy;
      // Cells beyond the edge are dropped here, so a worker in a corner yields three calls instead
      // of eight. The worker's own cell is not tested; callers that read its level must do that
      // first.
      if (IsOnBoard(x, y)) f(x, y, dx, dy);
    }
  }
}

// An index outside the player list gives null, so callers can pass a player unchecked as long as
// they test the result. The pointer refers into the board's own list and is not owned.
const PlayerState* PlayerOf(const GameManager& gm, int player) {
  return player >= 0 && static_cast<std::size_t>(player) < gm.Board().players.size()
             ? &gm.Board().players[static_cast<std::size_t>(player)]
             : nullptr;
}

// A legal move text ends on the cell.
bool MoveEndsOn(GameManager& gm, int x, int y) {
  // Board coordinates are shifted by 2 because the notation counts from zero: cell (-2, -2) is
  // passed as (0, 0).
  const std::string name = GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  bool found = false;
  for (const std::string& t : LegalMoveTexts(gm)) {
    // Only the last two characters are compared, so the text must finish with the target cell. The
    // length and separator tests keep out short texts and texts that are not moves. Which worker
    // makes the move does not matter.
    if (t.size() > 5 && t.find(C::kMoveSeparator) != std::string::npos && t.compare(t.size() - 2, 2, name) == 0) {
      found = true;
    }
  }
  return found;
}

}  // namespace

void GameManager::ActionSteps::ShowHighestWorkerMarkers(GameManager& gm, int player) {
  // The old markers fade before the card tests, so they also go when this call returns early and
  // places nothing.
  gm.StartCoroutine(MatchEffects::FadeOutHighestWorkerMarkers(true));
  // The markers surround the workers of the other player, not those of the player passed in. This
  // assumes two players: 0 gives 1, and anything else gives 0.
  const int other = player == 0 ? 1 : 0;
  const PlayerState* source = PlayerOf(gm, other);
  if (gm.GetPlayerIndexWithCard(C::kOpponentNeighbourMarkerCard) == kNone || source == nullptr ||
      !cards::Is(source->cardName, C::kOpponentNeighbourMarkerCard)) {
    return;
  }
  MarkerRun run(gm);
  for (const platform::Ref<Worker>& w : source->workers) {
    if (w == nullptr) continue;
    ForEachNeighbour(*w, [&](int x, int y, int, int) {
      if (gm.board.HeightAt(x, y) >= 3 || gm.ContainsMarkedCell(x, y)) return;
      // Workers of the transparent card leave the cell open.
      if (Occupied(gm, x, y, [](const PlayerState& p) { return !cards::Is(p.cardName, C::kTransparentCard); })) {
        return;
      }
      if (!run.Claim(x, y)) return;
      const Vector3 at = run.Point(x, y, 0.3f);
      gm.StartCoroutine(MatchEffects::SpawnHighestWorkerMarker(at.x, at.y, at.z));
    });
  }
}

void GameManager::ActionSteps::ShowPerimeterGuardMarkers(GameManager& gm) {
  if (gm.GetPlayerIndexWithCard(C::kEdgeRingMarkerCard) == kNone) return;
  MarkerRun run(gm);
  for (int x = kBoardMin; x <= kBoardMax; ++x) {
    for (int y = kBoardMin; y <= kBoardMax; ++y) {
      // The board is centred on (0, 0), so the absolute value catches both opposite edges with one
      // comparison. Inner cells are skipped.
      if (std::abs(x) != kBoardMax && std::abs(y) != kBoardMax) continue;
      if (gm.board.HeightAt(x, y) != 3 || gm.IsGuardedCell(x, y) || gm.ContainsMarkedCell(x, y)) continue;
      const bool free = !Occupied(gm, x, y);
      const bool reached = MoveEndsOn(gm, x, y);
      if (!free || !reached || !run.Claim(x, y)) continue;
      const Vector3 at = run.Point(x, y, 0.0f);
      gm.StartCoroutine(MatchEffects::SpawnPerimeterGuardMarker(at.x, at.y, at.z));
    }
  }
  run.SoundWhenPlaced(C::kPerimeterGuardMarkerSound);
}

void GameManager::ActionSteps::ShowLinkedTokenMarkers(GameManager& gm, int player) {
  const PlayerState* source = PlayerOf(gm, player);
  if (gm.GetPlayerIndexWithCard(C::kLevelTwoNeighbourMarkerCard) == kNone || source == nullptr ||
      !cards::Is(source->cardName, C::kLevelTwoNeighbourMarkerCard)) {
    return;
  }
  // A negative player has already returned through the null source, so only the upper bound of the
  // counter array needs a test here.
  const int counter = player < kMaxPlayers ? gm.cardRules.cardCounter[static_cast<std::size_t>(player)] : 0;
  MarkerRun run(gm);
  for (const platform::Ref<Worker>& w : source->workers) {
    // The worker's own level is read next, so its cell must be on the board; ForEachNeighbour
    // checks the neighbours only.
    if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) continue;
    const int sourceLevel = gm.board.HeightAt(w->cellX, w->cellY);
    ForEachNeighbour(*w, [&](int x, int y, int, int) {
      // Only a drop from level 2 straight to the ground qualifies. A worker on level 1 or 3 gets
      // no markers at all.
      if (gm.board.HeightAt(x, y) != 0 || sourceLevel != 2) return;
      if (gm.IsGuardedCell(x, y) || gm.ContainsMarkedCell(x, y)) return;
      // A linked cell counts only while a worker stands on its partner.
      if (gm.IsLinkedCell(x, y) && counter == 0) {
        const Vector2 partner = gm.LinkedPartnerOf(x, y);
        if (gm.IsCellFree(gm.board.players, static_cast<int>(partner.x), static_cast<int>(partner.y))) return;
      }
      if (Occupied(gm, x, y) || !run.Claim(x, y)) return;
      const Vector3 at = run.Point(x, y, 0.3f);
      gm.StartCoroutine(MatchEffects::SpawnLinkedTokenMarker(at.x, at.y, at.z));
    });
  }
  run.SoundWhenPlaced(C::kLinkedTokenMarkerSound);
}

void GameManager::ActionSteps::ShowForcedApproachMarkers(GameManager& gm, int player) {
  gm.StartCoroutine(MatchEffects::BurstForcedApproachMarkers(true));
  const PlayerState* source = PlayerOf(gm, player);
  // Unlike the card tests above that look at the source's own card, this one only needs the card
  // to be in the match, whoever holds it.
  if (gm.GetPlayerIndexWithCard(C::kRefusedStepMarkerCard) == kNone || source == nullptr) return;
  // The index selects from the list of the given player, while CheckMoveRules below is asked about
  // turn.currentPlayer. Both must name the same player for the answer to fit this worker.
  const int index = gm.turn.selectedWorker;
  if (index < 0 || static_cast<std::size_t>(index) >= source->workers.size()) return;
  const platform::Ref<Worker>& w = source->workers[static_cast<std::size_t>(index)];
  if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) return;
  const int sourceLevel = gm.board.HeightAt(w->cellX, w->cellY);
  MarkerRun run(gm);
  ForEachNeighbour(*w, [&](int x, int y, int dx, int dy) {
    const int level = gm.board.HeightAt(x, y);
    // A step may climb one level at most: from level 1, levels 0 to 2 pass and 3 is skipped. The
    // separate limit is needed for a worker on level 3, where level 4 would pass the climb test.
    if (level >= 4 || level > sourceLevel + 1) return;
    if (gm.IsGuardedCell(x, y) || gm.ContainsMarkedCell(x, y)) return;
    // The reachable neighbours that the rules refuse.
    const bool free = !Occupied(gm, x, y);
    const bool allowed = gm.CheckMoveRules(gm.board.players, gm.board.heights, gm.turn.currentPlayer, gm.turn.selectedWorker,
                                        w->cellX, w->cellY, dx, dy, false, false, false, true);
    // A marker means that the cell is empty and within climbing reach, yet CheckMoveRules refuses
    // the step. Occupied cells are left out because their refusal may have another cause.
    if (!free || allowed || !run.Claim(x, y)) return;
    const Vector3 at = run.Point(x, y, 0.0f);
    gm.StartCoroutine(MatchEffects::SpawnForcedApproachMarker(1, at.x, at.y, at.z));
  });
  run.SoundWhenPlaced(C::kForcedApproachMarkerSound);
}

}  // namespace game
