// Moves of several steps: a wave search over 25-bit cell masks that gives one
// move per reachable landing cell.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "rules/cell_masks.h"
#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rules {

namespace {
std::size_t U(int v) { return static_cast<std::size_t>(v); }
constexpr int kFull = 0x3FFFFFF;
constexpr bool In(int mask, int cell) { return (mask & (1 << cell)) != 0; }
int Lowest(int mask) { return __builtin_ctz(static_cast<unsigned>(mask)); }

// The player's climb and descent rules, read once for a whole search:
// nothing a search does changes them.
struct HeightRules {
  bool climbAny = false;
  bool climbBanned = false;
  bool descentChecked = false;
  bool deepDescentFree = false;
};

HeightRules ReadHeightRules(const GameState& g, int p) {
  const bool thunder = g.Holds(p, PowerId::THUNDER);
  HeightRules r;
  r.climbAny = g.Holds(p, PowerId::WEDGE);
  r.climbBanned =
      (g.MoveOptions.StepUpCheck || thunder) && (g.PlayerFlags[0] & game_flags::kClimbMark) != p;
  r.descentChecked = g.MoveOptions.StepDownCheck || thunder;
  r.deepDescentFree = g.Holds(p, PowerId::HARE);
  return r;
}

// The key change of a move of the power that counts its moves (86): the
// counter goes one up, up to its cap.
std::int64_t CounterStepDelta(const KeyTables& keys, int p, int counter) {
  if (counter == BoardTables::CounterCap) return 0;
  return keys.CounterKeys[U(p)][U(counter)] ^ keys.CounterKeys[U(p)][U(counter + 1)];
}

// The cells among those with a token whose token bars a step onto them.
int TokenBlockedCells(const GameState& g, int p, int tokens) {
  int blocked = 0;
  for (int rest = tokens; rest != 0; rest &= rest - 1) {
    const int c = Lowest(rest);
    if (g.TokenBlocksFor(p, c, true, false)) blocked |= 1 << c;
  }
  return blocked;
}

// Under the marker rule a move may not end on a flanked cell, and a flanked
// worker does not move: false then, with goal left as it was.
bool ApplyMarkerRule(const GameState& g, int p, int s, int& goal) {
  if ((g.PlayerFlags[static_cast<std::size_t>(p)] & player_flags::kFlankBan) == 0) return true;
  if (g.IsFlankedByMarkers(p, s)) return false;
  for (int c = 0; c < KeyTables::kCells; ++c) {
    if (c != s && g.IsFlankedByMarkers(p, c)) goal &= ~(1 << c);
  }
  return true;
}

// The facts CheckStep reads for a path step (kPathStep).
struct PathStepTest {
  int bannedDirection = 8;  // 8 and above: no direction is banned
  bool climbAny = false;
  bool climbBanned = false;
  bool descentChecked = false;
  bool deepDescentFree = false;
  int tokenBlocked = 0;  // cells whose token bars a step onto them
};

PathStepTest MakePathStepTest(const GameState& g, int p, int tokenBlocked) {
  const HeightRules rules = ReadHeightRules(g, p);
  PathStepTest test;
  test.bannedDirection =
      (g.PlayerFlags[0] & game_flags::kSharedTokenField) >> game_flags::kSharedTokenShift;
  test.climbAny = rules.climbAny;
  test.climbBanned = rules.climbBanned;
  test.descentChecked = rules.descentChecked;
  test.deepDescentFree = rules.deepDescentFree;
  test.tokenBlocked = tokenBlocked;
  return test;
}

// The answer of CheckStep(p, a, b, kPathStep) != -1 from the
// facts read once; each failing test rejects on its own, so the cheap ones
// come first.
inline bool PathStepAllowed(const GameState& g, const PathStepTest& test, int p, int a, int b) {
  if (test.bannedDirection < 8) {
    int d = BoardTables::DirectionTo[U(a)][U(b)];
    if (d == -1) {
      int m = BoardTables::CellBetween[U(a)][U(b)];
      if (m != -1) d = BoardTables::DirectionTo[U(a)][U(m)];
    }
    if (d == test.bannedDirection) return false;
  }
  if (In(test.tokenBlocked, b)) return false;
  const int f = g.Cells[U(a)];
  const int ht = g.Cells[U(b)] & 7;
  // A domed target is taken at its own height: no climb or descent test.
  if (ht >= 4) return true;
  const int hf = f & 7;
  if (ht > hf) {
    if (ht > hf + 1 && !test.climbAny) return false;
    return !test.climbBanned;
  }
  if (ht < hf && test.descentChecked) {
    if (!(ht < hf - 1 && test.deepDescentFree) && g.StepWins(p, b, CellCodec::TokenField(f))) {
      return false;
    }
  }
  return true;
}

// The cells with each step mark, and the domed cells.
struct MarkMasks {
  int first = 0;
  int second = 0;
  int domed = 0;
};

MarkMasks ReadMarks(const std::array<int, KeyTables::kCells>& cells) {
  static_assert(CellCodec::kMark1 == 1 << 17 && CellCodec::kMark2 == 1 << 18 && CellCodec::kDomeBit == 1 << 2);
  MarkMasks b;
  int c = 0;
#if defined(__SSE2__)
  auto signs = [](__m128i v) { return _mm_movemask_ps(_mm_castsi128_ps(v)); };
  for (; c + 4 <= KeyTables::kCells; c += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data() + c));
    b.first |= signs(_mm_slli_epi32(v, 14)) << c;
    b.second |= signs(_mm_slli_epi32(v, 13)) << c;
    b.domed |= signs(_mm_slli_epi32(v, 29)) << c;
  }
#endif
  for (; c < KeyTables::kCells; ++c) {
    const int w = cells[U(c)];
    b.first |= ((w >> 17) & 1) << c;
    b.second |= ((w >> 18) & 1) << c;
    b.domed |= ((w >> 2) & 1) << c;
  }
  return b;
}

// The step masks of the mask searches by height state: reach[h], the cells
// a step from height h may go to by height; below[h], those a checked
// descent from there goes down to (leaving out the lowest ones when deep
// descents are free). atMost[h]: the cells at height h or lower.
struct HeightSteps {
  std::array<int, 8> reach;
  std::array<int, 8> below;
};

inline HeightSteps MakeHeightSteps(const HeightRules& r, const std::array<int, 4>& atMost) {
  HeightSteps st;
  // Written out: the searches make these once a call, many times a node.
  if (r.climbBanned) {
    st.reach = {atMost[0], atMost[1], atMost[2], kFull, kFull, kFull, kFull, kFull};
  } else if (r.climbAny) {
    st.reach = {kFull, kFull, kFull, kFull, kFull, kFull, kFull, kFull};
  } else {
    st.reach = {atMost[1], atMost[2], atMost[3], kFull, kFull, kFull, kFull, kFull};
  }
  st.below = {};
  if (r.descentChecked) {
    const int deep0 = r.deepDescentFree ? atMost[0] : 0;
    const int deep1 = r.deepDescentFree ? atMost[1] : 0;
    st.below[1] = atMost[0];
    st.below[2] = atMost[1] & ~deep0;
    st.below[3] = atMost[2] & ~deep1;
  }
  return st;
}

