// The analyser's steps on its board copy: generation in search order, make
// and take-back with the incremental position hash, and the two tables.
#include <string>

#include "game/ai/analyzer_config.h"
#include "game/ai/search_analyzer.h"
#include "platform/core/debug.h"
#include "rules/board/board_hash.h"

namespace game {

namespace {

using Clock = std::chrono::steady_clock;

float Elapsed(Clock::time_point start) {
  return std::chrono::duration<float>(Clock::now() - start).count();
}

// Numbers the 25 squares 0 to 24, with y running fastest: (3, 2) becomes 17. BoardToText splits
// its index the same way, x = n / 5 and y = n % 5, so the two must change together.
int CellNumber(int x, int y) { return x * 5 + y; }

}  // namespace

// One number per content of a square, as the position hash takes it: 0-4 an empty square by its
// level, 5-8 a worker of player 0 on levels 0-3, 10-13 one of player 1. Level 2 gives 2 when
// empty, 7 under player 0 and 12 under player 1. Other combinations fall back to 0.
int SearchAnalyzer::CellState(int level, int player) {
  if (player < 0) return level >= 0 && level <= 4 ? level : 0;
  if (level < 0 || level > 3) return 0;
  if (player == 0) return 5 + level;
  if (player == 1) return 10 + level;
  return 0;
}

// The kind comes first, so a move and a build looked up in the same position have separate
// entries.
std::string SearchAnalyzer::CutoffKey(int kind, int64_t hash) {
  return std::to_string(kind) + std::to_string(hash);
}

int SearchAnalyzer::FindPlayerAt(const std::vector<SearchPlayer>& players, int x, int y) {
  for (std::size_t i = 0; i < players.size(); ++i) {
    for (const SearchWorker& w : players[i].workers) {
      if (w.x == x && w.y == y) return static_cast<int>(i);
    }
  }
  return -1;
}

std::string SearchAnalyzer::BoardToText(const AiSearchContext& b) {
  // Symbols of a worker of the first player on levels 0-3, then of the second.
  constexpr std::string_view kFirst = "abcd";
  constexpr std::string_view kSecond = "ABCD";
  std::string text;
  text.reserve(25);
  for (int n = 0; n < 25; ++n) {
    const int x = n / 5;
    const int y = n % 5;
    const int level = b.heights[x][y];
    const int p = FindPlayerAt(b.players, x, y);
    // An empty square gives its level as a digit and a worker a letter: on level 2, player 0 is
    // 'c' and player 1 is 'C'.
    if (p == -1) {
      text += static_cast<char>('0' + level);
    } else if (p == 0 && level >= 0 && level <= 3) {
      text += kFirst[static_cast<std::size_t>(level)];
    } else if (p == 1 && level >= 0 && level <= 3) {
      text += kSecond[static_cast<std::size_t>(level)];
    }
  }
  return text;
}

void SearchAnalyzer::NextPlayer(AiSearchContext& b) {
  b.currentPlayer += 1;
  if (b.currentPlayer >= b.playerCount) b.currentPlayer = 0;
}

void SearchAnalyzer::StoreTableEntry(int64_t hash, int score, int bound, int depth) {
  // The newest result replaces the one held for this hash, whatever depth that one had. The
  // initialiser takes depth before bound, unlike the parameters.
  transpositionTable[hash] = TranspositionEntry{score, depth, bound};
}

// Score and priority are left out because InsertStep sets them on each fresh record; comparing
// them would keep a remembered step from matching.
bool SearchAnalyzer::StepsEqual(const StepRecord& a, const StepRecord& b) {
  return a.kind == b.kind && a.mover == b.mover && a.player == b.player && a.fromX == b.fromX &&
         a.fromY == b.fromY && a.toX == b.toX && a.toY == b.toY;
}

// An index out of range gives an empty list, while nullopt means a worker was in a phase that
// neither moves nor builds. The board may be changed on the way, by waking workers and by trial
// steps, which is why it is not const.
std::optional<std::vector<StepRecord>> SearchAnalyzer::GenerateSteps(AiSearchContext& b, int player,
                                                                     int depth) {
  ++generationCount;
  const Clock::time_point start = Clock::now();
  std::vector<StepRecord> list;
  if (b.currentPlayer < 0 || b.currentPlayer >= static_cast<int>(b.players.size()) || player < 0 ||
      player >= static_cast<int>(b.players.size())) {
    generationSeconds += Elapsed(start);
    return list;
  }
  // The worker in the middle of its turn acts alone.
  const std::vector<SearchWorker>& current = b.players[static_cast<std::size_t>(b.currentPlayer)].workers;
  std::vector<int> candidates;
  int lastBusy = -1;
  for (int i = 0; i < static_cast<int>(current.size()); ++i) {
    if (current[static_cast<std::size_t>(i)].phase != 0) lastBusy = i;
  }
  if (lastBusy >= 0) {
    candidates.push_back(lastBusy);
  } else {
    for (int i = 0; i < static_cast<int>(current.size()); ++i) candidates.push_back(i);
  }
  std::vector<SearchWorker>& workers = b.players[static_cast<std::size_t>(player)].workers;
  for (int index : candidates) {
    // The candidates were counted on the current player's workers, but index those of the player
    // asked for, who may have fewer.
    if (index >= static_cast<int>(workers.size())) continue;
    SearchWorker& w = workers[static_cast<std::size_t>(index)];
    if (w.phase == 0) w.AdvancePhase();
    // The phase as generation found it: ordering makes and takes back each
    // step, which leaves a worker that was to move idle.
    const int phase = w.phase;
    if (phase != 1 && phase != 2) return std::nullopt;
    const int x = w.x;
    const int y = w.y;
    const int level = b.heights[x][y];
    for (const classlib::IntPair& n : neighbours[x][y]) {
      if (b.occupancy[n.First][n.Second]) continue;
      const int target = b.heights[n.First][n.Second];
      if (phase == 1) {
        // A worker climbs one level at most and may drop any number: from level 1, level 2 is
        // allowed and level 3 is not.
        if (target > level + 1) continue;
        InsertStep(list, StepRecord(1, player, index, x, y, n.First, n.Second, b.currentPlayer, 0), b, depth);
      } else {
        if (target > 3) continue;
        InsertStep(list, StepRecord(2, player, index, x, y, n.First, n.Second, b.currentPlayer, 0), b, depth);
      }
    }
    // Puts a worker woken above back to idle; left in phase 1, it would count as busy in the next
    // generation and be the only candidate.
    if (w.phase == 1) w.phase = 0;
  }
  generationSeconds += Elapsed(start);
  return list;
}

void SearchAnalyzer::InsertStep(std::vector<StepRecord>& list, StepRecord s, AiSearchContext& b,
                                int depth) {
  std::size_t place = list.size();
  // Trial scoring costs a make, an evaluation and a take-back per step, so it is kept to the first
  // plies: with searchDepth 6 and orderingPlies 2, depths 6 and 5 are scored and 4 is not.
  if (orderingEnabled && searchDepth - depth < orderingPlies) {
    MakeMove(b, s);
    const int score = Evaluate(b, ControllerPlayer());
    UnmakeMove(b, s);
    s.score = score;
    const bool ownSide = b.currentPlayer == ControllerPlayer();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].priority) continue;
      // Best first for the side to move: scores fall when it is the controller's player and rise
      // otherwise. Into 9, 4 a 7 goes at index 1. Equal scores keep generation order.
      if (ownSide ? list[i].score < s.score : list[i].score > s.score) {
        place = i;
        break;
      }
    }
  }
  if (cutoffTableEnabled) {
    // currentHash must be that of the position before the step, so this relies on UnmakeMove
    // having restored it after the trial. A match goes to the front whatever its score.
    const auto held = cutoffTable.find(CutoffKey(s.kind, currentHash));
    if (held != cutoffTable.end() && StepsEqual(held->second, s)) {
      ++cutoffHits;
      s.priority = true;
      place = 0;
    }
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), s);
}

