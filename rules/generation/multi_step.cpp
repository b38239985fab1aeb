// Moves of several steps: a wave search over 25-bit cell masks that gives one
// move per reachable landing cell.
#include <array>

#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
std::size_t U(int v) { return static_cast<std::size_t>(v); }
constexpr int kFull = 0x3FFFFFF;
constexpr bool In(int mask, int cell) { return (mask & (1 << cell)) != 0; }
}  // namespace

int GameState::GenerateWorkerMoves(int p, int s, bool testOnly,
                                   const std::vector<std::vector<int>>* paths, const TurnPhase* phase) {
  const int f = Cells[U(s)];
  const int v = CellCodec::WorkerSlot(f);
  const int pf = PlayerFlags[U(p)];
  const PowerDefinition& def = PowerOf(p);
  const int id = def.Id();
  if (MoveOptions.WorkerBanCheck && WorkerBanned(p, v)) return 0;
  const int allowance = PlayerPower::ActionAllowance(def, *this, p);
  const bool nearBan = (pf & 0x20) != 0 && (def.ExemptFlags() & 0x20) == 0 && !Holds(p, 90);
  bool restrictUp = MoveOptions.MustStepUp || testOnly;
  auto level = [&](int cell) { return Cells[U(cell)] & 7; };

  int free = kFull;
  for (int c = 0; c < KeyTables::kCells; ++c) {
    if (c != s && ArrivalBlocked(p, c)) free &= ~(1 << c);
  }
  int linked = 0;
  std::array<int, 25> partner{};
  if ((PlayerFlags[0] & 0x100) != 0) {
    for (int c = 0; c < KeyTables::kCells; ++c) {
      if (!In(free, c)) continue;
      int g = LinkedCell(c, true);
      if (g != -1 && In(free, g)) {
        partner[U(c)] = g;
        linked |= 1 << c;
      }
    }
  }
  int pass = free;
  int end = kFull;
  int goal = kFull;
  switch (id) {
    case 8: {
      int marked = 0;
      for (int c = 0; c < KeyTables::kCells; ++c) {
        if ((Cells[U(c)] & (CellCodec::kMark1 | CellCodec::kMark2)) != 0) marked |= 1 << c;
      }
      pass = free | marked;
      end = marked;
      break;
    }
    case 83:
      goal = BoardTables::EdgeMask;
      break;
    case 85: {
      int standing = 0;
      for (int c = 0; c < KeyTables::kCells; ++c) {
        if (c != s && CellCodec::HasWorker(Cells[U(c)]) && !IsTokenObstacle(p, c)) standing |= 1 << c;
      }
      pass = free | standing;
      end = standing;
      break;
    }
    case 87: {
      int ground = 0;
      for (int c = 0; c < KeyTables::kCells; ++c) {
        if (level(c) == 0) ground |= 1 << c;
      }
      end = ground;
      break;
    }
    default:
      break;
  }
  if ((pf & 0x80000) != 0) {
    if (IsFlankedByMarkers(p, s)) return 0;
    for (int c = 0; c < KeyTables::kCells; ++c) {
      if (c != s && IsFlankedByMarkers(p, c)) goal &= ~(1 << c);
    }
  }

  const bool twoLayers = phase != nullptr && (((pf & 0x10000) != 0 && goal != kFull) || restrictUp);
  std::array<const GameAction*, 25> layer0{};
  std::array<const GameAction*, 25> layer1{};
  std::array<int, 25> moveIndex{};
  int frontier = 1 << s;
  int next = 0, queued = 0, queuedUp = 0, visited = 0, visitedUp = 0, winMarked = 0, moved = 0;
  int flags = pf;
  const KeyTables& keys = *Keys;

  for (int l = 1;; ++l) {
    if (l == 2) {
      if (Holds(p, 8)) flags |= 0x40000;
      if (MoveOptions.ExtraStepFlag) restrictUp = true;
    }
    next = 0;
    const int counter = flags & kCounterMask;
    int newUp = queuedUp;
    for (int m = 0; m < KeyTables::kCells; ++m) {
      if (!In(frontier, m)) continue;
      const int hm = level(m);
      const int* targets;
      int targetCount;
      if (paths != nullptr && U(l) < paths->size()) {
        targets = (*paths)[U(l)].data();
        targetCount = static_cast<int>((*paths)[U(l)].size());
      } else {
        const TargetList& list =
            SelectStepTable(p, m, (f & CellCodec::kFlag15) != 0, flags)[U(m)];
        targets = list.begin();
        targetCount = list.size();
      }
      for (int ti = 0; ti < targetCount; ++ti) {
        const int t = targets[ti];
        if (t < 0 || t >= KeyTables::kCells) continue;
        if (!In(pass, t) || CheckStep(p, m, t, false, false, false, true) == -1) continue;
        const bool up = hm < level(t);
        int t2 = t;
        bool win = false;
        if (hm < 3 && level(t) == 3) win = StepWins(p, t, f >> 9);
        if (In(linked, t)) {
          t2 = partner[U(t)];
          win = level(t2) == 3 && StepWins(p, t2, f >> 9);
        }
        std::int64_t delta = 0;
        switch (id) {
          case 82:
            if (t == s) continue;
            break;
          case 84:
            if (l >= 2) delta = keys.CounterKeys[U(p)][1];
            break;
          case 86:
            if (counter != BoardTables::CounterCap) {
              delta = keys.CounterKeys[U(p)][U(counter)] ^ keys.CounterKeys[U(p)][U(counter + 1)];
            }
            break;
          case 88:
            if (l == 1 && win) {
              visited |= 1 << t2;
              winMarked |= 1 << t2;
              continue;
            }
            if (t == s) continue;
            break;
          default:
            break;
        }
        const bool pathUp = up || In(queuedUp, m);
        bool ok = !((!pathUp && restrictUp) || (nearBan && !NearBanAllows(p, t, v)));
        int e = t2;
        if ((pf & 0x10000) != 0 && !win) {
          int d = BoardTables::DirectionTo[U(m)][U(t)];
          if (d >= 0) {
            const auto& row = BoardTables::NeighbourInDirection[U(d)];
            int x = row[U(e)];
            int reference = (!In(free, e) && x != -1) ? level(x) : level(e);
            while (x != -1 && In(free, x) && level(x) <= reference) {
              e = x;
              reference = level(x);
              x = row[U(x)];
            }
          }
        }
        bool carry = false;
        if (id == 8 || id == 85) {
          carry = !(In(free, m) && In(free, t2));
          ok = ok && In(free, e);
        } else if (id == 86) {
          if (e == s) continue;
        }
        if (!win) {
          if (In(goal, t2) && In(end, e) &&
              (!In(queued, e) || (restrictUp && pathUp && !In(newUp, e)))) {
            next |= 1 << e;
            queued |= 1 << e;
            if (pathUp) newUp |= 1 << e;
            ok = ok && !In(moved, e);
          } else if (In(visited, e) && !(restrictUp && pathUp && !In(visitedUp, e))) {
            continue;
          }
        } else {
          if (In(winMarked, e) || !ok) continue;
          winMarked |= 1 << e;
        }
        const GameAction* action = nullptr;
        if (phase != nullptr) {
          action = BuildMoveAction(s, m, t, t2, e, carry ? (f & kWorkerBitsMask) : 0,
                                   l >= 2 ? layer0[U(m)] : nullptr, delta, phase);
          if (!win) (twoLayers ? layer1 : layer0)[U(e)] = action;
        }
        visited |= 1 << e;
        if (pathUp) visitedUp |= 1 << e;
        if (ok) {
          if (pathUp && testOnly) return l;
          if (action != nullptr) {
            if (In(moved, e) && win) {
              LegalActions[U(moveIndex[U(e)])] = const_cast<GameAction*>(action);
            } else {
              moveIndex[U(e)] = static_cast<int>(LegalActions.size());
              LegalActions.push_back(const_cast<GameAction*>(action));
            }
          }
          moved |= 1 << e;
        }
      }
    }
    if (l == allowance || next == 0) return testOnly ? 0 : moved;
    frontier = next;
    queuedUp = newUp;
    if (twoLayers) {
      layer0 = layer1;
      layer1 = layer0;
    }
  }
}

