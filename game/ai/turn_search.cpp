#include "game/ai/turn_search.h"

#include <algorithm>
#include <cstdlib>

#include "match/search/state_buffers.h"
#include "rules/cell_codec.h"

namespace game {

namespace {

constexpr int kSide = 5;
constexpr int kInfinity = 2 * HeuristicTurnSearch::kWin;

int Power100(int level) {
  int r = 1;
  for (int i = 0; i < level; ++i) r *= 100;
  return r;
}

bool CellFree(const rules::GameState& s, int cell) {
  const int word = s.Cells[static_cast<std::size_t>(cell)];
  return !rules::CellCodec::HasWorker(word) && !rules::CellCodec::IsDomed(word);
}

// The nearest squared distance from any worker of `player` to `cell`.
int NearestDistance(const rules::GameState& s, int player, int cell) {
  int best = 10000;
  for (const std::int8_t c : s.WorkerCells[static_cast<std::size_t>(player)]) {
    if (c < 0) continue;
    const int dx = c % kSide - cell % kSide;
    const int dy = c / kSide - cell / kSide;
    best = std::min(best, dx * dx + dy * dy);
  }
  return best;
}

}  // namespace

int HeuristicTurnSearch::Evaluate(const rules::GameState& s, int player) {
  int score = 0;
  const int players = s.GetPlayerCount();
  for (int p = 1; p <= players; ++p) {
    for (const std::int8_t cell : s.WorkerCells[static_cast<std::size_t>(p)]) {
      if (cell < 0) continue;
      const int level = rules::CellCodec::Height(s.Cells[static_cast<std::size_t>(cell)]);
      if (level > 2) continue;
      int up = 0;
      int same = 0;
      const int x = cell % kSide;
      const int y = cell / kSide;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if ((dx == 0 && dy == 0) || x + dx < 0 || x + dx >= kSide || y + dy < 0 || y + dy >= kSide) continue;
          const int n = (y + dy) * kSide + x + dx;
          if (!CellFree(s, n)) continue;
          const int h = rules::CellCodec::Height(s.Cells[static_cast<std::size_t>(n)]);
          if (h == level + 1) ++up;
          if (h == level) ++same;
        }
      }
      const int base = Power100(level) * (10 * up + same + 10);
      if (p == player) {
        score += base;
      } else {
        // A worker of another player counts the more against the player the
        // farther it stands from the player's workers, out of their reach.
        score -= base * std::max(1, NearestDistance(s, player, cell) / 4);
      }
    }
  }
  return std::clamp(score, -kWin / 2, kWin / 2);
}

int HeuristicTurnSearch::Terminal(const rules::GameState& s, int ply) const {
  // The nearer win scores higher, the nearer loss lower.
  if (s.Result == player_) return kWin - ply;
  if (s.Result > 0) return -kWin + ply;
  return 0;
}

TurnChoice HeuristicTurnSearch::Choose(const rules::GameState& position, int depth) {
  TurnChoice choice;
  nodes_ = 0;
  cut_ = false;
  player_ = position.CurrentPlayer;
  match::RefillPlyState(states_, 0, position);
  if (states_[0]->IsGameOver() || states_[0]->LegalActions().empty()) return choice;
  lines_.assign(1, {});
  choice.score = Search(0, std::max(1, depth), 0, -kInfinity, kInfinity);
  choice.nodes = nodes_;
  choice.cut = cut_;
  // The texts of the chosen line while the mover is on turn.
  rules::GameState replay(position);
  for (const int index : lines_[0]) {
    if (replay.IsGameOver() || replay.CurrentPlayer != player_ || replay.TurnCount != position.TurnCount) break;
    const std::vector<const rules::GameAction*>& legal = replay.LegalActions();
    if (index < 0 || static_cast<std::size_t>(index) >= legal.size()) break;
    choice.texts.push_back(legal[static_cast<std::size_t>(index)]->Describe(replay));
    replay.PlayMoveAt(index);
  }
  return choice;
}

int HeuristicTurnSearch::Search(int ply, int turnsLeft, int textsInTurn, int alpha, int beta) {
  ++nodes_;
  const std::size_t here = static_cast<std::size_t>(ply);
  if (lines_.size() <= here + 1) lines_.resize(here + 2);
  lines_[here].clear();
  const rules::GameState& s = *states_[here];
  if (s.IsGameOver()) return Terminal(s, ply);
  if (turnsLeft == 0) return Evaluate(s, player_);
  if (nodes_ >= nodeLimit_ && ply > 0) {
    cut_ = true;
    return Evaluate(s, player_);
  }
  const std::vector<const rules::GameAction*>& legal = s.LegalActions();
  if (legal.empty()) return Evaluate(s, player_);
  const bool maximising = s.CurrentPlayer == player_;
  // Above the last turn, the children are tried best first by their static
  // score (a won position first), so that the window closes early.
  if (orders_.size() <= here) orders_.resize(here + 1);
  std::vector<int>& order = orders_[here];
  order.resize(legal.size());
  for (std::size_t i = 0; i < legal.size(); ++i) order[i] = static_cast<int>(i);
  if (turnsLeft >= 2 && legal.size() > 1) {
    std::vector<std::pair<int, int>> keyed;
    keyed.reserve(legal.size());
    for (std::size_t i = 0; i < legal.size(); ++i) {
      rules::GameState& child = match::RefillPlyState(states_, ply + 1, s);
      child.PlayActionOnCopy(s, static_cast<int>(i), *legal[i]);
      const int value = child.IsGameOver() ? Terminal(child, ply + 1) : Evaluate(child, player_);
      keyed.emplace_back(maximising ? -value : value, static_cast<int>(i));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].second;
  }
  int best = maximising ? -kInfinity : kInfinity;
  for (std::size_t k = 0; k < legal.size(); ++k) {
    // Read through the table each time: deeper plies may grow it.
    const std::size_t i = static_cast<std::size_t>(orders_[here][k]);
    rules::GameState& child = match::RefillPlyState(states_, ply + 1, s);
    child.PlayActionOnCopy(s, static_cast<int>(i), *legal[i]);
    int score;
    // A turn ends when another player is to move or the turn is counted (a
    // bonus turn of the same player is a turn of its own).
    if (child.CurrentPlayer != s.CurrentPlayer || child.TurnCount != s.TurnCount || child.IsGameOver()) {
      score = Search(ply + 1, turnsLeft - 1, 0, alpha, beta);
    } else if (textsInTurn + 1 >= kMaxTextsPerTurn) {
      ++nodes_;
      lines_[here + 1].clear();
      score = Evaluate(child, player_);
    } else {
      score = Search(ply + 1, turnsLeft, textsInTurn + 1, alpha, beta);
    }
    if (maximising ? score > best : score < best) {
      best = score;
      std::vector<int>& line = lines_[here];
      line.assign(1, static_cast<int>(i));
      line.insert(line.end(), lines_[here + 1].begin(), lines_[here + 1].end());
    }
    if (maximising) {
      alpha = std::max(alpha, best);
    } else {
      beta = std::min(beta, best);
    }
    // Past the bound the line is left as it stands; the root still looks at
    // each of its children (by its static score) so that it names its best.
    if (beta <= alpha || (cut_ && ply > 0)) break;
  }
  return best;
}

}  // namespace game
