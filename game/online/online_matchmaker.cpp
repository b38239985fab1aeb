#include "game/online/online_matchmaker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/names/controller_config.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/online_search_flags.h"
#include "game/panels/in_game_menu_panel.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/names/online_config.h"
#include "game/names/scene_names.h"
#include "platform/audio/audio.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/crypto/digest.h"
#include "platform/net/dns.h"
#include "platform/net/refusal.h"
#include "match/game_match.h"
#include "game/model/seat_state.h"

namespace game {

namespace mm = config::matchmaker;

namespace {

std::string S(std::string_view s) { return std::string(s); }
std::string Get(std::string_view key) { return app::ProtectedPrefsCopy::GetString(S(key)); }
void Set(std::string_view key, std::string_view value) { app::ProtectedPrefsCopy::SetString(S(key), S(value)); }
void Log(const std::string& text) { platform::Debug::Log("Matchmaker: " + text); }

OnlineMatchmaker::Clock& ClockSource() {
  static OnlineMatchmaker::Clock clock;
  return clock;
}
std::chrono::steady_clock::time_point Now() {
  return ClockSource() ? ClockSource()() : std::chrono::steady_clock::now();
}

// A decimal integer, or nothing for any other text.
std::optional<int> Decimal(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

constexpr int kListPageSize = 20;
// A full page with no match to join (every one failed in this search, or
// not a public match) leads to the next page, up to this many pages.
constexpr int kListPagesRead = 5;
// A person who asked to join looks at the list again this often while no
// match is hosted, and for this long before being told no one hosts.
constexpr double kHostRelistSeconds = 1.0;
constexpr double kHostWaitSeconds = 60.0;
// Once the connection to the other device itself is gone (it left, its
// window was closed, its program ended), the wait for it is this short: it
// cannot come back into this match. The longer wait is for a device whose
// connection stays while its player object is made again.
constexpr double kOpponentGoneSeconds = 2.0;
constexpr int kRequestDomain = 1;

// The connection to the other device is gone: on the host no remote
// connection is left, on the guest the connection to the host is closed.
bool PeerConnectionGone() {
  const std::string role = Get(config::kNetworkRoleKey);
  if (role == config::kHostRole) {
    for (const platform::ConnectionPtr& c : platform::NetworkServer::connections())
      if (c != nullptr && !c->isLocal() && c->isConnected()) return false;
    return true;
  }
  if (role == config::kClientRole) {
    for (const platform::NetworkClient* c : platform::NetworkClient::allClients())
      if (c != nullptr && !c->isLocalClient() && c->isConnected()) return false;
    return true;
  }
  return false;
}

// On the host: a remote connection that completed the join (it has a
// player). A connection that only took a socket (a port probe, a squatter)
// never counts as the second player.
bool RemotePlayerJoined() {
  for (const platform::ConnectionPtr& c : platform::NetworkServer::connections())
    if (c != nullptr && !c->isLocal() && c->isConnected() && !c->playerControllers.empty()) return true;
  return false;
}

int PlayerObjects() {
  return static_cast<int>(platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag).size());
}

}  // namespace

namespace {
OnlineSearchFlags& Flags() { return OnlineSearchFlags::Current(); }
}  // namespace

platform::Ref<platform::NetworkManager>& OnlineMatchmaker::networkManager() { return Flags().manager; }
bool& OnlineMatchmaker::matchMakerStarted() { return Flags().matchMakerStarted; }
bool& OnlineMatchmaker::listRequested() { return Flags().listRequested; }
bool& OnlineMatchmaker::answerAwaited() { return Flags().answerAwaited; }
bool& OnlineMatchmaker::bothPlayersSeen() { return Flags().bothPlayersSeen; }
bool& OnlineMatchmaker::startHandled() { return Flags().startHandled; }
bool& OnlineMatchmaker::opponentMissing() { return Flags().opponentMissing; }
bool& OnlineMatchmaker::ratingReady() { return Flags().ratingReady; }
std::string& OnlineMatchmaker::searchFailure() { return Flags().failure; }
std::string& OnlineMatchmaker::searchNotice() { return Flags().notice; }

void OnlineMatchmaker::ClearSearchFlags() { Flags().Clear(); }

bool OnlineMatchmaker::AnswersTheSearch(const platform::Ref<OnlineMatchmaker>& self,
                                        const platform::Ref<platform::NetworkMatch>& asked) {
  // The matchmaker is gone, or the match maker that asked was stopped (the
  // leave) or replaced: the answer is for a search that has ended.
  return self != nullptr && asked != nullptr && self->matchMaker.get() == asked.get();
}

void OnlineMatchmaker::SearchFailed(const std::string& why) {
  platform::Debug::LogWarning("Matchmaker: the search stopped: " + why);
  searchFailure() = why.empty() ? std::string("the match directory did not answer") : why;
  // Nothing more is asked of the directory until the person starts again.
  Set(mm::kFindRequestKey, mm::kFindTaken);
}

bool OnlineMatchmaker::EntryHasFailed(platform::NetworkID id) const {
  return std::find(failedEntries_.begin(), failedEntries_.end(), id) != failedEntries_.end();
}

void OnlineMatchmaker::HostNeverAnswered() {
  // Only a host that kept the connection open and silent is remembered: one
  // that closed it (a host that withdrew its match for an earlier one) may
  // host again at the same port.
  if (matchInfo.has_value()) {
    const std::string host = matchInfo->address + ":" + std::to_string(matchInfo->port);
    if (std::find(silentHosts_.begin(), silentHosts_.end(), host) == silentHosts_.end() &&
        silentHosts_.size() < kEntriesRemembered)
      silentHosts_.push_back(host);
  }
  ++hostsTried_;
  EntryFailed(matchInfo.has_value() ? matchInfo->networkId : platform::kInvalidNetworkID,
              "its host took the connection and never answered");
}

void OnlineMatchmaker::EntryFailed(platform::NetworkID id, const std::string& why) {
  if (!EntryHasFailed(id)) failedEntries_.push_back(id);
  if (!firstFailureAt_.has_value()) firstFailureAt_ = Now();
  // Each failed match is passed over for the rest of the search, so it
  // goes on through the list; the memory and the time it may take are
  // bounded.
  const bool tooLong = std::chrono::duration<double>(Now() - *firstFailureAt_).count() > kFailingSearchSeconds;
  if (matchMaker == nullptr || failedEntries_.size() >= kEntriesRemembered || tooLong) {
    SearchFailed("no listed match could be joined (" + std::to_string(failedEntries_.size()) + " tried; the last: " +
                 (why.empty() ? std::string("its host did not answer") : why) + ")");
    return;
  }
  Log("moving on from a match that could not be joined (" + why + ")");
  if (platform::NetworkClient::active()) StopClient();
  matchInfo.reset();
  matches.reset();
  listRequested() = false;
  listPage_ = 0;
  joinRetries_ = 0;
  joinRetryAt_.reset();
  Set(mm::kFindRequestKey, mm::kFindRequested);
}

void OnlineMatchmaker::SetClock(Clock clock) { ClockSource() = std::move(clock); }

void OnlineMatchmaker::Awake() {
  platform::NetworkManager::Awake();
  matchMakerStarted() = listRequested() = answerAwaited() = bothPlayersSeen() = startHandled() = false;
  networkManager() = gameObject()->GetComponent<platform::NetworkManager>();
  publicAddress = GetLocalIpAddress();
  privateAddress = GetLocalIpAddress();
  if (networkManager() != nullptr) networkManager()->connectionConfig.MaxCombinedReliableMessageCount = 50;
  maxConnections = 1;  // its matches are for two players: one guest seat
}

void OnlineMatchmaker::Update() {
  UpdateRating();
  if (LeaveCheck()) return;
  RetryJoin();
  WatchHostAnswer();
  if (Get(mm::kFindRequestKey) == mm::kFindRequested) FindMatch();
  YieldToEarlierMatch();
  WatchPlayers();
  OnlineStart();
}

void OnlineMatchmaker::UpdateRating() {
  if (rating != -1) {
    ratingReady() = true;
    return;
  }
  rating = config::matchmaker::kDefaultRating;
  const std::string stored = Get(config::kRatingKey);
  if (!stored.empty()) {
    // A text that is not a decimal number counts as the default rating.
    rating = Decimal(stored).value_or(mm::kDefaultRating);
    ratingReady() = true;
    if (rating <= mm::kLowestRating) rating = mm::kDefaultRating;
    Log("rating " + std::to_string(rating) + " from the stored setting");
  } else if (platform::Social::localUser().authenticated()) {
    Log("asking the leaderboard for the rating");
    platform::Ref<OnlineMatchmaker> self(this);
    platform::Social::LoadScores(S(config::kRatingLeaderboard), [self](std::vector<platform::IScore> scores) {
      if (self != nullptr) self->OnScoresLoaded(scores);
    });
  } else {
    ratingReady() = true;
    Log("default rating " + std::to_string(rating));
  }
}

void OnlineMatchmaker::OnScoresLoaded(const std::vector<platform::IScore>& scores) {
  if (!scores.empty()) Log(std::to_string(scores.size()) + " scores");
  for (const platform::IScore& s : scores) {
    if (s.userID != platform::Social::localUser().id()) continue;
    rating = static_cast<int>(std::nearbyint(static_cast<float>(s.value)));  // ties to even
    if (rating <= mm::kLowestRating) rating = mm::kDefaultRating;
    ratingReady() = true;
    Log("rating " + std::to_string(rating) + " from the leaderboard");
  }
}

bool OnlineMatchmaker::LeaveCheck() {
  const std::string state = Get(config::kOnlineMatchStateKey);
  const std::string role = Get(config::kNetworkRoleKey);
  const bool leave = state == config::kMatchStateEndNow ||
                     (state == config::kMatchStateEndWhenAlone &&
                      (role == config::kClientRole || (role == config::kHostRole && PlayerObjects() == 1)));
  if (!leave) return false;
  if (HoldLeaveForTheEndPanel()) return false;
  Leave();
  return true;
}

bool OnlineMatchmaker::HoldLeaveForTheEndPanel() {
  // Seconds the panel stays up before the match closes, and the most the
  // leave waits in all (a panel that never opens does not keep the match).
  constexpr double kPanelShownSeconds = 2.0, kHoldLimitSeconds = 10.0;
  if (!app::prefs::IsOn(Get(config::kOpponentLeftKey), config::kSwitchOn)) return false;
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  const platform::Ref<GameManager> gm = object != nullptr ? object->GetComponent<GameManager>() : nullptr;
  // Decided by the rules is enough: a leave may come right behind the
  // deciding step, before this device has shown it.
  if (gm == nullptr || !gm->Seats().isOnline || !gm->MatchDecided()) return false;
  const auto now = Now();
  const auto since = [&](const std::chrono::steady_clock::time_point at) {
    return std::chrono::duration<double>(now - at).count();
  };
  if (!leaveHeldSince_.has_value()) {
    leaveHeldSince_ = now;
    Log("the other player left a decided match: its end panel is shown first");
  }
  if (since(*leaveHeldSince_) > kHoldLimitSeconds) return false;
  const bool panelUp = platform::Object::FindObjectOfType<InGameMenuPanel>() != nullptr ||
                       platform::Object::FindObjectOfType<InGameMenuPanelResultGroups>() != nullptr;
  if (!panelUp) return true;
  if (!endPanelSeenSince_.has_value()) endPanelSeenSince_ = now;
  return since(*endPanelSeenSince_) < kPanelShownSeconds;
}

void OnlineMatchmaker::FindMatch() {
  if (matchMaker == nullptr && !matchMakerStarted()) {
    matchMakerStarted() = true;
    Log("starting the match maker");
    StartMatchMaker();
    return;
  }
  if (matchInfo.has_value() || matchMaker == nullptr) return;
  if (answerAwaited()) {
    // Asked again (a second tap, a retry) while a join or a create waits for
    // the directory's answer: that answer decides, the request is dropped.
    Log("a join or a create is under way: the request is ignored");
    Set(mm::kFindRequestKey, mm::kFindTaken);
    return;
  }
  if (!matches.has_value()) {
    if (hostRelistAt_.has_value() && Now() < *hostRelistAt_) return;
    if (!listRequested()) {
      listRequested() = true;
      Log(listPage_ == 0 ? std::string("listing matches") : "listing matches, page " + std::to_string(listPage_ + 1));
      platform::Ref<OnlineMatchmaker> self(this);
      // Only the matches of this version (the only ones it joins): other
      // entries, however many, never push them off the pages it reads.
      matchMaker->ListMatches(listPage_, kListPageSize, platform::Application::version(), true, 0, kRequestDomain,
                              [self, asked = matchMaker](bool ok, const std::string& info,
                                                         const std::vector<platform::MatchInfoSnapshot>& list) {
                                if (!AnswersTheSearch(self, asked)) return;
                                if (!ok) return self->SearchFailed(info);
                                self->OnMatchList(ok, info, list);
                              });
    }
    return;
  }
  if (!ratingReady()) return;
  Set(mm::kFindRequestKey, mm::kFindTaken);
  Set(config::kRatingKey, std::to_string(rating));
  ChooseMatch();
}

std::string OnlineMatchmaker::PrivateMatchName(const std::string& code) {
  // A digest of the code: the code itself never stands in a listed name.
  const std::string version = platform::Application::version();
  return version + S(mm::kPrivateSeparator) + platform::HmacSha1Hex(version, code).substr(0, 20);
}

std::string OnlineMatchmaker::PublicMatchName(const std::string& playerName, const std::string& ratingText) {
  return platform::Application::version() + playerName + S(mm::kRatingMarker) + ratingText;
}

int OnlineMatchmaker::RatingOfName(const std::string& name) {
  const std::size_t at = name.find(mm::kRatingTag);
  if (at == std::string::npos) return mm::kDefaultRating;
  const std::string text = name.substr(at + mm::kRatingTag.size());
  if (text.empty()) return mm::kDefaultRating;
  return Decimal(text).value_or(mm::kDefaultRating);
}

int OnlineMatchmaker::RatingOffset() {
  const std::string key = S(mm::kWinBalanceKey);
  if (!platform::PlayerPrefs::HasKey(key)) return 0;
  const int balance = platform::PlayerPrefs::GetInt(key);
  return balance != 0 && balance <= -2 ? 100 * balance : 0;
}

void OnlineMatchmaker::ChooseMatch() {
  const bool privateMatch = app::prefs::IsOn(Get(config::frame::kPrivateMatchKey), config::frame::kPrivateMatchOn);
  const std::string privateRole = Get(mm::kPrivateRoleKey);
  const std::string version = platform::Application::version();
  const std::string ownPrivateName = PrivateMatchName(Get(mm::kPrivateCodeKey));
  // A public match's role taken on the role screen: a host makes its match
  // without looking at the list, a guest joins and never makes one.
  const std::string asked = privateMatch ? std::string() : Get(mm::kAskedRoleKey);
  const bool hostAsked = asked == config::kHostRole, joinAsked = asked == config::kClientRole;
  if (!asked.empty()) Log("the person asked to " + std::string(hostAsked ? "host" : "join"));
  const platform::NetworkID seenBefore = highestListed_;
  for (const platform::MatchInfoSnapshot& m : *matches) highestListed_ = std::max(highestListed_, m.networkId);
  // A public search whose tries have failed makes a match of its own and
  // keeps looking from there (the role screen's guest too): entries that
  // cannot be joined never keep the person from playing. Only a match made
  // since the last look at the list (one that may be a real host's just
  // made) is still tried.
  const bool triedEnough = !privateMatch && hostsTried_ >= kEntriesTriedBeforeHosting;
  bool joined = false;
  bool candidateSeen = false;
  platform::NetworkID lastCandidate = platform::kInvalidNetworkID;
  int index = 0;
  // The port this device hosts on, as set before its first join or create:
  // a join points networkPort at the joined host's port.
  if (!ownPort_.has_value()) ownPort_ = networkPort;
  auto join = [&](const platform::MatchInfoSnapshot& m, std::string_view shared) {
    Set(config::kNetworkRoleKey, config::kClientRole);
    Set(mm::kGameModeKey, mm::kOnlineGameMode);
    Set(config::online::kSharedStatusKey, shared);
    hostReached_ = false;
    joinRetries_ = 0;
    waitingForHostSince_.reset();
    hostRelistAt_.reset();
    Log("joining " + m.name);
    const platform::NetworkID id = m.networkId;
    answerAwaited() = true;
    matchMaker->JoinMatch(id, "", publicAddress, privateAddress, 0, kRequestDomain,
                          [this, self = platform::Ref<OnlineMatchmaker>(this), asked = matchMaker, id](
                              bool ok, const std::string& info, const platform::MatchInfo& mi) {
                            if (!AnswersTheSearch(self, asked)) return;
                            answerAwaited() = false;
                            if (!ok) {
                              // The directory's refusal (its host gone, the
                              // match full) is told while the search goes on.
                              searchNotice() = "That match could not be joined: looking for another";
                              return EntryFailed(id, info);
                            }
                            // Another entry of a host that already took a
                            // connection and never answered: not waited on
                            // again.
                            const std::string host = mi.address + ":" + std::to_string(mi.port);
                            if (std::find(silentHosts_.begin(), silentHosts_.end(), host) != silentHosts_.end()) {
                              Log("passing over a match whose host never answered before");
                              searchNotice() = "That match could not be joined: looking for another";
                              return EntryFailed(id, "its host took the connection and never answered");
                            }
                            OnMatchJoined(ok, info, mi);
                          });
    joined = true;
  };
  for (const platform::MatchInfoSnapshot& m : *matches) {
    if (hostAsked) break;
    ++index;
    if (EntryHasFailed(m.networkId) || (triedEnough && m.networkId <= seenBefore)) continue;
    if (privateMatch) {
      if (privateRole != mm::kJoiner) continue;
      Log("match " + std::to_string(index) + ": " + m.name);
      if (!joined && m.name == ownPrivateName) join(m, config::online::kStatusWaiting);
      continue;
    }
    if (m.name.find(mm::kPrivateTag) != std::string::npos || m.name.rfind(version, 0) != 0) continue;
    const int entryRating = RatingOfName(m.name);
    const int offset = RatingOffset();
    Log("match " + std::to_string(index) + ": " + m.name + ", rating " + std::to_string(entryRating) + " against " +
        std::to_string(rating) + ", offset " + std::to_string(offset));
    if (!joined && std::abs(rating + offset - entryRating) < mm::kRatingWindow) join(m, config::online::kStatusReady);
    candidateSeen = true;
    lastCandidate = m.networkId;
  }
  if (joined) return;
  // A full page and nothing on it to join: the next page may hold one (for
  // a friend code, the match with that code).
  const bool mayBeFurther = privateMatch ? privateRole == mm::kJoiner : !hostAsked && !triedEnough && !candidateSeen;
  if (mayBeFurther && matches->size() >= static_cast<std::size_t>(kListPageSize) && listPage_ + 1 < kListPagesRead) {
    ++listPage_;
    Log("no match to join on this page of the list: reading the next");
    matches.reset();
    listRequested() = false;
    Set(mm::kFindRequestKey, mm::kFindRequested);
    return;
  }
  listPage_ = 0;
  // A guest's role holds for the whole search (a match it cannot join does
  // not make it a host); a host's is taken once, so that one whose match is
  // withdrawn for an earlier one joins that.
  if (joinAsked && !candidateSeen && !triedEnough) return WaitForAHost();
  if (hostAsked) Set(mm::kAskedRoleKey, "");
  auto create = [&](const std::string& name, std::string_view shared) {
    Set(config::kNetworkRoleKey, config::kHostRole);
    Set(mm::kGameModeKey, mm::kOnlineGameMode);
    Set(config::online::kSharedStatusKey, shared);
    // The server listens before the match is advertised, so that the match
    // names the port really listened on (networkPort 0: one the system
    // picks) and a guest never finds a host that is not listening yet.
    networkPort = *ownPort_;
    if (ListenForMatch() == 0) {
      Log("cannot listen on the game port " + std::to_string(networkPort) + "; no match is created");
      SearchFailed("this device cannot take connections on the game port " + std::to_string(networkPort));
      return;
    }
    Log("creating " + name);
    // A person who chose to host keeps the match: its guest chose to join.
    const bool mayYield = !privateMatch && !hostAsked;
    answerAwaited() = true;
    matchMaker->CreateMatch(name, 2, true, "", publicAddress, privateAddress, 0, kRequestDomain,
                            [this, self = platform::Ref<OnlineMatchmaker>(this), asked = matchMaker, mayYield](
                                bool ok, const std::string& info, const platform::MatchInfo& mi) {
                              if (!AnswersTheSearch(self, asked)) return;
                              answerAwaited() = false;
                              if (!ok) return SearchFailed(info);
                              OnMatchCreate(ok, info, mi);
                              if (mayYield) {
                                createdAt_ = Now();
                                relistAt_ = createdAt_;
                              }
                            });
  };
  if (privateMatch) {
    if (privateRole == mm::kCreator) {
      create(ownPrivateName, config::online::kStatusWaiting);
    } else {
      Log("no match has this code");
      Set(config::online::kSharedStatusKey, config::online::kStatusWaiting);
      Set(mm::kCodeNotFoundKey, config::kSwitchOn);
    }
    return;
  }
  if (!candidateSeen) {
    if (triedEnough) {
      Log("no listed match could be joined (" + std::to_string(hostsTried_) + " hosts tried): hosting one");
      searchNotice() = "No listed match could be joined: hosting one and still looking";
    }
    create(PublicMatchName(Get(mm::kPlayerNameKey), Get(config::kRatingKey)), config::online::kStatusReady);
    return;
  }
  Log("none within the rating window: taking the last listed match");
  for (const platform::MatchInfoSnapshot& m : *matches) {
    if (m.networkId == lastCandidate) {
      join(m, config::online::kStatusReady);
      break;
    }
  }
}

void OnlineMatchmaker::WaitForAHost() {
  if (!waitingForHostSince_.has_value()) waitingForHostSince_ = Now();
  if (std::chrono::duration<double>(Now() - *waitingForHostSince_).count() > kHostWaitSeconds) {
    waitingForHostSince_.reset();
    hostRelistAt_.reset();
    Set(mm::kAskedRoleKey, "");
    SearchFailed("no one has hosted a match to join; ask the other person to host one, then join again");
    return;
  }
  searchNotice() = "No match is hosted yet: waiting for one to join";
  matches.reset();
  listRequested() = false;
  hostRelistAt_ = Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(kHostRelistSeconds));
  Set(mm::kFindRequestKey, mm::kFindRequested);
}

