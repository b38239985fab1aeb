// The computer's text that no case of the dispatch shows step by step (a
// card's own move shape: a swap, a leap, a chain, a slide, a move with a
// follower, a build before the move by a named worker): played whole on both
// matches, and the presented board brought to the rules engine's position.
// Then the computer decides its next step, or the turn goes on when the rules
// engine has handed it on.
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "game/controller/frame/frame_stages.h"
#include "game/controller/undo_and_slots.h"
#include "game/model/worker.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/match_effects.h"
#include "game/controller/frame/dispatch_config.h"
#include "game/controller/frame/dispatch_internal.h"
#include "game/controller/turn_outcome_internal.h"
#include "game/names/shared_texts.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::dispatch {

namespace D = config::dispatch;

namespace {

// The pieces go to the cells of the rules engine's workers of the same
// index. Where a worker was taken off earlier, the engine's list keeps its
// gap while the controller's is closed up (in the same order): the pieces
// follow the standing workers in turn when the counts agree; otherwise (a
// worker taken off by this very text) FollowEngineBoard settles the player.
void MovePiecesToEngineCells(GameManager& gm) {
  const match::GameSnapshot s = gm.Links().match->GetSnapshot();
  if (s.Workers == nullptr) return;
  for (std::size_t p = 0; p < gm.Board().players.size() && p + 1 < s.Workers->size(); ++p) {
    PlayerState& player = ControllerFields::Board(gm).players[p];
    const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
    bool gap = false;
    for (const match::WorkerView& v : views) gap = gap || v.X < 0;
    if (player.outFlag) continue;
    // A worker this text brought in (the bonus worker placed after a dome):
    // a standing engine worker whose slot has no piece and whose cell holds
    // none gets its piece, so the pieces follow below.
    for (std::size_t k = 0; k < views.size(); ++k) {
      const int x = views[k].X - 2;
      const int y = views[k].Y - 2;
      if (views[k].X < 0 || (k < player.workers.size() && player.workers[k] != nullptr) ||
          GameManager::GetWorkerIndexAt(gm.Board().players, x, y) != kNone) {
        continue;
      }
      if (player.workers.size() <= k) player.workers.resize(k + 1);
      game::GameManager::UndoAndSlots::ReturnWorkerPiece(gm, static_cast<int>(p), static_cast<int>(k), x, y);
      player.workerCount = std::max(player.workerCount, static_cast<int>(k) + 1);
      gm.RecountTotalWorkers();
    }
    if (gap) {
      std::vector<const match::WorkerView*> standing;
      for (const match::WorkerView& v : views) {
        if (v.X >= 0) standing.push_back(&v);
      }
      std::vector<Worker*> pieces;
      for (const platform::Ref<Worker>& w : player.workers) {
        if (w != nullptr && std::abs(w->cellX) <= 2 && std::abs(w->cellY) <= 2) pieces.push_back(w.get());
      }
      if (standing.size() != pieces.size()) continue;
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        pieces[k]->cellX = standing[k]->X - 2;
        pieces[k]->cellY = standing[k]->Y - 2;
      }
      continue;
    }
    for (std::size_t k = 0; k < views.size() && k < player.workers.size(); ++k) {
      Worker* w = player.workers[k].get();
      if (w == nullptr) continue;
      w->cellX = views[k].X - 2;
      w->cellY = views[k].Y - 2;
    }
  }
}

// The worker's state for the step the rules engine offers it next: a move
// from its cell (a further move, which the turn may end without, when the
// end of the step is listed beside it), a build it is named for, or none.
std::string_view OfferedState(GameManager& gm, const Worker& w) {
  const std::string own = GameManager::CellToNotation(static_cast<float>(w.cellX + 2), static_cast<float>(w.cellY + 2));
  const std::string move = own + std::string(D::kMoveCode);
  const std::string builder = std::string(D::kBuildWorkerSeparator) + own;
  bool builds = false;
  const bool endListed = gm.IsLegalText(D::kEndOfStepText);
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    const std::string& t = legal.Text;
    if (t.starts_with(move)) return endListed ? WorkerState::MoveAgain : WorkerState::Move;
    if ((t.starts_with(D::kBlockPrefix) || t.starts_with(D::kDomePrefix)) && t.ends_with(builder)) builds = true;
  }
  return builds ? WorkerState::Build : WorkerState::Idle;
}

