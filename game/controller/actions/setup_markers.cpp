// The confirmation of the two set-up objects (the zone over the four cells
// where its corner meets them, the marker over one cell) and the hand-over
// of the turn in the middle of a turn.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/controller/actions/action_steps.h"
#include "platform/core/debug.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/match_hud.h"
#include "game/controller/panel_views.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "match/snapshot.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

namespace C = config::card_actions;
using namespace card_actions;

// The four cells under the zone object, in the order A, B, C, D.
std::array<Vector2, 4> ZoneCells(const GameManager& gm) {
  const Vector3 at = gm.CardRules().zoneObject != nullptr ? gm.CardRules().zoneObject->transform()->position() : Vector3{};
  const float s = gm.Geometry().cellSize;
  auto cell = [&](float dx, float dz) {
    return Vector2{static_cast<float>(GameManager::CellUnderWorldPoint(at.x, dx, s)),
                   static_cast<float>(GameManager::CellUnderWorldPoint(at.z, dz, s))};
  };
  return {cell(0.5f, 0.5f), cell(0.5f, -0.5f), cell(-0.5f, 0.5f), cell(-0.5f, -0.5f)};
}

Vector2 MarkerCell(const GameManager& gm) {
  const Vector3 at =
      gm.CardRules().cellMarkerObject != nullptr ? gm.CardRules().cellMarkerObject->transform()->position() : Vector3{};
  const float s = gm.Geometry().cellSize;
  return {static_cast<float>(GameManager::CellUnderWorldPoint(at.x, 0.0f, s)),
          static_cast<float>(GameManager::CellUnderWorldPoint(at.z, 0.0f, s))};
}

void StoreZoneCells(GameManager& gm, const std::array<Vector2, 4>& cells) {
  ControllerFields::CardRules(gm).trackedPoint1 = cells[0];
  ControllerFields::CardRules(gm).trackedPoint2 = cells[1];
  ControllerFields::CardRules(gm).trackedPoint3 = cells[2];
  ControllerFields::CardRules(gm).trackedPoint4 = cells[3];
}

// The prompt hint is switched off directly, without the column's re-layout.
void HidePromptHint(std::string_view hint) {
  if (const platform::Ref<platform::Transform> h = HintObject(hint)) h->gameObject()->SetActive(false);
}

// The object named `name` under the board root goes inactive.
void HideUnderBoardRoot(std::string_view name) {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kBoardRootName);
  if (root == nullptr) return;
  if (const platform::Ref<platform::Transform> child = root->transform()->Find(name)) {
    child->gameObject()->SetActive(false);
  }
}

bool IsWholeCell(const Vector2& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && p.x == std::floor(p.x) && p.y == std::floor(p.y) &&
         IsOnBoard(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The rules engine's text of a cell-token placement, and the log prefix the
// confirmed placement is logged with.
constexpr std::string_view kTokenPlacementPrefix = rules::texts::kTokenDefaultPrefix;
constexpr std::string_view kTokenPlacementLogPrefix = "token ";

// After the rules engine's placement the token's cell stands as high as the
// engine has it (the token is a level of its own there).
void TakeTokenCellHeight(GameManager& gm, Vector2 cell) {
  if (!IsWholeCell(cell) || gm.Links().match == nullptr) return;
  const int x = static_cast<int>(cell.x);
  const int y = static_cast<int>(cell.y);
  // The snapshot is kept while its cell is read: the view lives in it.
  const match::GameSnapshot snapshot = gm.Links().match->GetSnapshot();
  const match::CellView& view = snapshot.CellAt(x + 2, y + 2);
  ControllerFields::Board(gm).heights[x + 2][y + 2] = view.Domed ? 4 : view.Height;
}

// The rules engine's player after the placement gets the turn (the turn
// presented during the set-up may be the other player's).
void FollowRulesPlayer(GameManager& gm) {
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  const int next = state != nullptr ? state->GetCurrentPlayer() - 1 : kNone;
  if (next >= 0 && static_cast<std::size_t>(next) < gm.Board().players.size() && next != gm.Turn().currentPlayer &&
      gm.Turn().currentPlayer != kNone) {
    gm.AdvanceTurn(next, false, false, false, true);
  }
}

// Whether the rules engine waits for the cell token's placement (it lists
// token placements), and whether it lists the one on `cell`.
struct TokenPlacement {
  bool awaited = false;
  std::string text;  // empty when the engine does not list the cell
};

TokenPlacement TokenPlacementAt(GameManager& gm, Vector2 cell) {
  TokenPlacement out;
  if (!IsWholeCell(cell)) return out;
  const std::string wanted = S(kTokenPlacementPrefix) +
                             GameManager::CellToNotation(cell.x + 2.0f, cell.y + 2.0f);
  for (const std::string& t : LegalMoveTexts(gm)) {
    if (!t.starts_with(kTokenPlacementPrefix)) continue;
    out.awaited = true;
    if (t == wanted) out.text = t;
  }
  return out;
}

}  // namespace

int GameManager::CellUnderWorldPoint(float v, float offset, float spacing) {
  if (spacing == 0.0f) return 0;
  // Halves go to the even neighbour (the default rounding mode).
  return static_cast<int>(std::nearbyint((v + offset) / spacing));
}

void GameManager::SyncFourPoints(bool fromNetwork) {
  if (seats.isOnline && !fromNetwork) {
    const std::array<Vector2, 4> cells = ZoneCells(*this);
    StoreZoneCells(*this, cells);
    if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
      relay->CallCmdSyncFourPoints(cells[0], cells[1], cells[2], cells[3]);
    } else {
      // Nothing is sent: the set-up keeps waiting, and the player is told.
      platform::Debug::LogError(S(C::kNoRelayLog) + "SyncFourPoints");
      timers.messageText = S(C::kNoRelayText);
      timers.messagePending = true;
    }
    return;
  }
  HidePromptHint(C::kZonePromptHint);
  cardRules.zonePlaced = true;
  if (cardRules.zoneObject != nullptr) {
    if (const platform::Ref<TokenRings> tracker = cardRules.zoneObject->GetComponent<TokenRings>()) {
      tracker->modeText = S(C::kWorkerStateIdle);
      tracker->HideAll();
    }
  }
  HideUnderBoardRoot(C::kZoneObjectName);
  if (seats.isOnline) return;  // the remote-call body stores the sender's cells
  StoreZoneCells(*this, ZoneCells(*this));
}