void OnlineMatchmaker::YieldToEarlierMatch() {
  if (!relistAt_.has_value() || relisting_ || Now() < *relistAt_) return;
  const bool alone = Get(config::kNetworkRoleKey) == config::kHostRole && matchInfo.has_value() &&
                     matchMaker != nullptr && !bothPlayersSeen() && PlayerObjects() < 2;
  if (!alone || std::chrono::duration<double>(Now() - createdAt_).count() > kYieldWindowSeconds) {
    relistAt_.reset();
    return;
  }
  relisting_ = true;
  platform::Ref<OnlineMatchmaker> self(this);
  matchMaker->ListMatches(
      0, kListPageSize, platform::Application::version(), true, 0, kRequestDomain,
      [self, asked = matchMaker](bool ok, const std::string&, const std::vector<platform::MatchInfoSnapshot>& list) {
        if (!AnswersTheSearch(self, asked)) return;
        OnlineMatchmaker& m = *self;
        m.relisting_ = false;
        m.relistAt_ = Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(kRelistSeconds));
        // Still alone in a match of its own, the guest not yet come?
        if (!ok || !m.matchInfo.has_value() || m.matchMaker == nullptr || bothPlayersSeen() || PlayerObjects() >= 2 ||
            Get(config::kNetworkRoleKey) != config::kHostRole)
          return;
        const platform::NetworkID own = m.matchInfo->networkId;
        const std::string version = platform::Application::version();
        std::vector<platform::MatchInfoSnapshot> earlier;
        for (const platform::MatchInfoSnapshot& e : list) {
          // Only a match made since this device last read the list, as one
          // made at the same moment is: the entries it saw were tried or
          // passed over before it made its own.
          if (e.networkId >= own || e.networkId <= m.highestListed_ || e.name.find(mm::kPrivateTag) != std::string::npos || e.name.rfind(version, 0) != 0)
            continue;
          if (m.EntryHasFailed(e.networkId)) continue;
          earlier.push_back(e);
        }
        if (earlier.empty()) return;
        Log("another device made its match first: this one is withdrawn and that one joined");
        m.relistAt_.reset();
        m.matchMaker->DestroyMatch(own, kRequestDomain, [](bool, const std::string&) {});
        m.StopHost();
        // The withdrawn match's own player object goes with it: left in the
        // scene, it would count as a second player of the next match.
        for (const auto& object : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag))
          platform::Object::Destroy(object);
        m.matchInfo.reset();
        m.matches = earlier;
        m.ChooseMatch();
      });
}

