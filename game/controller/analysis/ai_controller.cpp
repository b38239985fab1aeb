// The heuristic opponent's component: its configuration file, the per-turn
// set-up and copy of the controller's position, the analysis board of the
// analysis mode, and the wiring of move generation and node expansion to the
// controller's own build generation and evaluation.
#include "game/controller/analysis/ai_controller.h"

#include <filesystem>
#include <string>

#include "app/protected_prefs.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "game/controller/match_steps.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/transform.h"
#include "game/model/worker.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_internal.h"
#include "game/ai/analysis_search/build_generation.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/ai/analysis_search/evaluation.h"
#include "game/ai/analysis_search/minimax_search.h"
#include "game/ai/search_line.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

std::string S(std::string_view v) { return std::string(v); }

// A file of the data folder. The folder and the name are joined with a
// separator, so the file lands inside the folder whatever its path ends with.
std::string DataFile(std::string_view name) {
  return (std::filesystem::path(platform::DataFolder::path()) / std::string(name)).string();
}

}  // namespace

AIController::AIController() = default;

AIController::~AIController() {
  if (turnLog != nullptr) turnLog->flush();
}

// Builds the generators, the expander and the search on first use and keeps them until gameManager
// points to another controller. The context comes first because all four are given it. Their
// callbacks capture this object, so they must not outlive it. Without a controller nothing is
// built, and callers have to check for null.
void AIController::EnsureGenerators() {
  if (gameManager == nullptr) return;
  if (moveGenerator_ != nullptr && generatorsFor_ == gameManager.get()) return;
  generatorsFor_ = gameManager.get();
  GameManager& gm = *gameManager;
  searchContext_ = std::make_unique<ControllerSearchContext>(gm);
  // A bare move is scored for the state's current player with neutral values: no penalty, no dome
  // or level-three build and no bonus player.
  moveGenerator_ = std::make_unique<AiMoveGenerator>(*searchContext_, [this](AiSearchState& state) {
    return Evaluate(state, state.currentPlayer, "", false, false, false, kNone, -1, 0);
  });
  buildGenerator_ = std::make_unique<AiBuildGenerator>(
      *searchContext_, searchState, [this](const AiSearchState& state, int player, const std::string& moverId) {
        return Evaluate(state, player, moverId, false, false, false, kNone, -1, 0);
      });
  AiExpansionHooks hooks;
  hooks.generateMoves = [this](AiSearchState& state, int worker, int depth) {
    return GenerateMoves(state, worker, depth);
  };
  // The expander has already moved the worker in the state when it asks for builds, so the
  // starting cell comes from expandOrigin_. A worker that went from (1,1) to (1,2) is played on
  // the line as PlayStep(1, 1, 1, 2).
  hooks.generateBuilds = [this](AiSearchState& state, int worker, int depth) {
    // The builds follow the move on the line's match, so that the build
    // checks answer for the position after it.
    const int p = state.currentPlayer;
    const Worker* moved = ai_internal::WorkerOf(state.players, p, worker);
    bool played = false;
    if (line_ != nullptr && moved != nullptr && p >= 0 && static_cast<std::size_t>(p) < expandOrigin_.size() &&
        worker >= 0 && static_cast<std::size_t>(worker) < expandOrigin_[static_cast<std::size_t>(p)].size()) {
      const CellPair from = expandOrigin_[static_cast<std::size_t>(p)][static_cast<std::size_t>(worker)];
      played = line_->PlayStep(from.x, from.y, moved->cellX, moved->cellY);
    }
    std::vector<TurnRecord> builds = GenerateBuilds(state, worker, depth);
    // Only a step that was really played is taken back. An Undo after a refused or skipped step
    // would remove an earlier step of the line instead.
    if (played) line_->Undo();
    return builds;
  };
  // The offsets arrive as floats and are cut to whole cells, so -1.0 becomes -1.
  hooks.buildTargetCell = [](std::string_view card, int x, int y, float dx, float dy) {
    return BuildTargetCell(card, x, y, static_cast<int>(dx), static_cast<int>(dy));
  };
  hooks.evaluate = [this](AiSearchState& state, int player, const std::string& moverId, bool cardPenalty,
                          bool domeBuilt, bool levelThreeBuilt, int bonusPlayer, int bonusUnits, int offCellCount) {
    return Evaluate(state, player, moverId, cardPenalty, domeBuilt, levelThreeBuilt, bonusPlayer, bonusUnits,
                    offCellCount);
  };
  hooks.checkSpecialOutcome = [this](const std::vector<PlayerState>& players, int player, int worker) {
    return CheckSpecialOutcome(players, player, worker);
  };
  // The trials have to be added before the next line, which moves the hooks into the expander and
  // leaves this local object without usable callbacks.
  AddControllerTrials(hooks, gm);
  expander_ = std::make_unique<AiNodeExpander>(*searchContext_, std::move(hooks));
  AiSearchHooks searchHooks;
  // The search expands through this class's ExpandNode and not through expander_ directly, because
  // that method records the starting cells the build hook reads.
  searchHooks.expandNode = [this](AiSearchState& state, int player, bool maximising, int depth, bool marked,
                                  int offMarkCount) {
    return ExpandNode(state, player, maximising, depth, marked, offMarkCount);
  };
  // The search passes no card penalty, so false is filled in for it here.
  searchHooks.evaluate = [this](const AiSearchState& state, int player, const std::string& moverId, bool domeBuilt,
                                bool levelThreeBuilt, int bonusPlayer, int bonusUnits, int offCellCount) {
    return Evaluate(state, player, moverId, false, domeBuilt, levelThreeBuilt, bonusPlayer, bonusUnits,
                    offCellCount);
  };
  searchHooks.checkSpecialOutcome = [this](const std::vector<PlayerState>& players, int player, int worker) {
    return CheckSpecialOutcome(players, player, worker);
  };
  searchHooks.progress = [this](float percent) { SetProgress(percent); };
  searchHooks.logLine = [this](const std::string& line) { LogLine(line); };
  search_ = std::make_unique<AiMinimaxSearch>(*searchContext_, std::move(searchHooks));
}

