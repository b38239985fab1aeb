#pragma once
// The computer opponent's move choice in a match scene. The bridge sits on
// the controller's object and owns six matches: the first stays move for
// move in step with the controller's own and is the one every choice is made
// on; the second to fifth are rebuilt alongside it; the sixth is the
// position-evaluation match. A choice turns the computer's mode into a
// strength, adapts it to the position, asks the first match's agent and
// double-checks a move picked with randomness so that the computer does not
// throw the game away by a random blunder.
//
// A choice runs on a background thread (ChooseMove) that touches the first
// match only: the level comes from the main thread, and the main thread
// publishes the text in `chosenMove` and sets `state` to 3 once it has seen
// the thread finish. So `chosenMove` and `modeName` are main-thread fields,
// and the main thread leaves the first match alone while SearchRunning().
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "match/agents.h"
#include "match/game_match.h"
#include "platform/core/object.h"

namespace game {

class GameManager;

// The time one decision has left. Each search the decision runs is bounded by
// a share of it; an unbounded clock (made with 0 seconds) bounds nothing, so
// every search runs to its level's own limit, as a decision did before it had
// a budget.
class DecisionClock {
 public:
  explicit DecisionClock(double seconds);
  bool Bounded() const { return bounded_; }
  double Left() const;
  bool Over() const;
  // A clock of `share` of the time left (the same unbounded clock when
  // unbounded).
  DecisionClock Part(double share) const;
  // Bounds the match agent's next search to `share` of the time left, and to
  // no less than the shortest search.
  void Cap(match::GameMatch& m, double share) const;

 private:
  bool bounded_;
  std::chrono::steady_clock::time_point deadline_;
};

enum AiBridgeState : int {
  kBridgeIdle = 0,
  kBridgeRunning = 1,
  kBridgeAccepted = 2,
  kBridgeFinished = 3,
};

// What the bridge rebuilds its matches from: the controller's match and a
// copy of the little else it needs of the controller, taken by the hand-off
// on the controller's side (controller/computer_hand_off.cpp), so that the
// bridge reads nothing of the controller itself.
struct BridgeMatchCopy {
  // The controller's match, rebuilt first (null when there is none).
  match::GameMatch* match = nullptr;
  std::string modeText;  // the controller's mode text, empty without one
  // Each controller player's power as the rules engine names it.
  std::vector<std::optional<std::string>> powers;
  // Where a failed try is written (the controller's match log).
  std::function<void(std::string_view)> log;
};

class AIEngineBridge : public platform::MonoBehaviour {
 public:
  // The controller the bridge sits beside, found by Initialize; only the
  // hand-off reads it.
  platform::Ref<GameManager> gameManager;
  std::atomic<int> state{kBridgeIdle};
  std::string chosenMove;
  std::string modeName;
  // The ticket of the computer turn that claimed the bridge last (main
  // thread only). A turn whose ticket is no longer here was overtaken by a
  // newer one (the bridge was put back to idle under it) and leaves the
  // state, the chosen text and the log to that turn.
  std::uint64_t turnClaim = 0;
  std::unique_ptr<match::GameMatch> match1;
  std::unique_ptr<match::GameMatch> match2;
  std::unique_ptr<match::GameMatch> match3;
  std::unique_ptr<match::GameMatch> match4;
  std::unique_ptr<match::GameMatch> match5;
  std::unique_ptr<match::GameMatch> match6;

  AIEngineBridge();
  // Tells the searches on the bridge's matches to stop (each ends within a
  // few hundred nodes) and waits for the background work to end.
  ~AIEngineBridge() override;

  // Runs work that uses the bridge's matches on a thread the bridge owns, so
  // that the matches outlive it. `finished` is set (release) when it ends.
  void RunInBackground(std::function<void()> work, std::shared_ptr<std::atomic<bool>> finished);
  // Runs a move search (`work`, which calls ComputeMove) on a bridge thread,
  // after clearing the chosen move. Only one search runs at a time, whatever
  // `state` says: while one is running nothing is started and the answer is
  // false. The search counts as running until just before `finished` is set.
  bool StartSearch(std::function<void()> work, std::shared_ptr<std::atomic<bool>> finished);
  bool SearchRunning() const { return searching_.load(std::memory_order_acquire); }
  // How many ComputeMove calls are running at this moment (for diagnostics).
  int ComputationsInFlight() const { return inFlight_.load(std::memory_order_acquire); }

  // Finds the controller; the bridge is idle (the hand-off's).
  void Initialize();
  void Awake() override { Initialize(); }