void OnlineMatchmaker::WatchPlayers() {
  const int count = PlayerObjects();
  const bool seated = Get(config::kNetworkRoleKey) != config::kHostRole || RemotePlayerJoined();
  if (count == 2 && !bothPlayersSeen() && seated) {
    Log("both players are here");
    searchNotice().clear();
    Set(mm::kGameModeKey, mm::kOnlineGameMode);
    if (platform::PlayerPrefs::GetString(S(mm::kSoundSwitchKey)) == app::prefs::kTrue &&
        platform::RuntimeManager::HasEvent(S(mm::kPairingSound))) {
      platform::EventInstance sound = platform::RuntimeManager::CreateInstance(S(mm::kPairingSound));
      sound.setVolume(app::ProtectedPrefs::GetFloatOrDefault(S(mm::kEffectsVolumeKey), 1.0f));
      sound.start();
      sound.release();
    }
    Set(mm::kPreMatchKey, config::kSwitchOn);
    bothPlayersSeen() = true;
    platform::SceneManager::LoadScene(S(mm::kPreMatchScene));
    if (platform::NetworkManager* m = platform::NetworkManager::singleton(); m != nullptr && platform::NetworkServer::active()) {
      m->ServerChangeScene(S(mm::kPreMatchScene));
    }
  } else if (count != 2 && bothPlayersSeen()) {
    const double wait = PeerConnectionGone() ? kOpponentGoneSeconds : mm::kOpponentTimeoutSeconds;
    if (!opponentMissing()) {
      opponentMissing() = true;
      opponentMissingSince = Now();
    } else if (std::chrono::duration<double>(Now() - opponentMissingSince).count() > wait) {
      Log("the opponent has been away too long");
      Set(config::kOnlineMatchStateKey, config::kMatchStateEndNow);
      Set(config::kOpponentLeftKey, config::kSwitchOn);
    }
  } else if (count == 2 && bothPlayersSeen()) {
    opponentMissing() = false;
  }
}

