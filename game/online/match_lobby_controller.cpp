/*
 * Turns requests left as text in the preferences into matchmaker and network calls. Update polls
 * the request keys every frame; a step that is not ready returns and leaves its key alone, so it
 * is tried again on the next frame. A matchmaker request first needs a running matchmaker and no
 * current match, and searching, listing and joining also wait for the match list. Once ready, a
 * step overwrites its key so that it runs once. A separate check, made each frame, tears the
 * network down and changes the scene when the match is to end.
 */
#include "game/online/match_lobby_controller.h"

#include <charconv>
#include <cstdlib>
#include <optional>

#include "app/protected_prefs.h"
#include "game/names/end_of_match_config.h"
#include "game/names/shared_texts.h"
#include "game/names/online_config.h"
#include "game/online/online_matchmaker.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"

namespace game {

namespace lb = config::lobby;
namespace mm = config::matchmaker;

namespace {

std::string S(std::string_view s) { return std::string(s); }
std::string Get(std::string_view key) { return app::ProtectedPrefsCopy::GetString(S(key)); }
void Set(std::string_view key, std::string_view value) { app::ProtectedPrefsCopy::SetString(S(key), S(value)); }
void Log(const std::string& text) { platform::Debug::Log("Lobby: " + text); }

// Accepts a text only if all of it is a number in range: "1200" gives 1200 and "-5" gives -5,
// while an empty text, "1200x", " 12" and "+5" give nothing.
std::optional<long long> Decimal(std::string_view text) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Entries are numbered from 1. ListForLobby writes under these keys and JoinSelected reads them
// back, so both must build them here.
std::string EntryKey(int i, std::string_view suffix) { return S(lb::kEntryPrefix) + std::to_string(i) + S(suffix); }

constexpr int kRequestDomain = 1;

}  // namespace

// The rating has to stay last: PublicSearch reads everything from its rating tag to the end of the
// name as one number. A count other than 2 gets the three-player marker.
std::string MatchLobbyController::MatchName(const std::string& playerName, int players, const std::string& ratingText) {
  return playerName + S(players == 2 ? lb::kTwoPlayerMarker : lb::kThreePlayerMarker) + ratingText;
}

void MatchLobbyController::Awake() {
  // May be null if the object has no manager; Update then does nothing.
  networkManager = gameObject()->GetComponent<platform::NetworkManager>();
  publicAddress = OnlineMatchmaker::GetLocalIpAddress();
  privateAddress = OnlineMatchmaker::GetLocalIpAddress();
  if (networkManager != nullptr) networkManager->connectionConfig.MaxCombinedReliableMessageCount = 50;
}

void MatchLobbyController::LockLandscapeNoSleep() { OnlineMatchmaker::LockLandscapeNoSleep(); }

// The result changes only the log line; the menu is loaded either way.
void MatchLobbyController::OnResultA(bool success) {
  Log(std::string("first result: ") + (success ? "True" : "False"));
  platform::SceneManager::LoadScene(S(lb::kMenuScene));
}

void MatchLobbyController::OnResultB(bool success) {
  Log(std::string("second result: ") + (success ? "True" : "False"));
  platform::SceneManager::LoadScene(S(lb::kMenuScene));
}

// True only when a matchmaker exists and no match is held. The call that starts the matchmaker
// still returns false, so the caller goes on in a later frame at the earliest. The caller must
// have checked networkManager for null, as Update does.
bool MatchLobbyController::EnsureMatchMaker() {
  if (networkManager->matchMaker == nullptr) {
    networkManager->StartMatchMaker();
    return false;
  }
  return !networkManager->matchInfo.has_value();
}

// Returns true once a list is there, even an empty one. Until then it returns false, and the
// caller must leave its request key unchanged to be called again.
bool MatchLobbyController::RequestList() {
  if (networkManager->matches.has_value()) {
    listRequested_ = false;
    return true;
  }
  // Asked once; the answer is waited for (a lost answer is asked for again
  // only by a new request).
  if (!listRequested_) {
    listRequested_ = true;
    // The callback holds the manager and not this controller, so an answer that comes late does
    // not touch the controller. The null check covers a manager that is gone by then.
    platform::Ref<platform::NetworkManager> manager = networkManager;
    networkManager->matchMaker->ListMatches(
        0, 20, "", true, 0, kRequestDomain,
        [manager](bool ok, const std::string& info, const std::vector<platform::MatchInfoSnapshot>& list) {
          if (manager != nullptr) manager->OnMatchList(ok, info, list);
        });
  }
  return false;
}

// The matchmaker requests count only in online mode and the plain host only outside it. They are
// separate checks, so more than one can move forward in the same frame.
void MatchLobbyController::Update() {
  if (networkManager == nullptr) return;
  const bool online = app::prefs::ModeFlagOn(Get(mm::kOnlineMatchKey));
  if (online) {
    if (Get(mm::kFindRequestKey) == mm::kFindRequested) PublicSearch();
    if (Get(lb::kCreateRequestKey) == lb::kCreateValue) CreateOnRequest();
    if (Get(lb::kListRequestKey) == lb::kListValue) ListForLobby();
    if (Get(lb::kJoinRequestKey) == lb::kJoinValue) JoinSelected();
  } else if (Get(lb::kHostRequestKey) == mm::kStartValue) {
    Log("starting a plain host");
    // Marked done before the host starts, so the next frame does not start a second one.
    Set(lb::kHostRequestKey, mm::kDoneValue);
    networkManager->StartHost();
  }
  LeaveCheck(online);
}

void MatchLobbyController::PublicSearch() {
  if (!EnsureMatchMaker() || !RequestList()) return;
  // From here the request is used up: whatever follows, the search is not repeated until the key
  // is set again.
  Set(mm::kFindRequestKey, mm::kFindTaken);
  const std::string countTag = S(lb::kCountPrefix) + Get(mm::kOnlinePlayerCountKey) + S(lb::kCountSuffix);
  const std::optional<long long> own = Decimal(Get(config::kRatingKey));
  bool joined = false;
  for (const platform::MatchInfoSnapshot& m : *networkManager->matches) {
    if (m.name.find(countTag) == std::string::npos) continue;
    // A name without a readable rating, or no own rating, is never close.
    const std::size_t at = m.name.find(mm::kRatingTag);
    const std::optional<long long> entry =
        at == std::string::npos ? std::nullopt : Decimal(std::string_view(m.name).substr(at + mm::kRatingTag.size()));
    // Joins the first entry that is close enough and passes over the rest. With an own rating of
    // 1500 and an entry of 1420 the difference is 80, which joins if the window is 80 or more, as
    // the limit itself still counts.
    if (joined || !own || !entry || std::llabs(*own - *entry) > lb::kRatingWindow) continue;
    Log("joining " + m.name);
    networkManager->matchMaker->JoinMatch(m.networkId, "", publicAddress, privateAddress, 0, kRequestDomain,
                                          [mgr = networkManager](bool ok, const std::string& i, const platform::MatchInfo& mi) {
                                            if (mgr != nullptr) mgr->OnMatchJoined(ok, i, mi);
                                          });
    joined = true;
  }
  // No entry was joined, so this device offers a match of its own, provided that its port opens.
  if (!joined && ListenBeforeCreate()) {
    const std::string name = MatchName(Get(mm::kPlayerNameKey), 2, Get(config::kRatingKey));
    Log("creating " + name);
    networkManager->maxConnections = 1;  // the guest seats of the match
    networkManager->matchMaker->CreateMatch(name, 2, true, "", publicAddress, privateAddress, 0, kRequestDomain,
                                            [mgr = networkManager](bool ok, const std::string& i, const platform::MatchInfo& mi) {
                                              if (mgr != nullptr) mgr->OnMatchCreate(ok, i, mi);
                                            });
  }
}

void MatchLobbyController::CreateOnRequest() {
  if (!EnsureMatchMaker() || networkManager->matches.has_value()) return;
  // Only the exact text "2" means two players; anything else, an empty value included, makes a
  // match for three.
  const int players = Get(mm::kOnlinePlayerCountKey) == "2" ? 2 : 3;
  Set(lb::kCreateRequestKey, lb::kCreatedValue);  // taken once, also when the port cannot be opened
  if (!ListenBeforeCreate()) return;
  const std::string name = MatchName(Get(mm::kPlayerNameKey), players, Get(config::kRatingKey));
  Log("creating " + name);
  // The host needs no guest seat: 3 players give 2 connections, 2 players give 1.
  networkManager->maxConnections = players - 1;  // the guest seats of the match
  networkManager->matchMaker->CreateMatch(name, static_cast<uint32_t>(players), true, "", publicAddress, privateAddress, 0,
                                          kRequestDomain,
                                          [mgr = networkManager](bool ok, const std::string& i, const platform::MatchInfo& mi) {
                                            if (mgr != nullptr) mgr->OnMatchCreate(ok, i, mi);
                                          });
}

// The server listens before the match is advertised, so that the match names
// the port really listened on (networkPort 0: one the system picks) and a
// guest never finds a host that is not listening yet.
bool MatchLobbyController::ListenBeforeCreate() {
  // ListenForMatch returns the port in use, and 0 means that listening failed.
  if (networkManager->ListenForMatch() != 0) return true;
  Log("cannot listen on the game port " + std::to_string(networkManager->networkPort) + "; no match is created");
  return false;
}

void MatchLobbyController::ListForLobby() {
  if (!lobbySceneLoaded_) {  // loaded once per request, not every frame
    lobbySceneLoaded_ = true;
    platform::SceneManager::LoadScene(S(lb::kLobbyScene));
  }
  if (!EnsureMatchMaker() || !RequestList()) return;
  Set(lb::kListRequestKey, lb::kListedValue);
  // Cleared once the list is in, so that the next list request loads the lobby scene again.
  lobbySceneLoaded_ = false;
  int i = 0;
  for (const platform::MatchInfoSnapshot& m : *networkManager->matches) {
    // Raised before use, so the first match is stored as entry 1, the lowest index JoinSelected
    // accepts.
    ++i;
    Set(EntryKey(i, lb::kNameSuffix), m.name);
    Set(EntryKey(i, lb::kIdSuffix), std::to_string(m.networkId));
    Set(EntryKey(i, lb::kSizeSuffix), std::to_string(m.currentSize));
  }
}

void MatchLobbyController::JoinSelected() {
  if (!EnsureMatchMaker() || !RequestList()) return;
  Set(lb::kJoinRequestKey, lb::kJoiningValue);
  const std::string selected = Get(lb::kSelectedEntryKey);
  const std::optional<long long> index = Decimal(selected);
  // The key already says joining, so an unreadable or zero selection ends the request here instead
  // of being tried every frame.
  if (!index || *index < 1) return;
  const int i = static_cast<int>(*index);
  const std::string id = Get(EntryKey(i, lb::kIdSuffix));
  for (const platform::MatchInfoSnapshot& m : *networkManager->matches) {
    // The match is found by the id stored for the entry, not by its place in the list. If the id
    // is not listed, nothing is joined.
    if (std::to_string(m.networkId) != id) continue;
    networkManager->matchName = Get(EntryKey(i, lb::kNameSuffix));
    const std::optional<long long> size = Decimal(Get(EntryKey(i, lb::kSizeSuffix)));
    // A missing, unreadable or negative size becomes 0. Without the check, -1 would turn into
    // 4294967295 in the unsigned field.
    networkManager->matchSize = size && *size >= 0 ? static_cast<uint32_t>(*size) : 0u;
    Log("joining the selected " + m.name);
    networkManager->matchMaker->JoinMatch(m.networkId, "", publicAddress, privateAddress, 0, kRequestDomain,
                                          [mgr = networkManager](bool ok, const std::string& inf, const platform::MatchInfo& mi) {
                                            if (mgr != nullptr) mgr->OnMatchJoined(ok, inf, mi);
                                          });
  }
}

// Acts on two states only and returns true if it left the match.
bool MatchLobbyController::LeaveCheck(bool online) {
  const std::string state = Get(config::kOnlineMatchStateKey);
  if (state != config::kMatchStateEndNow && state != config::kMatchStateEndWhenAlone) return false;
  Log("leaving");
  // Set before the teardown so that the next frame finds neither leave state and does not leave
  // twice.
  Set(config::kOnlineMatchStateKey, config::kMatchStateEnded);
  networkManager->StopHost();
  // Comes after StopHost, which still needs the transport. Init follows at once so that a later
  // match can open connections again.
  platform::NetworkTransport::Shutdown();
  platform::NetworkTransport::Init();
  if (online && networkManager->matchMaker != nullptr) networkManager->StopMatchMaker();
  ReturnStep();
  return true;
}

// Picks the scene to go to, with the menu as the default for an empty or unknown destination. A
// recognised destination is cleared, so it serves for one return only.
void MatchLobbyController::ReturnStep() {
  const std::string target = Get(config::kReturnDestinationKey);
  platform::NetworkManager* m = platform::NetworkManager::singleton();
  std::string scene = S(lb::kMenuScene);
  if (target == config::kReturnToSetup) {
    Set(config::kReturnDestinationKey, "");
    scene = S(mm::kMatchScene);
  } else if (target == config::kReturnToCards) {
    Set(config::kReturnDestinationKey, "");
    // For this destination the stored value is itself the scene name, unlike the set-up case,
    // which maps to the match scene.
    scene = target;
  }
  if (m != nullptr) m->ServerChangeScene(scene);
}

}  // namespace game
