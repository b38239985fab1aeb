// The component's search entries: the trial guard and the search line's
// match copy on the controller around one run of the alpha-beta
// (ai/analysis_search/minimax_search.h), its outcome kept on the component, and the progress
// bar and turn log it reports to.
#include <string>
#include <vector>

#include "game/ai/search_line.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/ai_internal.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/ai/analysis_search/minimax_search.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/model/card_rule_state.h"
#include "game/model/match_links.h"
#include "game/model/turn_state.h"
#include "game/ui/progress_bar.h"

namespace game {

using namespace ai_internal;

SearchContext& AIController::Context() {
  EnsureGenerators();
  return *searchContext_;
}

void AIController::SetProgress(float percent) {
  searchProgress = percent;
  if (progressBar != nullptr) progressBar->SetPercent(percent);
}

void AIController::LogLine(const std::string& line) {
  if (turnLogEnabled && turnLog != nullptr && turnLog->is_open()) *turnLog << line << '\n';
}

namespace {

// Names the line for the time of one search (the expansion's build hook
// follows it too).
class LineScope {
 public:
  LineScope(AiSearchLine*& slot, AiSearchLine& line) : slot_(slot), was_(slot) { slot_ = &line; }
  ~LineScope() { slot_ = was_; }
  LineScope(const LineScope&) = delete;
  LineScope& operator=(const LineScope&) = delete;

 private:
  AiSearchLine*& slot_;
  AiSearchLine* was_;
};

// The controller's build check shows an opponent card's panel once, for the
// selected worker, as a side effect; a search's trial builds must not. No
// worker counts as selected while the search runs, and the once-flag is put
// back as it was.
class TrialGuard {
 public:
  explicit TrialGuard(GameManager& gm)
      : gm_(gm), selected_(gm.Turn().selectedWorker), shown_(gm.CardRules().opponentCardEffectShown) {
    ControllerFields::Turn(gm_).selectedWorker = kNone;
  }
  ~TrialGuard() {
    ControllerFields::Turn(gm_).selectedWorker = selected_;
    ControllerFields::CardRules(gm_).opponentCardEffectShown = shown_;
  }
  TrialGuard(const TrialGuard&) = delete;
  TrialGuard& operator=(const TrialGuard&) = delete;

 private:
  GameManager& gm_;
  int selected_;
  bool shown_;
};

}  // namespace

int AIController::RunSearchFrom(AiSearchState& state, int flagPlayer, int player, int alpha, int beta, int depth) {
  searchRunning = true;
  noMoveAtRoot = false;
  SetProgress(0.0f);
  rootDepth = depth;
  searchNodes = 0;
  SearchContext& ctx = Context();
  const SearchTurnValues saved = ctx.CaptureTurnValues(flagPlayer);
  const TrialGuard guard(*gameManager);
  AiSearchLine line(ControllerFields::Links(*gameManager).match, LinePowers(*gameManager));
  LineScope scope(line_, line);
  const AiMinimaxSearch::Outcome out = search_->Run(state, player, alpha, beta, depth, &line, turnLogEnabled);
  searchNodes = out.nodes;
  noMoveAtRoot = out.noMoveAtRoot;
  if (out.rootRecorded) {
    rootNode = out.rootNode;
    chosenTexts = out.chosenTexts;
  }
  lastSearchScore = out.score;
  ctx.RestoreTurnValues(saved);
  searchFinished = true;
  return out.score;
}

int AIController::RunSearch(AiSearchState& state, int player, int alpha, int beta, int depth) {
  chosenTexts.clear();
  return RunSearchFrom(state, player, player, alpha, beta, depth);
}

int AIController::RunSearch() {
  AiSearchState& state = pendingSearchState != nullptr ? *pendingSearchState : searchState;
  return RunSearchFrom(state, gameManager->Turn().currentPlayer, pendingSearchPlayer, pendingSearchAlpha,
                       pendingSearchBeta, pendingSearchDepth);
}

platform::IEnumerator AIController::RunSearchRoutine(AiSearchState& state, int player, int alpha, int beta, int depth) {
  // The first step lets the empty bar be drawn; the whole search runs in the second.
  searchRunning = true;
  SetProgress(0.0f);
  rootDepth = depth;
  noMoveAtRoot = false;
  co_yield nullptr;
  RunSearch(state, player, alpha, beta, depth);
  co_yield 0;
}

}  // namespace game