void OnlineMatchmaker::OnlineStart() {
  // A guest whose host opened the match before this device's own screen
  // asked for it (the host's scene change came first, and ended that
  // screen) writes the match's settings all the same, before its start-up
  // reads them (that waits for this device's relay, which comes later).
  const bool followed = Get(config::kNetworkRoleKey) == config::kClientRole &&
                        platform::SceneManager::GetActiveScene().name == S(mm::kOnlineMatchScene);
  if ((Get(mm::kStartRequestKey) != mm::kStartValue && !followed) || startHandled()) return;
  startHandled() = true;
  if (followed) Log("the host opened the match first");
  Set(mm::kStartRequestKey, mm::kDoneValue);
  // The game-mode flags of an online match: online, and neither a local nor
  // a map match.
  for (std::string_view flag : app::prefs::kGameModeFlagKeys)
    Set(flag, flag == mm::kOnlineMatchKey ? app::prefs::kModeFlagOn : app::prefs::kModeFlagOff);
  Set(config::kPlayModeKey, mm::kOnlinePlayMode);
  // Online the seats follow the pairing, never a random draw.
  Set(mm::kRandomSeatKey, game::routines::start::kSwitchOffText);
  Set(mm::kOfflinePlayerCountKey, "2");
  Set(mm::kOnlinePlayerCountKey, "2");
  Set(mm::kPlatformReportKey, mm::kNo);
  Set(mm::kSetupSwitchAKey, mm::kNo);
  Set(mm::kSetupSwitchBKey, mm::kNo);
  Log("online match settings written");
  // Not signed in: a neutral name, never the text of another setting.
  const platform::ILocalUser& user = platform::Social::localUser();
  Set(mm::kPlayerNameKey, user.authenticated() ? user.userName() : S(mm::kDefaultPlayerName));
  if (Get(config::kRatingKey).empty()) Set(config::kRatingKey, mm::kDefaultRatingText);
  if (Get(config::kNetworkRoleKey) == config::kHostRole) {
    platform::SceneManager::LoadScene(S(mm::kOnlineMatchScene));
    if (platform::NetworkManager* m = platform::NetworkManager::singleton()) m->ServerChangeScene(S(mm::kOnlineMatchScene));
  }
}