std::vector<AiMoveCandidate> AIController::GenerateMoves(AiSearchState& state, int workerIndex, int depth) {
  EnsureGenerators();
  if (moveGenerator_ == nullptr) return {};
  // The depth is copied on each call because the generator is kept between calls while rootDepth
  // can change.
  moveGenerator_->rootDepth = rootDepth;
  return moveGenerator_->GenerateMoves(state, workerIndex, depth);
}

// Records where each worker stands before the expander tries any move, which is what the build
// hook needs to replay a move on the line. Returns no children when there is no controller.
std::vector<AiSearchNode> AIController::ExpandNode(AiSearchState& state, int player, bool maximising, int depth,
                                                   bool marked, int offMarkCount) {
  EnsureGenerators();
  if (expander_ == nullptr) return {};
  // The origins of the expansion around this one are kept and put back at the end, so that an
  // expansion inside another does not leave the outer one with the wrong starting cells.
  const std::vector<std::vector<CellPair>> outer = expandOrigin_;
  expandOrigin_.assign(state.players.size(), {});
  for (std::size_t p = 0; p < state.players.size(); ++p) {
    for (const platform::Ref<Worker>& w : state.players[p].workers) {
      // An empty slot still gets an entry, so that the worker index in expandOrigin_ matches the
      // index in the player's list.
      expandOrigin_[p].push_back(w != nullptr ? CellPair{w->cellX, w->cellY} : CellPair{});
    }
  }
  std::vector<AiSearchNode> children = expander_->ExpandNode(state, player, maximising, depth, marked, offMarkCount);
  expandOrigin_ = outer;
  return children;
}

AiStateSnapshot AIController::CloneState(const AiSearchState& state) { return AiNodeExpander::CloneState(state); }

// Needs gameManager to be set, since it is dereferenced here without the check the generator
// methods make.
void AIController::RestoreState(const AiStateSnapshot& snapshot, AiSearchState& live, bool restoreGameValues) {
  RestoreTrialState(snapshot, live, restoreGameValues, *gameManager);
}

