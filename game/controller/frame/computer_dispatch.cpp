// The computer's dispatch: when the bridge holds a chosen text for a
// computer player, a fixed chain of cases (by the selected worker's state,
// the card and the shape of the text) plays it on both matches and shows it
// as a tap on one of its cells, which the tapped-cell stage of the same frame
// carries out. Every text is played only when the match lists it; a text
// that no case takes is not left in the bridge: it is logged and dropped,
// the matches are resynchronised and the computer decides again, and after
// a few such texts in a row it passes (or resigns when it may not pass).
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/dispatch_config.h"
#include "game/controller/frame/dispatch_internal.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/routines/routine_steps.h"
#include "platform/core/debug.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace D = config::dispatch;

namespace dispatch {

bool At(std::string_view text, std::size_t p, std::string_view token) {
  return text.size() >= p + token.size() && text.substr(p, token.size()) == token;
}

CellPair CellAt(std::string_view text, std::size_t p) {
  if (text.size() < p + 2) return {};
  const Vector2 cell = GameManager::NotationToCell(text.substr(p, 2));
  return {static_cast<int>(cell.x) - 2, static_cast<int>(cell.y) - 2};
}

bool IsBuildText(std::string_view text) {
  return text.size() == 7 && (At(text, 0, D::kBlockPrefix) || At(text, 0, D::kDomePrefix));
}

bool IsWorkerBuildText(std::string_view text) {
  return text.size() == 16 && At(text, 4, D::kCellActionPrefix) && At(text, 7, D::kBuildWorkerSeparator);
}

bool PlayText(Ctx& c, const std::string& text, std::string_view kind, bool refresh) {
  match::GameMatch* match = c.gm.Links().match.get();
  if (match == nullptr || !match->IsLegal(text)) {
    platform::Debug::LogWarning(std::string(D::kIllegalText) + text);
    return false;
  }
  ControllerFields::Links(c.gm).turnUntouched = false;
  match->PlayMove(text);
  if (c.bridge.match1 != nullptr) {
    // The bridge's match follows; one that has drifted is rebuilt by the
    // next resynchronisation.
    if (c.bridge.FollowText(text) == AIEngineBridge::Follow::kRefused) {
      platform::Debug::LogWarning(std::string(D::kIllegalText) + text);
    }
  }
  if (refresh) c.gm.RefreshWorkerAnimations();
  c.gm.AddLogLine(std::string(D::kComputerPrefix) + c.gm.Links().modeText.value_or(std::string()) +
                  std::string(D::kModeClose) + std::string(kind) + text + std::string(D::kStatusSeparator) +
                  match->GetSnapshot().StatusText + std::string(D::kLineClose));
  c.gm.boardInput.computerDiscards = 0;
  return true;
}

bool Apply(Ctx& c, std::string_view kind, bool refresh) {
  c.bridge.state.store(kBridgeIdle, std::memory_order_release);
  const std::string text = c.Text();
  if (PlayText(c, text, kind, refresh)) return true;
  Discard(c, D::kIllegalText);
  return false;
}

std::string StoredMode(int n) {
  return app::ProtectedPrefs::GetString(std::string(D::kPlayerKeyPrefix) + std::to_string(n) +
                                        std::string(D::kAiModeKeySuffix));
}

void Discard(Ctx& c, std::string_view why, bool silent, int modePlayer) {
  GameManager& gm = c.gm;
  if (!silent) gm.AddLogLine(std::string(why) + c.Text());
  c.Text().clear();
  c.bridge.state.store(kBridgeIdle, std::memory_order_release);
  if (++gm.boardInput.computerDiscards < D::kMaxDiscards) {
    c.bridge.modeName = StoredMode((modePlayer == kNone ? c.cur : modePlayer) + 1);
    c.bridge.ResyncMatches("");
    gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
    return;
  }
  // No usable text after fresh decisions: the turn must not stall.
  gm.boardInput.computerDiscards = 0;
  if (gm.IsLegalText(D::kPassText)) {
    gm.AddLogLine(D::kGivesUpPass);
    if (PlayText(c, std::string(D::kPassText), D::kKindPass, true)) gm.PlayPassMove(false);
    return;
  }
  gm.AddLogLine(D::kGivesUpResign);
  gm.Resign(false);
}

// A computer's worker waits to build again (a card's further build, which
// the rules engine offers this player after the build it has shown), or to
// move once more beside the end of the step, and no
// decision is asked for: nothing would take the turn on. After a few such
// frames in a row (a decision started earlier claims the idle bridge within
// a frame) the computer decides. The stack card's build cases wait with an
// idle bridge on purpose, and so do the walks shown step by step of the
// card whose workers take turns moving and of the ground walker (the walker
// stands in the build state after each step, while the steps collected so
// far wait to be played).
bool AwaitsDecision(Ctx& c) {
  GameManager& gm = c.gm;
  const bool walking = (c.Is(59) || c.Is(27)) && !gm.CardRules().actionText.empty();
  const bool waits = c.State() == kBridgeIdle && !c.bridge.SearchRunning() && !c.Blocked() && !gm.Seats().isGameOver &&
                     (c.In(WorkerState::Build) || c.In(WorkerState::OptionalStep) ||
                      (c.In(WorkerState::MoveAgain) && gm.IsLegalText(D::kEndOfStepText))) &&
                     !c.Is(47) && !walking &&
                     gm.Turn().tappedCellX == kNoCell && gm.Links().match != nullptr &&
                     gm.Links().match->GetSnapshot().CurrentPlayer == c.cur + 1;
  if (!waits) {
    gm.boardInput.computerWaitFrames = 0;
    return false;
  }
  if (++gm.boardInput.computerWaitFrames < D::kDecisionWaitFrames) return false;
  gm.boardInput.computerWaitFrames = 0;
  return true;
}

}  // namespace dispatch

