// Board, cell and player queries: the small questions the rest of the game
// asks the controller many times a turn.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "platform/services/social.h"
#include "game/records/card_names.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/ai/search_analyzer.h"
#include "game/controller/match_effects.h"
#include "game/controller/panel_views.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

bool ContainsText(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Reserves the full length first, so the three parts are joined with a single allocation at most.
std::string Concat(std::string_view a, std::string_view b, std::string_view c) {
  std::string s;
  s.reserve(a.size() + b.size() + c.size());
  s.append(a).append(b).append(c);
  return s;
}

}  // namespace

// Returns null for an index outside the list, kNone included if negative, so callers must check.
// The pointer refers into board.players and does not survive a change to that list.
const PlayerState* GameManager::PlayerAt(int player) const {
  if (player < 0 || static_cast<std::size_t>(player) >= board.players.size()) return nullptr;
  return &board.players[static_cast<std::size_t>(player)];
}

bool GameManager::MatchSteps::SlotPresent(const GameManager& gm, std::size_t player, std::size_t slot) {
  return player < gm.board.players.size() && gm.board.players[player].HasWorkerInSlot(slot);
}

// Stops at the first reason to block. The turn switch is tested last, so ignoreTurnSwitch lifts
// that reason alone and every other one still holds.
bool GameManager::IsInputBlocked(bool ignoreTurnSwitch, bool ignoreCardPanel) const {
  // The card panel gates input until its hide routine has run. A scene
  // without the panel (or without its fader) is blocked too: input would
  // otherwise reach a match whose presentation is not set up.
  if (!ignoreCardPanel) {
    const platform::Ref<platform::GameObject> panel = platform::GameObject::Find(config::kCardPanelObjectName);
    if (panel == nullptr) return true;
    const platform::Ref<CardPanelGate> fader = panel->GetComponent<CardPanelGate>();
    if (fader == nullptr || !fader->isHidden) return true;
  }
  if (busy[BusyFlag::presentationBusy]) return true;
  // Unlike the other flags, this one blocks while it is clear.
  if (!busy[BusyFlag::boardReady]) return true;
  if (!MatchEffects::effectsReady()) return true;
  for (BusyFlag flag : kStepBusyFlags) {
    if (busy[flag]) return true;
  }
  if (busy[BusyFlag::undoBusy]) return true;
  return busy[BusyFlag::turnSwitchPending] && !ignoreTurnSwitch;
}

bool GameManager::MatchSteps::ShouldReportForPlayer(const GameManager& gm, int player) {
  if (!platform::Social::localUser().authenticated()) return false;
  if (player == kNone) return false;
  // Online only this device's own player counts (the other seat is a person
  // on another device, whatever the stored map-mode switch says); offline
  // every person at this device does while the match counts for reports.
  if (gm.seats.isOnline) {
    // A private match is never reported, not even for the local player.
    const std::string privateMatch = app::ProtectedPrefs::GetString(std::string(config::kPrivateMatchKey));
    return privateMatch != config::kPrivateMatchOn && player == gm.seats.localPlayer;
  }
  const PlayerState* p = gm.PlayerAt(player);
  return p != nullptr && gm.seats.reportEligible && !p->isComputer;
}

std::string GameManager::CellToNotation(float column, float row) {
  return SearchAnalyzer::CellToNotation(column, row);
}

// The lowest player index wins if several hold the card. An empty card name matches the first
// player with an empty card field, so pass a real name.
int GameManager::GetPlayerIndexWithCard(std::string_view card) const {
  for (std::size_t i = 0; i < board.players.size(); ++i) {
    const PlayerState& p = board.players[i];
    if (p.secondCardName == card) return static_cast<int>(i);
    if (p.cardName == card) return static_cast<int>(i);
  }
  return kNone;
}

bool GameManager::IsLinkedCell(int x, int y) const { return MatchSteps::LinkedCellListIndex(*this, x, y) != kNone; }

// Returns the first list that holds the cell, while LinkedPartnerOf takes the last one.
int GameManager::MatchSteps::LinkedCellListIndex(const GameManager& gm, int x, int y) {
  for (std::size_t k = 0; k < gm.markers.linkedCellLists.size(); ++k) {
    for (const Vector2& p : gm.markers.linkedCellLists[k]) {
      if (PointIsCell(p, x, y)) return static_cast<int>(k);
    }
  }
  return kNone;
}

// Finds the last list holding the cell, then returns its first point that is a different cell.
// With lists {A, B} and {A, C}, the partner of A is C. A cell in no list, or alone in its list,
// gives kNoCellPoint.
Vector2 GameManager::LinkedPartnerOf(int x, int y) const {
  int last = kNone;
  for (std::size_t k = 0; k < markers.linkedCellLists.size(); ++k) {
    for (const Vector2& p : markers.linkedCellLists[k]) {
      if (PointIsCell(p, x, y)) {
        last = static_cast<int>(k);
        // Leaves only the inner loop; later lists are still searched and may replace the result.
        break;
      }
    }
  }
  if (last == kNone) return kNoCellPoint;
  for (const Vector2& p : markers.linkedCellLists[static_cast<std::size_t>(last)]) {
    if (!PointIsCell(p, x, y)) return p;
  }
  return kNoCellPoint;
}