void OnlineMatchmaker::Leave() {
  Set(config::kOnlineMatchStateKey, config::kMatchStateEnded);
  leaveHeldSince_.reset();
  endPanelSeenSince_.reset();
  const std::string role = Get(config::kNetworkRoleKey);
  if (role == config::kHostRole) {
    Log("stopping the host");
    StopHost();
  } else if (role == config::kClientRole) {
    Log("stopping the client");
    StopClient();
  }
  Log("resetting the transport");
  platform::NetworkTransport::Shutdown();
  platform::NetworkTransport::Init();
  // The match maker goes with its unanswered requests (and the matches this
  // device listed): no answer reaches the next search.
  StopMatchMaker();
  hostReached_ = false;
  joinRetries_ = 0;
  joinRetryAt_.reset();
  relistAt_.reset();
  relisting_ = false;
  waitingForHostSince_.reset();
  hostRelistAt_.reset();
  if (!Get(mm::kAskedRoleKey).empty()) Set(mm::kAskedRoleKey, "");
  failedEntries_.clear();
  highestListed_ = 0;
  hostsTried_ = 0;
  listPage_ = 0;
  silentHosts_.clear();
  firstFailureAt_.reset();
  ClearSearchFlags();
  for (const auto& object : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
    platform::Object::Destroy(object);
  }
  platform::PlayerPrefs::SetString(S(mm::kMenuReturnKey), S(app::prefs::kFalse));
  const std::string target = Get(config::kReturnDestinationKey);
  Log("returning to \"" + target + "\"");
  if (target == config::kReturnToSetup) {
    Set(config::kReturnDestinationKey, "");
    platform::SceneManager::LoadScene(S(mm::kMatchScene));
  } else if (target == config::kReturnToCards || target == scenes::kMapSceneName) {
    // A map stage's match goes back to the map.
    Set(config::kReturnDestinationKey, "");
    platform::SceneManager::LoadScene(target);
  } else {
    Set(config::kReopenOnlineMenuKey, config::kSwitchOn);
    platform::SceneManager::LoadScene(S(config::kMainMenuScene));
    if (role == config::kHostRole || role == config::kClientRole) {
      platform::StudioEventEmitter* last = nullptr;
      for (std::string_view name : mm::kMatchMusicObjects) {
        auto object = platform::GameObject::Find(name);
        auto emitter = object ? object->GetComponent<platform::StudioEventEmitter>() : nullptr;
        if (emitter != nullptr) {
          emitter->Stop();
          last = emitter.get();
        }
      }
      if (last != nullptr) last->SetParameter(S(mm::kMusicParameter), 0.0f);
      auto menu = platform::GameObject::Find(mm::kMenuMusicObject);
      if (auto emitter = menu ? menu->GetComponent<platform::StudioEventEmitter>() : nullptr) {
        EnsureEmitterPlaying(*emitter);
        emitter->EventInstance().setVolume(app::ProtectedPrefs::GetFloatOrDefault(S(mm::kMusicVolumeKey), 1.0f));
      }
      Log("menu music back");
    }
  }
}

