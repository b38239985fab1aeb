#pragma once
// The move-search analyser behind the heuristic opponent's analysis panel.
// It searches its own 5 by 5 board copy (heights, occupancy, workers with
// their turn phase) by make and take-back with an incremental position hash,
// with a transposition table and a cutoff table that live as long as the
// component; or, in the computer-move bridge's agent modes, it lets the
// match agent choose a move and a build and plays both on the controller's
// match. Its cell notation is the one every move text uses.
//
// It reads nothing of the controller: the hand-off on the controller's side
// (controller/computer_hand_off.cpp) finds the controller and takes a copy of
// its position (AnalyzerPosition), which the board copy is made from.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "classlib/int_pair.h"
#include "platform/core/object.h"
#include "game/ai/analyzer_records.h"

namespace match {
class GameMatch;
}

namespace game {

class GameManager;
class ProgressBar;

// The controller's position as the analyser reads it: a copy the hand-off
// takes.
struct AnalyzerPosition {
  struct Player {
    std::string cardName;
    // Each worker slot's cell (x and y from -2 to 2), none for an empty slot.
    std::vector<std::optional<std::pair<int, int>>> workers;
  };
  int currentPlayer = 0;
  int playerCount = 0;
  int selectedWorker = -1;
  // [x][y], x and y 0..4.
  std::array<std::array<int, 5>, 5> heights{};
  std::vector<Player> players;
  // The controller's match, which the agent modes play on (null without one).
  match::GameMatch* match = nullptr;
  std::string modeText;  // the controller's mode text, empty without one
};

struct TranspositionEntry {
  int score = 0;
  int depth = 0;
  int bound = 0;  // 0 exact, 1 lower bound, 2 upper bound
};

class SearchAnalyzer : public platform::MonoBehaviour {
 public:
  // --- settings ---
  std::string analysisMode;
  std::string searchKind;  // negamax by default
  int searchDepth = 8;
  bool orderingEnabled = true;
  int orderingPlies = 4;
  bool cutoffTableEnabled = true;
  bool hashingEnabled = true;
  int timeLimit = 10;

  // --- references and run state ---
  // The controller, found by the set-up; only the hand-off reads it.
  platform::Ref<GameManager> gameManager;
  platform::Ref<ProgressBar> progressBar;
  std::array<std::array<std::vector<classlib::IntPair>, 5>, 5> neighbours;
  AiSearchContext board;
  AiSearchContext driverBoard;
  std::unordered_map<int64_t, TranspositionEntry> transpositionTable;
  std::unordered_map<std::string, StepRecord> cutoffTable;
  std::optional<StepRecord> bestStep;
  std::optional<StepRecord> firstStep;
  std::optional<StepRecord> secondStep;
  bool firstStepReady = false;
  bool secondStepReady = false;
  int64_t currentHash = 0;
  int64_t rootHash = 0;
  std::chrono::steady_clock::time_point searchStart{};
  float progress = 0.0f;

  // --- statistics (never reset, except the two hit counters) ---
  int tableHits = 0;
  int cutoffHits = 0;
  int evaluationCount = 0;
  int generationCount = 0;
  int makeCount = 0;
  int unmakeCount = 0;
  float evaluationSeconds = 0.0f;
  float generationSeconds = 0.0f;
  float makeSeconds = 0.0f;
  float unmakeSeconds = 0.0f;
  std::array<int, 8> depthNodeCounts{};
  std::array<float, 8> depthSeconds{};

  SearchAnalyzer();

  // --- set-up, runs and board copies ---
  void Setup();
  void BuildNeighbourLists();
  void ReadDepthSetting();
  void ReadOrderingSwitch();
  void ReadTimeLimit();
  void ReadOrderingPlies();
  void ReadCutoffTableSwitch();
  void ReadHashingSwitch();
  void Analyze();
  void ClearTables();
  void BuildBoard();
  // The board copy of a position.
  static AiSearchContext BoardOf(const AnalyzerPosition& position);
  static AiSearchContext CopyBoard(const AiSearchContext& source);
  std::optional<StepRecord> ParseAgentStep(std::string_view kind,
                                           const std::optional<std::string>& text);
  static int NextCycleIndex(std::string_view cardName, int phase);

  // --- cell notation (board-copy coordinates, 0..4) ---
  // (x, y) of a cell name: x -1 for an unknown column token. Throws
  // ArgumentOutOfRangeError for a text under two characters and FormatError
  // for a row that is not a digit.
  static std::pair<float, float> NotationToCell(std::string_view text);
  static std::string CellToNotation(float x, float y);

  // --- steps, hash and tables ---
  // Nothing when a candidate worker is in a phase outside 0 to 2.
  std::optional<std::vector<StepRecord>> GenerateSteps(AiSearchContext& b, int player, int depth);
  void MakeMove(AiSearchContext& b, const StepRecord& s);
  void UnmakeMove(AiSearchContext& b, const StepRecord& s);
  static void NextPlayer(AiSearchContext& b);
  static std::string BoardToText(const AiSearchContext& b);
  static int FindPlayerAt(const std::vector<SearchPlayer>& players, int x, int y);
  void StoreTableEntry(int64_t hash, int score, int bound, int depth);
  static bool StepsEqual(const StepRecord& a, const StepRecord& b);
  static int CellState(int level, int player);
  static std::string CutoffKey(int kind, int64_t hash);

  // --- evaluation and searches ---
  int Evaluate(const AiSearchContext& b, int player);
  static int MinSquaredDistance(const AiSearchContext& b, int a, int bPlayer, int c, int skip);
  static int EvaluateMobility(const AiSearchContext& b, int player);
  static int PopCount(uint32_t mask);
  int MinimaxSearch(AiSearchContext& b, int root, int depth, int alpha, int beta);
  int NegamaxSearch(AiSearchContext& b, int root, int depth, int alpha, int beta, int sign);
  int PrincipalVariationSearch(AiSearchContext& b, int root, int depth, int alpha, int beta, int sign);
  int RunDescendingSearch(int depth);
  int Mtdf(int guess, int depth);
  int RunIterativeMtdf();
  int RunIterativeDeepening();

 private:
  // The hand-off's: the side the analyser plays for, the controller's player
  // to move, read at each use (0 without a controller); the controller found
  // by name (NullReferenceError when the scene has none); a copy of its
  // position (none without a controller).
  int ControllerPlayer() const;
  void FindController();
  std::optional<AnalyzerPosition> ControllerPosition() const;
  // A parsed agent step on `position` (null: no controller).
  static std::optional<StepRecord> StepOfAgentText(const AnalyzerPosition* position, std::string_view kind,
                                                   const std::string& text);
  void StartSearch();
  void RunSearchOfKind();
  void SetProgress(float percent);
  double SecondsSince(std::chrono::steady_clock::time_point start) const;
  void InsertStep(std::vector<StepRecord>& list, StepRecord s, AiSearchContext& b, int depth);
  // Table probe on entering a node; true with `value` set when the node returns at once.
  bool Probe(int depth, int& alpha, int& beta, int& value);
  // Leaf, decided-position and no-step rules; true with `value` set when the node ends there.
  bool EarlyEnd(AiSearchContext& b, int depth, int alpha, int beta, int sign, int& value,
                std::vector<StepRecord>& steps);
  void Store(int value, int alpha, int beta, int depth);
  void RecordCutoff(const StepRecord& s);
  int RunIterative(bool mtdf);
};

}  // namespace game
