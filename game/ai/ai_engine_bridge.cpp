// The computer-move bridge: mode levels, the level adapted to the position,
// the agent's choice with its probe of marked powers, the safety check of a
// random move, the search depth by the powers in play, and the rebuild of
// the matches from a copy of the controller's match.
#include "game/ai/ai_engine_bridge.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "app/protected_prefs.h"
#include "app/manager/app_manager_config.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "game/ai/bridge_config.h"
#include "game/records/card_table.h"
#include "match/search/search_base.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"

namespace game {

namespace cfg = bridge;
using match::AgentKind;
using match::AiLevel;
using match::GameMatch;
using match::GameSnapshot;

namespace {

// Scores beyond half of the 32-bit integer range on either side count as decided; everything
// between the two bounds is an ordinary evaluation.
constexpr double kDecidedWin = 1073741823.0;    // a score above is a decided win
constexpr double kDecidedLoss = -1073741824.0;  // a score below is a decided loss

// The distance to the win is read back from the score, 100000 per ply below the largest 32-bit
// integer: 2147283647 gives 2.0. PliesToLoss mirrors this from the smallest one. Both results mean
// something only for a score past the matching bound above.
double PliesToWin(double x) { return (2147483647.0 - x) / 100000.0; }
double PliesToLoss(double x) { return (x + 2147483648.0) / 100000.0; }

// Takes back the moves a check has played when it ends, also when the match
// or the agent raises, so the choice match stays in step with the controller.
class PlayedMoves {
 public:
  explicit PlayedMoves(GameMatch& m) : match_(m) {}
  // An exception must not leave a destructor, so a failing Undo is logged. The loop also stops
  // there, because further undos would start from a position that is no longer known.
  ~PlayedMoves() {
    for (; count_ > 0; --count_) {
      try {
        match_.Undo();
      } catch (const std::exception& e) {
        classlib::Log::Error(std::string("AI bridge: cannot take back a tried move: ") + e.what());
        return;
      }
    }
  }
  PlayedMoves(const PlayedMoves&) = delete;
  PlayedMoves& operator=(const PlayedMoves&) = delete;
  // The count goes up only after PlayMove has returned, so a move that raised is not taken back
  // later.
  GameSnapshot Play(std::string_view text) {
    GameSnapshot s = match_.PlayMove(text);
    ++count_;
    return s;
  }

 private:
  GameMatch& match_;
  int count_ = 0;
};

// Returns 0 when the match has no state, a number that equals neither player 1 nor player 2 in the
// callers' comparisons.
int MoverOf(GameMatch& m) {
  const rules::GameState* state = m.CurrentState();
  return state != nullptr ? state->GetCurrentPlayer() : 0;
}

// The base set-up of the agent for one request, always of kind 0.
void SetUpAgentFor(GameMatch& m, const GameSnapshot& s0, const AiLevel& level, int depth) {
  // Up to turn 6 a level with a depth limit gets this fixed set-up, whatever depth the caller
  // worked out. After that, -1 hands the level itself to the agent, and any other depth is passed
  // on together with the level's randomness.
  if (level.MaxDepth() != -1 && s0.TurnCount <= 6) {
    m.SetupAgentDefault(&AgentKind::Kind0(), nullptr, 8, 0.5);
  } else if (depth == -1) {
    m.SetupAgentDefault(&AgentKind::Kind0(), &level, -1, -1.0);
  } else {
    m.SetupAgent(&AgentKind::Kind0(), nullptr, depth, level.Randomness(), -1.0);
  }
}

}  // namespace

// Zero or negative seconds make a clock without a limit. The deadline is then simply the time of
// construction, so bounded_ has to be asked before the deadline or Left() is used.
DecisionClock::DecisionClock(double seconds)
    : bounded_(seconds > 0.0),
      deadline_(std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(std::max(seconds, 0.0)))) {}

double DecisionClock::Left() const {
  const double left = std::chrono::duration<double>(deadline_ - std::chrono::steady_clock::now()).count();
  return std::max(left, 0.0);
}

bool DecisionClock::Over() const { return bounded_ && std::chrono::steady_clock::now() >= deadline_; }

