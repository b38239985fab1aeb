// End-of-match statistics of an online match (the rating, the rated-match
// count, the balance, the progress meter and the result notice) and the
// handling of a player who leaves before the end.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/net/network.h"
#include "platform/services/social.h"
#include "game/records/save_data_sync.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/online_search_flags.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"

namespace game {

namespace {

std::string Key(std::string_view key) { return std::string(key); }

bool SignedIn() { return platform::Social::localUser().authenticated(); }

bool IsPrivateMatch() {
  return app::ProtectedPrefsCopy::GetString(Key(config::kPrivateMatchKey)) == config::kSwitchOn;
}

void RequestSavedGameWrite() {
  SaveDataSync::saving() = true;
  SaveDataSync::OpenSavedGame(std::string(config::kSavedGameName));
}

// A whole decimal number, nothing else; no value for any other text.
bool ParseCount(const std::string& text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

// Nearest whole number, halves to the even neighbour (the default rounding
// mode), as a 32-bit value.
std::int32_t RoundHalfEven(float value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

}  // namespace

int GameManager::KFactor(int ratedMatches, int oldRating) {
  if (ratedMatches <= 30) return 40;
  return oldRating < 2400 ? 20 : 10;
}

float GameManager::RatingAfterMatch(float rating, float kFactor, float score, const std::vector<int>& opponents) {
  // Single precision throughout; every opponent's term uses the expected
  // term of the rating before any change.
  const float expected = std::pow(10.0f, rating / 400.0f);
  float r = rating;
  for (int opponent : opponents) {
    const float other = std::pow(10.0f, static_cast<float>(opponent) / 400.0f);
    r += kFactor * (score - expected / (expected + other));
  }
  return r;
}

void GameManager::MatchSteps::UpdateStatistics(GameManager& gm, bool draw, const std::string& winnerText) {
  platform::Debug::Log("Statistics, winner: " + winnerText);
  if (IsPrivateMatch()) return;

  const int local = gm.seats.localPlayer;
  const bool localSeatValid = local != kNone && local >= 0 && static_cast<std::size_t>(local) < gm.board.players.size();
  const bool localWon = winnerText.empty() ? (localSeatValid && gm.board.players[static_cast<std::size_t>(local)].won)
                                           : winnerText == std::to_string(local);
  if (localWon) {
    app::ProtectedPrefs::SetString(Key(config::kWinNoticeKey), std::string(config::kNoticeFlag));
  } else if (winnerText.empty()) {
    app::ProtectedPrefs::SetString(Key(config::kLossNoticeKey), std::string(config::kNoticeFlag));
  }

  if (!localSeatValid || gm.cardRules.statisticsSwitch || !SignedIn()) return;
  gm.cardRules.statisticsSwitch = true;

  PlayerState& me = gm.board.players[static_cast<std::size_t>(local)];
  const int oldRating = me.rating;
  const float rating = static_cast<float>(oldRating);
  platform::Debug::Log("Rating before: " + std::to_string(RoundHalfEven(rating)));

  const std::string balanceKey = Key(config::kBalanceKey);
  const std::string meterKey = Key(config::kMeterKey);
  std::int32_t balance = app::ProtectedPrefs::GetInt(balanceKey);
  float meter = app::ProtectedPrefs::HasKey(meterKey) ? app::ProtectedPrefs::GetFloat(meterKey) : 0.0f;

  if (localWon) {
    if (meter < 1.0f) meter += config::kMeterStep;
    balance += 1;
    platform::Debug::Log("Meter: " + std::to_string(meter));
    if (meter == 1.0f) {
      platform::Debug::Log("Meter full");
      app::ProtectedPrefs::SetString(Key(config::kProgressAchievement), std::string(config::kAchievedValue));
      if (SignedIn()) RequestSavedGameWrite();
      platform::Social::ReportProgress(Key(config::kProgressAchievement), 100.0, [](bool) {});
    }
  } else {
    if (meter > 0.0f) meter -= config::kMeterStep;
    balance -= 1;
    platform::Debug::Log("Meter: " + std::to_string(meter));
  }
  app::ProtectedPrefs::SetFloat(meterKey, meter);
  app::ProtectedPrefs::SetInt(balanceKey, balance);

  const std::string countKey = Key(config::kRatedCountKey);
  int count = 0;
  if (!ParseCount(app::ProtectedPrefs::GetString(countKey), count)) {
    app::ProtectedPrefs::SetString(countKey, "1");
    count = 1;
  } else {
    app::ProtectedPrefs::SetString(countKey, std::to_string(count + 1));
    if (!ParseCount(app::ProtectedPrefs::GetString(countKey), count)) count += 1;
  }

  const float score = draw ? 0.5f : (localWon ? 1.0f : 0.0f);
  const int k = KFactor(count, oldRating);
  std::vector<int> opponents;
  for (std::size_t i = 0; i < gm.board.players.size(); ++i) {
    if (static_cast<int>(i) == local) continue;
    if (winnerText.empty() && !localWon && !gm.board.players[i].won && !draw) continue;
    opponents.push_back(gm.board.players[i].rating);
  }
  const std::int32_t newRating = RoundHalfEven(RatingAfterMatch(rating, static_cast<float>(k), score, opponents));
  platform::Debug::Log("Rating after: " + std::to_string(newRating));
  app::ProtectedPrefs::SetString(Key(config::kRatingKey), std::to_string(newRating));
  me.rating = newRating;
  if (SignedIn()) {
    platform::Debug::Log("Reporting the rating " + std::to_string(newRating));
    platform::Social::ReportScore(newRating, Key(config::kRatingLeaderboard), [](bool) {});
  }
  platform::Debug::Log("Rating stored: " + std::to_string(newRating));
  if (SignedIn()) RequestSavedGameWrite();
}

void GameManager::HandlePlayerLeft(int leaver, bool endWhenAlone) {
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  const platform::Ref<GameManager> found = object != nullptr ? object->GetComponent<GameManager>() : nullptr;
  // A seat that is not one of the match's players is treated as no seat: it
  // must not make anyone the winner.
  const bool seatValid = found != nullptr && leaver >= 0 &&
                         static_cast<std::size_t>(leaver) < found->Board().players.size();
  // The person whose opponent leaves is told, also on the end panel of a
  // decided match: the match closes under them.
  if (found != nullptr && found->Seats().isOnline && seatValid && leaver != found->Seats().localPlayer)
    app::ProtectedPrefsCopy::SetString(Key(config::kOpponentLeftKey), std::string(config::kSwitchOn));
  // A leave rates a match under way: its cards dealt, not yet decided (a
  // match the rules have decided is rated as it ends, also while this
  // device is still showing its last step). A next match that one person
  // began by "Play again" while the other left was never played and rates
  // nobody.
  if (found != nullptr && found->Seats().isOnline && seatValid && !found->MatchDecided() &&
      found->setup.matchCreated) {
    timers.settingsStatus = 3;
    const int local = found->Seats().localPlayer;
    const int winner = leaver == local ? (local == 0 ? 1 : 0) : local;
    MatchSteps::UpdateStatistics(*found, false, std::to_string(winner));
  }
  platform::Debug::Log(endWhenAlone ? "Player left: ending when alone" : "Player left: ending now");
  app::ProtectedPrefs::SetString(Key(config::kOnlineMatchStateKey),
                                 std::string(endWhenAlone ? config::kMatchStateEndWhenAlone : config::kMatchStateEndNow));
}

bool GameManager::MatchSteps::HandlePlayerLeftFromPeer(GameManager& gm, int leaver, int connectionSeat) {
  if (leaver != connectionSeat || leaver < 0 || static_cast<std::size_t>(leaver) >= gm.board.players.size()) {
    platform::Debug::LogWarning("Refused a leave message for seat " + std::to_string(leaver) +
                                " from the connection of seat " + std::to_string(connectionSeat));
    return false;
  }
  gm.HandlePlayerLeft(leaver, false);
  return true;
}

void GameManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  platform::Debug::Log("Application paused");
  // A match the rules have decided is no longer left by a pause, also
  // while this device still shows its deciding step: it is rated as it ends.
  if (!seats.isOnline || IsPrivateMatch() || MatchDecided() || !cardRules.scriptFlag) return;
  const platform::Ref<MatchRelay> relay = FindMatchRelay();
  if (relay == nullptr) return;
  relay->CallCmdHandlePlayerLeft(seats.localPlayer);
  // The network layer hands every message to its transport when it is
  // written; its connections keep no queue of their own to flush here.
  HandlePlayerLeft(seats.localPlayer, false);
  app::ProtectedPrefsCopy::SetString(Key(config::kOnlineMatchStateKey), std::string(config::kMatchStateEnded));

  platform::Ref<platform::NetworkManager>& manager = OnlineSearchFlags::Current().manager;
  const std::string role = app::ProtectedPrefsCopy::GetString(Key(config::kNetworkRoleKey));
  if (role == config::kHostRole || role == config::kClientRole) {
    if (manager == nullptr) return;
    if (role == config::kHostRole) {
      platform::Debug::Log("Stopping the host");
      manager->StopHost();
    } else {
      platform::Debug::Log("Stopping the client");
      manager->StopClient();
    }
  }
  platform::Debug::Log("Shutting the network transport down");
  platform::NetworkTransport::Shutdown();
  platform::Debug::Log("Starting the network transport again");
  platform::NetworkTransport::Init();
  if (manager == nullptr) return;
  manager->matchMaker = nullptr;
  manager->matchInfo.reset();
  manager->matches.reset();
  OnlineSearchFlags::Current().Clear();

  for (const platform::Ref<platform::GameObject>& object :
       platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
    platform::Object::Destroy(object);
  }
  const std::string destinationKey = Key(config::kReturnDestinationKey);
  const std::string destination = app::ProtectedPrefsCopy::GetString(destinationKey);
  platform::Debug::Log("Returning to: " + destination);
  if (destination == config::kReturnToSetup) {
    app::ProtectedPrefsCopy::SetString(destinationKey, "");
    platform::SceneManager::LoadScene(std::string(config::kSetupScene));
  } else if (destination == config::kReturnToCards) {
    app::ProtectedPrefsCopy::SetString(destinationKey, "");
    platform::SceneManager::LoadScene(std::string(config::kReturnToCards));
  } else {
    app::ProtectedPrefsCopy::SetString(Key(config::kReopenOnlineMenuKey), std::string(config::kSwitchOn));
    platform::SceneManager::LoadScene(std::string(config::kMainMenuScene));
  }
}

}  // namespace game
