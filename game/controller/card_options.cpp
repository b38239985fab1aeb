// Card options and the hand-over of the turn: the two option lists drawn from
// the card catalogue, the choice of an option (locally or from the relay),
// the hand-over that every peer runs, and the effect marker over a worker.
#include <algorithm>
#include <string>

#include "game/controller/match_steps.h"
#include "platform/core/debug.h"
#include "platform/core/math.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "game/names/turn_flow_config.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/records/card_catalog.h"

namespace game {

namespace {

// Builds the two random card lists, applies the choice of an option, passes the turn to another
// player and places the effect over a worker. The lists are drawn by removing candidates one at a
// time, so no card repeats, and are stored whole in the card rules. SelectCardOption reads the
// first list, so that list must be drawn before a choice can succeed. HandOverTurn saves the seats
// before it changes them and ends in AdvanceTurn.
int R(int a, int b) { return platform::Random::Range(a, b); }

// Gives null when the scene has no catalogue object; both draws test for that before they read a
// card.
platform::Ref<CardCatalog> FindCatalog() {
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(config::kCardCatalogObjectName);
  return object == nullptr ? nullptr : object->GetComponent<CardCatalog>();
}

// Takes one entry of `candidates` at random out of it.
int TakeRandom(std::vector<int>& candidates) {
  // Needs a non-empty list, and relies on the upper bound of the range being exclusive. With {4,
  // 7, 9} and r = 1 it returns 7 and leaves {4, 9}.
  const std::size_t r = static_cast<std::size_t>(R(0, static_cast<int>(candidates.size())));
  const int value = candidates[r];
  candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(r));
  return value;
}

}  // namespace

void GameManager::MatchSteps::DrawOptionPoolCards(GameManager& gm) {
  // Every slot takes one of the remaining candidates (option-pool cards that
  // no player holds), so the list holds each candidate once, in random order,
  // and the draw ends.
  auto list = std::make_shared<std::vector<CardOption>>();
  const platform::Ref<CardCatalog> catalog = FindCatalog();
  if (catalog == nullptr) {
    platform::Debug::LogWarning("Card options: no card catalogue in the scene; the option list is empty");
  } else {
    std::vector<int> candidates;
    for (int i = 0; i < catalog->CardCount(); ++i) {
      const std::string& name = catalog->cardNames[static_cast<std::size_t>(i)];
      if (catalog->IsOptionPoolCard(name) && gm.GetPlayerIndexWithCard(name) == kNone) candidates.push_back(i);
    }
    while (!candidates.empty()) {
      const int i = TakeRandom(candidates);
      list->push_back(CardOption{catalog->cardNames[static_cast<std::size_t>(i)], i});
    }
  }
  // Stored even when empty, so after a draw the pointer is set and only the size tells whether
  // there is anything to choose.
  gm.cardRules.slotEntries = std::move(list);
}

void GameManager::MatchSteps::DrawCardListWithSpecialEntry(GameManager& gm) {
  // Eight entries: the special entry (index -1, no card) at a random slot and
  // seven distinct catalogue cards. A catalogue of fewer than seven cards
  // gives a shorter list: every card once, and the special entry.
  auto list = std::make_shared<std::vector<CardOption>>();
  const platform::Ref<CardCatalog> catalog = FindCatalog();
  std::vector<int> candidates;
  if (catalog == nullptr) {
    platform::Debug::LogWarning("Card options: no card catalogue in the scene; list B holds the special entry only");
  } else {
    for (int i = 0; i < catalog->CardCount(); ++i) candidates.push_back(i);
  }
  // The extra one is the special entry's slot: 5 catalogue cards give at most 6 entries. Without a
  // catalogue the size is 1 and the special entry takes slot 0, so the null catalogue is never
  // read below.
  const int size = std::min(kOptionListBSize, static_cast<int>(candidates.size()) + 1);
  const int special = R(0, size);
  for (int slot = 0; slot < size; ++slot) {
    if (slot == special) {
      list->push_back(CardOption{std::string(), kNone});
      continue;
    }
    // Cannot run out of candidates: the special slot skips this line, leaving size - 1 draws,
    // which is at most the number of candidates.
    const int i = TakeRandom(candidates);
    list->push_back(CardOption{catalog->cardNames[static_cast<std::size_t>(i)], i});
  }
  gm.cardRules.specialEntryOptions = std::move(list);
}