void OnlineMatchmaker::OnClientConnect(platform::ConnectionPtr conn) {
  platform::NetworkManager::OnClientConnect(conn);
  hostReached_ = true;
  hostReachedAt_ = Now();
}

void OnlineMatchmaker::OnClientDisconnect(platform::ConnectionPtr conn) {
  platform::NetworkManager::OnClientDisconnect(conn);
  Log("disconnected from the host");
  // A host whose seats were taken says so before it closes: the person is
  // told at once, and the search goes on with the other listed matches.
  if (!platform::HostRefusal().empty() && matchInfo.has_value() && !bothPlayersSeen() &&
      Get(config::kNetworkRoleKey) == config::kClientRole) {
    searchNotice() = "That match was full: looking for another";
    ++hostsTried_;
    EntryFailed(matchInfo->networkId, platform::HostRefusal());
    return;
  }
  if (!matchInfo.has_value() || Get(config::kNetworkRoleKey) != config::kClientRole) return;
  // A host that took the connection and never brought both players in
  // (its program hung, or it never was a game) is a match that could not be
  // joined: the search goes on with the other listed matches.
  if (hostReached_) {
    if (!bothPlayersSeen()) {
      ++hostsTried_;
      EntryFailed(matchInfo->networkId, "its host took the connection and never answered");
    }
    return;
  }
  if (joinRetries_ >= kJoinRetries) {
    Log("the host did not take the connection; no further try");
    ++hostsTried_;
    EntryFailed(matchInfo->networkId, "its host did not take the connection");
    return;
  }
  ++joinRetries_;
  joinRetryAt_ = Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(kJoinRetrySeconds));
  Log("the host did not take the connection; trying again");
}

