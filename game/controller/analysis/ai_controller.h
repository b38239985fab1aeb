#pragma once
// The heuristic computer opponent: one component on the match controller's
// object. It keeps its own copy of the position (the search state), rebuilt
// from the controller's board at every turn advance (Setup, then
// SyncFromGame), the root node and progress of its search, its configuration
// file and an optional turn log.
//
// On that copy it generates moves and builds under the players' cards,
// scores positions, searches whole turns with alpha-beta, and plays a chosen
// turn onto the controller's board (ExecuteTurn). Scores are seen from the
// controller's current player: +1000000 a won line, -1000000 a lost one.
//
// Main thread only.
#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "game/ai/analysis_search/move_generation.h"
#include "game/ai/analysis_search/node_expansion.h"
#include "game/ai/analysis_search/search_records.h"
#include "game/ai/analysis_search/search_state.h"
#include "game/model/board_types.h"
#include "game/model/player_state.h"

namespace game {

class AiBuildGenerator;
class AiMinimaxSearch;
class AiSearchLine;
class ControllerSearchContext;
class SearchContext;
class GameManager;
class ProgressBar;

// What the turn execution writes for the analysis panel: the two card
// choices (kept in step with the panel's dropdowns), the labels and fields of
// the executed turn and whether the execute button still reacts.
// `PublishPanel` copies it onto the panel's widgets.
struct AnalysisPanelModel {
  std::string playerOneCardChoice;  // player 0's chosen card (empty: the no-card entry)
  std::string playerTwoCardChoice;
  std::string turnLabel;
  std::string playerOneActiveCard;
  std::string playerTwoActiveCard;
  std::string currentPlayerField;
  std::array<std::string, 25> cellFields{};  // number n - 1, n = x + 5 (2 - y) + 3
  std::string scoreField;
  std::string resultLabel;
  bool resultMarkerShown = false;
  bool executeEnabled = true;
  bool extraTurnToggle = false;
  int workerCountSlider = 0;
  std::string workerCountText;
};

class AIController : public platform::MonoBehaviour {
 public:
  AIController();
  ~AIController() override;

  // --- fields, in the order of the component ---
  platform::Ref<platform::GameObject> piecePrefab;
  platform::Ref<GameManager> gameManager;
  platform::Ref<ProgressBar> progressBar;
  float searchProgress = 0.0f;
  AiSearchState searchState;
  int rootDepth = -1;
  AiSearchNode rootNode;
  // The board markers of the two direction cards' widgets: the blocked
  // step's arrow and the second direction card's arrow.
  platform::Ref<platform::GameObject> blockedStepMarkerPrefab;
  platform::Ref<platform::GameObject> pickDirectionMarkerPrefab;
  std::string turnLogPath;
  std::unique_ptr<std::ofstream> turnLog;
  int lastSearchScore = 0;
  bool searchRunning = false;
  bool searchFinished = false;
  bool optionsDrawn = false;
  app::IniFile config;
  std::string configPath;
  bool turnLogEnabled = false;
  int executedTurns = 0;
  int sameLevelCount = 0;
  bool executing = false;
  bool noMoveAtRoot = false;
  // Arguments of the parameterless search entry; the scene (or a test) fills
  // them before it calls that entry.
  AiSearchState* pendingSearchState = nullptr;
  int pendingSearchPlayer = 0;
  int pendingSearchAlpha = -2000000;
  int pendingSearchBeta = 2000000;
  int pendingSearchDepth = 2;

  // Depth of the search that the turn execution runs when no chosen turn is
  // waiting in the root node.
  int executeDepth = 2;
  // Nodes visited by the search since the last entry started (searched
  // nodes and the horizon children valued by their static score), and the
  // set-ups run (statistics; tests read them).
  long long searchNodes = 0;
  int setupCalls = 0;
  // The texts of the chosen root turn as the rules engine lists them (the
  // step and the build), when the search's match copy could follow it.
  std::vector<std::string> chosenTexts;
  AnalysisPanelModel panel;

  // --- per-turn set-up ---
  // Keeps the configuration file in place, finds the controller, makes a
  // fresh search state and root node, and opens the turn log when the
  // configuration's debug switch is on.
  void Setup();
  // Copies the controller's players, workers, heights and current player
  // into the search state (by value: nothing is shared).
  void SyncFromGame();

  // --- move generation and node expansion (ai/analysis_search/move_generation.h,
  // ai/analysis_search/node_expansion.h), wired to this component's build generation
  // and evaluation ---
  std::vector<AiMoveCandidate> GenerateMoves(AiSearchState& state, int workerIndex, int depth);
  std::vector<AiSearchNode> ExpandNode(AiSearchState& state, int player, bool maximising, int depth, bool marked,
                                       int offMarkCount);
  static AiStateSnapshot CloneState(const AiSearchState& state);
  void RestoreState(const AiStateSnapshot& snapshot, AiSearchState& live, bool restoreGameValues);
  // Seconds spent in node expansion since the generators were made.
  float expandSeconds() const;

  // --- build generation ---
  std::vector<TurnRecord> GenerateBuilds(AiSearchState& state, int workerIndex, int depth);
  static Vector2 BuildTargetCell(std::string_view card, int x, int y, int dx, int dy);
  // Free cells from which an opponent worker on level 2 wins with its next
  // step; nothing when none (or, with nearOnly, fewer than two) was found.
  std::optional<std::vector<Vector2>> FindThreatCells(const AiSearchState& state, int excludedPlayer, int cx,
                                                      int cy, bool nearOnly) const;