// Whether a step onto a cell would win, leaving out the flag of the cell
// stepped from (the only part of that cell the test reads): asked once per
// cell.
class WinTest {
 public:
  WinTest(const GameState& g, int p) : g_(g), p_(p) {}
  int operator()(int cells) {
    for (int ask = cells & ~asked_; ask != 0; ask &= ask - 1) {
      const int t = Lowest(ask);
      if (g_.StepWins(p_, t, 0)) wins_ |= 1 << t;
    }
    asked_ |= cells;
    return cells & wins_;
  }

 private:
  const GameState& g_;
  int p_;
  int asked_ = 0;
  int wins_ = 0;
};

// The cells of a mask next to cell m as direction bits, in the order of the
// neighbour tables (offsets +4 +5 +6 +1 -4 -5 -6 -1), from a window of the
// mask around the cell.
unsigned DirectionBits(int cells, int m) {
  const unsigned window = static_cast<unsigned>((static_cast<std::uint64_t>(cells) << 6) >> m);
  return ((window >> 10) & 7u) | ((window >> 4) & 8u) | ((window << 2) & 0x90u) | ((window << 4) & 0x20u) |
         ((window << 6) & 0x40u);
}

constexpr std::array<int, 8> kDirectionOffset = {4, 5, 6, 1, -4, -5, -6, -1};

// The player's steps by height, from the board's two height bits (domed
// cells are occupied, so among the cells a step may take the bits give the
// height).
HeightSteps BoardHeightSteps(const GameState& g, int p, const CellMasks& board) {
  const int level3 = board.bit0 & board.bit1;
  return MakeHeightSteps(ReadHeightRules(g, p), {~(board.bit0 | board.bit1), ~board.bit1, ~level3, kFull});
}

// Two cell masks side by side in one word, one in each half (its lanes), so
// that two searches share each step of the mask arithmetic.
using LanePair = std::uint64_t;
constexpr int kBoardCells = (1 << KeyTables::kCells) - 1;
constexpr LanePair kLaneBits = LanePair{kBoardCells} | LanePair{kBoardCells} << 32;
constexpr LanePair Lanes(int first, int second) {
  return LanePair{static_cast<unsigned>(first & kBoardCells)} |
         LanePair{static_cast<unsigned>(second & kBoardCells)} << 32;
}
constexpr LanePair BothLanes(int cells) { return Lanes(cells, cells); }
constexpr int FirstLane(LanePair cells) { return static_cast<int>(cells & kBoardCells); }
constexpr int SecondLane(LanePair cells) { return static_cast<int>((cells >> 32) & kBoardCells); }

// The cells of each lane and those next to them: the king-move spread on the
// 5 by 5 board (cell 5 * row + column). No shift carries a cell into the
// other lane: a row step leaves out the edge column it would cross, and the
// cells a column step pushes past its lane are cut off.
constexpr LanePair kFirstColumn = BothLanes(0x108421);
constexpr LanePair kLastColumn = kFirstColumn << 4;
constexpr LanePair Spread(LanePair cells) {
  const LanePair row = cells | ((cells & ~kLastColumn) << 1) | ((cells & ~kFirstColumn) >> 1);
  return (row | (row << 5) | (row >> 5)) & kLaneBits;
}
constexpr bool SpreadIsTheNeighbourMask() {
  for (int c = 0; c < KeyTables::kCells; ++c) {
    const int around = BoardTables::NeighbourMask[static_cast<std::size_t>(c)] | 1 << c;
    if (Spread(Lanes(1 << c, 0)) != Lanes(around, 0) || Spread(Lanes(0, 1 << c)) != Lanes(0, around)) return false;
  }
  return true;
}
static_assert(SpreadIsTheNeighbourMask());

