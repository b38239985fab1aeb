// The per-frame update's worker placement: the start of placement, the board
// theme, the change of the placing player, the computer's placement through
// the move bridge, the tapped placement (offline played here, online sent to
// the peers) and the hand-over to the first turn.
#include <cmath>
#include <string>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/ai/search_analyzer.h"
#include "game/controller/match_hud.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/names/turn_flow_config.h"
#include "game/controller/actions/turn_config.h"
#include "rules/game_state.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "game/controller/state/board_geometry_state.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/busy_flags.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;

std::string S(std::string_view text) { return std::string(text); }

MatchHud* HudOf(GameManager& gm) { return dynamic_cast<MatchHud*>(gm.Support().hud.get()); }

int RulesPlayer(const GameManager& gm) {
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  return state != nullptr ? state->CurrentPlayer : 0;
}

bool IsComputer(const GameManager& gm, int p) {
  return p >= 0 && static_cast<std::size_t>(p) < gm.Board().players.size() &&
         gm.Board().players[static_cast<std::size_t>(p)].isComputer;
}

const std::string& FirstCard(const GameManager& gm, int p) {
  static const std::string none;
  if (p < 0 || static_cast<std::size_t>(p) >= gm.Board().players.size()) return none;
  return gm.Board().players[static_cast<std::size_t>(p)].cardName;
}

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

void GameManager::MarkLegalPlacementCells() {
  if (links.match == nullptr) return;
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    const int r = RulesPlayer(*this);
    if (r < 1) break;
    if (legal.Text.size() != 2) continue;
    const auto [column, row] = SearchAnalyzer::NotationToCell(legal.Text);
    const int c = static_cast<int>(column);
    const int w = static_cast<int>(row);
    if (c < 0 || c > 4 || w < 0 || w > 4) continue;
    const float s = geometry.cellSize;
    const platform::Vector3 point{s * static_cast<float>(c - 2),
                                  GetBuildingHeight(static_cast<float>(board.heights[c][w])) + F::kPlacementMarkLift,
                                  s * static_cast<float>(w - 2)};
    StartCoroutine(MatchEffects::SpawnPlacementIndicator(r - 1, false, point));
  }
}

