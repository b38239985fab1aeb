// The analyser's set-up from the scene and its panel, its board copies, one
// analysis run, the agent's step texts and the cell notation. What it reads
// of the controller comes through the hand-off as a copy.
#include "game/ai/search_analyzer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "classlib/formats.h"
#include "game/ai/analyzer_config.h"
#include "game/ai/scene_lookup.h"
#include "game/names/cell_names.h"
#include "game/ui/progress_bar.h"
#include "match/game_match.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "rules/actions/move_text_literals.h"
#include "rules/board/board_hash.h"

namespace game {

namespace cfg = analyzer;
using platform::GameObject;
using platform::Ref;

namespace {

std::string S(std::string_view text) { return std::string(text); }

// A control of the analysis panel, found by name under the panel.
template <class T>
Ref<T> PanelControl(std::string_view childName) {
  Ref<GameObject> panel = GameObject::Find(cfg::kPanelObjectName);
  if (panel == nullptr) throw classlib::NullReferenceError("no analysis panel");
  Ref<platform::Transform> child = panel->transform()->Find(childName);
  if (child == nullptr) throw classlib::NullReferenceError("analysis panel lacks " + S(childName));
  Ref<T> control = child->gameObject()->GetComponent<T>();
  if (control == nullptr) {
    throw classlib::NullReferenceError("analysis panel control " + S(childName) + " is of another kind");
  }
  return control;
}

// The label is looked up as a child of the slider, not of the panel, so labels may share one name.
// Each missing link throws with its own message, which tells which part of the scene is wrong.
Ref<platform::Text> SliderLabel(std::string_view sliderName) {
  Ref<GameObject> panel = GameObject::Find(cfg::kPanelObjectName);
  if (panel == nullptr) throw classlib::NullReferenceError("no analysis panel");
  Ref<platform::Transform> slider = panel->transform()->Find(sliderName);
  if (slider == nullptr) throw classlib::NullReferenceError("analysis panel lacks " + S(sliderName));
  Ref<platform::Transform> label = slider->Find(cfg::kSliderLabelName);
  if (label == nullptr) throw classlib::NullReferenceError(S(sliderName) + " has no label");
  Ref<platform::Text> text = label->gameObject()->GetComponent<platform::Text>();
  if (text == nullptr) throw classlib::NullReferenceError(S(sliderName) + " label has no text");
  return text;
}

// The preference is read anew at each call, so every reader below follows the mode stored at that
// moment.
bool TypedDepthMode() {
  return app::ProtectedPrefs::GetString(S(cfg::kModeKey)) == cfg::kTypedDepthMode;
}

}  // namespace

void SearchWorker::AdvancePhase() { phase = SearchAnalyzer::NextCycleIndex(cardName, phase); }

// Phases 0 to 3 go round (0, 1, 2, 3, 0). Any other value gives 4, and 4 gives 4 again, so a
// worker that leaves the cycle never comes back into it. The card name has no influence.
int SearchAnalyzer::NextCycleIndex(std::string_view, int phase) {
  switch (phase) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 0;
    default: return 4;
  }
}

SearchAnalyzer::SearchAnalyzer() : searchKind(S(cfg::kNegamaxKind)) {}

// The controller comes first, so a scene without one throws before any control is read.
// ReadDepthSetting must run before ReadOrderingPlies, because it sets the upper end of the plies
// slider to the depth.
void SearchAnalyzer::Setup() {
  FindController();
  progressBar = scene_lookup::ComponentOf<ProgressBar>(cfg::kProgressBarObjectName);
  BuildNeighbourLists();
  ReadDepthSetting();
  ReadOrderingSwitch();
  ReadTimeLimit();
  ReadOrderingPlies();
  ReadCutoffTableSwitch();
}

// Lists the cells around each cell, diagonals included and the cell itself left out: 3 for a
// corner, 5 for an edge, 8 inside. The order is by rising x, then rising y, so (0, 0) gets (0, 1),
// (1, 0), (1, 1). Clearing first keeps a repeated set-up from doubling the entries.
void SearchAnalyzer::BuildNeighbourLists() {
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      std::vector<classlib::IntPair>& list = neighbours[x][y];
      list.clear();
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx >= 0 && nx <= 4 && ny >= 0 && ny <= 4) list.push_back({nx, ny});
        }
      }
    }
  }
}