void GameManager::SyncOnePoint(bool fromNetwork) {
  if (seats.isOnline && !fromNetwork) {
    cardRules.trackedPointSingle = MarkerCell(*this);
    if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
      relay->CallCmdSyncOnePoint(cardRules.trackedPointSingle);
    } else {
      platform::Debug::LogError(S(C::kNoRelayLog) + "SyncOnePoint");
      timers.messageText = S(C::kNoRelayText);
      timers.messagePending = true;
    }
    return;
  }
  // The token's cell is the rules engine's placement when it waits for one:
  // a cell it does not list keeps the phase open (nothing is half placed).
  if (!seats.isOnline) {
    const TokenPlacement placement = TokenPlacementAt(*this, MarkerCell(*this));
    if (placement.awaited && placement.text.empty()) {
      platform::Debug::LogError(S(C::kRefusedLog) + "SyncOnePoint");
      return;
    }
    if (!placement.text.empty()) {
      PlayAndLog(placement.text, kTokenPlacementLogPrefix);
      TakeTokenCellHeight(*this, MarkerCell(*this));
      FollowRulesPlayer(*this);
    }
  }
  HidePromptHint(C::kMarkerPromptHint);
  ActionSteps::UpdateCardIndicators(*this);
  cardRules.cellMarkerPlaced = true;
  if (cardRules.cellMarkerObject != nullptr) {
    if (const platform::Ref<TokenRings> group = cardRules.cellMarkerObject->GetComponent<TokenRings>()) {
      group->modeText = S(C::kWorkerStateIdle);
      group->HideAll();
    }
  }
  HideUnderBoardRoot(C::kCellMarkerObjectName);
  if (seats.isOnline) return;
  cardRules.trackedPointSingle = MarkerCell(*this);
}

bool GameManager::SyncFourPointsFromNetwork(const std::array<Vector2, 4>& cells) {
  // Four board cells around one corner: A (x, y), B (x, y - 1), C (x - 1, y),
  // D (x - 1, y - 1), as the confirming device computes them.
  bool ok = true;
  for (const Vector2& c : cells) ok = ok && IsWholeCell(c);
  ok = ok && cells[1].x == cells[0].x && cells[1].y == cells[0].y - 1.0f && cells[2].x == cells[0].x - 1.0f &&
       cells[2].y == cells[0].y && cells[3].x == cells[0].x - 1.0f && cells[3].y == cells[0].y - 1.0f;
  if (!ok || !seats.isOnline) {
    platform::Debug::LogError(S(C::kRefusedLog) + "SyncFourPoints");
    return false;
  }
  SyncFourPoints(true);
  StoreZoneCells(*this, cells);
  return true;
}

bool GameManager::SyncOnePointFromNetwork(Vector2 cell) {
  const TokenPlacement placement = TokenPlacementAt(*this, cell);
  if (!IsWholeCell(cell) || !seats.isOnline || (placement.awaited && placement.text.empty())) {
    platform::Debug::LogError(S(C::kRefusedLog) + "SyncOnePoint");
    return false;
  }
  SyncOnePoint(true);
  cardRules.trackedPointSingle = cell;
  // Every peer plays the placement on its own matches.
  if (!placement.text.empty()) {
    PlayAndLog(placement.text, kTokenPlacementLogPrefix);
    TakeTokenCellHeight(*this, cell);
    FollowRulesPlayer(*this);
  }
  return true;
}

void GameManager::ActionSteps::HandOverTurnAction(GameManager& gm) {
  gm.ShowHint(C::kPassPromptChoicesHint, false);
  gm.ShowHint(C::kPassPromptOfferHint, false);
  const int target = gm.cardRules.passPending ? gm.turn.currentPlayer : (gm.turn.currentPlayer == 0 ? 1 : 0);
  if (gm.seats.isOnline) {
    gm.turn.awaitingNetwork = true;
    if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
      relay->CallCmdHandOverTurn(target);
    } else {
      platform::Debug::LogError(S(C::kNoRelayLog) + "HandOverTurn");
      gm.turn.awaitingNetwork = false;
      gm.timers.messageText = S(C::kNoRelayText);
      gm.timers.messagePending = true;
    }
    return;
  }
  if (HoldsCard(gm, C::kHandOverCard)) MatchHud::RefreshSceneTurnIndicator();
  gm.HandOverTurn(target);
}

}  // namespace game