// The landing cells of the common search when no move is made, from two
// starts at once (a start of -1 lands nowhere), from the board and the
// player's steps read by the caller (a board without step marks). A cell
// passed by is one already landed on, so the landing cells are the targets,
// and a wave goes on from the targets it reaches without a win that may
// queue and were not queued. Only the first wave of 94 is otherwise: it
// marks its winning cells without landing on them, and a marked cell is
// landed on later only by a step that does not win onto it, and only when it
// may queue.
//
// A step's targets depend on the cell it leaves only by that cell's height
// state and flag, so a wave takes all its cells of one height and flag at
// once (a start has its own state; the other cells a wave leaves are free,
// at heights 0 to 3, which the board's two height bits give). Their spread
// holds them too: each was landed on and queued already, and is at its own
// height, so it adds nothing. The win test is the player's for every start.
std::array<int, 2> ShortLandings(const GameState& g, int p, std::array<int, 2> starts, int allowance,
                                 const CellMasks& board, int tokenBlocked, const HeightSteps& steps,
                                 WinTest& winsOn) {
  const PowerId id = g.PowerIdOf(p);
  const bool leavesStart = id == PowerId::MONSOON || id == PowerId::THUNDER || id == PowerId::WHIRLWIND;
  int goal = kFull;
  int end = kFull;
  if (id == PowerId::DRIZZLE) goal = BoardTables::EdgeMask;
  if (id == PowerId::CYCLONE) end = ~(board.bit0 | board.bit1);
  const int level3 = board.bit0 & board.bit1;
  // Per lane: the cells it may land on and queue, its start, and whether
  // its climbs may win (the start cell's flag bars every climb win).
  std::array<int, 2> landable{};
  std::array<int, 2> queueable{};
  std::array<int, 2> startBit{};
  std::array<int, 2> startWord{};
  std::array<bool, 2> laneClimbsWin{};
  LanePair climbsWin = 0;
  for (std::size_t k = 0; k < 2; ++k) {
    const int s = starts[k];
    int laneGoal = goal;
    if (s < 0 || !ApplyMarkerRule(g, p, s, laneGoal)) continue;
    const int free = kFull & ~((board.occupied | tokenBlocked) & ~(1 << s));
    landable[k] = free & ~tokenBlocked & ~(leavesStart ? 1 << s : 0);
    queueable[k] = laneGoal & end;
    startBit[k] = 1 << s;
    startWord[k] = g.Cells[U(s)];
    laneClimbsWin[k] = (startWord[k] & CellCodec::kFlag16) == 0;
    if (laneClimbsWin[k]) climbsWin |= k == 0 ? Lanes(kBoardCells, 0) : Lanes(0, kBoardCells);
  }
  const LanePair landableLanes = Lanes(landable[0], landable[1]);
  const LanePair queueableLanes = Lanes(queueable[0], queueable[1]);
  const LanePair starting = Lanes(startBit[0], startBit[1]);
  const bool firstWavePasses = id == PowerId::WHIRLWIND;
  const LanePair level3Lanes = BothLanes(level3);
  // The cells a step from each height may end on, and those a checked
  // descent from there goes down to (the cells a wave leaves are at heights
  // 0 to 3; a start takes its own height below).
  std::array<LanePair, 4> stepTo;
  std::array<LanePair, 4> downTo;
  bool descentChecked = false;
  for (std::size_t h = 0; h < 4; ++h) {
    stepTo[h] = landableLanes & BothLanes(steps.reach[h]);
    downTo[h] = BothLanes(steps.below[h]);
    descentChecked = descentChecked || steps.below[h] != 0;
  }
  const std::array<LanePair, 4> atLevel = {BothLanes(~(board.bit0 | board.bit1)), BothLanes(board.bit0 & ~board.bit1),
                                           BothLanes(~board.bit0 & board.bit1), level3Lanes};
  const LanePair flagged = BothLanes(board.flag16);
  // The cells of both lanes whose step would win.
  auto wins = [&](LanePair cells) { return cells & BothLanes(winsOn(FirstLane(cells) | SecondLane(cells))); };
  LanePair moved = 0;
  // The waves, compiled apart for the common board and rules: no flagged
  // cell and no checked descent.
  auto search = [&](auto plainTag) {
    constexpr bool kPlain = decltype(plainTag)::value;
    LanePair frontier = starting;
    LanePair queued = 0;
    LanePair firstWins = 0;
    int l = 0;
    do {
      LanePair plainTargets = 0;
      LanePair winTargets = 0;
      // The steps from the cells next to `around`, all of height h (0 to 3),
      // with or without the flag.
      auto stepFrom = [&](LanePair around, std::size_t h, bool flag) {
        LanePair targets = around & stepTo[h];
        if (!kPlain && descentChecked && !flag) {
          const LanePair descents = targets & downTo[h];
          if (descents != 0) targets &= ~wins(descents);
        }
        const LanePair climbs = h < 3 ? targets & level3Lanes & climbsWin : 0;
        const LanePair win = climbs != 0 ? wins(climbs) : 0;
        plainTargets |= targets & ~win;
        winTargets |= win;
      };
      LanePair rest = frontier;
      if ((rest & starting) != 0) {
        // A start in its own lane: its own height state and flag.
        for (std::size_t k = 0; k < 2; ++k) {
          if ((rest & (k == 0 ? Lanes(startBit[0], 0) : Lanes(0, startBit[1]))) == 0) continue;
          const int h = startWord[k] & 7;
          int targets = BoardTables::NeighbourMask[U(starts[k])] & landable[k] & steps.reach[U(h)];
          const int descents = targets & steps.below[U(h)];
          if (descents != 0 && (startWord[k] & CellCodec::kFlag16) == 0) targets &= ~winsOn(descents);
          const int win = h < 3 && laneClimbsWin[k] ? winsOn(targets & level3) : 0;
          const int shift = k == 0 ? 0 : 32;
          plainTargets |= LanePair{static_cast<unsigned>(targets & ~win & kBoardCells)} << shift;
          winTargets |= LanePair{static_cast<unsigned>(win & kBoardCells)} << shift;
        }
        rest &= ~starting;
      }
#pragma GCC unroll 4
      for (std::size_t h = 0; h < 4; ++h) {
        const LanePair cells = rest & atLevel[h];
        if (cells == 0) continue;
        if (kPlain || (cells & flagged) == 0) {
          stepFrom(Spread(cells), h, false);
        } else {
          if ((cells & ~flagged) != 0) stepFrom(Spread(cells & ~flagged), h, false);
          stepFrom(Spread(cells & flagged), h, true);
        }
      }
      if (l == 0 && firstWavePasses) firstWins = winTargets;
      moved |= (plainTargets & ~(firstWins & ~queueableLanes)) | (winTargets & ~firstWins);
      frontier = plainTargets & queueableLanes & ~queued;
      queued |= frontier;
    } while (++l != allowance && frontier != 0);
  };
  if (flagged == 0 && !descentChecked) {
    search(std::true_type{});
  } else {
    search(std::false_type{});
  }
  return {FirstLane(moved), SecondLane(moved)};
}

// The orthogonal neighbours of each cell.
constexpr std::array<int, 25> kOrthogonalMask = [] {
  std::array<int, 25> masks{};
  for (int c = 0; c < 25; ++c) {
    for (int n = 0; n < 25; ++n) {
      const auto i = static_cast<std::size_t>(c);
      if (In(BoardTables::NeighbourMask[i], n) && (n / 5 == c / 5 || n % 5 == c % 5)) masks[i] |= 1 << n;
    }
  }
  return masks;
}();

// The landing cells of the carriers' search (CarryWaveSearch with no phase)
// for one start after another, from one reading of the board (one without
// the forced-table flag) and of the player's rules: nothing but the start
// differs between the searches.
class CarryLandings {
 public:
  CarryLandings(const GameState& g, int p, const CellMasks& board)
      : g_(g), p_(p), board_(board), winsOn_(g, p) {
    tokenBlocked_ = TokenBlockedCells(g, p, board.tokens);
    MarkMasks marks;
    if ((board.seen & (CellCodec::kMark1 | CellCodec::kMark2)) != 0) marks = ReadMarks(g.Cells);
    marked_ = marks.first | marks.second;
    markedFirst_ = marks.first;
    domed_ = marks.domed;
    // The cells a move goes on from: marked cells for 8, cells of standing
    // workers for 85 (the start left out below).
    if (g.Holds(p, PowerId::PLUMB)) {
      passed_ = marked_;
    } else {
      // Workers outside the occupied mask are rare: look at every cell then.
      const bool anywhere = (board.seen & CellCodec::kWorkerOwnerMask & ~GameState::kOccupiedOrDomedMask) != 0;
      for (int rest = anywhere ? kBoardCells : board.occupied; rest != 0; rest &= rest - 1) {
        const int c = Lowest(rest);
        if (CellCodec::HasWorker(g.Cells[U(c)]) && !g.IsTokenObstacle(p, c)) passed_ |= 1 << c;
      }
    }
    level3_ = board.bit0 & board.bit1 & ~domed_;
    const HeightRules rules = ReadHeightRules(g, p);
    const std::array<int, 4> atMost = {~(board.bit0 | board.bit1), ~board.bit1, ~level3_, kFull};
    steps_ = MakeHeightSteps(rules, atMost);
    if (rules.descentChecked) {
      steps_.below[4] = ~(rules.deepDescentFree ? atMost[2] : 0);
      for (int h = 5; h < 8; ++h) steps_.below[U(h)] = rules.deepDescentFree ? 0 : kFull;
      for (int& b : steps_.below) b &= ~domed_;
    }
    const int pf = g.PlayerFlags[U(p)];
    firstFlags_ = pf;
    laterFlags_ = g.Holds(p, PowerId::PLUMB) ? pf | player_flags::kMarkedSteps : pf;
  }