bool GameManager::UpdateStage16() {
  const auto placer = [this] { return GetPlacementPlayerIndex(); };
  // 1. Placement starts once the match has begun and no area token is due.
  if (setup.matchCreated && cardRules.matchBegun && !cardRules.scriptFlag &&
      GetPlayerIndexWithCard(cards::WinCellClaimCard) == kNone) {
    platform::Debug::Log(F::kDebugPlacementStart);
    cardRules.scriptFlag = true;
    const int r = RulesPlayer(*this);
    if (r >= 1 && !IsComputer(*this, r - 1)) MarkLegalPlacementCells();
  }
  // 2. The board theme of card #12 (the theme routine leaves its tagged object).
  if (board.players.size() == 2 &&
      (FirstCard(*this, 0) == cards::NoDescentCard.name() || FirstCard(*this, 1) == cards::NoDescentCard.name()) &&
      platform::GameObject::FindWithTag(F::kBoardThemeTag) == nullptr) {
    // A tagged marker keeps the theme from starting again.
    platform::GameObject::New(S(F::kBoardThemeTag))->set_tag(S(F::kBoardThemeTag));
    StartCoroutine(MatchEffects::ApplyBoardTheme());
    StartCoroutine(IdleAnimationLoopRoutine());
  }
  // 3. The placing player changes.
  {
    const int p = placer();
    const bool endCase = p == kNone && turn.placedWorkers == seats.totalWorkers && turn.currentPlayer == kNone;
    if (((turn.placedWorkers < seats.totalWorkers && p != kNone) || endCase) && cardRules.matchBegun &&
        cardRules.scriptFlag) {
      if (p == turn.placingPlayer && !endCase) {
        // the same player's turn is presented already
      } else if (turn.placingPlayer == kNone) {
        // The first presentation, and in the end case the presentation after
        // the last placement (which left no placer): the first turn follows.
        turn.placementActive = true;
        turn.placingPlayer = p;
      } else if (IsComputer(*this, turn.placingPlayer)) {
        platform::Debug::Log(F::kDebugComputerPlaced);
        if (MatchHud* hud = HudOf(*this)) hud->ShowPlayerPanel(true, false);
        RefreshTurnStart();
      } else if (turn.placingPlayer != kNone || endCase) {
        turn.placementActive = false;
        if (!busy[BusyFlag::turnSwitchPending]) {
          busy[BusyFlag::turnSwitchPending] = true;
          if (MatchHud* hud = HudOf(*this)) hud->MarkActivePanel();
        }
      }
    }
  }
  // 4. Bookkeeping while a placement turn is presented.
  bool skipToTap = false;
  if (turn.placementActive && turn.placedWorkers < seats.totalWorkers && cardRules.matchBegun &&
      cardRules.scriptFlag && placer() != kNone) {
    if (seats.isOnline &&
        app::ProtectedPrefsCopy::GetString(S(F::kOnlineMatchModeKey)) != F::kOnlineMatchModeQuiet) {
      RefreshTurnUi();
    }
    if (seats.isGameOver) {
      skipToTap = true;
    } else {
      if (!FirstCard(*this, placer()).empty()) UpdateCardIndicators();
      if (seats.isGameOver) skipToTap = true;
    }
  }
  // 5. The computer's placement.
  if (!skipToTap && turn.placementActive && seats.randomSeat && turn.placedWorkers < seats.totalWorkers &&
      IsComputer(*this, placer()) && cardRules.scriptFlag && cardRules.matchBegun) {
    const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
    if (bridge != nullptr && bridge->state == kBridgeIdle) {
      const int p = seats.savedCurrentPlayer != kNone ? seats.savedCurrentPlayer : placer();
      bridge->modeName = StoredPlayerType(p);
      bridge->ResyncMatches("");
      StartCoroutine(AiTurnRoutine());
    } else if (bridge != nullptr && bridge->state == kBridgeAccepted) {
      const std::string text = bridge->chosenMove;
      bridge->state = kBridgeIdle;
      turn.cellTapped = true;
      // A cell the rules do not offer is not placed; the computer chooses again.
      if (text.size() == 2 && IsLegalText(text)) {
        links.turnUntouched = false;
        PlayOnBothMatches(text);
        AddLogLine(S(config::kComputerLabel) + links.modeText.value_or("") + S(F::kComputerPlacementKind) + text +
                   S(config::kLogStatusLead) + links.match->GetSnapshot().StatusText + S(config::kLogLineTail));
        const auto [column, row] = SearchAnalyzer::NotationToCell(text);
        turn.tappedCellX = static_cast<int>(column) - 2;
        turn.tappedCellY = static_cast<int>(row) - 2;
      } else {
        platform::Debug::LogError(S(config::kDebugIllegalText) + text);
        turn.cellTapped = false;
      }
      seats.stepFlag = false;
    }
  }
  // 6. The tapped placement.
  enum class Next { tapCheck, blockedReset, discard, handOver, prompt };
  Next next = Next::tapCheck;
  const int x = turn.tappedCellX;
  const int y = turn.tappedCellY;
  if (busy[BusyFlag::turnSwitchPending] || (IsInputBlocked(false) && !seats.isOnline)) {
    next = Next::tapCheck;
  } else if (!turn.placementActive) {
    next = Next::blockedReset;
  } else if (!turn.cellTapped || !PendingCellSet(*this) || turn.placedWorkers >= seats.totalWorkers ||
             std::abs(x) > 2 || std::abs(y) > 2 || !cardRules.scriptFlag || !cardRules.matchBegun) {
    next = Next::tapCheck;
  } else {
    turn.cellTapped = false;
    const int p = placer();
    if (seats.isOnline && p != seats.localPlayer) {
      next = Next::discard;
    } else {
      const std::string name = SearchAnalyzer::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
      const int r0 = RulesPlayer(*this);
      bool place = IsComputer(*this, p);  // its cell was played in step 5
      if (!place && !seats.isOnline) {
        if (IsLegalText(name)) {
          PlayAndLog(name, F::kPlacementLogPrefix);
          StartCoroutine(MatchEffects::DestroyPlacementHighlightsAndIndicators());
          const int r = RulesPlayer(*this);
          if (r == r0 && r >= 1 && !IsComputer(*this, r - 1)) MarkLegalPlacementCells();
          place = true;
        } else {
          platform::Debug::LogError(S(config::kDebugIllegalText) + name);
          next = Next::discard;
        }
      } else if (!place) {
        // Online the placement travels to every peer; the relay is found
        // first, so nothing is played here that the peer never sees.
        const platform::Ref<MatchRelay> relay = FindMatchRelay();
        if (relay == nullptr || !IsLegalText(name)) {
          platform::Debug::LogError(S(config::kDebugIllegalText) + name);
          next = Next::discard;
        } else {
          ClosePlacementNotice(*this, p);
          turn.awaitingNetwork = true;
          relay->CallCmdPlacePiece(p, GetPlacementWorkerSlot(), x, y);
          PlayOnBothMatches(name);
          const int r = RulesPlayer(*this);
          relay->CallCmdApplyRemoteMoveText(name, S(F::kPlacementLogPrefix) + name, seats.localPlayer, r == r0,
                                            false);
          StartCoroutine(MatchEffects::DestroyPlacementHighlightsAndIndicators());
          if (r == r0 && r >= 1 && !IsComputer(*this, r - 1)) MarkLegalPlacementCells();
          next = Next::handOver;
        }
      }
      if (place) {
        ClosePlacementNotice(*this, p);
        StartCoroutine(PlacePieceRoutine(p, GetPlacementWorkerSlot(), x, y, true, -1, false, false));
        next = Next::handOver;
      }
    }
  }
  if (next == Next::handOver) {
    if (turn.placedWorkers == seats.totalWorkers) {
      turn.placementActive = false;
      return false;  // on to the prompt line
    }
  } else {
    if (next == Next::tapCheck) {
      next = Next::blockedReset;
      if (turn.placementActive && PendingCellSet(*this) && turn.placedWorkers < seats.totalWorkers) {
        const bool onBoard = std::abs(turn.tappedCellX) <= 2 && std::abs(turn.tappedCellY) <= 2;
        if (!onBoard && cardRules.scriptFlag && cardRules.matchBegun) next = Next::discard;
      }
    }
    if (next == Next::blockedReset) {
      if (IsInputBlocked(false)) ResetPendingCell(*this);
    } else if (next == Next::discard) {
      ResetPendingCell(*this);
      busy[BusyFlag::presentationBusy] = false;
    }
  }
  // 7. The hand-over to the first turn.
  if (!turn.placementActive) return false;
  if (turn.currentPlayer == kNone) {
    if (turn.placedWorkers == seats.totalWorkers && cardRules.scriptFlag && cardRules.matchBegun) {
      if (seats.isOnline) {
        if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) relay->CallCmdRebuildBoardAndAdvance();
      } else {
        RebuildBoardAndAdvance();
      }
    }
    if (!turn.placementActive || turn.currentPlayer == kNone) return false;
  }
  if (turn.placedWorkers == seats.totalWorkers && cardRules.scriptFlag && cardRules.matchBegun &&
      !boardInput.cellTokenStepDone && GetPlayerIndexWithCard(cards::PlaceNextCard) == kNone) {
    boardInput.cellTokenStepDone = true;
  }
  return false;
}

}  // namespace game