// Returns the occupant's card name, so an empty result means either a free cell or a player
// without a card; IsCellFree tells the two apart.
std::string GameManager::GetOccupantAt(const std::vector<PlayerState>& players, int x, int y) const {
  for (std::size_t i = 0; i < players.size(); ++i) {
    const PlayerState& p = players[i];
    for (std::size_t j = 0; j < p.workers.size(); ++j) {
      // The slot is checked on this controller's own board while the worker comes from the passed
      // list, so a worker counts only if both have it.
      if (!MatchSteps::SlotPresent(*this, i, j) || p.workers[j] == nullptr) continue;
      const Worker& w = *p.workers[j];
      if (w.cellX == x && w.cellY == y) return p.cardName;
    }
  }
  return {};
}

bool GameManager::IsCellFree(const std::vector<PlayerState>& players, int x, int y) const {
  for (std::size_t i = 0; i < players.size(); ++i) {
    const PlayerState& p = players[i];
    for (std::size_t j = 0; j < p.workers.size(); ++j) {
      if (!MatchSteps::SlotPresent(*this, i, j) || p.workers[j] == nullptr) continue;
      const Worker& w = *p.workers[j];
      if (w.cellX == x && w.cellY == y) return false;
    }
  }
  return true;
}

int GameManager::GetPlayerIndexAt(const std::vector<PlayerState>& players, int x, int y) {
  for (std::size_t i = 0; i < players.size(); ++i) {
    for (const platform::Ref<Worker>& w : players[i].workers) {
      if (w != nullptr && w->cellX == x && w->cellY == y) return static_cast<int>(i);
    }
  }
  return kNone;
}

// Gives the slot within the owner's list, not the owner; pair it with GetPlayerIndexAt to identify
// a worker.
int GameManager::GetWorkerIndexAt(const std::vector<PlayerState>& players, int x, int y) {
  for (const PlayerState& p : players) {
    for (std::size_t j = 0; j < p.workers.size(); ++j) {
      const platform::Ref<Worker>& w = p.workers[j];
      if (w != nullptr && w->cellX == x && w->cellY == y) return static_cast<int>(j);
    }
  }
  return kNone;
}

// Looks for a legal move whose text names the cell twice, optionally behind the prefix. With
// cardCheck it also tries combined moves, and if no move fits, the linked cells decide.
bool GameManager::IsCellActionAllowed(int x, int y, std::string_view prefix, bool cardCheck) {
  // Board coordinates are centred on 0 while the notation counts from 0, so -2 becomes 0 and 1
  // becomes 3.
  const std::string cell = CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  const std::string step = Concat(cell, config::kStepSeparator, cell);
  const std::string prefixed = Concat(prefix, config::kJoiningText, step);
  if (links.match != nullptr) {
    const PlayerState* current = PlayerAt(turn.currentPlayer);
    for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
      const std::string_view t = legal.Text;
      if (ContainsText(t, step)) {
        if (prefix.empty() || ContainsText(t, prefixed)) return true;
      }
      if (!cardCheck) continue;
      // Combined moves are considered only if the current player holds one of these two cards and
      // some player holds the self-build card.
      if (current == nullptr ||
          !(cards::Is(current->cardName, cards::ChosenWorkerCard) ||
            cards::Is(current->cardName, cards::ThreeWorkerCard)) ||
          GetPlayerIndexWithCard(cards::SelfBuildCombinedCellCard) == kNone) {
        continue;
      }
      if (t.size() != 20 || !ContainsText(t, config::kCombinedMoveMarker) ||
          !ContainsText(t, config::kStepSeparator)) {
        continue;
      }
      // The marker must occur twice; equal positions mean there is only one.
      const std::size_t first = t.find(config::kSecondMarker);
      const std::size_t last = t.rfind(config::kSecondMarker);
      if (first == std::string_view::npos || first == last) continue;
      // Keeps characters 0 to 5 and 13 to 19 and drops the seven between, leaving 13 characters in
      // which the first and last parts meet. The length check of 20 above makes these fixed
      // positions valid.
      std::string joined(t.substr(0, 6));
      joined.append(t.substr(13, 7));
      if (!ContainsText(joined, step)) continue;
      if (prefix.empty() || ContainsText(joined, prefixed)) return true;
    }
  }
  // No legal move names the cell: the linked-cell rule decides.
  const int list = MatchSteps::LinkedCellListIndex(*this, x, y);
  // A prefix plays no part from here on: the cell must be linked and free.
  if (list == kNone) return false;
  if (!IsCellFree(board.players, x, y)) return false;
  const Vector2 partner = LinkedPartnerOf(x, y);
  const int qx = static_cast<int>(partner.x);
  const int qy = static_cast<int>(partner.y);
  // A free partner allows the action. An occupied one allows it only if the worker there is the
  // current player's selected worker, which takes both checks below because a slot number alone
  // could belong to another player.
  if (IsCellFree(board.players, qx, qy)) return true;
  if (GetPlayerIndexAt(board.players, qx, qy) != turn.currentPlayer) return false;
  return GetWorkerIndexAt(board.players, qx, qy) == turn.selectedWorker;
}

}  // namespace game