std::vector<TurnRecord> AIController::GenerateBuilds(AiSearchState& state, int workerIndex, int depth) {
  EnsureGenerators();
  if (buildGenerator_ == nullptr) return {};
  buildGenerator_->rootDepth = rootDepth;
  return buildGenerator_->GenerateBuilds(state, workerIndex, depth);
}

Vector2 AIController::BuildTargetCell(std::string_view card, int x, int y, int dx, int dy) {
  return AiBuildGenerator::BuildTargetCell(card, x, y, dx, dy);
}

std::optional<std::vector<Vector2>> AIController::FindThreatCells(const AiSearchState& state, int excludedPlayer,
                                                                  int cx, int cy, bool nearOnly) const {
  // A context is made for the call because this method is const and cannot build the shared one,
  // so it works before EnsureGenerators has run. It does need gameManager.
  const ControllerSearchContext context(*gameManager);
  return AiBuildGenerator::FindThreatCells(context, state, excludedPlayer, cx, cy, nearOnly);
}

int AIController::Evaluate(const AiSearchState& state, int player, const std::string& moverId, bool cardPenalty,
                           bool domeBuilt, bool levelThreeBuilt, int bonusPlayer, int bonusUnits, int offCellCount) {
  const ControllerSearchContext context(*gameManager);
  AiEvaluator evaluator(context);
  // The evaluator lives for one call only, so the member's count is handed in first and taken back
  // after scoring. Leaving out either half would lose the count between evaluations.
  evaluator.sameLevelCount = sameLevelCount;
  const int score = evaluator.Evaluate(state, player, moverId, cardPenalty, domeBuilt, levelThreeBuilt, bonusPlayer,
                                       bonusUnits, offCellCount);
  sameLevelCount = evaluator.sameLevelCount;
  return score;
}

// Has two results: the returned count and sameLevelCount, which is left in the member for the
// caller to read. Unlike Evaluate it does not hand the earlier count in, so the member is replaced
// by what this evaluator counted.
int AIController::CountMoveOptions(const AiSearchState& state, int player, int worker, int levelStep,
                                   bool openEdge) {
  const ControllerSearchContext context(*gameManager);
  AiEvaluator evaluator(context);
  const int up = evaluator.CountMoveOptions(state, player, worker, levelStep, openEdge);
  sameLevelCount = evaluator.sameLevelCount;
  return up;
}

int AIController::CheckSpecialOutcome(const std::vector<PlayerState>& players, int player, int worker) const {
  const ControllerSearchContext context(*gameManager);
  return AiEvaluator(context).CheckSpecialOutcome(players, player, worker);
}

int AIController::MinWorkerDistance(const AiSearchState& state, int player, int otherPlayer, int otherWorker,
                                    int skipWorker) const {
  const ControllerSearchContext context(*gameManager);
  return AiEvaluator(context).MinWorkerDistance(state, player, otherPlayer, otherWorker, skipWorker);
}

// Reads 0 until the expander has been built.
float AIController::expandSeconds() const { return expander_ != nullptr ? expander_->expandSeconds : 0.0f; }

