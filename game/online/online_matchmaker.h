#pragma once
// OnlineMatchmaker: the network manager of the online scene. From its
// per-frame Update, and only through stored settings, it finds a two-player
// match through the match service (public by rating, or private by a
// six-digit code), moves both devices into the pre-match scene once both
// player objects exist, into the online match scene on the start request,
// watches for the opponent going away and ends the online match when the
// match-state setting asks for it.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/emitter.h"
#include "platform/net/network_manager.h"
#include "platform/services/social.h"

namespace game {

class NetworkRelay;

class OnlineMatchmaker : public platform::NetworkManager {
 public:
  OnlineMatchmaker() = default;

  int rating = -1;
  // When the player objects were first seen below two after both had been
  // present (a monotonic clock: a change of the wall clock does not end a
  // match).
  std::chrono::steady_clock::time_point opponentMissingSince{};
  std::string publicAddress;
  std::string privateAddress;

  // The device's flags of a search cycle, kept across scene loads.
  static platform::Ref<platform::NetworkManager>& networkManager();
  static bool& matchMakerStarted();
  static bool& listRequested();
  // A join or a create asked of the directory and not answered yet: a find
  // request written again meanwhile is ignored.
  static bool& answerAwaited();
  static bool& bothPlayersSeen();
  static bool& startHandled();
  static bool& opponentMissing();
  static bool& ratingReady();
  // Why the search stopped, in words a person reads (empty while it goes
  // on): the match directory could not be reached, or it refused the
  // match. The pre-match screen shows it and offers the way back.
  static std::string& searchFailure();
  // What the person is told while the search goes on (a joined match that
  // turned out full), in words; empty when there is nothing to say.
  static std::string& searchNotice();
  // Clears the flags and the failure (the leave path, also the
  // controller's forfeit).
  static void ClearSearchFlags();

  void Awake() override;
  void Update() override;
  void OnClientConnect(platform::ConnectionPtr conn) override;
  void OnClientDisconnect(platform::ConnectionPtr conn) override;
  // A connection the joined match's host did not take (it never connected)
  // is tried again, at most kJoinRetries times, kJoinRetrySeconds apart:
  // those tries are for that one match. Then (or when the directory refuses
  // the join) the search goes on with the next listed match it has not
  // failed yet, so dead entries listed first do not hide a live one.
  // A host that took the connection and has not brought both players in
  // within kHostAnswerSeconds (a port that takes connections and never
  // answers) is a match that could not be joined either, and its address
  // and port are remembered: another entry naming them is passed over at
  // once, without a second wait.
  // A public search that has tried kEntriesTriedBeforeHosting listed hosts
  // in vain makes a match of its own, tells the person so, and keeps looking from
  // there (see kYieldWindowSeconds), whichever role the person chose.
  // The failed matches and hosts of a search are remembered, at most
  // kEntriesRemembered of each; once that many matches have failed, or
  // kFailingSearchSeconds have passed since the first failed, the search
  // stops and the person is told.
  static constexpr double kHostAnswerSeconds = 2.0;
  static constexpr std::size_t kEntriesTriedBeforeHosting = 4;
  static constexpr int kJoinRetries = 3;
  static constexpr double kJoinRetrySeconds = 0.5;
  static constexpr std::size_t kEntriesRemembered = 64;
  static constexpr double kFailingSearchSeconds = 60.0;
  void OnServerDisconnect(platform::ConnectionPtr conn) override;
  // Two devices that search at once both find nothing and both create a
  // public match: each looks at the list again, kRelistSeconds apart, for
  // kYieldWindowSeconds after its match was made while no guest has come,
  // and the one whose match was listed later (the higher network
  // identifier) withdraws it and joins the earlier one. Only a match made
  // since this device last read the list counts (entries it saw listed were
  // tried or passed over already), and a person who chose to host never
  // withdraws.
  static constexpr double kRelistSeconds = 1.0;
  static constexpr double kYieldWindowSeconds = 15.0;
  void OnScoresLoaded(const std::vector<platform::IScore>& scores);

  // The device's last local address; a fixed loopback text when the host
  // entry has none.
  static std::string GetLocalIpAddress();
  static platform::Ref<NetworkRelay> FindLocalRelay();
  static void LockLandscapeNoSleep();
  static void EnsureEmitterPlaying(platform::StudioEventEmitter& emitter);

  // Match names and their reading.
  static std::string PrivateMatchName(const std::string& code);
  static std::string PublicMatchName(const std::string& playerName, const std::string& ratingText);
  // The rating a public name advertises: 1500 without the tag, with nothing
  // after it, or with a text that is not a decimal number.
  static int RatingOfName(const std::string& name);
  // The win-balance offset of the own rating: 100 x balance at -2 or lower.
  static int RatingOffset();

  // For tests: the steady clock the opponent timer reads (null: the real one).
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static void SetClock(Clock clock);

 private:
  void UpdateRating();
  bool LeaveCheck();  // true: left, the frame ends
  // The other person left a match this device has decided but whose end
  // panel is not up yet: the leave waits until the panel has been up a
  // moment (bounded), so that the one who stays sees the result first.
  bool HoldLeaveForTheEndPanel();
  std::optional<std::chrono::steady_clock::time_point> leaveHeldSince_;
  std::optional<std::chrono::steady_clock::time_point> endPanelSeenSince_;
  void FindMatch();
  void ChooseMatch();
  void WatchPlayers();
  void OnlineStart();
  void Leave();
  void RetryJoin();
  void WatchHostAnswer();
  void YieldToEarlierMatch();
  // A directory answer is taken only while the matchmaker lives and the
  // match maker that was asked is still its own (not stopped by the leave).
  static bool AnswersTheSearch(const platform::Ref<OnlineMatchmaker>& self,
                               const platform::Ref<platform::NetworkMatch>& asked);
  // The search cannot go on: said once, and no further request is made.
  void SearchFailed(const std::string& why);
  // The joined entry could not be joined or its host not reached.
  void EntryFailed(platform::NetworkID id, const std::string& why);
  // The joined match's host took the connection and has said nothing for
  // kHostAnswerSeconds.
  void HostNeverAnswered();
  bool EntryHasFailed(platform::NetworkID id) const;
  std::vector<platform::NetworkID> failedEntries_;
  std::vector<std::string> silentHosts_;  // "address:port"
  // The highest network identifier in the lists this search has read.
  platform::NetworkID highestListed_ = 0;
  // Listed matches whose host this search connected to (or tried to) in
  // vain; an entry passed over without a connection does not count.
  std::size_t hostsTried_ = 0;
  std::optional<std::chrono::steady_clock::time_point> firstFailureAt_;
  int listPage_ = 0;  // the page of the list asked for next (from 0)
  std::optional<int> ownPort_;
  bool hostReached_ = false;
  std::chrono::steady_clock::time_point hostReachedAt_{};
  int joinRetries_ = 0;
  std::optional<std::chrono::steady_clock::time_point> joinRetryAt_;
  // Of the public match this device made: when, and the next look at the
  // list (none while one is asked for, or once the window is over).
  std::chrono::steady_clock::time_point createdAt_{};
  std::optional<std::chrono::steady_clock::time_point> relistAt_;
  bool relisting_ = false;
  // A person who asked to join and found no hosted match: since when it
  // waits, and when the list is asked for again.
  void WaitForAHost();
  std::optional<std::chrono::steady_clock::time_point> waitingForHostSince_;
  std::optional<std::chrono::steady_clock::time_point> hostRelistAt_;
};

}  // namespace game