// The same control name stands for an input field in the typed mode and for a slider otherwise;
// the mode must be tested first, since PanelControl throws on a control of another kind.
void SearchAnalyzer::ReadDepthSetting() {
  if (TypedDepthMode()) {
    Ref<platform::InputField> field = PanelControl<platform::InputField>(cfg::kDepthControlName);
    const std::string text = field->text();
    if (text.empty()) {
      searchDepth = 0;
      return;
    }
    const int32_t value = classlib::ParseInt32(text);
    // Only values that fit 16 bits pass: 32767 is taken, 32768 throws. The throw comes before the
    // assignment, so searchDepth keeps its earlier value.
    if (value < -32768 || value > 32767) {
      throw classlib::OverflowError("the typed depth " + text + " is out of range");
    }
    searchDepth = value;
    return;
  }
  Ref<platform::Slider> slider = PanelControl<platform::Slider>(cfg::kDepthControlName);
  searchDepth = static_cast<int>(slider->value());
  SliderLabel(cfg::kDepthControlName)->set_text(S(cfg::kDepthLabelPrefix) + std::to_string(searchDepth));
  // Ordering cannot reach deeper than the search, so the plies slider ends at the depth just read.
  PanelControl<platform::Slider>(cfg::kPliesSliderName)->set_maxValue(static_cast<float>(searchDepth));
}

void SearchAnalyzer::ReadOrderingSwitch() {
  // In the typed mode the panel's other controls are not looked up, and the setting keeps the
  // value it had. The readers below do the same.
  if (TypedDepthMode()) return;
  orderingEnabled = PanelControl<platform::Toggle>(cfg::kOrderingToggleName)->isOn();
  if (!orderingEnabled) {
    Ref<platform::Slider> plies = PanelControl<platform::Slider>(cfg::kPliesSliderName);
    plies->set_enabled(false);
    plies->gameObject()->SetActive(false);
  }
}

void SearchAnalyzer::ReadTimeLimit() {
  if (TypedDepthMode()) return;
  timeLimit = static_cast<int>(PanelControl<platform::Slider>(cfg::kTimeSliderName)->value());
  // Zero is shown as its own text for no limit; other values follow the prefix as whole numbers,
  // the slider's fraction being cut off.
  SliderLabel(cfg::kTimeSliderName)
      ->set_text(timeLimit == 0 ? S(cfg::kNoTimeLimitText)
                                : S(cfg::kTimeLabelPrefix) + std::to_string(timeLimit));
}

void SearchAnalyzer::ReadOrderingPlies() {
  if (TypedDepthMode()) return;
  orderingPlies = static_cast<int>(PanelControl<platform::Slider>(cfg::kPliesSliderName)->value());
  SliderLabel(cfg::kPliesSliderName)->set_text(S(cfg::kPliesLabelPrefix) + std::to_string(orderingPlies));
}

void SearchAnalyzer::ReadCutoffTableSwitch() {
  if (TypedDepthMode()) return;
  cutoffTableEnabled = PanelControl<platform::Toggle>(cfg::kCutoffToggleName)->isOn();
}

void SearchAnalyzer::ReadHashingSwitch() {
  if (TypedDepthMode()) return;
  hashingEnabled = PanelControl<platform::Toggle>(cfg::kHashingToggleName)->isOn();
}

// Analyze does not call this, so entries outlive a run until the caller clears them.
void SearchAnalyzer::ClearTables() {
  transpositionTable.clear();
  cutoffTable.clear();
}

void SearchAnalyzer::BuildBoard() {
  const std::optional<AnalyzerPosition> position = ControllerPosition();
  if (!position) throw classlib::NullReferenceError("the analyser has no controller");
  board = BoardOf(*position);
}

