// The per-frame update's selection check: the selected worker recovered from
// the pieces' flags, the legal-move scan of the selection under the opponent's
// card #16, the card #9 pass, and the gate to the step stages with the
// current player's other worker.
#include <string>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/routines/routine_steps.h"
#include "game/names/board_config.h"
#include "game/model/worker.h"
#include "game/controller/actions/handler_config.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/names/shared_texts.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;

bool SameAt(const std::string& text, std::size_t at, std::string_view code) {
  return text.size() >= at + code.size() && std::string_view(text).substr(at, code.size()) == code;
}

// The text's first cell holds a worker of a player other than `cp`.
bool OpposingWorkerAt(const std::vector<PlayerState>& players, int cp, const std::string& text) {
  const Vector2 c = GameManager::NotationToCell(std::string_view(text).substr(0, 2));
  const int owner = GameManager::GetPlayerIndexAt(players, static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2);
  return owner != kNone && owner != cp;
}

}  // namespace

bool GameManager::FrameStages::UpdateSelectionCheck(GameManager& gm) {
  const int cp = gm.turn.currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.board.players.size() || gm.links.match == nullptr) return true;
  PlayerState& player = gm.board.players[static_cast<std::size_t>(cp)];
  const int count = static_cast<int>(player.workers.size());
  const std::string card = player.cardName;
  auto W = [&](int i) -> Worker* {
    return i >= 0 && i < count ? player.workers[static_cast<std::size_t>(i)].get() : nullptr;
  };
  auto deselect = [&](int i) {
    if (Worker* w = W(i)) w->selected = false;
    gm.turn.previousWorker = i;
    gm.turn.selectedWorker = kNone;
  };
  int& sel = gm.turn.selectedWorker;
  // 1. The first selected piece is the selection.
  for (int i = 0; i < count; ++i) {
    if (W(i) != nullptr && W(i)->selected && sel == kNone) sel = i;
  }
  // 2. Under the opponent's card #16 a selection needs a legal move of its own.
  bool allMove = count > 0;
  for (int i = 0; i < count; ++i) allMove = allMove && W(i) != nullptr && W(i)->stateText == WorkerState::Move;
  if (sel != kNone && W(sel) != nullptr && gm.GetPlayerIndexWithCard(cards::ForcedClimbCard) != kNone &&
      gm.OtherPlayerHasCard(cp) && allMove) {
    const Worker& w = *W(sel);
    std::string scan = CellToNotation(static_cast<float>(w.cellX + 2), static_cast<float>(w.cellY + 2));
    const bool storedCellCard = card == cards::ReturnBanCard.name() || card == cards::PerimeterStepCard.name() ||
                                card == cards::SameLevelSecondMoveCard.name() || card == cards::FlaggedStepCard.name();
    if (storedCellCard && gm.cardRules.bannedCellX != kNoCell && gm.cardRules.bannedCellY != kNoCell) {
      scan = CellToNotation(static_cast<float>(gm.cardRules.bannedCellX + 2),
                            static_cast<float>(gm.cardRules.bannedCellY + 2));
    }
    const std::vector<match::LegalMoveText> legal = gm.links.match->GetLegalMoveTexts();
    bool hasMove = false;
    for (const match::LegalMoveText& entry : legal) {
      const std::string& t = entry.Text;
      if (t.size() >= 2 && t.compare(0, 2, scan) == 0) {
        hasMove = true;
      } else if (t.size() > 3 && SameAt(t, 2, board_config::kAltMoveCode) && card == cards::PushThroughCard.name()) {
        hasMove = true;
      } else if (t.size() == 6 && SameAt(t, 2, board_config::kAltMoveCode) && card == cards::SpecialEntryCard.name()) {
        hasMove = true;
      } else if (t.size() == 6 && SameAt(t, 2, board_config::kAltMoveCode) && card == cards::NoReselectCard.name() &&
                 OpposingWorkerAt(gm.board.players, cp, t)) {
        // The move-other holder's move of an opposing worker starts from the
        // selection too (it may be the only step listed when the climb is
        // forced): letting go would leave no road to it.
        hasMove = true;
      } else if (t.size() == 16 && SameAt(t, 8, F::kLongMoveCode) && t.compare(14, 2, scan) == 0 &&
                 (card == cards::WorkerSwitchStepCard.name() || card == cards::BonusClearCard.name())) {
        hasMove = true;
      }
    }
    if (!hasMove) {
      const bool onlyResign = legal.size() == 1 && legal[0].Text == config::kResignText;
      if ((!gm.seats.isOnline || gm.seats.localPlayer == cp) && !legal.empty() &&
          legal[0].Kind != F::kSilentActionKind) {
        gm.timers.messagePending = true;
        gm.timers.messageSwitch = false;
        gm.timers.messageDetail.clear();
        gm.timers.messageText = gm.texts.textTable[onlyResign ? kOnlyResignNoticeEntry : kNoMoveNoticeEntry];
      }
      deselect(sel);
    }
  }
  // 3. The card #9 holder's pass when it is the only legal text: the end of
  // the step ("done"), which the rules engine offers alone where no free
  // ground cell is left beside the dome.
  if (sel != kNone && W(sel) != nullptr && gm.GetPlayerIndexWithCard(cards::ExtraWorkerCard) != kNone &&
      W(sel)->stateText == WorkerState::CardCell && !gm.IsInputBlocked(false) &&
      gm.links.match->GetSnapshot().StatusText.find(handler::kStatusMarkerCardStep) != std::string::npos) {
    const std::vector<match::LegalMoveText> legal = gm.links.match->GetLegalMoveTexts();
    if (legal.size() == 1 && legal[0].Text == handler::kPassMoveText) {
      if (gm.seats.isOnline) {
        gm.PassCardStep(true);
      } else {
        gm.PassCardStepLocal();
      }
      const rules::GameState* state = gm.links.match->CurrentState();
      const int r = state != nullptr ? state->CurrentPlayer : 0;
      if (r >= 1 && static_cast<std::size_t>(r - 1) < gm.board.players.size() &&
          gm.board.players[static_cast<std::size_t>(r - 1)].isComputer) {
        if (const platform::Ref<AIEngineBridge> bridge = FindAiBridge()) {
          const int p = gm.seats.savedCurrentPlayer != kNone ? gm.seats.savedCurrentPlayer : gm.turn.currentPlayer;
          bridge->modeName = StoredPlayerType(p);
          gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
        }
      }
    }
  }
  // A set-up choice the rules engine waits for is tapped without a worker.
  if (gm.PlayTappedSetupChoice()) return true;
  // 4. The gate to the step stages.
  const int workers = static_cast<int>(player.workers.size());
  const std::string& cardNow = player.cardName;
  const bool workerlessCard = cardNow == cards::OneCellActionCard.name() || cardNow == cards::NoReselectCard.name();
  if (sel == kNone) return true;
  if (sel >= workers && (workers > 0 || !workerlessCard)) return true;
  gm.frame.noOtherWorker = workers != 2;
  gm.frame.otherWorker = workers == 2 ? (sel == 0 ? 1 : 0) : kNone;
  if (!gm.turn.stepSwitch) {
    if (gm.turn.currentPlayer == kNone) return true;
    if (workers == 0 && workerlessCard) return false;
  }
  if (gm.turn.currentPlayer == kNone || sel == kNone || sel >= workers) return true;
  Worker* w = W(sel);
  if (w == nullptr || !w->HasListedName()) return true;
  return !(w->selected || w->stateText == WorkerState::DoubleMove);
}

}  // namespace game
