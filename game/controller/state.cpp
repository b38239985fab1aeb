// The controller's state: the match reset, the second-kind card reset and the
// synchronised integer.
#include <memory>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "game/records/card_names.h"
#include "game/names/controller_config.h"
#include "game/controller/controller_groups.h"
#include "game/controller/game_manager.h"
#include "game/controller/game_manager_internal.h"
#include "game/records/card_catalog.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/extra_card_flags.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

void JoinIfRunning(std::thread& thread) {
  if (thread.joinable()) thread.join();
}

// The card definitions of the scene's controller, which the catalogue's
// compatibility check reads; nullptr when the scene has none.
const CardDefinitionSet* SceneControllerDefinitions() {
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  const platform::Ref<GameManager> controller = object == nullptr ? nullptr : object->GetComponent<GameManager>();
  return controller == nullptr ? nullptr : &controller->CardDefinitions();
}

}  // namespace

GameManager::GameManager()
    : groups_(std::make_unique<Groups>()),
      scene(groups_->scene),
      markers(groups_->markers),
      presentation(groups_->presentation),
      geometry(groups_->geometry),
      texts(groups_->texts),
      links(groups_->links),
      support(groups_->support),
      board(groups_->board),
      turn(groups_->turn),
      switches(groups_->switches),
      seats(groups_->seats),
      cardRules(groups_->cardRules),
      busy(groups_->busy),
      turnBackup(groups_->turnBackup),
      timers(groups_->timers),
      secondKind(groups_->secondKind),
      extraFlags(groups_->extraFlags),
      cardDefinitions(groups_->cardDefinitions),
      internals_(std::make_unique<Internals>()) {
  CardCatalog::SetSceneDefinitionsSource(&SceneControllerDefinitions);
}

GameManager::~GameManager() {
  JoinIfRunning(links.aiThread);
  JoinIfRunning(links.agentThread);
  JoinIfRunning(links.evalThread);
}

match::GameMatch* GameManager::RulesMatch() const { return links.match.get(); }

void GameManager::ResetMatchState() {
  // Left alone: the players, cellFlags, the marker objects and outcome cache
  // (emptied when the match begins), taggedObjectCounts, cardTarget,
  // cardPoints, the option lists, the backup's computer flags and local seat,
  // the second-kind card state, the further card flags, the busy flags but the
  // two pass-step flags, the display texts, the match object, the threads, the
  // mode and the references.
  scene.ResetForMatch();
  markers.ResetForMatch();
  presentation.ResetForMatch();
  board.ResetForMatch();
  turn.ResetForMatch();
  geometry.ResetForMatch();
  switches.ResetForMatch();
  // The start-up counts every device again; a peer that counted itself
  // before this device's own start-up reached this reset keeps its count.
  // A peer that counted itself into this match while the last one was still
  // decided here (its "Play again" came first) is counted again.
  if (switches.syncedIntOwnCounted) {
    switches.syncedIntConnections.clear();
    switches.syncedIntOwnCounted = false;
    for (const auto& object : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
      const platform::Ref<MatchRelay> relay = object->GetComponent<MatchRelay>();
      if (relay == nullptr || !relay->countedForNextMatch) continue;
      relay->countedForNextMatch = false;
      if (relay->connectionToClient() != nullptr)
        switches.syncedIntConnections.push_back(relay->connectionToClient()->connectionId);
    }
  }
  SetSyncedInt(static_cast<int>(switches.syncedIntConnections.size()));
  seats.ResetForMatch();
  seats.isOnline = app::ProtectedPrefs::GetString(std::string(config::kPlayModeKey)) !=
                   config::kOfflinePlayMode;
  // Online the board opens for taps once the guest's device has its own
  // match of this start (it sends the flag pair then), and the two history
  // counts start from the empty match: kept from the last match, a "Play
  // again" let the host place before the guest had its match, whose device
  // then refused that placement as a move of the decided match.
  if (seats.isOnline) {
    switches.onlineTapsOpen = false;
    switches.playerOneHistoryCount = switches.playerTwoHistoryCount = 0;
  }
  // The last match's board input is not this match's: its tap guard, the
  // selection sent and the tap held online, the cell token made, the
  // computer's step-by-step move and the cards' step counts.
  boardInput.ResetForMatch();
  cardRules.ResetForMatch();
  stepChain.ResetForMatch();
  moveSteps.ResetForMatch();
  busy.ResetForMatch();
  turnBackup.ResetForMatch();
  timers.ResetForMatch();
  setup.ResetForMatch();
  resolution.ResetForMatch();
  // The end is presented once a match, and the per-match records start empty.
  endPresentationShown = false;
  internals_->ResetForMatch();
}

void GameManager::MatchSteps::ResetCardTurnState(GameManager& gm, bool all) {
  // The five cards that own one entry each of the second-kind state.
  auto resetOwned = [&gm](SecondKindSaved& state) {
    state.levelAtTurnStart = kNone;
    state.levelAfterStep = kNone;
    const int p = gm.turn.currentPlayer;
    if (p < 0 || p >= kPairPlayers || static_cast<std::size_t>(p) >= gm.board.players.size()) return;
    const std::string& card = gm.board.players[static_cast<std::size_t>(p)].cardName;
    if (cards::Is(card, cards::SwapIntoCard)) state.swapRecordedWorker[p] = kNone;
    if (cards::Is(card, cards::TurnFlagCard)) state.turnFlagCardFlags[p] = false;
    if (cards::Is(card, cards::PushThroughCard)) state.pushRecordedWorker[p] = kNone;
    if (cards::Is(card, cards::PassStepCard)) state.passRecordedWorker[p] = kNone;
    if (cards::Is(card, cards::TurnValueCard)) state.countedRecordedWorker[p] = kNone;
  };
  resetOwned(gm.secondKind);
  resetOwned(gm.turnBackup.secondKind);
  if (all) {
    static_cast<SecondKindSaved&>(gm.secondKind).ResetAll();
    gm.turnBackup.secondKind.ResetAll();
  }
}

std::optional<platform::Color> PlayerState::ParseColour(std::string_view text) {
  if (text.size() != 9) return std::nullopt;
  float parts[3];
  for (int k = 0; k < 3; ++k) {
    int value = 0;
    for (int d = 0; d < 3; ++d) {
      const char c = text[static_cast<std::size_t>(k * 3 + d)];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    parts[k] = static_cast<float>(value) / 255.0f;
  }
  return platform::Color(parts[0], parts[1], parts[2], 1.0f);
}

}  // namespace game