// Passing kNone asks whether the list holds the special entry, which carries that index.
bool GameManager::IsOptionIndexUsed(const std::vector<CardOption>& options, int catalogIndex) {
  return std::any_of(options.begin(), options.end(),
                     [catalogIndex](const CardOption& o) { return o.catalogIndex == catalogIndex; });
}

void GameManager::SelectCardOption(int index, bool fromNetwork) {
  // An online choice made on this device ignores `index` and sends the next option: from
  // optionIndex 2 it stores and sends 3. The holder's card changes only in a call with fromNetwork
  // set, which takes the path below.
  if (seats.isOnline && !fromNetwork) {
    const platform::Ref<MatchRelay> relay = FindMatchRelay();
    if (relay == nullptr) {
      platform::Debug::LogWarning("Card options: no local relay; the choice is not sent");
      return;
    }
    cardRules.optionIndex += 1;
    turn.awaitingNetwork = true;
    relay->CallCmdSelectCardOption(cardRules.optionIndex);
    return;
  }
  turn.awaitingNetwork = false;
  // kNone asks for the option after the current one; any other value is taken as the index itself.
  const int i = index == kNone ? cardRules.optionIndex + 1 : index;
  // A list not drawn yet counts as length 0, so every index is refused before the pointer is
  // dereferenced.
  const std::size_t length = cardRules.slotEntries == nullptr ? 0 : cardRules.slotEntries->size();
  // An index from a peer is checked at both ends; out of range changes nothing.
  if (i < 0 || static_cast<std::size_t>(i) >= length) {
    // Stepping past the last option offline is an ordinary end, so it stays silent: with 5 options
    // and optionIndex 4, kNone gives 5 and nothing changes.
    if (fromNetwork || index < kNone) platform::Debug::LogWarning("Card options: option index out of range");
    return;
  }
  cardRules.optionIndex = i;
  // The holder is found by card name, so the lookup has to come before that name is overwritten.
  // With no holder the new optionIndex still stands.
  const int holder = GetPlayerIndexWithCard(cards::OptionSelectCard);
  if (holder == kNone) return;
  board.players[static_cast<std::size_t>(holder)].cardName = (*cardRules.slotEntries)[static_cast<std::size_t>(i)].cardName;
}