  // On the main thread: the choice of the mode's level on the first match,
  // published in `chosenMove` with state 3.
  void ComputeMove();
  // The choice of `level` on the first match (empty when there is none),
  // touching nothing else of the bridge: what a search thread runs.
  std::string ChooseMove(const match::AiLevel& level);
  // The level `modeName` selects; level 1 for a name outside the modes.
  const match::AiLevel& ModeLevel() const;
  // Rebuilds the controller's match and the first five from the controller's
  // history. False (and an error in the log) when every try failed, or when
  // a search is still running on the first match (nothing is rebuilt then).
  // The hand-off's: it takes the copy and calls RebuildMatches.
  bool ResyncMatches(std::string_view modeText);
  // ResyncMatches on a copy of the controller: the mode text, or the bridge's
  // own mode name when it is empty, gives the level.
  bool RebuildMatches(std::string_view modeText, const BridgeMatchCopy& copy);

  // The controller's texts and take-backs reach the first match through
  // these. While a search runs on that match its thread plays and takes back
  // its tries there, so the match is not touched: the text is left out and
  // the match counts as behind until the next resynchronisation (the next
  // decision rebuilds it first, and a choice made meanwhile is not taken).
  // A text the first match does not list is refused (the caller logs it
  // where it should).
  enum class Follow { kPlayed, kLeftOut, kRefused };
  Follow FollowText(std::string_view text, bool withSnapshot = true);
  void FollowUndo(bool wholeTurn);
  bool Match1Behind() const { return match1Behind_; }

  // The level a mode text selects, or none for a text outside the five modes.
  static const match::AiLevel* LevelOfMode(std::string_view mode);
  // The level that levels one and four ask in their place, by the height of
  // the mover's highest worker.
  static const std::array<const match::AiLevel*, 3>& LevelOneSubLevels();
  static const std::array<const match::AiLevel*, 3>& LevelFourSubLevels();
  static const std::unordered_map<std::string, int>& CardWeights();

  // The longest one decision at `level` may take, in seconds.
  static double DecisionBudget(const match::AiLevel& level);
  // The choice of `level` within its decision budget.
  static std::optional<std::string> ChooseMoveForLevel(match::GameMatch& m, const match::AiLevel& level);
  // The choice of `level` within `seconds` (0: no bound, every search runs to
  // its level's own limit and the probes run one after another).
  static std::optional<std::string> ChooseMoveWithin(match::GameMatch& m, const match::AiLevel& level,
                                                     double seconds);
  static std::optional<std::string> AskAgent(match::GameMatch& m, const match::AiLevel& level);
  static std::optional<std::string> AskAgentWithin(match::GameMatch& m, const match::AiLevel& level,
                                                   const DecisionClock& clock);
  // How many probes run side by side: the cores but one, at most a few.
  static std::size_t ProbeThreads();
  // What a probe of a candidate that uses a ready power needs: the position
  // it starts from, the mover, the level and the depth of the reply search.
  struct ProbeSetup {
    const match::GameSnapshot& start;
    int mover;
    const match::AiLevel* level;
    int depth;
  };
  // Plays the candidate (through `play`), the rest of the mover's turn and
  // searches the reply: true when the candidate loses or throws a win away.
  static bool ProbeRejects(match::GameMatch& m, const std::string& text, const ProbeSetup& probe,
                           const DecisionClock& clock,
                           const std::function<match::GameSnapshot(std::string_view)>& play);
  // Probes the candidates side by side on copies of the match at its
  // position: the first in order whose probe passed, if any did in time.
  static std::optional<std::size_t> FirstProbePassed(match::GameMatch& m, const std::vector<std::string>& texts,
                                                      const ProbeSetup& probe, const DecisionClock& clock);

  static int ComputeDepth(const match::GameSnapshot& s);
  static int HighestWorkerLevel(const match::GameSnapshot& s, int player);
  static int WorkerLevel(const match::GameSnapshot& s, const match::WorkerView& w);
  static bool PowerTextHas(const match::GameSnapshot& s, int player, std::string_view marker);
  // The score of the agent's last search root (0 without one).
  static double LastSearchScore(match::GameMatch& m);

 private:
  // The five rebuilt matches after the controller's own, in rebuild order.
  std::array<match::GameMatch*, 6> RebuildOrder(match::GameMatch* controllerMatch);
  // Gives the bridge's stop signal to each of its six matches that lacks it
  // (a match put in its place later): called on the main thread before a
  // background thread starts.
  void ArmStopSignal();

  struct Background {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::vector<Background> background_;
  std::atomic<bool> searching_{false};
  bool match1Behind_ = false;  // main thread only
  // Set when the bridge goes: every search on its matches stops.
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  std::atomic<int> inFlight_{0};
};

}  // namespace game