  int operator()(int s, int allowance) {
    const int free = kFull & ~((board_.occupied | tokenBlocked_) & ~(1 << s));
    const int end = g_.Holds(p_, PowerId::PLUMB) ? passed_ : passed_ & ~(1 << s);
    const int landable = (free | end) & ~tokenBlocked_;
    const int domedPass = landable & domed_;
    int goal = kFull;
    if (!ApplyMarkerRule(g_, p_, s, goal)) return 0;
    const int queueable = goal & end;
    std::array<int, 8> reach = steps_.reach;
    for (int& r : reach) r |= domedPass;
    const std::array<int, 8>& below = steps_.below;
    const bool climbsWin = (g_.Cells[U(s)] & CellCodec::kFlag16) == 0;
    int frontier = 1 << s;
    int queued = 0, visited = 0, winMarked = 0, moved = 0;
    auto wave = [&](int flags) {
      // With the flag, a cell marked first is left orthogonally, one marked
      // second only diagonally.
      const bool marksSteer = (flags & player_flags::kMarkedSteps) != 0;
      int next = 0;
      for (int rest = frontier; rest != 0; rest &= rest - 1) {
        const int m = Lowest(rest);
        const int wm = g_.Cells[U(m)];
        const int hm = wm & 7;
        int table = BoardTables::NeighbourMask[U(m)];
        if (marksSteer && In(marked_, m)) {
          table &= In(markedFirst_, m) ? kOrthogonalMask[U(m)] : ~kOrthogonalMask[U(m)];
        }
        int targets = table & landable & reach[U(hm)];
        const int descents = targets & below[U(hm)];
        if (descents != 0 && (wm & CellCodec::kFlag16) == 0) targets &= ~winsOn_(descents);
        const int win = hm < 3 && climbsWin ? winsOn_(targets & level3_) : 0;
        const int plain = targets & ~win & ~(visited & (queued | ~queueable));
        const int fresh = plain & queueable;
        // A win on a taken cell is no move and goes on nowhere.
        const int winning = win & ~winMarked & free;
        const int emit = plain | winning;
        if (emit == 0) continue;
        next |= fresh;
        queued |= fresh;
        visited |= emit;
        winMarked |= winning;
        moved |= emit & free & ~(fresh & moved);
      }
      return next;
    };
    int next = wave(firstFlags_);
    for (int l = 1; l != allowance && next != 0; ++l) {
      frontier = next;
      next = wave(laterFlags_);
    }
    return moved;
  }

 private:
  const GameState& g_;
  int p_;
  const CellMasks& board_;
  WinTest winsOn_;
  int tokenBlocked_ = 0;
  int marked_ = 0;
  int markedFirst_ = 0;
  int domed_ = 0;
  int passed_ = 0;
  int level3_ = 0;
  HeightSteps steps_{};
  int firstFlags_ = 0;
  int laterFlags_ = 0;
};

// Puts a move in the list, or in the place of the earlier move to the same
// cell that it replaces.
void PlaceMove(std::vector<const GameAction*>& list, std::array<int, 25>& moveIndex, int t, bool replace,
               const GameAction* action) {
  if (replace) {
    list[U(moveIndex[U(t)])] = action;
  } else {
    moveIndex[U(t)] = static_cast<int>(list.size());
    list.push_back(action);
  }
}
}  // namespace

bool GameState::NearBanApplies(int player, const PowerDefinition& power, int playerFlags) const {
  return (playerFlags & player_flags::kNearBan) != 0 && (power.ExemptFlags() & exempt_flags::kNearBan) == 0 &&
         !Holds(player, PowerId::THUNDER);
}

bool GameState::CommonSearchApplies(PowerId id, int playerFlags) const {
  return !MoveOptions.MustStepUp && !MoveOptions.ExtraStepFlag && id != PowerId::FERRET &&
         (playerFlags & (player_flags::kSlide | player_flags::kThornSteps)) == 0 &&
         (PlayerFlags[0] & (game_flags::kLinkedCells | game_flags::kNoSharedToken)) == game_flags::kNoSharedToken &&
         PlainShortcuts();
}

void GameState::WorkerLandings(int player, std::span<const int> starts, std::span<int> landed) {
  WorkerLandings(player, starts, landed, CellMasks::Read(Cells));
}

void GameState::WorkerLandings(int player, std::span<const int> starts, std::span<int> landed,
                               const CellMasks& board) {
  const int playerFlags = PlayerFlags[U(player)];
  const PowerDefinition& power = PowerOf(player);
  const PowerId id = power.Id();
  // The powers of the common search; the carriers take step marks too.
  const bool carriers = id == PowerId::PLUMB || id == PowerId::THAW;
  const int barring = carriers ? CellCodec::kFlag15 : CellCodec::kFlag15 | CellCodec::kMark1 | CellCodec::kMark2;
  const bool shared = (board.seen & barring) == 0 && !NearBanApplies(player, power, playerFlags) &&
                      CommonSearchApplies(id, playerFlags);
  if (!shared) {
    for (std::size_t i = 0; i < starts.size(); ++i) {
      landed[i] = starts[i] < 0 ? 0 : GenerateWorkerMoves(player, starts[i], false, nullptr, nullptr);
    }
    return;
  }
  const int allowance = PlayerPower::ActionAllowance(power, *this, player);
  auto banned = [&](int s) {
    return MoveOptions.WorkerBanCheck && WorkerBanned(player, CellCodec::WorkerSlot(Cells[U(s)]));
  };
  if (carriers) {
    CarryLandings landings(*this, player, board);
    for (std::size_t i = 0; i < starts.size(); ++i) {
      landed[i] = starts[i] < 0 || banned(starts[i]) ? 0 : landings(starts[i], allowance);
    }
    return;
  }
  const int tokenBlocked = TokenBlockedCells(*this, player, board.tokens);
  const HeightSteps steps = BoardHeightSteps(*this, player, board);
  WinTest winsOn(*this, player);
  // Two starts a search (a start that does not move lands nowhere).
  for (std::size_t i = 0; i < starts.size(); i += 2) {
    std::array<int, 2> pair{-1, -1};
    for (std::size_t k = 0; k < 2 && i + k < starts.size(); ++k) {
      const int s = starts[i + k];
      if (s >= 0 && !banned(s)) pair[k] = s;
    }
    const std::array<int, 2> both = ShortLandings(*this, player, pair, allowance, board, tokenBlocked, steps, winsOn);
    landed[i] = both[0];
    if (i + 1 < starts.size()) landed[i + 1] = both[1];
  }
}