// Passes the turn from the current player to player `a`. While passPending is set, the receiver is
// the handOverTarget saved earlier, and `a` serves only the range check, the log line and the
// choice of `other`.
void GameManager::HandOverTurn(int a) {
  const int count = static_cast<int>(board.players.size());
  if (a < 0 || a >= count) {
    platform::Debug::LogWarning("Hand-over: no such player " + std::to_string(a));
    return;
  }
  const int cur = turn.currentPlayer;
  // Null when currentPlayer is outside the player list; the steps that need the giver are then
  // skipped, and the saved name and rating become empty and 0.
  PlayerState* current = cur >= 0 && cur < count ? &board.players[static_cast<std::size_t>(cur)] : nullptr;
  if (current != nullptr) {
    if (!current->isComputer) {
      ShowHint(config::kHandOverHint, false);
      ShowHint(config::kReceiveTurnHint, false);
      std::string line(config::kHandOverLogPrefix);
      line += std::to_string(a + 1);
      line += config::kHandOverLogMiddle;
      if (links.match != nullptr) line += links.match->GetSnapshot().StatusText;
      line += config::kHandOverLogSuffix;
      AddLogLine(line);
    }
    if (cards::Is(current->cardName, cards::HandOverCard)) StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
    for (const platform::Ref<Worker>& w : current->workers) {
      if (w != nullptr) w->stateTag = config::kDoneTag;
    }
  }
  // A pending pass keeps the values saved before it. Otherwise they must be taken here, ahead of
  // the changes to isComputer and localPlayer below.
  if (!cardRules.passPending) {
    seats.savedPlayerName = current != nullptr ? current->displayName : std::string();
    seats.handOverValue = current != nullptr ? current->rating : 0;
    seats.savedLocalPlayer = seats.localPlayer;
    seats.savedCurrentPlayer = cur;
    seats.handOverTarget = a;
  }
  ShowHint(config::kHandOverHint, false);
  ShowHint(config::kReceiveTurnHint, false);
  cardRules.handOverSwitch = true;
  const int target = seats.handOverTarget;
  PlayerState* receiver = target >= 0 && target < count ? &board.players[static_cast<std::size_t>(target)] : nullptr;
  if (seats.randomSeat && !cardRules.passPending) {
    cardRules.handOverSwappedComputer = false;
    // Only the receiver's flag flips, so that it matches the giver's: a person handing over to a
    // computer seat makes that seat a person's. handOverSwappedComputer records that this
    // happened.
    if (receiver != nullptr && current != nullptr && receiver->isComputer != current->isComputer) {
      receiver->isComputer = !receiver->isComputer;
      cardRules.handOverSwappedComputer = true;
    }
  }
  // The device seated at the giver moves to the receiver; a device seated elsewhere remembers its
  // seat and holds none. For a hand-over from 0 to 1, localPlayer 0 becomes 1, while localPlayer 1
  // is saved and becomes kNone.
  if (seats.localPlayer == cur) {
    seats.localPlayer = target;
    platform::Debug::Log(config::kSeatFollowsTurn);
  } else {
    seats.savedLocalPlayer = seats.localPlayer;
    seats.localPlayer = kNone;
    platform::Debug::Log(config::kSeatWaits);
  }
  const int other = a == 0 ? 1 : 0;
  // A missing second player counts as lacking the card, and testing the count first keeps the
  // index in range.
  const bool otherLacksCard =
      other >= count || !cards::Is(board.players[static_cast<std::size_t>(other)].cardName, cards::HandOverCard);
  AdvanceTurn(target, false, true, false, otherLacksCard);
  turn.awaitingNetwork = false;
}

void GameManager::ShowCellEffectAtHeight(int p, int w) {
  const PlayerState* player = PlayerAt(p);
  if (player == nullptr || w < 0 || static_cast<std::size_t>(w) >= player->workers.size() ||
      player->workers[static_cast<std::size_t>(w)] == nullptr) {
    platform::Debug::LogWarning("Cell effect: no such worker");
    return;
  }
  // Earlier pair and swap effects are told to go before the new one is spawned.
  StartCoroutine(MatchEffects::DestroyPairEffects());
  StartCoroutine(MatchEffects::DestroySwapCellEffects());
  cardRules.cellEffectPlayer = p;
  cardRules.cellEffectWorker = w;
  const Worker& worker = *player->workers[static_cast<std::size_t>(w)];
  // A worker that is off the board has no cell to look up, so its height counts as 0.
  const int level = IsOnBoard(worker.cellX, worker.cellY) ? board.HeightAt(worker.cellX, worker.cellY) : 0;
  const float x = geometry.cellSize * static_cast<float>(worker.cellX);
  // The effect floats 5.2 above the building's height: at a height of 2 it is placed at 7.2. The x
  // and z positions are the cell coordinates times cellSize, so cell (0, 0) lies at the origin.
  const float y = GetBuildingHeight(static_cast<float>(level)) + 5.0f + 0.2f;
  const float z = geometry.cellSize * static_cast<float>(worker.cellY);
  StartCoroutine(MatchEffects::SpawnSwapCellEffect(true, x, y, z));
}

}  // namespace game