// A wind card's direction played whole (the computer's): the named step is
// the blocked one and the board's wind arrow points that way, as after a
// person's click on the cell beside the builder, so the person facing it
// sees where no worker may step. Placed at once (no drop), so that it sets
// no effect flag another step waits on.
void FollowNamedWind(GameManager& gm, int player, const std::string& text) {
  const std::string& card = outcome::CardOf(gm, player);
  if (!cards::Is(card, cards::DirectionMarkCard) && !cards::Is(card, cards::WindSwingCard)) return;
  const config::DirectionName* named = config::DirectionNamed(text);
  if (named == nullptr) return;
  ControllerFields::CardRules(gm).directionX = named->dx;
  ControllerFields::CardRules(gm).directionY = named->dy;
  gm.StartCoroutine(MatchEffects::DropDirectionActionMarker(MatchEffects::DirectionName(named->dx, named->dy), false));
}

}  // namespace

void OfferEngineSteps(GameManager& gm, int cp, bool goesOn) {
  if (gm.Links().match == nullptr || cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size()) return;
  for (const platform::Ref<Worker>& w : gm.Board().players[static_cast<std::size_t>(cp)].workers) {
    if (w == nullptr) continue;
    w->StopAllCoroutines();
    w->selected = false;
    w->stateText = std::string(goesOn ? OfferedState(gm, *w) : WorkerState::Idle);
  }
}

bool PlayWholeText(GameManager& gm, AIEngineBridge& bridge, int cp) {
  const std::string text = bridge.chosenMove;
  // Online the peers would need the whole text's own relay command: there
  // the text is left to the dispatch's cases.
  if (gm.Seats().isOnline || gm.Links().match == nullptr || cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size() ||
      gm.Links().match->GetSnapshot().CurrentPlayer != cp + 1 || !gm.IsLegalText(text)) {
    return false;
  }
  bridge.state.store(kBridgeIdle, std::memory_order_release);
  // A resignation (the only text left to a player without a step) takes the
  // resignation's own road, which ends the match.
  if (text == config::kResignText) {
    gm.Resign(false);
    return true;
  }
  gm.PlayAndLog(text, std::string(D::kComputerPrefix) + gm.Links().modeText.value_or(std::string()) +
                          std::string(D::kModeClose) + std::string(D::kKindWhole));
  gm.boardInput.computerDiscards = 0;
  gm.ClearCellHighlights();
  MovePiecesToEngineCells(gm);
  card_words::FollowEngineBoard(gm);
  FollowNamedWind(gm, cp, text);
  // A text that won (a step onto a linked token whose pair stands at the top
  // level) ends the match here: the rules engine offers nothing after it,
  // so a turn that went on would wait for a step that never comes.
  const bool decided = outcome::EndMatchTheRulesWon(gm);
  const bool goesOn = gm.Links().match->GetSnapshot().CurrentPlayer == cp + 1 && !decided;
  OfferEngineSteps(gm, cp, goesOn);
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
  ControllerFields::Turn(gm).stepTaken = false;
  ControllerFields::Turn(gm).tappedCellX = kNoCell;
  ControllerFields::Turn(gm).tappedCellY = kNoCell;
  if (goesOn) {
    // The same player goes on: the computer decides its next step.
    game::GameManager::FrameStages::RestartComputerTurn(gm);
    return true;
  }
  if (decided) return true;
  card_actions::StepEnd(gm, D::kDebugWholeTextAdvance);
  return true;
}

}  // namespace game::dispatch