void GameManager::FrameStages::TapCellFromBridgeText(GameManager& gm, int p) {
  const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
  if (bridge == nullptr || p < 0) return;
  const CellPair cell = dispatch::CellAt(bridge->chosenMove, static_cast<std::size_t>(p));
  gm.turn.tappedCellX = cell.x;
  gm.turn.tappedCellY = cell.y;
}

void GameManager::FrameStages::RestartComputerTurn(GameManager& gm, int p) {
  if (p >= 0) FrameStages::TapCellFromBridgeText(gm, p);
  const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
  if (bridge == nullptr) return;
  const int n = gm.seats.savedCurrentPlayer != kNone ? gm.seats.savedCurrentPlayer + 1 : gm.turn.currentPlayer + 1;
  bridge->modeName = dispatch::StoredMode(n);
  gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
}

void GameManager::FrameStages::RunComputerDispatch(GameManager& gm) {
  const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
  const int cur = gm.turn.currentPlayer;
  if (bridge == nullptr || cur < 0 || static_cast<std::size_t>(cur) >= gm.board.players.size()) return;
  PlayerState& player = gm.board.players[static_cast<std::size_t>(cur)];
  const int sel = gm.turn.selectedWorker;
  Worker* worker = sel >= 0 && static_cast<std::size_t>(sel) < player.workers.size()
                       ? player.workers[static_cast<std::size_t>(sel)].get()
                       : nullptr;
  dispatch::Ctx c{gm, *bridge, player, cur, worker};
  if (dispatch::AwaitsDecision(c)) {
    gm.AddLogLine(D::kDecisionForFurtherBuild);
    FrameStages::RestartComputerTurn(gm);
    return;
  }
  // A card word the computer chose (it names no cell): played here.
  if (c.State() == kBridgeAccepted && !c.Blocked() && config::card_words::IsCardWord(c.Text())) {
    const std::string word = c.Text();
    bridge->state.store(kBridgeIdle);
    if (!card_words::PlayComputerCardWord(gm, word)) dispatch::Discard(c, D::kDiscardedText);
    return;
  }
  using dispatch::Outcome;
  Outcome outcome = dispatch::StateCases(c);
  if (outcome == Outcome::kPass) outcome = dispatch::MiddleCases(c);
  if (outcome == Outcome::kPass) outcome = dispatch::LastCases(c);
  // A ready text that no case took would stay in the bridge for good: it is
  // dropped and the computer decides again. While input is blocked the cases
  // wait for the step on the board, so nothing is dropped then.
  // A legal text of the player to move that no case shows step by step is
  // played whole instead.
  if ((outcome == Outcome::kPass || outcome == Outcome::kUnknown) && c.State() == kBridgeAccepted && !c.Blocked()) {
    if (!dispatch::PlayWholeText(gm, *bridge, cur)) dispatch::Discard(c, D::kDiscardedText);
  }
}

}  // namespace game