void OnlineMatchmaker::RetryJoin() {
  if (!joinRetryAt_.has_value() || Now() < *joinRetryAt_) return;
  joinRetryAt_.reset();
  if (!matchInfo.has_value() || platform::NetworkClient::active()) return;
  Log("connecting to the host again");
  StartClient(*matchInfo);
}

void OnlineMatchmaker::WatchHostAnswer() {
  if (!hostReached_ || bothPlayersSeen() || !matchInfo.has_value() ||
      Get(config::kNetworkRoleKey) != config::kClientRole ||
      std::chrono::duration<double>(Now() - hostReachedAt_).count() <= kHostAnswerSeconds)
    return;
  hostReached_ = false;
  if (platform::NetworkClient::active()) StopClient();
  joinRetryAt_.reset();
  HostNeverAnswered();
}

void OnlineMatchmaker::OnServerDisconnect(platform::ConnectionPtr conn) {
  platform::NetworkManager::OnServerDisconnect(conn);
  Log("a client disconnected");
}

std::string OnlineMatchmaker::GetLocalIpAddress() {
  const platform::IPHostEntry entry = platform::Dns::GetHostEntry(platform::Dns::GetHostName());
  if (entry.AddressList.empty()) return S(mm::kNoAddress);
  return entry.AddressList.back().ToString();
}