int GameState::GenerateWorkerMoves(int player, int start, bool testOnly,
                                   const std::vector<std::vector<int>>* paths, const TurnPhase* phase) {
  const int startWord = Cells[U(start)];
  const int workerSlot = CellCodec::WorkerSlot(startWord);
  const int playerFlags = PlayerFlags[U(player)];
  const PowerDefinition& power = PowerOf(player);
  const PowerId id = power.Id();
  if (MoveOptions.WorkerBanCheck && WorkerBanned(player, workerSlot)) return 0;
  const int allowance = PlayerPower::ActionAllowance(power, *this, player);
  const bool nearBan = NearBanApplies(player, power, playerFlags);
  // The common search: no path lists, links, slides, step marks or forced
  // tables (step marks are taken by the carriers' search), no up-only rule,
  // no near ban and no banned direction. It gives the same moves in the
  // same order as the wave search below, from masks worked out once per
  // frontier cell.
  if (paths == nullptr && !testOnly && !nearBan && CommonSearchApplies(id, playerFlags) &&
      (startWord & CellCodec::kFlag15) == 0) {
    const int moved = id == PowerId::PLUMB || id == PowerId::THAW
                          ? CarryWaveSearch(player, start, allowance, phase)
                          : ShortWaveSearch(player, start, allowance, phase);
    if (moved >= 0) return moved;
  }
  const bool restrictUpAtStart = MoveOptions.MustStepUp || testOnly;
  auto level = [&](int cell) { return Cells[U(cell)] & 7; };

  // One pass over the board: the cells with a worker or a dome, with a
  // token, at each height state. A step may end on a cell with no worker,
  // dome or token that bars the step; the start is always free.
  int occupied = 0;
  int tokens = 0;
  std::array<int, 8> atLevel{};
  for (int cell = 0; cell < KeyTables::kCells; ++cell) {
    const int word = Cells[U(cell)];
    occupied |= static_cast<int>((word & kOccupiedOrDomedMask) != 0) << cell;
    tokens |= static_cast<int>((word & CellCodec::kTokenOwnerMask) != 0) << cell;
    atLevel[U(word & 7)] |= 1 << cell;
  }
  const int level3 = atLevel[3];
  // above[h]: the cells higher than height state h.
  std::array<int, 8> above{};
  for (int height = 6; height >= 0; --height) above[U(height)] = above[U(height + 1)] | atLevel[U(height + 1)];
  const int tokenBlocked = TokenBlockedCells(*this, player, tokens);
  const int free = kFull & ~((occupied | tokenBlocked) & ~(1 << start));
  int linked = 0;
  std::array<int, 25> partner;
  if ((PlayerFlags[0] & game_flags::kLinkedCells) != 0) {
    for (int cell = 0; cell < KeyTables::kCells; ++cell) {
      if (!In(free, cell)) continue;
      int linkedCell = LinkedCell(cell, true);
      if (linkedCell != -1 && In(free, linkedCell)) {
        partner[U(cell)] = linkedCell;
        linked |= 1 << cell;
      }
    }
  }
  int pass = free;
  int end = kFull;
  int goal = kFull;
  switch (id) {
    case PowerId::PLUMB: {
      int marked = 0;
      for (int cell = 0; cell < KeyTables::kCells; ++cell) {
        if ((Cells[U(cell)] & (CellCodec::kMark1 | CellCodec::kMark2)) != 0) marked |= 1 << cell;
      }
      pass = free | marked;
      end = marked;
      break;
    }
    case PowerId::DRIZZLE:
      goal = BoardTables::EdgeMask;
      break;
    case PowerId::THAW: {
      int standing = 0;
      for (int cell = 0; cell < KeyTables::kCells; ++cell) {
        if (cell != start && CellCodec::HasWorker(Cells[U(cell)]) && !IsTokenObstacle(player, cell)) {
          standing |= 1 << cell;
        }
      }
      pass = free | standing;
      end = standing;
      break;
    }
    case PowerId::CYCLONE: {
      int ground = 0;
      for (int cell = 0; cell < KeyTables::kCells; ++cell) {
        if (level(cell) == 0) ground |= 1 << cell;
      }
      end = ground;
      break;
    }
    default:
      break;
  }
  if (!ApplyMarkerRule(*this, player, start, goal)) return 0;

  const PathStepTest stepTest = MakePathStepTest(*this, player, tokenBlocked);
  const bool forceTable = (startWord & CellCodec::kFlag15) != 0;
  // The table of a cell that carries no flag or mark, while the flag word
  // changes nothing either (SelectStepTable gives the full neighbour list).
  const CellTargetTable& plainTable = *StepTables[U(3 + (id == PowerId::FERRET ? 4 : 0))];
  const bool carrying = id == PowerId::PLUMB || id == PowerId::THAW;
  const bool slides = (playerFlags & player_flags::kSlide) != 0;
  const bool twoLayers = phase != nullptr && ((slides && goal != kFull) || restrictUpAtStart);
  const KeyTables& keys = *Keys;
  const std::int64_t counterDelta =
      id == PowerId::THUNDER ? CounterStepDelta(keys, player, playerFlags & GameState::kCounterMask) : 0;
  const bool ends = phase != nullptr && phase->Is(PhaseId::END_TURN);
  // The step keys of the moves from the start differ from landing cell to
  // landing cell only in the arrival term, except for the powers whose key
  // terms read the landing cell (GULL and LEVER): at the first move one key is
  // worked out, and the others follow from it.
  enum class Keying { kUnknown, kDerived, kEach };
  Keying keying = Keying::kUnknown;
  std::int64_t keyBase = 0;
  auto stepKeyTo = [&](int landing) {
    if (keying == Keying::kUnknown) {
      const PowerId mover = PowerIdOf(CurrentPlayer);
      keying = mover != PowerId::GULL && mover != PowerId::LEVER ? Keying::kDerived : Keying::kEach;
      if (keying == Keying::kDerived) {
        keyBase = StepKey(start, start, false, ends) ^ keys.CellKeys[U(CurrentPlayer)][U(start)];
      }
    }
    if (keying == Keying::kDerived) return keyBase ^ keys.CellKeys[U(CurrentPlayer)][U(landing)];
    return StepKey(start, landing, false, ends);
  };
  // Paths, links, slides and carried workers take the general search; the
  // other searches run a copy of it with those branches compiled out.
  auto search = [&](auto generalTag) -> int {
    constexpr bool kGeneral = decltype(generalTag)::value;
    // Cells a step may go on past (a link or a slide): never skipped as
    // already queued; climbs onto level 3 may win and are not skipped either.
    const int neverSkipped = !kGeneral ? 0 : slides ? kFull : linked;
    // The move that reached each queued cell, read only for cells written
    // before (frontier cells); two layers are copied whole, so are cleared.
    std::array<const GameAction*, 25> layer0;
    std::array<const GameAction*, 25> layer1;
    if (twoLayers) {
      layer0.fill(nullptr);
      layer1.fill(nullptr);
    }
    std::array<int, 25> moveIndex;
    int frontier = 1 << start;
    int next = 0, queued = 0, queuedUp = 0, visited = 0, visitedUp = 0, winMarked = 0, moved = 0;
    int flags = playerFlags;
    bool restrictUp = restrictUpAtStart;

    for (int wave = 1;; ++wave) {
      if (wave == 2) {
        if (Holds(player, PowerId::PLUMB)) flags |= player_flags::kMarkedSteps;
        if (MoveOptions.ExtraStepFlag) restrictUp = true;
      }
      next = 0;
      const bool plainFlags = !forceTable && (flags & player_flags::kThornSteps) == 0;
      int newUp = queuedUp;
      for (int rest = frontier; rest != 0; rest &= rest - 1) {
        const int from = Lowest(rest);
        const int fromLevel = level(from);
        const int* targets;
        int targetCount;
        // The cells of the target list, where known (the plain neighbours).
        int targetMask = kFull;
        if (kGeneral && paths != nullptr && U(wave) < paths->size()) {
          targets = (*paths)[U(wave)].data();
          targetCount = static_cast<int>((*paths)[U(wave)].size());
        } else {
          const bool plainCell = plainFlags && (Cells[U(from)] & CellCodec::kStepMarks) == 0;
          const TargetList& list =
              plainCell ? plainTable[U(from)] : SelectStepTable(player, from, forceTable, flags)[U(from)];
          if (plainCell && id != PowerId::FERRET) targetMask = BoardTables::NeighbourMask[U(from)];
          targets = list.begin();
          targetCount = list.size();
        }
        const bool fromQueuedUp = In(queuedUp, from);
        // The targets worth a look: cells a step may pass, less those queued
        // already that a step from here neither wins on nor goes on past,
        // when it would end at the visited test below with nothing changed
        // (queued cells are visited; up-queued ones visited upward).
        const int skippable = ~(neverSkipped | (fromLevel < 3 ? level3 : 0));
        const int notUp = ~above[U(fromLevel)];
        auto openTargets = [&] {
          int skip = queued & skippable;
          if (restrictUp) skip &= fromQueuedUp ? newUp : (notUp | newUp);
          return pass & ~skip;
        };
        int open = openTargets();
        if ((open & targetMask) == 0) continue;
        for (int index = 0; index < targetCount; ++index) {
          const int target = targets[index];
          if (kGeneral && (target < 0 || target >= KeyTables::kCells)) continue;
          if (!In(open, target)) continue;
          const int targetLevel = level(target);
          const bool up = fromLevel < targetLevel;
          if (!PathStepAllowed(*this, stepTest, player, from, target)) continue;
          int reached = target;
          bool win = false;
          if (fromLevel < 3 && targetLevel == 3) win = StepWins(player, target, startWord >> 9);
          if (kGeneral && In(linked, target)) {
            reached = partner[U(target)];
            win = level(reached) == 3 && StepWins(player, reached, startWord >> 9);
          }
          std::int64_t delta = 0;
          switch (id) {
            case PowerId::MONSOON:
              if (target == start) continue;
              break;
            case PowerId::SLEET:
              if (wave >= 2) delta = keys.CounterKeys[U(player)][1];
              break;
            case PowerId::THUNDER:
              delta = counterDelta;
              break;
            case PowerId::WHIRLWIND:
              if (wave == 1 && win) {
                visited |= 1 << reached;
                winMarked |= 1 << reached;
                continue;
              }
              if (target == start) continue;
              break;
            default:
              break;
          }
          const bool pathUp = up || fromQueuedUp;
          bool ok = !((!pathUp && restrictUp) || (nearBan && !NearBanAllows(player, target, workerSlot)));
          int landing = reached;
          if (kGeneral && slides && !win) {
            int direction = BoardTables::DirectionTo[U(from)][U(target)];
            if (direction >= 0) {
              const auto& row = BoardTables::NeighbourInDirection[U(direction)];
              int beyond = row[U(landing)];
              int reference = (!In(free, landing) && beyond != -1) ? level(beyond) : level(landing);
              while (beyond != -1 && In(free, beyond) && level(beyond) <= reference) {
                landing = beyond;
                reference = level(beyond);
                beyond = row[U(beyond)];
              }
            }
          }
          bool carry = false;
          if (kGeneral && carrying) {
            carry = !(In(free, from) && In(free, reached));
            ok = ok && In(free, landing);
          } else if (id == PowerId::THUNDER) {
            if (landing == start) continue;
          }
          if (!win) {
            if (In(goal, reached) && In(end, landing) &&
                (!In(queued, landing) || (restrictUp && pathUp && !In(newUp, landing)))) {
              next |= 1 << landing;
              queued |= 1 << landing;
              if (pathUp) newUp |= 1 << landing;
              open = openTargets();
              ok = ok && !In(moved, landing);
            } else if (In(visited, landing) && !(restrictUp && pathUp && !In(visitedUp, landing))) {
              continue;
            }
          } else {
            if (In(winMarked, landing) || !ok) continue;
            winMarked |= 1 << landing;
          }
          const GameAction* action = nullptr;
          if (phase != nullptr) {
            action = BuildKeyedMoveAction(stepKeyTo(landing) ^ delta, start, from, target, reached, landing,
                                          carry ? (startWord & kWorkerBitsMask) : 0,
                                          wave >= 2 ? layer0[U(from)] : nullptr, phase);
            if (!win) (twoLayers ? layer1 : layer0)[U(landing)] = action;
          }
          visited |= 1 << landing;
          if (pathUp) visitedUp |= 1 << landing;
          if (ok) {
            if (pathUp && testOnly) return wave;
            if (action != nullptr) {
              if (In(moved, landing) && win) {
                legalActions_[U(moveIndex[U(landing)])] = action;
              } else {
                moveIndex[U(landing)] = static_cast<int>(legalActions_.size());
                legalActions_.push_back(action);
              }
            }
            moved |= 1 << landing;
          }
        }
      }
      if (wave == allowance || next == 0) return testOnly ? 0 : moved;
      frontier = next;
      queuedUp = newUp;
      if (twoLayers) layer0 = layer1;
    }
  };
  if (paths != nullptr || linked != 0 || slides || carrying) return search(std::true_type{});
  return search(std::false_type{});
}