// Moves cells from the controller's -2 to 2 into the copy's 0 to 4: (-2, 1) becomes (0, 3). Empty
// slots are dropped, so an index in the copy can be lower than the slot's: with slot 0 empty, the
// worker of slot 1 gets index 0.
AiSearchContext SearchAnalyzer::BoardOf(const AnalyzerPosition& position) {
  AiSearchContext b;
  b.currentPlayer = position.currentPlayer;
  b.playerCount = position.playerCount;
  b.heights = position.heights;
  for (const AnalyzerPosition::Player& p : position.players) {
    SearchPlayer sp;
    sp.cardName = p.cardName;
    for (const std::optional<std::pair<int, int>>& w : p.workers) {
      if (!w) continue;
      SearchWorker sw;
      sw.x = w->first + 2;
      sw.y = w->second + 2;
      sw.cardName = p.cardName;
      // A worker outside the board stays in its player's list but marks no cell, which keeps the
      // array access in range.
      if (sw.x >= 0 && sw.x <= 4 && sw.y >= 0 && sw.y <= 4) b.occupancy[sw.x][sw.y] = true;
      sp.workers.push_back(std::move(sw));
    }
    b.players.push_back(std::move(sp));
  }
  return b;
}

// Occupancy is worked out again from the workers' cells instead of being copied, so in the copy it
// agrees with the worker lists.
AiSearchContext SearchAnalyzer::CopyBoard(const AiSearchContext& source) {
  AiSearchContext copy;
  copy.currentPlayer = source.currentPlayer;
  copy.playerCount = source.playerCount;
  copy.heights = source.heights;
  copy.players = source.players;
  for (const SearchPlayer& p : copy.players) {
    for (const SearchWorker& w : p.workers) {
      if (w.x >= 0 && w.x <= 4 && w.y >= 0 && w.y <= 4) copy.occupancy[w.x][w.y] = true;
    }
  }
  return copy;
}

// In the own-search modes two searches run in a row on the board copy, the second from the
// position after the first one's step, and the steps made are then taken back; the results stay in
// firstStep and secondStep. In the agent modes both steps are really played on the controller's
// match. Any other mode does nothing.
void SearchAnalyzer::Analyze() {
  const bool ownSearch = analysisMode == cfg::kOwnSearchMode || analysisMode == cfg::kOwnSearchStepMode;
  const bool agentRun = std::find(cfg::kAgentModes.begin(), cfg::kAgentModes.end(), analysisMode) !=
                        cfg::kAgentModes.end();
  if (ownSearch) {
    tableHits = cutoffHits = 0;
    // The step slots themselves are not emptied, so these flags alone tell whether a slot holds a
    // step of this run.
    firstStepReady = secondStepReady = false;
    BuildBoard();
    StartSearch();
    // The full hash is taken once, after BuildBoard and before the search, as the starting value
    // that the incremental hash needs.
    if (hashingEnabled) {
      currentHash = rootHash = static_cast<int64_t>(rules::BoardHash::HashOfBoardText(BoardToText(board)));
    }
    RunSearchOfKind();
    std::optional<StepRecord> made1;
    std::optional<StepRecord> made2;
    if (bestStep) {
      firstStepReady = true;
      firstStep = StepRecord::CopyFrom(*bestStep);
      // Checked access: a current player or worker index outside the lists throws
      // std::out_of_range before the step is made.
      SearchPlayer& mover = board.players.at(static_cast<std::size_t>(board.currentPlayer));
      mover.workers.at(static_cast<std::size_t>(firstStep->worker)).AdvancePhase();
      MakeMove(board, *firstStep);
      made1 = firstStep;
    }
    // The second search has the position after the first step as its root, so the root hash moves
    // along with it.
    if (hashingEnabled) rootHash = currentHash;
    // Resets bestStep, without which a second search that finds nothing would seem to have found
    // the first step again.
    StartSearch();
    RunSearchOfKind();
    if (bestStep) {
      secondStepReady = true;
      secondStep = StepRecord::CopyFrom(*bestStep);
      MakeMove(board, *secondStep);
      made2 = secondStep;
    }
    // Last made, first unmade: the second step was made on the board the first one left. A step
    // that was not made has no record here and is skipped.
    if (made2) UnmakeMove(board, *made2);
    if (made1) UnmakeMove(board, *made1);
    return;
  }
  if (!agentRun) return;

  const std::optional<AnalyzerPosition> position = ControllerPosition();
  if (!position || position->match == nullptr) {
    throw classlib::NullReferenceError("the analyser has no match to play on");
  }
  match::GameMatch& m = *position->match;
  const std::string mode = position->modeText;
  // The order matters: the text is parsed before it is played, because the worker is found by the
  // cell it still stands on. The ready flag is set last, so an exception on the way leaves it
  // unchanged.
  const auto agentStep = [&](std::string_view kind, std::optional<StepRecord>& slot, bool& ready) {
    const std::optional<std::string> text = m.RequestAgentMove();
    const std::optional<StepRecord> step = ParseAgentStep(kind, text);
    if (!step) throw classlib::NullReferenceError("the agent gave no step to analyse");
    slot = StepRecord::CopyFrom(*step);
    // The text has a value here, since ParseAgentStep gives no step without one.
    m.PlayMove(*text);
    platform::Debug::Log(S(cfg::kAgentLogLead) + mode + S(cfg::kAgentLogPlayed) + *text + S(cfg::kAgentLogStatusArrow) +
                         m.GetSnapshot().StatusText + S(cfg::kAgentLogTail));
    ready = true;
  };
  agentStep(cfg::kMoveStepKind, firstStep, firstStepReady);
  // The position is copied again while this text is parsed, so the build sees the selected worker
  // and its cell as they are after the move.
  agentStep(cfg::kBuildStepKind, secondStep, secondStepReady);
}