// The mover is the player whose turn it is, and the player owns the worker that is displaced;
// usually both name the same worker.
void SearchAnalyzer::MakeMove(AiSearchContext& b, const StepRecord& s) {
  ++makeCount;
  const Clock::time_point start = Clock::now();
  SearchWorker& moverWorker = b.players.at(static_cast<std::size_t>(s.mover)).workers.at(static_cast<std::size_t>(s.worker));
  if (moverWorker.phase == 0) moverWorker.AdvancePhase();
  SearchWorker& w = b.players.at(static_cast<std::size_t>(s.player)).workers.at(static_cast<std::size_t>(s.worker));
  if (s.kind == 2) {
    const int before = b.heights[s.toX][s.toY];
    b.heights[s.toX][s.toY] = before + 1;
    w.AdvancePhase();
    if (hashingEnabled) {
      currentHash = static_cast<int64_t>(rules::BoardHash::UpdateCell(
          static_cast<uint64_t>(currentHash), CellNumber(s.toX, s.toY), CellState(before, -1),
          CellState(before + 1, -1)));
    }
    // The build that completes the turn hands it to the next player; the further advance takes the
    // worker out of phase 3.
    if (w.phase == 3) {
      NextPlayer(b);
      w.AdvancePhase();
    }
  } else if (s.kind == 1) {
    w.x = s.toX;
    w.y = s.toY;
    w.AdvancePhase();
    b.occupancy[s.fromX][s.fromY] = false;
    b.occupancy[s.toX][s.toY] = true;
    if (hashingEnabled) {
      const int fromLevel = b.heights[s.fromX][s.fromY];
      const int toLevel = b.heights[s.toX][s.toY];
      // Both squares change in one update. Player 0 going from level 1 to level 2 turns states 6
      // to 1 and 2 to 7.
      currentHash = static_cast<int64_t>(rules::BoardHash::UpdateTwoCells(
          static_cast<uint64_t>(currentHash), CellNumber(s.fromX, s.fromY), CellState(fromLevel, s.mover),
          CellState(fromLevel, -1), CellNumber(s.toX, s.toY), CellState(toLevel, -1),
          CellState(toLevel, s.mover)));
    }
  } else {
    platform::Debug::Log(std::string(analyzer::kUnknownStepKind));
  }
  makeSeconds += Elapsed(start);
}