int GameState::ShortWaveSearch(int p, int s, int allowance, const TurnPhase& phase) {
  return ShortWaveSearch(p, s, allowance, &phase);
}

int GameState::ShortWaveSearch(int p, int s, int allowance, const TurnPhase* phasePtr) {
  const int f = Cells[U(s)];
  const int pf = PlayerFlags[U(p)];
  const PowerId id = PowerIdOf(p);
  const CellMasks board = CellMasks::Read(Cells);
  // A step mark anywhere: cells may take other step tables.
  if ((board.seen & (CellCodec::kFlag15 | CellCodec::kMark1 | CellCodec::kMark2)) != 0) return -1;
  if (phasePtr == nullptr) {
    WinTest winsOn(*this, p);
    return ShortLandings(*this, p, {s, -1}, allowance, board, TokenBlockedCells(*this, p, board.tokens),
                         BoardHeightSteps(*this, p, board), winsOn)[0];
  }
  const int occupied = board.occupied;
  const int tokens = board.tokens;
  const int bit0 = board.bit0;
  const int bit1 = board.bit1;
  const int tokenBlocked = TokenBlockedCells(*this, p, tokens);
  // Domed cells are occupied, so among the cells below the two bits give the
  // height.
  const int free = kFull & ~((occupied | tokenBlocked) & ~(1 << s));
  int landable = free & ~tokenBlocked;
  if (id == PowerId::MONSOON || id == PowerId::THUNDER || id == PowerId::WHIRLWIND)
    landable &= ~(1 << s);
  const int level3 = bit0 & bit1;
  int goal = kFull;
  int end = kFull;
  if (id == PowerId::DRIZZLE) goal = BoardTables::EdgeMask;
  if (id == PowerId::CYCLONE) end = ~(bit0 | bit1);
  if (!ApplyMarkerRule(*this, p, s, goal)) return 0;
  const int queueable = goal & end;
  const HeightSteps steps = MakeHeightSteps(ReadHeightRules(*this, p), {~(bit0 | bit1), ~bit1, ~level3, kFull});
  const std::array<int, 8>& reach = steps.reach;
  const std::array<int, 8>& below = steps.below;
  WinTest winsOn(*this, p);
  // The start cell's flag bars every climb win.
  const bool climbsWin = (f & CellCodec::kFlag16) == 0;
  const KeyTables& keys = *Keys;
  const std::int64_t counterDelta =
      id == PowerId::THUNDER ? CounterStepDelta(keys, p, pf & GameState::kCounterMask) : 0;
  // Without a phase only the landing cells are asked for: no move is made.
  const bool makesMoves = phasePtr != nullptr;
  const bool ends = makesMoves && phasePtr->Is(PhaseId::END_TURN);
  // The keys of all landing cells follow from one, except for the movers
  // whose key terms read the landing cell.
  const PowerId mover = PowerIdOf(CurrentPlayer);
  const bool derived = mover != PowerId::GULL && mover != PowerId::LEVER;
  const auto& arrival = keys.CellKeys[U(CurrentPlayer)];
  const std::int64_t keyBase = derived && makesMoves ? StepKey(s, s, false, ends) ^ arrival[U(s)] : 0;
  auto keyTo = [&](int e) { return derived ? keyBase ^ arrival[U(e)] : StepKey(s, e, false, ends); };
  ActionPool& pool = Pool();

  // The move that reached each queued cell (read for frontier cells only).
  std::array<const GameAction*, 25> reached;
  std::array<int, 25> moveIndex;
  int frontier = 1 << s;
  int queued = 0, visited = 0, winMarked = 0, moved = 0;
  // One wave: the steps from every frontier cell; the first wave's moves are
  // single steps, the others a prefix and a step.
  auto wave = [&](auto firstTag, std::int64_t delta) -> int {
    constexpr bool kFirst = decltype(firstTag)::value;
    int next = 0;
    for (int rest = frontier; rest != 0; rest &= rest - 1) {
      const int m = Lowest(rest);
      const int wm = Cells[U(m)];
      const int hm = wm & 7;
      int targets = BoardTables::NeighbourMask[U(m)] & landable & reach[U(hm)];
      // A checked descent may not be a step that would win.
      const int descents = targets & below[U(hm)];
      if (descents != 0 && (wm & CellCodec::kFlag16) == 0) targets &= ~winsOn(descents);
      const int win = hm < 3 && climbsWin ? winsOn(targets & level3) : 0;
      // A step that does not win lands where no move landed, or goes on from
      // a cell first reached now.
      const int plain = targets & ~win & ~(visited & (queued | ~queueable));
      const int fresh = plain & queueable;
      int winning = win & ~winMarked;
      if (kFirst && id == PowerId::WHIRLWIND) {
        visited |= win;
        winMarked |= win;
        winning = 0;
      }
      const int emit = plain | winning;
      if (emit == 0) continue;
      // A cell reached again as a fresh queue entry already has its move.
      const int pushed = emit & ~(fresh & moved);
      const int replaced = winning & moved;
      next |= fresh;
      queued |= fresh;
      visited |= emit;
      winMarked |= winning;
      moved |= emit;
      if (!makesMoves) continue;
      // The emitted cells in the order of the neighbour tables.
      const GameAction* prefix = kFirst ? nullptr : reached[U(m)];
      for (unsigned directions = DirectionBits(emit, m); directions != 0; directions &= directions - 1) {
        const int t = m + kDirectionOffset[U(Lowest(static_cast<int>(directions)))];
        const std::int64_t key = keyTo(t) ^ delta;
        const GameAction* step = pool.Make<MoveAction>(key, m, t, false, phasePtr);
        const GameAction* action = step;
        if constexpr (!kFirst) {
          const GameAction* steps[2] = {prefix, step};
          MoveTextParts text;
          text.active = true;
          text.prefix = prefix;
          text.first = step;
          text.target = t;
          text.continuation = t;
          text.slideEnd = t;
          action = pool.Make<CompoundAction>(key, steps, 2, nullptr, 0, false, s, t, -2, "", 0, false,
                                             texts::kDefaultJoin, phasePtr, text);
        }
        if (In(plain, t)) reached[U(t)] = action;
        if (In(pushed, t)) PlaceMove(legalActions_, moveIndex, t, In(replaced, t), action);
      }
    }
    return next;
  };
  const std::int64_t laterDelta = id == PowerId::SLEET ? keys.CounterKeys[U(p)][1] : counterDelta;
  int next = wave(std::true_type{}, counterDelta);
  for (int l = 1; l != allowance && next != 0; ++l) {
    frontier = next;
    next = wave(std::false_type{}, laterDelta);
  }
  return moved;
}