// May run more than once: each run resets the search state, the root node and the running flags.
// The order matters, as the configuration file must exist before the debug switch is read, and the
// analysis board needs the controller found in between. When no controller is found the method
// stops there, with the old search state kept and no turn log opened.
void AIController::Setup() {
  ++setupCalls;
  // 1-2. The configuration file, created with its defaults when missing.
  configPath = DataFile(ai_config::kConfigFileName);
  std::error_code sizeError;
  // This form of file_size reports through sizeError and does not throw. A missing file sets the
  // error, so it skips the size check and is created further down.
  const std::uintmax_t size = std::filesystem::file_size(configPath, sizeError);
  if (!sizeError && size > ai_config::kMaxConfigBytes) {
    const std::string aside = configPath + S(ai_config::kSetAsideSuffix);
    std::error_code moveError;
    // A successful rename leaves configPath free, so the existence check below sees no file and
    // writes the defaults. The oversized file is kept under its new name.
    std::filesystem::rename(configPath, aside, moveError);
    platform::Debug::LogError("The computer opponent's settings file '" + configPath + "' is too large (" +
                              std::to_string(size) + " bytes, at most " + std::to_string(ai_config::kMaxConfigBytes) +
                              "); it is not read" +
                              (moveError ? ": " + moveError.message() : ", kept as '" + aside + "' and made again"));
  }
  try {
    if (!std::filesystem::exists(configPath)) {
      config.Open(configPath);
      config.WriteValue(S(ai_config::kSection), S(ai_config::kDebugKey), S(ai_config::kOff));
      config.WriteValue(S(ai_config::kSection), S(ai_config::kComputerTurnKey), S(ai_config::kOff));
      config.WriteValue(S(ai_config::kSection), S(ai_config::kSettingsCountKey), S(ai_config::kCountDefault));
      config.WriteValue(S(ai_config::kSection), S(ai_config::kSpareCountKey), S(ai_config::kCountDefault));
      config.Close();
    }
  } catch (const classlib::Error& error) {
    // The opponent plays on without its file: every switch reads as off.
    platform::Debug::LogError(classlib::ErrorText(error));
  }
  // 3-4. The match controller.
  // The component sits on the controller's own object; the name finds the
  // controller from elsewhere.
  platform::Ref<GameManager> gm = gameObject()->GetComponent<GameManager>();
  // The controller on the same object is preferred, and the search by name runs only when there is
  // none.
  if (gm == nullptr) {
    const platform::Ref<platform::GameObject> object = platform::GameObject::Find(ai_config::kControllerObjectName);
    if (object != nullptr) gm = object->GetComponent<GameManager>();
  }
  if (gm == nullptr) return;
  gameManager = gm;
  // 5-7. A fresh search state and root node.
  searchState = AiSearchState();
  // The count is held at 0 or more before the cast, because a negative one such as -1 would turn
  // into an enormous unsigned size.
  searchState.players.assign(static_cast<std::size_t>(std::max(0, gm->Scene().playerCount)), PlayerState());
  rootNode = AiSearchNode();
  rootDepth = -1;
  searchRunning = false;
  searchFinished = false;
  noMoveAtRoot = false;
  // 8-9. The turn log, while the debug switch is on.
  try {
    config.Open(configPath);
    const std::string debug = config.ReadValue(S(ai_config::kSection), S(ai_config::kDebugKey), S(ai_config::kOff));
    config.Close();
    if (debug == ai_config::kOn) {
      turnLogEnabled = true;
      turnLogPath = DataFile(ai_config::kTurnLogFileName);
      // Opening with trunc empties the file, so it is done only while no stream exists. A later
      // set-up goes on writing to the same log and keeps its earlier lines.
      if (turnLog == nullptr) turnLog = std::make_unique<std::ofstream>(turnLogPath, std::ios::trunc);
    }
  } catch (const classlib::Error& error) {
    platform::Debug::LogError(classlib::ErrorText(error));
  }
  // 10-11. The analysis board.
  if (app::prefs::AnalysisModeFromFlag(app::ProtectedPrefs::GetString(S(ai_config::kAnalysisKey)))) SetupAnalysisBoard();
}

// Lets the panel work when Setup has not run: it fills in only the path and the controller if they
// are missing, and touches neither the search state nor the file. The widgets are hidden and the
// dropdowns filled even when no controller is found.
void AIController::PrepareAnalysisPanel() {
  // The configuration file the panel's turn execution reads, where the
  // set-up would keep it.
  if (configPath.empty()) configPath = DataFile(ai_config::kConfigFileName);
  if (gameManager == nullptr) {
    gameManager = gameObject()->GetComponent<GameManager>();
    if (gameManager == nullptr) {
      const platform::Ref<platform::GameObject> object = platform::GameObject::Find(ai_config::kControllerObjectName);
      if (object != nullptr) gameManager = object->GetComponent<GameManager>();
    }
  }
  HideCardWidgets();
  FillCardDropdowns();
}

