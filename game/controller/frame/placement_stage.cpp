// The per-frame update's worker placement: the start of placement, the board
// theme, the change of the placing player, the computer's placement through
// the move bridge, the tapped placement (offline played here, online sent to
// the peers) and the hand-over to the first turn.
#include <cmath>
#include <string>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/ai/search_analyzer.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/match_hud.h"
#include "game/controller/routines/routine_steps.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/names/turn_flow_config.h"
#include "game/controller/actions/turn_config.h"
#include "rules/game_state.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;

std::string S(std::string_view text) { return std::string(text); }

MatchHud* HudOf(GameManager& gm) { return dynamic_cast<MatchHud*>(gm.Support().hud.get()); }

// Counts from 1, while the seat indexes in this file count from 0; 0 means there is no match or no
// state.
int RulesPlayer(const GameManager& gm) {
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  return state != nullptr ? state->CurrentPlayer : 0;
}

bool IsComputer(const GameManager& gm, int p) {
  return p >= 0 && static_cast<std::size_t>(p) < gm.Board().players.size() &&
         gm.Board().players[static_cast<std::size_t>(p)].isComputer;
}

// Returns a reference, so an index out of range, kNone among them, gets a static empty string that
// outlives the call.
const std::string& FirstCard(const GameManager& gm, int p) {
  static const std::string none;
  if (p < 0 || static_cast<std::size_t>(p) >= gm.Board().players.size()) return none;
  return gm.Board().players[static_cast<std::size_t>(p)].cardName;
}

// Both coordinates have to be set; one alone is no tap.
bool PendingCellSet(const GameManager& gm) {
  return gm.Turn().tappedCellX != kNoCell && gm.Turn().tappedCellY != kNoCell;
}

void ResetPendingCell(GameManager& gm) {
  ControllerFields::Turn(gm).tappedCellX = kNoCell;
  ControllerFields::Turn(gm).tappedCellY = kNoCell;
}

// The placement-rule notice of the two spacing cards is closed once a
// placement is made.
void ClosePlacementNotice(GameManager& gm, int placer) {
  const std::string& card = FirstCard(gm, placer);
  if (card != cards::PlacementSpacingCard.name() && card != cards::PairWinCard.name()) return;
  if (const platform::Ref<platform::GameObject> popup = platform::GameObject::Find(F::kPlacementPopupObject)) {
    popup->SetActive(false);
  }
}

}  // namespace

// Starts one indicator for each legal text that names a board cell, in the colour slot of the
// rules player (r - 1). Longer texts are skipped, and the range test has to stay before the
// heights lookup, which it keeps inside the 5 by 5 board. Column 4, row 0 is drawn at x = 2 and z
// = -2 cell sizes from the centre, a little above the building there.
void GameManager::FrameStages::MarkLegalPlacementCells(GameManager& gm) {
  if (gm.links.match == nullptr) return;
  for (const match::LegalMoveText& legal : gm.links.match->GetLegalMoveTexts()) {
    const int r = RulesPlayer(gm);
    if (r < 1) break;
    if (legal.Text.size() != 2) continue;
    const auto [column, row] = SearchAnalyzer::NotationToCell(legal.Text);
    const int c = static_cast<int>(column);
    const int w = static_cast<int>(row);
    if (c < 0 || c > 4 || w < 0 || w > 4) continue;
    const float s = gm.geometry.cellSize;
    const platform::Vector3 point{s * static_cast<float>(c - 2),
                                  gm.GetBuildingHeight(static_cast<float>(gm.board.heights[c][w])) + F::kPlacementMarkLift,
                                  s * static_cast<float>(w - 2)};
    gm.StartCoroutine(MatchEffects::SpawnPlacementIndicator(r - 1, false, point));
  }
}