int GameState::CarryWaveSearch(int p, int s, int allowance, const TurnPhase* phase) {
  const int f = Cells[U(s)];
  const int pf = PlayerFlags[U(p)];
  const PowerId id = PowerIdOf(p);
  const CellMasks board = CellMasks::Read(Cells);
  if ((board.seen & CellCodec::kFlag15) != 0) return -1;
  const int tokenBlocked = TokenBlockedCells(*this, p, board.tokens);
  const int free = kFull & ~((board.occupied | tokenBlocked) & ~(1 << s));
  // Marked cells and those marked first (the marks pick the step tables).
  MarkMasks marks;
  if ((board.seen & (CellCodec::kMark1 | CellCodec::kMark2)) != 0) marks = ReadMarks(Cells);
  const int marked = marks.first | marks.second;
  const int markedFirst = marks.first;
  const int domed = marks.domed;
  // The cells a move goes on from, passed over even when taken: marked cells
  // for 8, cells of standing workers for 85. A move ends on a free cell only.
  int end = 0;
  if (id == PowerId::PLUMB) {
    end = marked;
  } else {
    for (int rest = board.occupied & ~(1 << s); rest != 0; rest &= rest - 1) {
      const int c = Lowest(rest);
      if (CellCodec::HasWorker(Cells[U(c)]) && !IsTokenObstacle(p, c)) end |= 1 << c;
    }
    // Workers outside the occupied mask are rare: look at every cell then.
    if ((board.seen & CellCodec::kWorkerOwnerMask & ~kOccupiedOrDomedMask) != 0) {
      for (int c = 0; c < KeyTables::kCells; ++c) {
        if (c != s && CellCodec::HasWorker(Cells[U(c)]) && !IsTokenObstacle(p, c)) end |= 1 << c;
      }
    }
  }
  const int landable = (free | end) & ~tokenBlocked;
  const int bit0 = board.bit0;
  const int bit1 = board.bit1;
  // A domed cell passed over is taken at its own height: no climb, descent
  // or win test onto it; from it every other cell is below.
  const int domedPass = landable & domed;
  const int level3 = bit0 & bit1 & ~domed;
  int goal = kFull;
  if (!ApplyMarkerRule(*this, p, s, goal)) return 0;
  const int queueable = goal & end;
  const HeightRules rules = ReadHeightRules(*this, p);
  const std::array<int, 4> atMost = {~(bit0 | bit1), ~bit1, ~level3, kFull};
  HeightSteps steps = MakeHeightSteps(rules, atMost);
  std::array<int, 8>& reach = steps.reach;
  std::array<int, 8>& below = steps.below;
  if (rules.descentChecked) {
    below[4] = ~(rules.deepDescentFree ? atMost[2] : 0);
    for (int h = 5; h < 8; ++h) below[U(h)] = rules.deepDescentFree ? 0 : kFull;
    for (int& b : below) b &= ~domed;
  }
  for (int& r : reach) r |= domedPass;
  WinTest winsOn(*this, p);
  const bool climbsWin = (f & CellCodec::kFlag16) == 0;
  const KeyTables& keys = *Keys;
  // Without a phase only the landing cells are asked for: no move is made.
  const bool makesMoves = phase != nullptr;
  const bool ends = makesMoves && phase->Is(PhaseId::END_TURN);
  const PowerId mover = PowerIdOf(CurrentPlayer);
  const bool derived = mover != PowerId::GULL && mover != PowerId::LEVER;
  const auto& arrival = keys.CellKeys[U(CurrentPlayer)];
  const std::int64_t keyBase = derived && makesMoves ? StepKey(s, s, false, ends) ^ arrival[U(s)] : 0;
  auto keyTo = [&](int e) { return derived ? keyBase ^ arrival[U(e)] : StepKey(s, e, false, ends); };
  const int carried = f & kWorkerBitsMask;

  std::array<const GameAction*, 25> reached;
  std::array<int, 25> moveIndex;
  int frontier = 1 << s;
  int queued = 0, visited = 0, winMarked = 0, moved = 0;
  auto wave = [&](bool first, int flags) -> int {
    // With the flag, a cell marked first is left orthogonally, one marked
    // second only diagonally.
    const bool marksSteer = (flags & player_flags::kMarkedSteps) != 0;
    int next = 0;
    for (int rest = frontier; rest != 0; rest &= rest - 1) {
      const int m = Lowest(rest);
      const int wm = Cells[U(m)];
      const int hm = wm & 7;
      int table = BoardTables::NeighbourMask[U(m)];
      if (marksSteer && In(marked, m)) table &= In(markedFirst, m) ? kOrthogonalMask[U(m)] : ~kOrthogonalMask[U(m)];
      int targets = table & landable & reach[U(hm)];
      const int descents = targets & below[U(hm)];
      if (descents != 0 && (wm & CellCodec::kFlag16) == 0) targets &= ~winsOn(descents);
      const int win = hm < 3 && climbsWin ? winsOn(targets & level3) : 0;
      const int plain = targets & ~win & ~(visited & (queued | ~queueable));
      const int fresh = plain & queueable;
      // A win on a taken cell is no move and goes on nowhere.
      const int winning = win & ~winMarked & free;
      const int emit = plain | winning;
      if (emit == 0) continue;
      const int pushed = emit & free & ~(fresh & moved);
      const int replaced = winning & moved;
      next |= fresh;
      queued |= fresh;
      visited |= emit;
      winMarked |= winning;
      moved |= pushed;
      if (!makesMoves) continue;
      // Moves are made for the list and for the cells later moves go on from.
      const int build = pushed | fresh;
      const GameAction* prefix = first ? nullptr : reached[U(m)];
      const bool fromFree = In(free, m);
      for (unsigned directions = DirectionBits(build, m); directions != 0; directions &= directions - 1) {
        const int t = m + kDirectionOffset[U(Lowest(static_cast<int>(directions)))];
        const bool carry = !(fromFree && In(free, t));
        const GameAction* action =
            BuildKeyedMoveAction(keyTo(t), s, m, t, t, t, carry ? carried : 0, prefix, phase);
        if (In(plain, t)) reached[U(t)] = action;
        if (In(pushed, t)) PlaceMove(legalActions_, moveIndex, t, In(replaced, t), action);
      }
    }
    return next;
  };
  int next = wave(true, pf);
  const int laterFlags = Holds(p, PowerId::PLUMB) ? pf | player_flags::kMarkedSteps : pf;
  for (int l = 1; l != allowance && next != 0; ++l) {
    frontier = next;
    next = wave(false, laterFlags);
  }
  return moved;
}