std::optional<StepRecord> SearchAnalyzer::ParseAgentStep(std::string_view kind,
                                                         const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::optional<AnalyzerPosition> position = ControllerPosition();
  return StepOfAgentText(position ? &*position : nullptr, kind, *text);
}

std::optional<StepRecord> SearchAnalyzer::StepOfAgentText(const AnalyzerPosition* position, std::string_view kind,
                                                          const std::string& t) {
  // The position is demanded only where it is needed: a move text of another form still ends in a
  // log line and no step when there is no controller.
  const auto controller = [&]() -> const AnalyzerPosition& {
    if (position == nullptr) throw classlib::NullReferenceError("the analyser has no controller");
    return *position;
  };
  const int current = position != nullptr ? position->currentPlayer : 0;
  if (kind == cfg::kMoveStepKind) {
    // Four characters are the least that the separator test can read. The accepted form has six:
    // two for the cell left, two for the separator, two for the cell entered. Anything else of
    // four or more is logged and gives no step.
    if (t.size() < 4) throw classlib::ArgumentOutOfRangeError("the move step " + t + " is too short");
    if (t.substr(2, 2) == rules::texts::kStepSeparator && t.size() == 6) {
      const auto from = NotationToCell(t.substr(0, 2));
      const auto to = NotationToCell(t.substr(4, 2));
      const int fx = static_cast<int>(from.first);
      const int fy = static_cast<int>(from.second);
      // The worker's index in the first player (in order) with a worker on
      // the cell.
      int worker = -1;
      // Notation cells run from 0 and the controller's from -2, so a start at (3, 1) matches a
      // worker at (1, -1). The index stays -1 when nobody stands there, and the step is still
      // returned.
      for (const AnalyzerPosition::Player& p : controller().players) {
        for (std::size_t j = 0; j < p.workers.size() && worker < 0; ++j) {
          const std::optional<std::pair<int, int>>& w = p.workers[j];
          if (w && w->first == fx - 2 && w->second == fy - 2) worker = static_cast<int>(j);
        }
        if (worker >= 0) break;
      }
      return StepRecord(1, current, worker, fx, fy, static_cast<int>(to.first),
                        static_cast<int>(to.second), current, 0);
    }
    platform::Debug::Log(S(cfg::kUnparsedStepPrefix) + t);
    return std::nullopt;
  }
  if (kind == cfg::kBuildStepKind) {
    // Only the characters at 5 and 6 are read, as the cell built on; the five before them are not
    // checked. The building worker comes from the controller's selection.
    if (t.size() < 7) throw classlib::ArgumentOutOfRangeError("the build step " + t + " is too short");
    const auto to = NotationToCell(t.substr(5, 2));
    const AnalyzerPosition& gm = controller();
    const int selected = gm.selectedWorker;
    int fx = 0;
    int fy = 0;
    // The bounds are tested before the indexing, and the slot must be filled; otherwise the
    // starting cell stays (0, 0).
    if (current >= 0 && current < static_cast<int>(gm.players.size()) && selected >= 0 &&
        selected < static_cast<int>(gm.players[current].workers.size()) && gm.players[current].workers[selected]) {
      fx = gm.players[current].workers[selected]->first + 2;
      fy = gm.players[current].workers[selected]->second + 2;
    }
    return StepRecord(1, current, selected, fx, fy, static_cast<int>(to.first),
                      static_cast<int>(to.second), current, 0);
  }
  return std::nullopt;
}