DecisionClock DecisionClock::Part(double share) const {
  if (!bounded_) return *this;
  return DecisionClock(Left() * share);
}

// The floor gives the agent a short search even when the time is used up, so a request made late
// still has something to answer with. A clock without a limit leaves the agent's own time as it
// is.
void DecisionClock::Cap(GameMatch& m, double share) const {
  if (bounded_) m.CapAgentTime(std::max(cfg::kShortestSearchSeconds, Left() * share));
}

AIEngineBridge::AIEngineBridge()
    : match1(std::make_unique<GameMatch>()), match2(std::make_unique<GameMatch>()),
      match3(std::make_unique<GameMatch>()), match4(std::make_unique<GameMatch>()),
      match5(std::make_unique<GameMatch>()), match6(std::make_unique<GameMatch>()) {
  ArmStopSignal();
}

// All threads share one deadline for ending after the stop signal. Overrunning it is only logged:
// the join still follows, because the threads use this object and a std::thread destroyed while
// joinable ends the process.
AIEngineBridge::~AIEngineBridge() {
  stop_->store(true, std::memory_order_release);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(cfg::kStopWaitSeconds);
  for (Background& b : background_) {
    if (!b.thread.joinable()) continue;
    while (!b.finished->load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!b.finished->load(std::memory_order_acquire)) classlib::Log::Error(std::string(cfg::kStopWaitOverrun));
    b.thread.join();
  }
}

// Runs at construction and again before each background start, so a match put in place since then
// also hears the stop signal. Matches that already carry it are left alone.
void AIEngineBridge::ArmStopSignal() {
  for (std::unique_ptr<GameMatch>* m : {&match1, &match2, &match3, &match4, &match5, &match6}) {
    if (*m != nullptr && (*m)->StopSignal() != stop_) (*m)->SetStopSignal(stop_);
  }
}

void AIEngineBridge::RunInBackground(std::function<void()> work, std::shared_ptr<std::atomic<bool>> finished) {
  ArmStopSignal();
  // Threads that have ended are joined and dropped.
  std::erase_if(background_, [](Background& b) {
    // Only threads that have set their flag are joined here, so the caller does not wait for a
    // running one.
    if (!b.finished->load(std::memory_order_acquire)) return false;
    if (b.thread.joinable()) b.thread.join();
    return true;
  });
  Background b;
  b.finished = finished;
  // The flag is set as the thread's last act, which is what lets the clean-up and the destructor
  // take it as a sign that a join will be short. The work must not raise: an exception leaving a
  // thread's function ends the process.
  b.thread = std::thread([work = std::move(work), finished] {
    work();
    finished->store(true, std::memory_order_release);
  });
  background_.push_back(std::move(b));
}