// Steps must be taken back in reverse order of making, each with the record it was made from,
// since heights, phases and hash are reversed from the present board.
void SearchAnalyzer::UnmakeMove(AiSearchContext& b, const StepRecord& s) {
  ++unmakeCount;
  const Clock::time_point start = Clock::now();
  if (s.kind == 2) {
    const int before = b.heights[s.toX][s.toY];
    b.heights[s.toX][s.toY] = before - 1;
    b.players.at(static_cast<std::size_t>(s.player)).workers.at(static_cast<std::size_t>(s.worker)).phase = 2;
    // Taken from the record, so it holds whether or not the build had passed the turn on.
    b.currentPlayer = s.mover;
    if (hashingEnabled) {
      currentHash = static_cast<int64_t>(rules::BoardHash::UpdateCell(
          static_cast<uint64_t>(currentHash), CellNumber(s.toX, s.toY), CellState(before, -1),
          CellState(before - 1, -1)));
    }
  } else if (s.kind == 1) {
    SearchWorker& w = b.players.at(static_cast<std::size_t>(s.player)).workers.at(static_cast<std::size_t>(s.worker));
    w.x = s.fromX;
    w.y = s.fromY;
    w.phase = 1;
    b.occupancy[s.fromX][s.fromY] = true;
    b.occupancy[s.toX][s.toY] = false;
    if (hashingEnabled) {
      const int fromLevel = b.heights[s.fromX][s.fromY];
      const int toLevel = b.heights[s.toX][s.toY];
      // The old and new states of MakeMove swapped, read from the same heights, so the hash
      // returns to its earlier value.
      currentHash = static_cast<int64_t>(rules::BoardHash::UpdateTwoCells(
          static_cast<uint64_t>(currentHash), CellNumber(s.toX, s.toY), CellState(toLevel, s.mover),
          CellState(toLevel, -1), CellNumber(s.fromX, s.fromY), CellState(fromLevel, -1),
          CellState(fromLevel, s.mover)));
    }
    SearchWorker& moverWorker = b.players.at(static_cast<std::size_t>(s.mover)).workers.at(static_cast<std::size_t>(s.worker));
    // Back to idle, as before the move, so that GenerateSteps again offers all the player's
    // workers.
    if (moverWorker.phase == 1) moverWorker.phase = 0;
  } else {
    platform::Debug::Log(std::string(analyzer::kUnknownStepKind));
  }
  unmakeSeconds += Elapsed(start);
}

}  // namespace game