platform::Ref<NetworkRelay> OnlineMatchmaker::FindLocalRelay() {
  const std::string role = Get(config::kNetworkRoleKey);
  for (const auto& object : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
    platform::Ref<NetworkRelay> relay = object->GetComponent<NetworkRelay>();
    if (relay == nullptr) continue;
    // On the host every player object has a connection to its client; the
    // host's own is the one over the local connection.
    if (role == config::kHostRole && relay->isServer() && relay->connectionToClient() != nullptr &&
        relay->connectionToClient()->isLocal()) return relay;
    if (role == config::kClientRole && relay->isClient() && relay->connectionToServer() != nullptr) return relay;
  }
  return nullptr;
}

void OnlineMatchmaker::LockLandscapeNoSleep() {
  platform::Screen::set_autorotateToLandscapeLeft(true);
  platform::Screen::set_autorotateToLandscapeRight(true);
  platform::Screen::set_autorotateToPortrait(false);
  platform::Screen::set_autorotateToPortraitUpsideDown(false);
  platform::Screen::set_orientation(static_cast<platform::ScreenOrientation>(5));
  platform::Screen::set_sleepTimeout(-1);
}

void OnlineMatchmaker::EnsureEmitterPlaying(platform::StudioEventEmitter& emitter) {
  platform::fmod::PLAYBACK_STATE state = platform::fmod::PLAYBACK_STATE::STOPPED;
  emitter.EventInstance().getPlaybackState(state);
  if (state != platform::fmod::PLAYBACK_STATE::PLAYING) emitter.Play();
}

}  // namespace game