const GameAction* GameState::BuildMoveAction(int s, int m, int t, int t2, int e, int carried,
                                             const GameAction* prefix, std::int64_t delta,
                                             const TurnPhase* phase) {
  std::int64_t key = StepKey(s, e, false, phase->Is(PhaseId::END_TURN)) ^ delta;
  ActionPool& pool = Pool();
  auto makeStep = [&](std::int64_t k, int from, int to, bool continuation) -> const GameAction* {
    if (carried == 0) return pool.Make<MoveAction>(k, from, to, continuation, phase);
    return pool.Make<CarryMoveAction>(k, from, to, continuation, carried, phase);
  };
  const GameAction* step = makeStep(key, m, t, false);
  if (e == t2 && t2 == t && prefix == nullptr) return step;
  CompoundActionBuilder builder(pool);
  builder.Reserve(4);
  MoveTextParts text;
  text.active = true;
  text.prefix = prefix;
  text.first = step;
  text.carried = carried != 0;
  text.target = t;
  text.continuation = t2;
  text.slideEnd = e;
  if (prefix != nullptr) builder.Add(prefix);
  builder.Add(step);
  if (t2 != t) builder.Add(makeStep(0, t, t2, true));
  if (e != t2) {
    // A slide that starts on a cell the path passed over (a carrying step
    // onto an occupied cell) must carry the moving worker on, not move the
    // worker standing there.
    builder.Add(carried != 0 ? makeStep(0, t2, e, true) : pool.Make<MoveAction>(0, t2, e, true, phase));
  }
  builder.SetMoveText(text);
  return builder.Build(key, s, e, phase);
}

}  // namespace rules