// Resets the controller's live board and the search's copy together to two players with two
// workers each and no cards, so that both describe the same position. gameManager must be set.
// Whatever the live players held before is dropped.
void AIController::SetupAnalysisBoard() {
  GameManager& gm = *gameManager;
  optionsDrawn = false;
  HideCardWidgets();
  ControllerFields::Board(gm).players.assign(2, PlayerState());
  ControllerFields::Scene(gm).playerCount = 2;
  ControllerFields::Seats(gm).totalWorkers = 4;
  // The turn state is saved while the new player entries are still empty; their workers and cards
  // are filled in further down.
  game::GameManager::MatchSteps::SaveTurnState(gm);
  searchState.players.assign(2, PlayerState());
  executing = false;
  panel.playerOneCardChoice = std::string(ai_cards::CardNone.name());
  panel.playerTwoCardChoice = std::string(ai_cards::CardNone.name());
  ControllerFields::CardRules(gm).trackedPointSingle = kNoCellPoint;
  // The holder is optional: when no object has this name, the pieces are left without a parent.
  const platform::Ref<platform::GameObject> holder = platform::GameObject::Find(ai_config::kAnalysisPiecesName);
  // The pieces of the previous set-up go first, so that each turn advance
  // leaves one set of four in the scene.
  for (const platform::Ref<platform::GameObject>& old : analysisPieces_) {
    if (old != nullptr) platform::Object::Destroy(old);
  }
  analysisPieces_.clear();
  const std::string none(ai_cards::CardNone.name());
  for (int p = 0; p < 2; ++p) {
    PlayerState& copy = searchState.players[static_cast<std::size_t>(p)];
    copy.workers.assign(2, nullptr);
    copy.cardName = copy.secondCardName = none;
    PlayerState& live = ControllerFields::Board(gm).players[static_cast<std::size_t>(p)];
    live.workerCount = 2;
    live.workers.assign(2, nullptr);
    live.outFlag = false;
    live.cardName = live.secondCardName = none;
    for (int w = 0; w < 2; ++w) {
      // The search's worker is made even without a prefab. In that case the live slots stay null,
      // so code that walks the live workers has to allow for that.
      copy.workers[static_cast<std::size_t>(w)] = searchState.NewWorker(0, 0, 0);
      if (piecePrefab == nullptr) continue;
      const platform::Ref<platform::GameObject> piece =
          platform::Object::Instantiate(piecePrefab, Vector3{0, 0, 0}, platform::Quaternion::identity());
      if (holder != nullptr) piece->transform()->SetParent(holder->transform());
      // Each piece starts inactive, so it does not appear at the origin where it was created.
      piece->SetActive(false);
      // Tag and name carry the player and then the worker, both counted from 0: the second
      // player's first piece gets the prefix, 1, the separator and 0.
      const std::string name = S(ai_config::kPiecePrefix) + std::to_string(p) + S(ai_config::kPieceSeparator) +
                               std::to_string(w);
      piece->set_tag(name);
      piece->set_name(name);
      platform::Ref<Worker> worker = piece->GetComponent<Worker>();
      // A prefab without a Worker component gets one added, so the colour can be set and the live
      // slot is filled.
      if (worker == nullptr) worker = worker_pieces::Add(piece);
      worker->colour = p == 0 ? platform::Color{1, 0, 0, 1} : platform::Color{0, 1, 0, 1};
      live.workers[static_cast<std::size_t>(w)] = worker;
      analysisPieces_.push_back(piece);
    }
  }
  FillCardDropdowns();
}

// Brings the search state up to the controller's present players, heights and player on turn. The
// root node and depth are left alone, and without a controller the old state stays as it was.
void AIController::SyncFromGame() {
  if (gameManager == nullptr) return;
  const GameManager& gm = *gameManager;
  searchState.CopyFrom(gm.Board().players, gm.Board().heights, gm.Turn().currentPlayer);
}

}  // namespace game