  // --- evaluation ---
  int Evaluate(const AiSearchState& state, int player, const std::string& moverId, bool cardPenalty, bool domeBuilt,
               bool levelThreeBuilt, int bonusPlayer, int bonusUnits, int offCellCount);
  int CountMoveOptions(const AiSearchState& state, int player, int worker, int levelStep, bool openEdge);
  int CheckSpecialOutcome(const std::vector<PlayerState>& players, int player, int worker) const;
  int MinWorkerDistance(const AiSearchState& state, int player, int otherPlayer, int otherWorker,
                        int skipWorker) const;

  // --- search ---
  int RunSearch(AiSearchState& state, int player, int alpha, int beta, int depth);
  int RunSearch();
  platform::IEnumerator RunSearchRoutine(AiSearchState& state, int player, int alpha, int beta, int depth);

  // The opponent's decision: searches a copy of the controller's rules
  // position `depth` whole turns ahead (game/ai/turn_search.h) and returns
  // the chosen turn's texts for the controller to play (empty when the
  // match is decided or has none). Reads nothing of the search state; the
  // copy is taken in controller/computer_hand_off.cpp.
  std::vector<std::string> ChooseTurnTexts(int depth);

  // --- turn execution ---
  void ExecuteTurn();
  static void WriteStateToGame(const AiSearchState& state, std::vector<PlayerState>& players,
                               BoardTable<int>& heights, int& currentPlayer);
  // The player left on the board by the panel's cell texts (a worker shown,
  // none of its workers on the single point), when exactly one is; -1 when
  // both or neither are.
  static int PresenceWinner(const std::array<std::string, 25>& cellFields);
  // The text of cell (x, y) of the controller's board as the panel shows it.
  std::string CellText(int x, int y) const;

  // --- analysis panel (controller/analysis/analysis_panel.h) ---
  // Hides the card widgets; then fills both card dropdowns with the card
  // list at its no-card entry and binds their listeners (without acting on
  // the empty player slots of the set-up).
  void HideCardWidgets();
  void FillCardDropdowns();
  // The panel as the analysis board opens: finds the match controller and
  // the configuration file's place, then hides the card widgets and fills
  // both card lists, so that a card can be chosen at once. Makes no players:
  // the analysis board has none before a turn advance sets it up.
  void PrepareAnalysisPanel();
  // Dropdown n (1 or 2) changed: the player's card, the card widgets shown.
  void BuildSelectionPanel(int n);
  void SetBlockedStep();
  void SetPickDirection();
  void SetMarkedBuildCounter();
  void SetWorkerCountLabel();
  void SetBuildCountLabel();
  void SetExtraTurn();
  void ShowProgressBar();
  void HideProgressBar();
  void ResetAnalysis();
  // Writes the executed turn's panel values onto the widgets.
  void PublishPanel();

  // --- board editor and walk replays (controller/analysis/board_editor.h) ---
  static std::string BoardToString(const AiSearchState& state);
  // The cell of the ordinal-th (0..3) worker symbol of the player in the
  // cell fields, all -10 when there is none.
  static AiCellPick FindCellPick(int player, int ordinal);
  // Reads the editor into the controller's board and the search state.
  // A field or current-player text that is not a position is refused before
  // anything changes: false, with the reason in `editorError` (also shown in
  // the result label).
  bool ApplyBoardEditor();
  void EvaluateEditedPosition();
  void StartClimbWalkReplay();
  void StartPerimeterWalkReplay();
  platform::IEnumerator WalkReplayRoutine(bool climb);
  std::string editorError;

 private:
  void EnsureGenerators();
  void SetupAnalysisBoard();
  // The controller's search context (the generators made first).
  SearchContext& Context();
  void SetProgress(float percent);
  void LogLine(const std::string& line);
  // Both search entries: the recursion (ai/analysis_search/minimax_search.h)
  // from `player`, with the trial guard and the line's match copy on the
  // controller and the turn values of `flagPlayer` put back after it.
  int RunSearchFrom(AiSearchState& state, int flagPlayer, int player, int alpha, int beta, int depth);
  void ShowResult(std::string_view text);
  void WriteTurnLog();

  // What the generators and the expansion ask of the controller (they keep
  // a reference).
  std::unique_ptr<ControllerSearchContext> searchContext_;
  std::unique_ptr<AiMoveGenerator> moveGenerator_;
  std::unique_ptr<AiBuildGenerator> buildGenerator_;
  std::unique_ptr<AiNodeExpander> expander_;
  std::unique_ptr<AiMinimaxSearch> search_;
  const GameManager* generatorsFor_ = nullptr;
  std::vector<platform::Ref<platform::GameObject>> analysisPieces_;
  // Set while the dropdowns are refilled, so that their listeners do not act.
  bool fillingDropdowns_ = false;
  // The match copy that follows the running search's line (null outside a
  // search), and the cells of the workers of the node being expanded.
  AiSearchLine* line_ = nullptr;
  std::vector<std::vector<CellPair>> expandOrigin_;
};

}  // namespace game