bool AIEngineBridge::StartSearch(std::function<void()> work, std::shared_ptr<std::atomic<bool>> finished) {
  bool idle = false;
  // The exchange lets one caller through at a time; a second one gets false and changes nothing.
  // chosenMove is cleared after winning it and before the thread starts, so the clearing cannot
  // collide with the search's own write.
  if (!searching_.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return false;
  chosenMove.clear();
  RunInBackground(
      [this, work = std::move(work)] {
        work();
        // Cleared before RunInBackground sets the finished flag, so a caller who sees finished can
        // start the next search at once.
        searching_.store(false, std::memory_order_release);
      },
      std::move(finished));
  return true;
}

// The level numbers are matched to cfg::kModes by position, so the two lists must keep the same
// order and length. An unknown mode gives null: ModeLevel turns that into level 1, while
// RebuildMatches passes it on to the matches.
const AiLevel* AIEngineBridge::LevelOfMode(std::string_view mode) {
  static constexpr std::array<int, 5> kLevels = {1, 4, 5, 6, 7};
  for (std::size_t k = 0; k < cfg::kModes.size(); ++k) {
    if (mode == cfg::kModes[k]) return &AiLevel::Level(kLevels[k]);
  }
  return nullptr;
}

// Indexed by the mover's highest worker level, 0 to 2: with a worker on height 2, level 1 is
// played as level 0. LevelFourSubLevels is read the same way.
const std::array<const AiLevel*, 3>& AIEngineBridge::LevelOneSubLevels() {
  static const std::array<const AiLevel*, 3> levels = {&AiLevel::Level(4), &AiLevel::Level(1), &AiLevel::Level(0)};
  return levels;
}

const std::array<const AiLevel*, 3>& AIEngineBridge::LevelFourSubLevels() {
  static const std::array<const AiLevel*, 3> levels = {&AiLevel::Level(4), &AiLevel::Level(2), &AiLevel::Level(1)};
  return levels;
}

const std::unordered_map<std::string, int>& AIEngineBridge::CardWeights() {
  static const std::unordered_map<std::string, int> weights = [] {
    std::unordered_map<std::string, int> w;
    // The heavy cards are entered first and the others assigned after them, so a name found in
    // both lists ends with weight 1.
    for (int position : cfg::kHeavyCardPositions) w[std::string(kCardRows[static_cast<std::size_t>(position)].name)] = 2;
    for (int position : cfg::kWeightedCardPositions) w[std::string(kCardRows[static_cast<std::size_t>(position)].name)] = 1;
    w[std::string(cfg::kWeightedPowerWithoutCard)] = 1;
    return w;
  }();
  return weights;
}

const AiLevel& AIEngineBridge::ModeLevel() const {
  const AiLevel* level = LevelOfMode(modeName);
  return level != nullptr ? *level : AiLevel::Level(1);
}

std::string AIEngineBridge::ChooseMove(const AiLevel& level) {
  // Counts the request for as long as it runs and takes it off again on every way out, including
  // an exception.
  struct InFlight {
    std::atomic<int>& count;
    explicit InFlight(std::atomic<int>& c) : count(c) { count.fetch_add(1, std::memory_order_acq_rel); }
    ~InFlight() { count.fetch_sub(1, std::memory_order_acq_rel); }
  } inFlight(inFlight_);
  return ChooseMoveForLevel(*match1, level).value_or(std::string());
}

void AIEngineBridge::ComputeMove() {
  state.store(kBridgeRunning);
  chosenMove = ChooseMove(ModeLevel());
  // The release store comes after chosenMove is written, so a thread that reads the finished state
  // with acquire order also sees the complete move text.
  state.store(kBridgeFinished, std::memory_order_release);
}

double AIEngineBridge::DecisionBudget(const AiLevel& level) {
  return level.Index() == cfg::kStrongestLevel ? cfg::kStrongestDecisionSeconds : cfg::kDecisionSeconds;
}

std::optional<std::string> AIEngineBridge::ChooseMoveForLevel(GameMatch& m, const AiLevel& level) {
  return ChooseMoveWithin(m, level, DecisionBudget(level) * cfg::kBudgetAim);
}

std::optional<std::string> AIEngineBridge::ChooseMoveWithin(GameMatch& m, const AiLevel& level, double seconds) {
  const DecisionClock clock(seconds);
  // Levels are told apart by address, so the caller must pass the object that AiLevel::Level
  // returns; a copy of level 1 or 4 would skip the sub-levels and the safety check.
  const bool levelOne = &level == &AiLevel::Level(1);
  const bool levelFour = &level == &AiLevel::Level(4);
  if (!levelOne && !levelFour) return AskAgentWithin(m, level, clock);
  const GameSnapshot s0 = m.GetSnapshot();
  const int ai = s0.CurrentPlayer;
  const int height = HighestWorkerLevel(s0, ai);
  const AiLevel& sub = *(levelOne ? LevelOneSubLevels() : LevelFourSubLevels())[static_cast<std::size_t>(height)];
  // The choice, its safety check and a second choice share the time.
  std::optional<std::string> move = AskAgentWithin(m, sub, clock.Part(cfg::kFirstAskShare));
  // Only a sub-level with randomness of 1 or more is checked. A missing move is returned as it is,
  // since there is nothing to try out.
  if (sub.Randomness() < 1 || !move) return move;

  bool reject = false;
  {
    // This scope must close before the second choice below: its end takes the tried move back, so
    // that level 3 is asked about the original position.
    PlayedMoves tried(m);
    const GameSnapshot s = tried.Play(*move);
    if (s.Winner != 0) {
      reject = s.Winner != ai;
    } else {
      AskAgentWithin(m, AiLevel::Level(3), clock.Part(cfg::kFirstAskShare));
      const double x = LastSearchScore(m);
      const int p = MoverOf(m);
      // The score is read from the side to move. With the computer to move, -2147083648 is a loss
      // in 4.0 plies and rejects the move, while a loss in 6.0 is accepted. With the opponent to
      // move, 2147283647 is a win in 2.0 and rejects it.
      reject = (x < kDecidedLoss && p == ai && PliesToLoss(x) < 5.0) ||
               (x > kDecidedWin && p != ai && PliesToWin(x) < 3.0);
    }
  }
  return reject ? AskAgentWithin(m, AiLevel::Level(3), clock) : move;
}

// Zero seconds means no limit, so marked powers are probed one after another on the match itself
// instead of on copies.
std::optional<std::string> AIEngineBridge::AskAgent(GameMatch& m, const AiLevel& level) {
  return AskAgentWithin(m, level, DecisionClock(0.0));
}

std::optional<std::string> AIEngineBridge::AskAgentWithin(GameMatch& m, const AiLevel& level,
                                                          const DecisionClock& clock) {
  const GameSnapshot s0 = m.GetSnapshot();
  const int mover = s0.CurrentPlayer;
  // Only levels with a maximum depth of 4 get a depth fitted to the powers in play; -1 leaves the
  // depth to the level.
  const int depth = level.MaxDepth() == 4 ? ComputeDepth(s0) : -1;
  SetUpAgentFor(m, s0, level, depth);
  // Without the marker in the mover's power text there is nothing to probe, and one plain request
  // decides.
  if (!PowerTextHas(s0, mover, cfg::kProbeMarker)) {
    clock.Cap(m, 1.0);
    return m.RequestAgentMove();
  }

  // The candidates are tried in their rank: the first that does not use the
  // power, or that uses it and whose probe does not reject it, is chosen.
  clock.Cap(m, cfg::kRankedSearchShare);
  const std::vector<match::RankedMove> ranked = m.RequestAgentMoveDetailed();
  const ProbeSetup probe{s0, mover, &level, depth};
  if (!clock.Bounded()) {
    for (const match::RankedMove& c : ranked) {
      // A marker still present after the previewed move means that the power was not spent, so the
      // candidate is taken without a probe.
      if (PowerTextHas(m.PreviewMove(c.Text), mover, cfg::kProbeMarker)) return c.Text;
      // Made anew for each candidate, and every move of the probe is played through it, so the
      // next candidate starts from the same position.
      PlayedMoves tried(m);
      if (!ProbeRejects(m, c.Text, probe, clock, [&](std::string_view t) { return tried.Play(t); })) return c.Text;
    }
  } else {
    // The candidates that use the power, up to the first that does not; their
    // probes are independent and run side by side on copies of the match.
    std::vector<std::string> probed;
    std::optional<std::string> keeper;
    for (const match::RankedMove& c : ranked) {
      if (PowerTextHas(m.PreviewMove(c.Text), mover, cfg::kProbeMarker)) {
        keeper = c.Text;
        break;
      }
      probed.push_back(c.Text);
    }
    const std::optional<std::size_t> first = FirstProbePassed(m, probed, probe, clock);
    if (first) return probed[*first];
    // The keeper ranks below all the probed candidates, so it is used only when none of them
    // passed.
    if (keeper) return keeper;
  }
  // With every candidate rejected, the best ranked one is played anyway; the fixed text is for an
  // empty ranking.
  if (!ranked.empty()) return ranked.front().Text;
  return std::string(cfg::kFallbackText);
}

// Plays the candidate, lets level 3 finish the mover's turn, then searches the resulting position
// with the original set-up and judges its score. The moves stay played on the match: the caller's
// play function decides how they are undone. The match's agent set-up is also left changed.
bool AIEngineBridge::ProbeRejects(GameMatch& m, const std::string& text, const ProbeSetup& probe,
                                  const DecisionClock& clock,
                                  const std::function<GameSnapshot(std::string_view)>& play) {
  GameSnapshot s = play(text);
  m.SetupAgentDefault(&AgentKind::Kind0(), &AiLevel::Level(3), -1, -1.0);
  // The mover's turn goes on for at most as many steps as a turn can
  // hold; a turn that never passes counts as a rejection.
  for (int step = 0; step < cfg::kMaxTurnSteps; ++step) {
    if (s.Winner != 0) return s.Winner != probe.mover;
    // An unchanged turn count means that the mover still has steps to make in this turn.
    if (s.TurnCount == probe.start.TurnCount) {
      clock.Cap(m, cfg::kTurnStepShare);
      const std::optional<std::string> next = m.RequestAgentMove();
      if (!next) return true;
      s = play(*next);
      continue;
    }
    SetUpAgentFor(m, probe.start, *probe.level, probe.depth);
    clock.Cap(m, 1.0);
    // The move itself is not needed; the request is made for the root score that it leaves in the
    // agent.
    m.RequestAgentMove();
    const double x = LastSearchScore(m);
    const int p = MoverOf(m);
    return (x > kDecidedWin && p != probe.mover) || (p == probe.mover && x < kDecidedLoss);
  }
  return true;
}

std::optional<std::size_t> AIEngineBridge::FirstProbePassed(GameMatch& m, const std::vector<std::string>& texts,
                                                            const ProbeSetup& probe, const DecisionClock& clock) {
  if (texts.empty() || m.CurrentState() == nullptr) return std::nullopt;
  // Each worker sets its own match from this copy, so the caller's match is not played on while
  // the probes run.
  const rules::GameState root(*m.CurrentState());
  // 0: not probed (out of time, or a candidate ranked after one that passed),
  // 1: passed, 2: rejected.
  std::vector<std::atomic<int>> verdicts(texts.size());
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> passed{texts.size()};
  const std::vector<std::string>& names = m.PowerNames();
  auto nameAt = [&](std::size_t i) -> std::optional<std::string> {
    return i < names.size() ? std::optional<std::string>(names[i]) : std::nullopt;
  };
  auto work = [&] {
    GameMatch copy;
    try {
      copy.SetPlayerCount(m.PlayerCount());
      copy.SetStopSignal(m.StopSignal());
      copy.NewGame(&AgentKind::Kind0(), nullptr, -1, 0, nameAt(0), nameAt(1), m.DeviceSpeed(), -1.0);
    } catch (const std::exception& e) {
      classlib::Log::Error(std::string("AI bridge: cannot copy the match for a probe: ") + e.what());
      return;
    }
    for (std::size_t i = next.fetch_add(1); i < texts.size(); i = next.fetch_add(1)) {
      // Only the best ranked pass matters: once candidate 2 has passed, 3 is skipped, but 1 is
      // still probed because it would take precedence.
      if (i > passed.load(std::memory_order_acquire) || clock.Over()) continue;
      // Starts as rejected, so a probe that raises does not let its candidate through.
      bool reject = true;
      try {
        // Set again for every candidate, because the probe before it left its moves played on this
        // copy.
        copy.SetCurrentStateCopy(root);
        reject = ProbeRejects(copy, texts[i], probe, clock,
                              [&](std::string_view t) { return copy.PlayMove(t); });
      } catch (const std::exception& e) {
        classlib::Log::Error(std::string("AI bridge: a probe failed: ") + e.what());
      }
      verdicts[i].store(reject ? 2 : 1, std::memory_order_release);
      if (!reject) {
        std::size_t known = passed.load(std::memory_order_acquire);
        // Lowers the shared index to the smallest pass. A failed exchange reloads known, so when 1
        // and 3 pass at the same time the result is 1 in either order.
        while (i < known && !passed.compare_exchange_weak(known, i, std::memory_order_acq_rel)) {
        }
      }
    }
  };
  // At least 1, since the list is not empty and ProbeThreads gives no less; the subtraction below
  // therefore cannot wrap. The calling thread does the remaining share itself.
  const std::size_t threads = std::min(texts.size(), ProbeThreads());
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The workers refer to local variables of this method, so all must have ended before it reads
  // the verdicts and returns.
  for (std::thread& t : pool) t.join();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (verdicts[i].load(std::memory_order_acquire) == 1) return i;
  }
  return std::nullopt;
}