const GameAction* GameState::BuildMoveAction(int s, int m, int t, int t2, int e, int carried,
                                             const GameAction* prefix, std::int64_t delta,
                                             const TurnPhase* phase) {
  const std::int64_t key = StepKey(s, e, false, phase->Is(PhaseId::END_TURN)) ^ delta;
  return BuildKeyedMoveAction(key, s, m, t, t2, e, carried, prefix, phase);
}

const GameAction* GameState::BuildKeyedMoveAction(std::int64_t key, int s, int m, int t, int t2, int e,
                                                  int carried, const GameAction* prefix,
                                                  const TurnPhase* phase) {
  ActionPool& pool = Pool();
  auto makeStep = [&](std::int64_t k, int from, int to, bool continuation) -> const GameAction* {
    if (carried == 0) return pool.Make<MoveAction>(k, from, to, continuation, phase);
    return pool.Make<CarryMoveAction>(k, from, to, continuation, carried, phase);
  };
  const GameAction* step = makeStep(key, m, t, false);
  if (e == t2 && t2 == t && prefix == nullptr) return step;
  const GameAction* steps[4];
  std::size_t count = 0;
  if (prefix != nullptr) steps[count++] = prefix;
  steps[count++] = step;
  if (t2 != t) steps[count++] = makeStep(0, t, t2, true);
  if (e != t2) {
    // A slide that starts on a cell the path passed over (a carrying step
    // onto an occupied cell) must carry the moving worker on, not move the
    // worker standing there.
    steps[count++] = carried != 0 ? makeStep(0, t2, e, true) : pool.Make<MoveAction>(0, t2, e, true, phase);
  }
  MoveTextParts text;
  text.active = true;
  text.prefix = prefix;
  text.first = step;
  text.carried = carried != 0;
  text.target = t;
  text.continuation = t2;
  text.slideEnd = e;
  // What CompoundActionBuilder makes of these steps and this text (no cell
  // list, no text of its own, the default join, the active cell left as the
  // steps leave it), without the builder's own lists and strings.
  return pool.Make<CompoundAction>(key, steps, count, nullptr, 0, false, s, e, -2, "", 0, false,
                                   texts::kDefaultJoin, phase, text);
}

}  // namespace rules