// Runs its steps in a fixed order within one call and returns false on every path. Step 1 sets
// scriptFlag, which steps 3 to 7 test; step 3 raises placementActive for the presented turn; step
// 5 writes the computer's cell into the same tapped-cell fields a person's tap uses, and step 6
// takes it from there. Moving a step would delay or lose what a later one reads.
bool GameManager::FrameStages::UpdateWorkerPlacement(GameManager& gm) {
  const auto placer = [&gm] { return gm.GetPlacementPlayerIndex(); };
  // 1. Placement starts once the match has begun and no area token is due.
  if (gm.setup.matchCreated && gm.cardRules.matchBegun && !gm.cardRules.scriptFlag &&
      gm.GetPlayerIndexWithCard(cards::WinCellClaimCard) == kNone) {
    platform::Debug::Log(F::kDebugPlacementStart);
    // Also the latch of this step: once set, the start is not logged and the cells are not marked
    // a second time.
    gm.cardRules.scriptFlag = true;
    const int r = RulesPlayer(gm);
    // Only a person gets the marks; the computer's cell comes through the bridge in step 5.
    if (r >= 1 && !IsComputer(gm, r - 1)) FrameStages::MarkLegalPlacementCells(gm);
  }
  // 2. The board theme of card #12 (the theme routine leaves its tagged object).
  if (gm.board.players.size() == 2 &&
      (FirstCard(gm, 0) == cards::NoDescentCard.name() || FirstCard(gm, 1) == cards::NoDescentCard.name()) &&
      platform::GameObject::FindWithTag(F::kBoardThemeTag) == nullptr) {
    // A tagged marker keeps the theme from starting again.
    platform::GameObject::New(S(F::kBoardThemeTag))->set_tag(S(F::kBoardThemeTag));
    gm.StartCoroutine(MatchEffects::ApplyBoardTheme());
    gm.StartCoroutine(game::GameManager::RoutineSteps::IdleAnimationLoopRoutine(gm));
  }
  // 3. The placing player changes.
  {
    const int p = placer();
    // The end case is the moment after the last placement: all workers stand, nobody is left to
    // place, and no player has the first turn yet.
    const bool endCase = p == kNone && gm.turn.placedWorkers == gm.seats.totalWorkers && gm.turn.currentPlayer == kNone;
    if (((gm.turn.placedWorkers < gm.seats.totalWorkers && p != kNone) || endCase) && gm.cardRules.matchBegun &&
        gm.cardRules.scriptFlag) {
      if (p == gm.turn.placingPlayer && !endCase) {
        // the same player's turn is presented already
      } else if (gm.turn.placingPlayer == kNone) {
        // The first presentation, and in the end case the presentation after
        // the last placement (which left no placer): the first turn follows.
        gm.turn.placementActive = true;
        // In the end case p is kNone, so placingPlayer stays kNone while placementActive is
        // raised; step 7 needs that flag for the hand-over.
        gm.turn.placingPlayer = p;
      } else if (IsComputer(gm, gm.turn.placingPlayer)) {
        // The player presented so far was the computer, so its turn is closed here at once through
        // RefreshTurnStart. After a person the branch below marks a turn switch as pending
        // instead.
        platform::Debug::Log(F::kDebugComputerPlaced);
        if (MatchHud* hud = HudOf(gm)) hud->ShowPlayerPanel(true, false);
        gm.RefreshTurnStart();
      } else if (gm.turn.placingPlayer != kNone || endCase) {
        gm.turn.placementActive = false;
        // The pending flag is tested first, so the panel is marked once per switch and not in
        // every frame until the switch is done.
        if (!gm.busy[BusyFlag::turnSwitchPending]) {
          gm.busy[BusyFlag::turnSwitchPending] = true;
          if (MatchHud* hud = HudOf(gm)) hud->MarkActivePanel();
        }
      }
    }
  }
  // 4. Bookkeeping while a placement turn is presented.
  bool skipToTap = false;
  if (gm.turn.placementActive && gm.turn.placedWorkers < gm.seats.totalWorkers && gm.cardRules.matchBegun &&
      gm.cardRules.scriptFlag && placer() != kNone) {
    if (gm.seats.isOnline &&
        app::ProtectedPrefsCopy::GetString(S(F::kOnlineMatchModeKey)) != F::kOnlineMatchModeQuiet) {
      gm.RefreshTurnUi();
    }
    if (gm.seats.isGameOver) {
      skipToTap = true;
    } else {
      if (!FirstCard(gm, placer()).empty()) game::GameManager::ActionSteps::UpdateCardIndicators(gm);
      // Tested again because UpdateCardIndicators has run since the first test; a finished game
      // skips the computer's placement.
      if (gm.seats.isGameOver) skipToTap = true;
    }
  }
  // 5. The computer's placement.
  if (!skipToTap && gm.turn.placementActive && gm.seats.randomSeat && gm.turn.placedWorkers < gm.seats.totalWorkers &&
      IsComputer(gm, placer()) && gm.cardRules.scriptFlag && gm.cardRules.matchBegun) {
    const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
    // The bridge is used over two or more calls: while it is idle a search is started, and a later
    // call that finds the state accepted takes the move.
    if (bridge != nullptr && bridge->state == kBridgeIdle) {
      // A saved current player takes precedence over the placing player when the computer's type
      // is looked up.
      const int p = gm.seats.savedCurrentPlayer != kNone ? gm.seats.savedCurrentPlayer : placer();
      bridge->modeName = StoredPlayerType(p);
      bridge->ResyncMatches("");
      gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
    } else if (bridge != nullptr && bridge->state == kBridgeAccepted) {
      // Copied before the state goes back to idle, since idle is what lets the next request start.
      const std::string text = bridge->chosenMove;
      bridge->state = kBridgeIdle;
      gm.turn.cellTapped = true;
      // A cell the rules do not offer is not placed; the computer chooses again.
      if (text.size() == 2 && gm.IsLegalText(text)) {
        gm.links.turnUntouched = false;
        gm.PlayOnBothMatches(text);
        gm.AddLogLine(S(config::kComputerLabel) + gm.links.modeText.value_or("") + S(F::kComputerPlacementKind) + text +
                   S(config::kLogStatusLead) + gm.links.match->GetSnapshot().StatusText + S(config::kLogLineTail));
        const auto [column, row] = SearchAnalyzer::NotationToCell(text);
        // Notation columns and rows run from 0 to 4 and tapped cells from -2 to 2: c3 is column 2,
        // row 2 and becomes (0, 0).
        gm.turn.tappedCellX = static_cast<int>(column) - 2;
        gm.turn.tappedCellY = static_cast<int>(row) - 2;
      } else {
        platform::Debug::LogError(S(config::kDebugIllegalText) + text);
        // Keeps step 6 from placing anything; with the bridge idle again, the next call can ask
        // for another move.
        gm.turn.cellTapped = false;
      }
      gm.seats.stepFlag = false;
    }
  }
  // 6. The tapped placement.
  enum class Next { tapCheck, blockedReset, discard, handOver, prompt };
  // The outcome of the tap is settled first and acted on after the branches. tapCheck means that
  // no placement was tried, and the pending cell is looked at once more below.
  Next next = Next::tapCheck;
  const int x = gm.turn.tappedCellX;
  const int y = gm.turn.tappedCellY;
  // Blocked input holds back a tap only offline; a pending turn switch does so in both kinds of
  // match.
  if (gm.busy[BusyFlag::turnSwitchPending] || (gm.IsInputBlocked(false) && !gm.seats.isOnline)) {
    next = Next::tapCheck;
  } else if (!gm.turn.placementActive) {
    next = Next::blockedReset;
  } else if (!gm.turn.cellTapped || !PendingCellSet(gm) || gm.turn.placedWorkers >= gm.seats.totalWorkers ||
             std::abs(x) > 2 || std::abs(y) > 2 || !gm.cardRules.scriptFlag || !gm.cardRules.matchBegun) {
    next = Next::tapCheck;
  } else {
    // Cleared before anything is tried, so one tap leads to at most one placement attempt, even
    // when the cell turns out to be illegal.
    gm.turn.cellTapped = false;
    const int p = placer();
    // Online only the local player's own placement is sent from this device; a tap made during
    // another player's placement is discarded.
    if (gm.seats.isOnline && p != gm.seats.localPlayer) {
      next = Next::discard;
    } else {
      const std::string name = SearchAnalyzer::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
      // Kept from before the placement to tell whether the same player places again: r0 = 1 and r
      // = 1 afterwards means player 1 has another worker to place, so the cells are marked anew.
      const int r0 = RulesPlayer(gm);
      bool place = IsComputer(gm, p);  // its cell was played in step 5
      if (!place && !gm.seats.isOnline) {
        if (gm.IsLegalText(name)) {
          gm.PlayAndLog(name, F::kPlacementLogPrefix);
          gm.StartCoroutine(MatchEffects::DestroyPlacementHighlightsAndIndicators());
          const int r = RulesPlayer(gm);
          if (r == r0 && r >= 1 && !IsComputer(gm, r - 1)) FrameStages::MarkLegalPlacementCells(gm);
          place = true;
        } else {
          platform::Debug::LogError(S(config::kDebugIllegalText) + name);
          next = Next::discard;
        }
      } else if (!place) {
        // Online the placement travels to every peer; the relay is found
        // first, so nothing is played here that the peer never sees.
        const platform::Ref<MatchRelay> relay = FindMatchRelay();
        if (relay == nullptr || !gm.IsLegalText(name)) {
          platform::Debug::LogError(S(config::kDebugIllegalText) + name);
          next = Next::discard;
        } else {
          ClosePlacementNotice(gm, p);
          gm.turn.awaitingNetwork = true;
          // The worker slot is read while the placement is still open, and the piece is sent ahead
          // of its move text. PlacePieceRoutine is not started on this path, unlike the offline
          // one.
          relay->CallCmdPlacePiece(p, game::GameManager::ActionSteps::GetPlacementWorkerSlot(gm), x, y);
          gm.PlayOnBothMatches(name);
          const int r = RulesPlayer(gm);
          relay->CallCmdApplyRemoteMoveText(name, S(F::kPlacementLogPrefix) + name, gm.seats.localPlayer, r == r0,
                                            false);
          gm.StartCoroutine(MatchEffects::DestroyPlacementHighlightsAndIndicators());
          if (r == r0 && r >= 1 && !IsComputer(gm, r - 1)) FrameStages::MarkLegalPlacementCells(gm);
          next = Next::handOver;
        }
      }
      if (place) {
        ClosePlacementNotice(gm, p);
        // Reached by a person's offline placement, played just above, and by the computer's cell
        // from step 5; in both cases the rules match already has the move and only the piece is
        // still to be set.
        gm.StartCoroutine(gm.PlacePieceRoutine(p, game::GameManager::ActionSteps::GetPlacementWorkerSlot(gm), x, y, true, -1, false, false));
        next = Next::handOver;
      }
    }
  }
  if (next == Next::handOver) {
    // With workers still to place, control falls through to step 7, which returns because no
    // player is on turn yet.
    if (gm.turn.placedWorkers == gm.seats.totalWorkers) {
      gm.turn.placementActive = false;
      return false;  // on to the prompt line
    }
  } else {
    if (next == Next::tapCheck) {
      next = Next::blockedReset;
      // A pending cell off the board, such as x = 3, is discarded once placement has started. One
      // on the board stays pending, unless input is blocked, so that a later call can still use
      // it.
      if (gm.turn.placementActive && PendingCellSet(gm) && gm.turn.placedWorkers < gm.seats.totalWorkers) {
        const bool onBoard = std::abs(gm.turn.tappedCellX) <= 2 && std::abs(gm.turn.tappedCellY) <= 2;
        if (!onBoard && gm.cardRules.scriptFlag && gm.cardRules.matchBegun) next = Next::discard;
      }
    }
    if (next == Next::blockedReset) {
      if (gm.IsInputBlocked(false)) ResetPendingCell(gm);
    } else if (next == Next::discard) {
      ResetPendingCell(gm);
      // A discarded tap also releases the presentation flag, so that the player can tap again.
      gm.busy[BusyFlag::presentationBusy] = false;
    }
  }
  // 7. The hand-over to the first turn.
  if (!gm.turn.placementActive) return false;
  if (gm.turn.currentPlayer == kNone) {
    if (gm.turn.placedWorkers == gm.seats.totalWorkers && gm.cardRules.scriptFlag && gm.cardRules.matchBegun) {
      // Online the step is requested through the relay and nothing is advanced directly here;
      // without a relay this call does nothing more. Offline the board is rebuilt and the turn
      // advanced at once.
      if (gm.seats.isOnline) {
        if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) relay->CallCmdRebuildBoardAndAdvance();
      } else {
        gm.RebuildBoardAndAdvance();
      }
    }
    // Both fields are read again because the advance may have changed them; only with a player on
    // turn and the placement still presented does the last step follow.
    if (!gm.turn.placementActive || gm.turn.currentPlayer == kNone) return false;
  }
  // The token step is marked as done here only if no player holds PlaceNextCard; with a holder the
  // flag is left as it is.
  if (gm.turn.placedWorkers == gm.seats.totalWorkers && gm.cardRules.scriptFlag && gm.cardRules.matchBegun &&
      !gm.boardInput.cellTokenStepDone && gm.GetPlayerIndexWithCard(cards::PlaceNextCard) == kNone) {
    gm.boardInput.cellTokenStepDone = true;
  }
  return false;
}

}  // namespace game