std::size_t AIEngineBridge::ProbeThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  // Leaves one core free where there are several. hardware_concurrency may return 0 when the
  // number is unknown, which also gives one thread.
  return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, cfg::kMaxProbeThreads);
}

// Gives 4 to 6. One power of weight 1 gives 5; weights 2 and 1 add up to 3, are capped at 2 and
// give 6. A power whose text holds the exempt marker adds nothing.
int AIEngineBridge::ComputeDepth(const GameSnapshot& s) {
  int sum = 0;
  // The snapshot's lists are indexed by player number, so entry 0 is passed over.
  for (int p = 1; p <= 2; ++p) {
    if (s.PowerNames == nullptr || p >= static_cast<int>(s.PowerNames->size())) continue;
    const std::optional<std::string>& name = (*s.PowerNames)[static_cast<std::size_t>(p)];
    if (!name) continue;
    const auto weight = CardWeights().find(*name);
    if (weight != CardWeights().end() && !PowerTextHas(s, p, cfg::kWeightExemptMarker)) sum += weight->second;
  }
  // This bonus looks at player 2's card alone and reaches the cap by itself, so the depth is 6
  // through turn 3.
  if (s.TurnCount <= 3 && s.PowerNames != nullptr && s.PowerNames->size() > 2 && (*s.PowerNames)[2] &&
      *(*s.PowerNames)[2] == kCardRows[cfg::kOpeningBonusCardPosition].name) {
    sum += 2;
  }
  return 4 + std::min(sum, 2);
}