// The row is counted from 1 in the text and from 0 in the result, so a 3 gives y 2. It is not held
// to the board: a 0 gives -1 and a 9 gives 8. Characters after the second are ignored.
std::pair<float, float> SearchAnalyzer::NotationToCell(std::string_view text) {
  if (text.size() < 2) {
    throw classlib::ArgumentOutOfRangeError("a cell name has two characters: " + S(text));
  }
  float x = -1.0f;
  for (std::size_t k = 0; k < names::kColumnTokens.size(); ++k) {
    if (text.substr(0, 1) == names::kColumnTokens[k]) {
      x = static_cast<float>(k);
      break;
    }
  }
  const int row = classlib::ParseInt32(text.substr(1, 1));
  return {x, static_cast<float>(row - 1)};
}

// The inverse of NotationToCell for cells on the board. An x that equals no column index exactly
// adds no letter, so the name is then the row alone.
std::string SearchAnalyzer::CellToNotation(float x, float y) {
  std::string name;
  for (std::size_t k = 0; k < names::kColumnTokens.size(); ++k) {
    if (x == static_cast<float>(k)) {
      name = names::kColumnTokens[k];
      break;
    }
  }
  // The row as the default float format writes it: whole numbers as digits.
  const float shown = y + 1.0f;
  // The tests for a finite value and for size come before the cast, because converting a float
  // that long long cannot hold is undefined. A y of 2 gives 3; a y of 1.5 takes the other branch
  // and gives 2.5.
  if (std::isfinite(shown) && std::fabs(shown) < 1e9f && shown == std::trunc(shown)) {
    name += std::to_string(static_cast<long long>(shown));
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(shown));
    name += buffer;
  }
  return name;
}

// Runs before each of the two searches, so each is timed from its own start and leaves only its
// own result in bestStep.
void SearchAnalyzer::StartSearch() {
  SetProgress(0.0f);
  searchStart = std::chrono::steady_clock::now();
  bestStep.reset();
}

void SearchAnalyzer::SetProgress(float percent) {
  progress = percent;
  // The bar is optional here: without one the value is still kept in progress.
  if (progressBar != nullptr) progressBar->SetPercent(percent);
}

// The steady clock never runs backwards, so a change of the system time cannot distort the elapsed
// time.
double SearchAnalyzer::SecondsSince(std::chrono::steady_clock::time_point start) const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The return values are dropped; Analyze reads the outcome from bestStep. An unknown kind runs no
// search and so leaves bestStep empty. The direct searches open with the window from -1000000 to
// 1000000, so scores must lie inside it.
void SearchAnalyzer::RunSearchOfKind() {
  if (searchKind == cfg::kMinimaxKind) {
    MinimaxSearch(board, searchDepth, searchDepth, -1000000, 1000000);
  } else if (searchKind == cfg::kNegamaxKind) {
    NegamaxSearch(board, searchDepth, searchDepth, -1000000, 1000000, 1);
  } else if (searchKind == cfg::kPrincipalVariationKind) {
    PrincipalVariationSearch(board, searchDepth, searchDepth, -1000000, 1000000, 1);
  } else if (searchKind == cfg::kDescendingWindowsKind) {
    // The driver kinds get a fresh copy each time, so the second search of a run starts from the
    // board with the first step made.
    driverBoard = CopyBoard(board);
    RunDescendingSearch(searchDepth);
  } else if (searchKind == cfg::kIterativeMtdfKind) {
    driverBoard = CopyBoard(board);
    RunIterativeMtdf();
  } else if (searchKind == cfg::kIterativeDeepeningKind) {
    driverBoard = CopyBoard(board);
    RunIterativeDeepening();
  }
}

}  // namespace game