// The result indexes the three-entry sub-level tables, so it must stay within 0 to 2. Missing
// workers or an unknown player give 0.
int AIEngineBridge::HighestWorkerLevel(const GameSnapshot& s, int player) {
  int best = 0;
  if (s.Workers == nullptr || player < 0 || player >= static_cast<int>(s.Workers->size())) return 0;
  for (const match::WorkerView& w : (*s.Workers)[static_cast<std::size_t>(player)]) best = std::max(best, WorkerLevel(s, w));
  return best;
}

int AIEngineBridge::WorkerLevel(const GameSnapshot& s, const match::WorkerView& w) {
  // A worker off the board stands nowhere (no cell name, -1 on both axes).
  if (w.X < 0 || w.Y < 0) return 0;
  const int h = s.CellAt(w.X, w.Y).Height;
  // Heights above 2 count as 1, which also keeps the table index in range.
  return h <= 2 ? h : 1;
}

// Compares whole entries between commas, without trimming: in "ab,cd" the marker "cd" is found,
// but "c" is not.
bool AIEngineBridge::PowerTextHas(const GameSnapshot& s, int player, std::string_view marker) {
  if (s.PowerTexts == nullptr || player < 0 || player >= static_cast<int>(s.PowerTexts->size())) return false;
  const std::optional<std::string>& text = (*s.PowerTexts)[static_cast<std::size_t>(player)];
  if (!text) return false;
  std::string_view rest = *text;
  while (true) {
    const std::size_t comma = rest.find(',');
    if (rest.substr(0, comma) == marker) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

// Without a search agent or a search tree the score is 0.0, which lies between the decided bounds
// and so never causes a rejection.
double AIEngineBridge::LastSearchScore(GameMatch& m) {
  auto* agent = dynamic_cast<match::SearchAgent*>(m.Agent());
  if (agent == nullptr) return 0.0;
  const match::SearchNode* root = agent->Engine().Root();
  return root != nullptr ? static_cast<double>(root->Score()) : 0.0;
}

std::array<GameMatch*, 6> AIEngineBridge::RebuildOrder(GameMatch* controllerMatch) {
  return {controllerMatch, match1.get(), match2.get(), match3.get(), match4.get(), match5.get()};
}

bool AIEngineBridge::RebuildMatches(std::string_view modeText, const BridgeMatchCopy& copy) {
  // A running search may be using match1 on its own thread, so the matches must not be reset under
  // it.
  if (SearchRunning()) {
    platform::Debug::LogError(cfg::kResyncWhileSearching);
    return false;
  }
  const std::string name = modeText.empty() ? modeName : std::string(modeText);
  const AiLevel* level = LevelOfMode(name);
  if (copy.match == nullptr) {
    platform::Debug::LogError(cfg::kResyncWithoutMatch);
    return false;
  }
  // The rules engine is quiet during the rebuild and verbose after it,
  // whatever happens.
  struct QuietRules {
    QuietRules() { rules::GameState::SetVerbose(false); }
    ~QuietRules() { rules::GameState::SetVerbose(true); }
  } quiet;
  // Taken before the tries, because the controller's match is itself among those restarted below
  // and the moves are needed again for the replay.
  const std::vector<std::string> history = copy.match->GetHistoryCopy();
  for (int attempt = 0; attempt < cfg::kResyncTries; ++attempt) {
    try {
      // An empty mode text has no first character: kind 0.
      const std::string& mode = copy.modeText;
      const AgentKind& kind =
          !mode.empty() && std::string_view(mode).substr(0, 1) == cfg::kKindOneCharacter ? AgentKind::Kind1()
                                                                                         : AgentKind::Kind0();
      const std::array<GameMatch*, 6> matches = RebuildOrder(copy.match);
      for (GameMatch* m : matches) {
        auto power = [&](std::size_t p) -> std::optional<std::string> {
          // A missing power raises instead of starting a game without it; the catch below logs it
          // and the try is spent.
          if (p >= copy.powers.size()) throw classlib::IndexOutOfRangeError("the match has no player " + std::to_string(p + 1));
          return copy.powers[p];
        };
        const std::string speedKey(app::AppManagerConfig::BenchmarkResultKey);
        const double speed = app::ProtectedPrefs::HasKey(speedKey) ? app::ProtectedPrefs::GetFloat(speedKey) : -1.0;
        m->SetPlayerCount(copy.match->PlayerCount());
        m->NewGame(&kind, level, -1, 0, power(0), power(1), speed, -1.0);
      }
      // Read after the controller's match has begun its new game, then copied, so that every
      // match, the controller's included, replays from one and the same start.
      const rules::GameState& start = *copy.match->InitialState();
      const rules::GameState startCopy(start);
      for (GameMatch* m : matches) m->SetCurrentStateCopy(startCopy);
      for (const std::string& text : history)
        for (GameMatch* m : matches) m->PlayMove(text);
      // Reached only when the whole history has been replayed, so match1 may follow the controller
      // again.
      match1Behind_ = false;
      return true;
    } catch (const std::exception& e) {
      if (copy.log) copy.log(std::string(cfg::kResyncLogPrefix) + e.what() + std::string(cfg::kResyncLogSuffix));
    }
  }
  platform::Debug::LogError(cfg::kResyncFailed);
  return false;
}

AIEngineBridge::Follow AIEngineBridge::FollowText(std::string_view text, bool withSnapshot) {
  if (match1 == nullptr) return Follow::kRefused;
  // Once a move has been left out, match1 lacks it, so later moves are left out too, even after
  // the search has ended, until RebuildMatches succeeds.
  if (SearchRunning() || match1Behind_) {
    match1Behind_ = true;
    return Follow::kLeftOut;
  }
  const std::string t(text);
  if (!match1->IsLegal(t)) return Follow::kRefused;
  if (withSnapshot) {
    match1->PlayMove(t);
  } else {
    match1->PlayWithoutSnapshot(t);
  }
  return Follow::kPlayed;
}

void AIEngineBridge::FollowUndo(bool wholeTurn) {
  if (match1 == nullptr) return;
  // An undo missed during a search puts match1 out of step just as a missed move does, so it sets
  // the same flag.
  if (SearchRunning() || match1Behind_) {
    match1Behind_ = true;
    return;
  }
  if (match1->GetHistoryCopy().empty()) return;
  if (wholeTurn) {
    match1->UndoTurn();
  } else {
    match1->Undo();
  }
}

}  // namespace game
