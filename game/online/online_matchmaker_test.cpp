// The matchmaker's per-frame flow, driven through the stored settings as the
// screens write them: the rating and its sources, the choice among listed
// matches by rating window and win balance, private codes, the opponent
// timer and the leave.
#include <gtest/gtest.h>

#include "app/pref_names.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/names/shared_texts.h"
#include "game/names/online_config.h"
#include "game/online/online_matchmaker.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network.h"

namespace game {
namespace {

namespace mm = config::matchmaker;

std::string Get(std::string_view key) { return app::ProtectedPrefsCopy::GetString(std::string(key)); }
void Set(std::string_view key, std::string_view value) {
  app::ProtectedPrefsCopy::SetString(std::string(key), std::string(value));
}

class MatchmakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OnlineMatchmaker::ClearSearchFlags();
    platform::NetworkMatch::UseDirectory(directory);
    for (const char* scene : {"PreMatch", "OnlineMatch", "Match", "Menu"}) {
      platform::SceneManager::RegisterScene(scene, [] {});
    }
    m = platform::GameObject::New("Matchmaker")->AddComponent<OnlineMatchmaker>();
    // A port the system picks, on loopback: the usual game port may be held
    // by another program (or another test) running beside this one.
    m->networkPort = 0;
    m->serverBindAddress = "127.0.0.1";
  }
  void TearDown() override {
    OnlineMatchmaker::SetClock(nullptr);
    OnlineMatchmaker::networkManager() = nullptr;
    platform::NetworkMatch::UseDirectory(nullptr);
  }
  // A listed public match of this version advertising `rating`.
  static platform::MatchInfoSnapshot Listed(int id, const std::string& rating) {
    platform::MatchInfoSnapshot s;
    s.networkId = static_cast<platform::NetworkID>(id);
    s.name = OnlineMatchmaker::PublicMatchName("p" + std::to_string(id), rating);
    return s;
  }
  // One frame of the flow with this list in hand; the log of the frame.
  std::string Decide(const std::vector<platform::MatchInfoSnapshot>& list) {
    Set(mm::kFindRequestKey, mm::kFindRequested);
    m->StartMatchMaker();
    OnlineMatchmaker::matchMakerStarted() = true;
    m->matches = list;
    classlib::LogCapture log;
    m->Update();
    std::string lines;
    for (const auto& e : log.Lines()) lines += e.text + "\n";
    return lines;
  }
  std::shared_ptr<platform::MatchDirectory> directory = std::make_shared<platform::MatchDirectory>();
  platform::testing::ScopedEngine engine;
  platform::Ref<OnlineMatchmaker> m;
};

TEST_F(MatchmakerTest, TheRatingComesFromTheSettingOrIsTheDefault) {
  struct Case {
    const char* stored;
    int rating;
  };
  for (const Case& c : std::vector<Case>{{"", 1500}, {"300", 1500}, {"301", 301}, {"1720", 1720}, {"12ab", 1500}}) {
    OnlineMatchmaker::ClearSearchFlags();
    m->rating = -1;
    Set(config::kRatingKey, c.stored);
    m->Update();
    EXPECT_EQ(m->rating, c.rating) << c.stored;
    EXPECT_TRUE(OnlineMatchmaker::ratingReady()) << c.stored;
  }
}

TEST_F(MatchmakerTest, APublicMatchIsJoinedInsideTheRatingWindowWithTheWinBalanceOffset) {
  struct Case {
    int balance;  // 0: no stored balance
    std::vector<std::string> listed;
    std::string joined;  // the joined entry's rating text, or "" for a create
  };
  const std::vector<Case> cases = {
      {0, {"1650", "1390"}, "1650"},        // difference 150 first
      {-2, {"1650", "1390"}, "1390"},       // 1300 against 1650 (350) and 1390 (90)
      {-1, {"1650", "1390"}, "1650"},       // no offset above -2
      {0, {"1700", "1699"}, "1699"},        // exactly 200 is outside, 199 inside
      {0, {"2000", "900"}, "900"},          // none inside: the last candidate
      {0, {}, ""},                          // nothing listed: create
  };
  for (const Case& c : cases) {
    OnlineMatchmaker::ClearSearchFlags();
    m->rating = 1500;
    m->matchInfo.reset();
    if (c.balance != 0) {
      platform::PlayerPrefs::SetInt(std::string(mm::kWinBalanceKey), c.balance);
    } else {
      platform::PlayerPrefs::DeleteKey(std::string(mm::kWinBalanceKey));
    }
    std::vector<platform::MatchInfoSnapshot> list;
    for (std::size_t i = 0; i < c.listed.size(); ++i) list.push_back(Listed(static_cast<int>(i) + 1, c.listed[i]));
    const std::string log = Decide(list);
    if (c.joined.empty()) {
      EXPECT_NE(log.find("creating "), std::string::npos) << log;
      EXPECT_EQ(Get(config::kNetworkRoleKey), config::kHostRole);
    } else {
      const std::size_t at = log.find("joining ");
      ASSERT_NE(at, std::string::npos) << log;
      const std::string line = log.substr(at, log.find('\n', at) - at);
      EXPECT_NE(line.find(std::string(mm::kRatingTag) + c.joined), std::string::npos) << line;
      EXPECT_EQ(log.find("joining ", at + 1), std::string::npos) << "joined twice: " << log;
      EXPECT_EQ(Get(config::kNetworkRoleKey), config::kClientRole);
    }
    EXPECT_EQ(Get(mm::kFindRequestKey), mm::kFindTaken);
  }
}

TEST_F(MatchmakerTest, PrivateMatchesNeverListTheCodeAndAJoinerWithoutAMatchIsTold) {
  const std::string name = OnlineMatchmaker::PrivateMatchName("123456");
  EXPECT_EQ(name.find("123456"), std::string::npos);
  EXPECT_NE(name.find(mm::kPrivateTag), std::string::npos);
  EXPECT_NE(name, OnlineMatchmaker::PrivateMatchName("123457"));
  // A private name is never taken for a public match.
  platform::MatchInfoSnapshot priv;
  priv.networkId = 9;
  priv.name = name;
  m->rating = 1500;
  EXPECT_NE(Decide({priv}).find("creating "), std::string::npos);

  Set(config::frame::kPrivateMatchKey, config::frame::kPrivateMatchOn);
  Set(mm::kPrivateRoleKey, mm::kJoiner);
  Set(mm::kPrivateCodeKey, "654321");
  OnlineMatchmaker::ClearSearchFlags();
  m->matchInfo.reset();
  const std::string log = Decide({priv});
  EXPECT_EQ(log.find("joining "), std::string::npos);
  EXPECT_EQ(Get(mm::kCodeNotFoundKey), config::kSwitchOn);
  EXPECT_EQ(Get(config::online::kSharedStatusKey), config::online::kStatusWaiting);
  // With the right code the joiner joins it.
  Set(mm::kPrivateCodeKey, "123456");
  OnlineMatchmaker::ClearSearchFlags();
  EXPECT_NE(Decide({priv}).find("joining " + name), std::string::npos);
}

// A role taken on the role screen: a host makes its match even with one
// listed in its window; a guest never makes one: with none listed it looks
// again each second, joins once a host lists one, and is told after a bound
// that nobody hosts.
TEST_F(MatchmakerTest, ARoleTakenOnTheRoleScreenHostsOrJoinsAndAGuestWaitsForAHostWithinABound) {
  m->rating = 1500;
  Set(mm::kAskedRoleKey, config::kHostRole);
  std::string log = Decide({Listed(1, "1500")});
  EXPECT_EQ(log.find("joining "), std::string::npos) << log;
  EXPECT_NE(log.find("creating "), std::string::npos) << log;
  EXPECT_EQ(Get(config::kNetworkRoleKey), config::kHostRole);
  EXPECT_EQ(Get(mm::kAskedRoleKey), "");  // taken once: a host whose match is withdrawn joins the earlier one

  auto clock = std::chrono::steady_clock::now();
  OnlineMatchmaker::SetClock([&clock] { return clock; });
  OnlineMatchmaker::ClearSearchFlags();
  m->StopHost();
  m->matchInfo.reset();
  Set(mm::kAskedRoleKey, config::kClientRole);
  log = Decide({});
  EXPECT_EQ(log.find("creating "), std::string::npos) << log;
  EXPECT_EQ(OnlineMatchmaker::searchNotice(), "No match is hosted yet: waiting for one to join");
  EXPECT_EQ(Get(mm::kFindRequestKey), mm::kFindRequested);
  EXPECT_FALSE(m->matches.has_value());
  // Not before the second is over is the list asked for again.
  OnlineMatchmaker::listRequested() = false;
  m->Update();
  EXPECT_FALSE(OnlineMatchmaker::listRequested());
  clock += std::chrono::milliseconds(1100);
  m->Update();
  EXPECT_TRUE(OnlineMatchmaker::listRequested());
  // A host has listed its match meanwhile: it is joined.
  log = Decide({Listed(2, "1900")});
  EXPECT_NE(log.find("joining "), std::string::npos) << log;
  EXPECT_EQ(Get(config::kNetworkRoleKey), config::kClientRole);

  // Nobody hosts for longer than a minute: the guest is told, in words.
  OnlineMatchmaker::ClearSearchFlags();
  m->matchInfo.reset();
  Set(mm::kAskedRoleKey, config::kClientRole);
  for (int second = 0; second <= 70 && OnlineMatchmaker::searchFailure().empty(); second += 2) {
    Decide({});
    clock += std::chrono::seconds(2);
  }
  EXPECT_NE(OnlineMatchmaker::searchFailure().find("no one has hosted a match to join"), std::string::npos);
  EXPECT_EQ(Get(mm::kFindRequestKey), mm::kFindTaken);
}

// Listed matches whose hosts take no connection, or take it and never
// answer (a port that only accepts), listed before a real host's. The guest
// tries each dead one for a bounded time (its own connection tries are for
// that one match), passes it over for the rest of the search and goes on
// down the list; with no real host the search ends within a bound.
class MatchmakerDeadHostTest : public MatchmakerTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    MatchmakerTest::SetUp();
    directory->set_maxMatchesPerClient(100);  // a squatter's many matches
    platform::NetworkTransport::UseMemoryNetwork(&network);
    OnlineMatchmaker::SetClock([this] { return clock; });
    m->rating = 1500;
    OnlineMatchmaker::ratingReady() = true;
  }
  void TearDown() override {
    m->StopClient();
    m->StopHost();
    if (host != nullptr)
      (*host)->Run([] {
        if (platform::NetworkManager* n = platform::NetworkManager::singleton()) n->StopHost();
      });
    host.reset();
    platform::NetworkTransport::UseMemoryNetwork(nullptr);
    MatchmakerTest::TearDown();
  }
  // A listed match whose host is at `port`, which listens and greets every
  // connection (never a word more) when `accepting`, or takes none.
  void ListDead(int port, bool accepting) {
    const platform::MatchAnswer made = directory->Create(
        owner, OnlineMatchmaker::PublicMatchName("dead" + std::to_string(port), "1500"), 2, true, "", "127.0.0.1", port,
        0, 1);
    ASSERT_TRUE(made.success) << made.extendedInfo;
    if (!accepting || std::find(silentPorts.begin(), silentPorts.end(), port) != silentPorts.end()) return;
    silentPorts.push_back(port);
    silent.push_back(std::make_unique<platform::net::MemoryTransport>(network));
    ASSERT_EQ(silent.back()->Listen("127.0.0.1", static_cast<uint16_t>(port)), platform::NetworkError::Ok);
  }
  void AskToPlay() { Set(mm::kFindRequestKey, mm::kFindRequested); }
  // A real host on a device of its own, listed after what came before.
  void ListRealHost(int port) {
    host = std::make_unique<platform::testing::ScopedDevice>("host");
    (*host)->Run([&] {
      platform::NetworkTransport::UseMemoryNetwork(&network);
      RegisterPlayer();
      auto n = platform::GameObject::New("Host")->AddComponent<platform::NetworkManager>();
      n->playerPrefab = platform::Resources::Load<platform::GameObject>("Test/Player");
      n->networkAddress = "127.0.0.1";
      n->serverBindAddress = "127.0.0.1";
      n->networkPort = port;
      n->maxConnections = 1;
      ASSERT_NE(n->StartHost(), nullptr);
    });
    ASSERT_TRUE(directory->Create(directory->NewClient(), realName, 2, true, "", "127.0.0.1", port, 0, 1).success);
    RegisterPlayer();
    m->playerPrefab = platform::Resources::Load<platform::GameObject>("Test/Player");
  }
  static void RegisterPlayer() {
    platform::Resources::RegisterPrefab("Test/Player", [] {
      auto go = platform::GameObject::New("Player");
      go->set_tag(std::string(config::kPlayerTag));
      go->AddComponent<platform::NetworkIdentity>();
      return go;
    });
  }
  // Frames of 100 ms on the virtual clock until the guest has both players,
  // has failed, or `frames` are over.
  void Search(int frames) {
    std::vector<platform::net::TransportEvent> events;
    for (int i = 0; i < frames && OnlineMatchmaker::searchFailure().empty() && !OnlineMatchmaker::bothPlayersSeen();
         ++i) {
      platform::Engine::Step();
      if (host != nullptr) (*host)->Step();
      for (auto& t : silent) t->Poll(events);
      events.clear();
      clock += std::chrono::milliseconds(100);
    }
  }
  // The "joining " lines of the log, in order.
  static std::vector<std::string> Joins(const classlib::LogCapture& log) {
    std::vector<std::string> joined;
    for (const classlib::LogCapture::Line& line : log.Lines())
      if (line.text.find("joining ") != std::string::npos) joined.push_back(line.text);
    return joined;
  }
  static int Count(const classlib::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const classlib::LogCapture::Line& line : log.Lines()) n += line.text.find(text) != std::string::npos;
    return n;
  }
  platform::net::MemoryNetwork network;
  std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::now();
  const int owner = directory->NewClient();
  std::vector<int> silentPorts;
  std::vector<std::unique_ptr<platform::net::MemoryTransport>> silent;
  std::unique_ptr<platform::testing::ScopedDevice> host;
  const std::string realName = OnlineMatchmaker::PublicMatchName("real", "1500");
};

TEST_P(MatchmakerDeadHostTest, ThreeDeadMatchesListedFirstDoNotKeepTheGuestFromTheRealHost) {
  const bool accepting = GetParam();
  // The directory lists the newest first: the dead ones, made after it.
  ListRealHost(7449);
  for (int port = 7443; port >= 7441; --port) ListDead(port, accepting);
  classlib::LogCapture log;
  const auto start = clock;
  AskToPlay();
  Search(600);
  EXPECT_TRUE(OnlineMatchmaker::searchFailure().empty()) << OnlineMatchmaker::searchFailure();
  EXPECT_TRUE(OnlineMatchmaker::bothPlayersSeen()) << "the guest did not pair with the real host";
  const std::vector<std::string> joined = Joins(log);
  ASSERT_EQ(joined.size(), 4u);  // each dead match once, then the real one
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(joined[i].find("dead744" + std::to_string(i + 1)), std::string::npos);
  EXPECT_NE(joined[3].find(realName), std::string::npos) << joined[3];
  EXPECT_EQ(Count(log, "moving on from a match that could not be joined"), 3);
  if (accepting) {
    EXPECT_LE(std::chrono::duration<double>(clock - start).count(), 3 * (OnlineMatchmaker::kHostAnswerSeconds + 1.0));
  } else {
    // Each match had its own tries.
    EXPECT_EQ(Count(log, "connecting to the host again"), 3 * OnlineMatchmaker::kJoinRetries);
  }
}

// With nothing but dead matches listed the search is bounded: once a few of
// their hosts have been tried in vain the guest makes a match of its own
// (and keeps looking from there), and the person is told in words.
TEST_P(MatchmakerDeadHostTest, OnlyDeadMatchesEndTheSearchWithinABound) {
  const bool accepting = GetParam();
  for (int port = 7441; port <= 7459; ++port) ListDead(port, accepting);
  classlib::LogCapture log;
  const auto start = clock;
  AskToPlay();
  for (int i = 0; i < 2000 && OnlineMatchmaker::searchFailure().empty() && !log.Contains("creating "); ++i) Search(1);
  const double seconds = std::chrono::duration<double>(clock - start).count();
  const std::vector<std::string> joined = Joins(log);
  for (std::size_t i = 0; i < joined.size(); ++i)
    for (std::size_t j = i + 1; j < joined.size(); ++j) EXPECT_NE(joined[i], joined[j]) << "joined twice";
  EXPECT_EQ(joined.size(), OnlineMatchmaker::kEntriesTriedBeforeHosting);
  EXPECT_TRUE(log.Contains("creating ")) << "the guest did not make a match of its own";
  EXPECT_TRUE(OnlineMatchmaker::searchFailure().empty()) << OnlineMatchmaker::searchFailure();
  EXPECT_NE(OnlineMatchmaker::searchNotice().find("No listed match could be joined: hosting one"), std::string::npos)
      << OnlineMatchmaker::searchNotice();
  EXPECT_EQ(Get(config::kNetworkRoleKey), config::kHostRole);
  // On a port of its own, not the last joined host's.
  EXPECT_TRUE(m->networkPort < 7441 || m->networkPort > 7459) << m->networkPort;
  // A silent host costs one short wait; one that takes no connection, its tries.
  const double each = accepting ? OnlineMatchmaker::kHostAnswerSeconds + 1.0
                                : (OnlineMatchmaker::kJoinRetries + 1) * (OnlineMatchmaker::kJoinRetrySeconds + 0.5);
  EXPECT_LE(seconds, OnlineMatchmaker::kEntriesTriedBeforeHosting * each);
}

INSTANTIATE_TEST_SUITE_P(Hosts, MatchmakerDeadHostTest, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? std::string("TakeTheConnectionAndSayNothing") : std::string("TakeNoConnection");
});

// A squatter that greets every connection for ever, its four matches listed
// before the real host's: the guest waits on it once, passes its other
// matches over at once (the same host), and pairs with the real host.
TEST_F(MatchmakerDeadHostTest, AGreetingSquatterIsGivenUpOnceAndTheRealHostJoined) {
  ListRealHost(7449);
  for (int i = 0; i < 4; ++i) ListDead(7441, true);
  classlib::LogCapture log;
  const auto start = clock;
  AskToPlay();
  Search(600);
  EXPECT_TRUE(OnlineMatchmaker::searchFailure().empty()) << OnlineMatchmaker::searchFailure();
  EXPECT_TRUE(OnlineMatchmaker::bothPlayersSeen()) << "the guest did not pair with the real host";
  EXPECT_EQ(Count(log, "connecting to the host again"), 0);
  EXPECT_EQ(Count(log, "passing over a match whose host never answered before"), 3);
  const std::vector<std::string> joined = Joins(log);
  ASSERT_FALSE(joined.empty());
  EXPECT_NE(joined.back().find(realName), std::string::npos) << joined.back();
  // One wait and the frames of the joins; a second wait would pass the bound.
  EXPECT_LT(std::chrono::duration<double>(clock - start).count(), 2 * OnlineMatchmaker::kHostAnswerSeconds + 1.0);
}

// Two matches made at the same moment: this device's and an earlier one,
// listed only once this device had made its own. It withdraws its match for
// the earlier one, whose host takes the connection and never answers, and
// hosts again: it stays alone there (its withdrawn match's player object
// does not count as a guest) until a guest really joins.
TEST_F(MatchmakerDeadHostTest, AHostThatWithdrewForADeadMatchIsAloneInItsNextOneUntilAGuestJoins) {
  RegisterPlayer();
  m->playerPrefab = platform::Resources::Load<platform::GameObject>("Test/Player");
  directory->set_checkHosts(true);
  const platform::MatchAnswer dead = directory->Create(
      owner, OnlineMatchmaker::PublicMatchName("dead", "1500"), 2, true, "", "127.0.0.1", 7441, 0, 1);
  ASSERT_TRUE(dead.success) << dead.extendedInfo;
  silent.push_back(std::make_unique<platform::net::MemoryTransport>(network));
  ASSERT_EQ(silent.back()->Listen("127.0.0.1", 7441), platform::NetworkError::Ok);
  classlib::LogCapture log;
  AskToPlay();
  for (int i = 0; i < 50 && !log.Contains("creating "); ++i) Search(1);
  ASSERT_TRUE(log.Contains("creating ")) << "nothing was listed, yet the device made no match";
  directory->HostAnswered(dead.info.networkId);  // listed now, older than the device's own
  Search(100);
  EXPECT_TRUE(log.Contains("withdrawn")) << "the device did not withdraw its match for the earlier one";
  EXPECT_EQ(Count(log, "creating "), 2);
  EXPECT_EQ(Get(config::kNetworkRoleKey), config::kHostRole);
  EXPECT_FALSE(log.Contains("both players are here"));
  EXPECT_FALSE(OnlineMatchmaker::bothPlayersSeen());
  EXPECT_EQ(platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag).size(), 1u);
}

// A host that took the connection and closed it (as one does that withdraws
// its match for an earlier one) is not taken for a silent one: its next
// match at the same port is joined.
TEST_F(MatchmakerDeadHostTest, AHostThatClosedTheConnectionIsJoinedAgainAtItsPort) {
  ListDead(7441, false);
  platform::net::MemoryTransport closer(network);
  ASSERT_EQ(closer.Listen("127.0.0.1", 7441), platform::NetworkError::Ok);
  classlib::LogCapture log;
  AskToPlay();
  std::vector<platform::net::TransportEvent> events;
  for (int i = 0; i < 100 && host == nullptr; ++i) {
    platform::Engine::Step();
    closer.Poll(events);
    for (const platform::net::TransportEvent& e : events) {
      if (e.kind != platform::net::TransportEvent::Kind::Connected) continue;
      closer.Disconnect(e.connectionId);
      closer.Close();
      ListRealHost(7441);
      break;
    }
    events.clear();
    clock += std::chrono::milliseconds(100);
  }
  ASSERT_NE(host, nullptr) << "the guest never reached the first host";
  Search(300);
  EXPECT_TRUE(OnlineMatchmaker::bothPlayersSeen()) << "the guest did not pair with the host at the same port";
  EXPECT_FALSE(log.Contains("passing over a match whose host never answered before"));
}

// The squatter's matches fill the whole first page of the list (the one
// page a guest read): once each on it has failed, the guest reads the next
// page and finds the real host there.
TEST_F(MatchmakerDeadHostTest, ASquattersFullPageDoesNotHideTheRealHostOnTheNext) {
  ListRealHost(7449);
  for (int i = 0; i < 24; ++i) ListDead(7441, true);
  classlib::LogCapture log;
  AskToPlay();
  Search(1000);
  EXPECT_TRUE(OnlineMatchmaker::searchFailure().empty()) << OnlineMatchmaker::searchFailure();
  EXPECT_TRUE(OnlineMatchmaker::bothPlayersSeen()) << "the guest did not pair with the real host";
  EXPECT_TRUE(log.Contains("reading the next"));
  EXPECT_FALSE(log.Contains("creating ")) << "the guest made a match of its own";
  EXPECT_EQ(Count(log, "passing over a match whose host never answered before"), 23);
  const std::vector<std::string> joined = Joins(log);
  ASSERT_FALSE(joined.empty());
  EXPECT_NE(joined.back().find(realName), std::string::npos) << joined.back();
}

// The find request written again every frame while the join waits for the
// directory's answer (a double tap on the join button, a retry): the guest
// joins once, pairs with the host over one connection and the host has one
// guest.
TEST_F(MatchmakerDeadHostTest, ARequestWrittenAgainEveryFrameDuringAJoinJoinsOnce) {
  ListRealHost(7449);
  classlib::LogCapture log;
  for (int i = 0; i < 100 && !OnlineMatchmaker::bothPlayersSeen(); ++i) {
    AskToPlay();
    Search(1);
  }
  ASSERT_TRUE(OnlineMatchmaker::bothPlayersSeen()) << "the guest did not pair with the host";
  for (int i = 0; i < 10; ++i) {
    AskToPlay();
    platform::Engine::Step();
    (*host)->Step();
  }
  EXPECT_EQ(Joins(log).size(), 1u);
  EXPECT_TRUE(log.Contains("the request is ignored"));
  EXPECT_FALSE(log.Contains("a client is started while one runs"));
  EXPECT_TRUE(platform::NetworkClient::active());
  const int guests = (*host)->Run([] {
    int n = 0;
    for (const platform::ConnectionPtr& c : platform::NetworkServer::connections())
      n += c != nullptr && !c->isLocal() && c->joinOrder != 0;
    return n;
  });
  EXPECT_EQ(guests, 1);
}

// A listed match the directory refuses to join (its host gone since the
// list came): the person is told at once, in words, and the search goes on.
TEST_F(MatchmakerTest, AJoinTheDirectoryRefusesIsToldAndTheSearchGoesOn) {
  m->rating = 1500;
  OnlineMatchmaker::ratingReady() = true;
  const std::string log = Decide({Listed(99, "1500")});
  ASSERT_NE(log.find("joining "), std::string::npos) << log;
  classlib::LogCapture later;
  for (int i = 0; i < 5 && OnlineMatchmaker::searchNotice().empty(); ++i) platform::Engine::Step();
  EXPECT_EQ(OnlineMatchmaker::searchNotice(), "That match could not be joined: looking for another");
  EXPECT_TRUE(OnlineMatchmaker::searchFailure().empty()) << OnlineMatchmaker::searchFailure();
  EXPECT_TRUE(later.Contains("moving on from a match that could not be joined (no such match)"));
  EXPECT_EQ(Get(mm::kFindRequestKey), mm::kFindRequested) << "the search did not go on";
}

// Entries of other names listed before this version's match, more than the
// page a guest reads (a directory squatted from many addresses), leave the
// guest still finding it.
TEST_F(MatchmakerTest, EntriesOfOtherNamesDoNotHideThisVersionsMatchFromAGuest) {
  platform::net::MemoryNetwork network;
  platform::NetworkTransport::UseMemoryNetwork(&network);
  directory->set_maxMatchesPerClient(100);
  const int squatter = directory->NewClient();
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(
        directory->Create(squatter, "squat" + std::to_string(i), 2, true, "", "127.0.0.1", 7500 + i, 0, 1).success);
  const std::string real = OnlineMatchmaker::PublicMatchName("real", "1500");
  ASSERT_TRUE(directory->Create(directory->NewClient(), real, 2, true, "", "127.0.0.1", 7440, 0, 1).success);
  m->rating = 1500;
  OnlineMatchmaker::ratingReady() = true;
  Set(mm::kFindRequestKey, mm::kFindRequested);
  classlib::LogCapture log;
  for (int i = 0; i < 200 && !log.Contains("joining "); ++i) platform::Engine::Step();
  EXPECT_TRUE(log.Contains("joining " + real));
  EXPECT_FALSE(log.Contains("creating ")) << "the guest made a match of its own";
  platform::NetworkTransport::UseMemoryNetwork(nullptr);
}

// A guest with a friend code reads the pages after the first as a guest of
// a public match does, up to five: other matches listed before the coded
// one (public ones and those of other codes) do not hide it while it is on
// one of those pages; on the sixth it is not read, and the guest is told
// that no match has the code.
class MatchmakerFriendCodeTest : public MatchmakerTest, public ::testing::WithParamInterface<int> {};

TEST_P(MatchmakerFriendCodeTest, TheCodedMatchIsFoundOnTheFirstFivePagesOfTheList) {
  const int before = GetParam();
  const bool onTheFirstFive = before < 5 * 20;
  platform::net::MemoryNetwork network;
  platform::NetworkTransport::UseMemoryNetwork(&network);
  directory->set_maxMatchesPerClient(200);
  const int others = directory->NewClient();
  // The directory lists the newest first: the others are made after it.
  const std::string coded = OnlineMatchmaker::PrivateMatchName("123456");
  ASSERT_TRUE(directory->Create(directory->NewClient(), coded, 2, true, "", "127.0.0.1", 7440, 0, 1).success);
  for (int i = 0; i < before; ++i) {
    const std::string name = i % 2 == 0 ? OnlineMatchmaker::PublicMatchName("p" + std::to_string(i), "1500")
                                        : OnlineMatchmaker::PrivateMatchName(std::to_string(200000 + i));
    ASSERT_TRUE(directory->Create(others, name, 2, true, "", "127.0.0.1", 7500 + i, 0, 1).success);
  }
  Set(config::frame::kPrivateMatchKey, config::frame::kPrivateMatchOn);
  Set(mm::kPrivateRoleKey, mm::kJoiner);
  Set(mm::kPrivateCodeKey, "123456");
  m->rating = 1500;
  OnlineMatchmaker::ratingReady() = true;
  Set(mm::kFindRequestKey, mm::kFindRequested);
  classlib::LogCapture log;
  for (int i = 0; i < 200 && !log.Contains("joining ") && Get(mm::kCodeNotFoundKey) != config::kSwitchOn; ++i)
    platform::Engine::Step();
  int pagesTurned = 0;
  for (const classlib::LogCapture::Line& line : log.Lines()) pagesTurned += line.text.find("reading the next") != std::string::npos;
  if (onTheFirstFive) {
    EXPECT_TRUE(log.Contains("joining " + coded));
    EXPECT_NE(Get(mm::kCodeNotFoundKey), config::kSwitchOn);
    EXPECT_EQ(pagesTurned, before / 20);
  } else {
    EXPECT_FALSE(log.Contains("joining "));
    EXPECT_EQ(Get(mm::kCodeNotFoundKey), config::kSwitchOn);
    EXPECT_EQ(pagesTurned, 4);
  }
  EXPECT_FALSE(log.Contains("creating ")) << "a guest with a code made a match";
  platform::NetworkTransport::UseMemoryNetwork(nullptr);
}

INSTANTIATE_TEST_SUITE_P(MatchesBefore, MatchmakerFriendCodeTest, ::testing::Values(25, 99, 100),
                         [](const auto& info) { return "Others" + std::to_string(info.param); });

// Two devices that ask at once both find the list empty and both make a
// match. The one whose match was listed later withdraws it and joins the
// earlier one; the earlier keeps its match whatever comes after it.
TEST_F(MatchmakerTest, OfTwoMatchesMadeAtOnceTheLaterIsWithdrawnAndItsMakerJoinsTheEarlier) {
  auto clock = std::chrono::steady_clock::now();
  OnlineMatchmaker::SetClock([&clock] { return clock; });
  m->rating = 1500;
  OnlineMatchmaker::ratingReady() = true;
  for (const bool otherFirst : {true, false}) {
    SCOPED_TRACE(otherFirst ? "the other match listed first" : "this match listed first");
    OnlineMatchmaker::ClearSearchFlags();
    m->matchInfo.reset();
    m->StopClient();
    m->StopHost();
    Set(config::kNetworkRoleKey, "");
    const int other = directory->NewClient();
    auto createOther = [&] {
      ASSERT_TRUE(directory->Create(other, OnlineMatchmaker::PublicMatchName("other", "1500"), 2, true, "", "127.0.0.1",
                                    7450, 0, 1)
                      .success);
    };
    if (otherFirst) createOther();
    // This device's list was answered before the other match was made.
    const std::string decided = Decide({});
    ASSERT_NE(decided.find("creating "), std::string::npos) << decided;
    for (int i = 0; i < 10 && !m->matchInfo.has_value(); ++i) platform::Engine::Step();
    ASSERT_TRUE(m->matchInfo.has_value());
    const platform::NetworkID own = m->matchInfo->networkId;
    if (!otherFirst) createOther();
    classlib::LogCapture log;
    // Until it joins (the joined match has nobody listening: what follows
    // is the other test's).
    for (int i = 0; i < 40 && !log.Contains("joining "); ++i) {
      platform::Engine::Step();
      clock += std::chrono::milliseconds(100);
    }
    if (otherFirst) {
      EXPECT_TRUE(log.Contains("this one is withdrawn")) << "no withdrawal";
      EXPECT_TRUE(log.Contains("joining ")) << "the earlier match was not joined";
      EXPECT_EQ(Get(config::kNetworkRoleKey), config::kClientRole);
      EXPECT_FALSE(directory->IsListed(own));
    } else {
      EXPECT_FALSE(log.Contains("this one is withdrawn"));
      EXPECT_EQ(Get(config::kNetworkRoleKey), config::kHostRole);
      EXPECT_TRUE(directory->IsListed(own));
    }
    directory->DropClient(other);
  }
  m->StopClient();
  m->StopHost();
}

TEST_F(MatchmakerTest, AnOpponentAwayForMoreThanThirtySecondsEndsTheMatchOnTheNextFrame) {
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  OnlineMatchmaker::SetClock([&now] { return now; });
  OnlineMatchmaker::bothPlayersSeen() = true;
  m->rating = 1500;
  auto player = platform::GameObject::New("Player");
  player->set_tag(std::string(config::kPlayerTag));
  m->Update();  // one player object: the timer starts
  EXPECT_TRUE(OnlineMatchmaker::opponentMissing());
  now += std::chrono::seconds(30);
  m->Update();
  EXPECT_EQ(Get(config::kOnlineMatchStateKey), "");  // exactly 30 s: nothing yet
  now += std::chrono::milliseconds(1);
  m->Update();
  EXPECT_EQ(Get(config::kOnlineMatchStateKey), config::kMatchStateEndNow);
  EXPECT_EQ(Get(config::kOpponentLeftKey), config::kSwitchOn);
  // The next frame leaves: the left value, the flags cleared, the menu.
  m->Update();
  EXPECT_EQ(Get(config::kOnlineMatchStateKey), config::kMatchStateEnded);
  EXPECT_FALSE(OnlineMatchmaker::bothPlayersSeen());
  EXPECT_EQ(Get(config::kReopenOnlineMenuKey), config::kSwitchOn);
  EXPECT_EQ(platform::PlayerPrefs::GetString(std::string(mm::kMenuReturnKey)), app::prefs::kFalse);
}

// The directory answers a join or a create a few frames after it was asked.
// An answer that comes once the person has left (or once the matchmaker is
// gone while its object stays) starts nothing: no client, no host, no search
// failure told after the leave, and a match this device made is no longer
// listed.
TEST_F(MatchmakerTest, ADirectoryAnswerAfterTheLeaveOrTheMatchmakersEndStartsNothing) {
  platform::net::MemoryNetwork network;
  platform::NetworkTransport::UseMemoryNetwork(&network);
  // The joined match's host takes the connection (and says nothing).
  platform::net::MemoryTransport joinedHost(network);
  ASSERT_EQ(joinedHost.Listen("127.0.0.1", 7460), platform::NetworkError::Ok);
  struct Case {
    const char* name;
    bool join;     // else a create
    bool destroy;  // the matchmaker destroyed, else the leave
  };
  for (const Case& c : std::vector<Case>{{"join, leave", true, false},
                                         {"create, leave", false, false},
                                         {"join, matchmaker destroyed", true, true},
                                         {"create, matchmaker destroyed", false, true}}) {
    SCOPED_TRACE(c.name);
    OnlineMatchmaker::ClearSearchFlags();
    const platform::Ref<platform::GameObject> object = m->gameObject();
    m->rating = 1500;
    OnlineMatchmaker::ratingReady() = true;
    Set(config::kOnlineMatchStateKey, "");
    std::vector<platform::MatchInfoSnapshot> list;
    if (c.join) {
      const platform::MatchAnswer made = directory->Create(
          directory->NewClient(), OnlineMatchmaker::PublicMatchName("other", "1500"), 2, true, "", "127.0.0.1", 7460, 0, 1);
      ASSERT_TRUE(made.success) << made.extendedInfo;
      list.push_back(Listed(static_cast<int>(made.info.networkId), "1500"));
    }
    const std::size_t listedBefore = directory->matchCount();
    const std::string log = Decide(list);
    ASSERT_NE(log.find(c.join ? "joining " : "creating "), std::string::npos) << "[" << log << "]";
    ASSERT_TRUE(OnlineMatchmaker::answerAwaited());
    if (c.destroy) {
      platform::Object::DestroyImmediate(m);
    } else {
      Set(config::kOnlineMatchStateKey, config::kMatchStateEndNow);
      m->Update();
      ASSERT_EQ(Get(config::kOnlineMatchStateKey), config::kMatchStateEnded);
    }
    for (int i = 0; i < 10; ++i) platform::Engine::Step();
    EXPECT_FALSE(platform::NetworkClient::active());
    EXPECT_FALSE(platform::NetworkServer::active());
    EXPECT_TRUE(OnlineMatchmaker::searchFailure().empty()) << OnlineMatchmaker::searchFailure();
    EXPECT_TRUE(OnlineMatchmaker::searchNotice().empty()) << OnlineMatchmaker::searchNotice();
    if (!c.destroy) {
      EXPECT_FALSE(m->matchInfo.has_value()) << "the next search would wait on the answered match";
      EXPECT_EQ(directory->matchCount(), listedBefore) << "the left match is still listed";
    } else {
      platform::Object::DestroyImmediate(object);
      m = platform::GameObject::New("Matchmaker")->AddComponent<OnlineMatchmaker>();
      m->networkPort = 0;
      m->serverBindAddress = "127.0.0.1";
    }
  }
  platform::NetworkTransport::UseMemoryNetwork(nullptr);
}

TEST_F(MatchmakerTest, AWindDownLeavesAHostOnlyOnceItIsAloneAndTheStartNamesANeutralPlayer) {
  Set(config::kNetworkRoleKey, config::kHostRole);
  Set(config::kOnlineMatchStateKey, config::kMatchStateEndWhenAlone);
  m->rating = 1500;
  std::vector<platform::Ref<platform::GameObject>> players;
  for (int i = 0; i < 2; ++i) {
    players.push_back(platform::GameObject::New("Player"));
    players.back()->set_tag(std::string(config::kPlayerTag));
  }
  Set(app::prefs::kMapModeFlagKey, app::prefs::kModeFlagOn);  // a map stage was played before
  Set(mm::kStartRequestKey, mm::kStartValue);
  m->Update();
  EXPECT_EQ(Get(config::kOnlineMatchStateKey), config::kMatchStateEndWhenAlone);
  // The online match's game-mode flags: online, and no map match.
  EXPECT_TRUE(app::prefs::ModeFlagOn(Get(mm::kOnlineMatchKey)));
  EXPECT_FALSE(app::prefs::MapModeFromFlag(Get(app::prefs::kMapModeFlagKey)));
  // The start: not signed in, the name is the neutral default, not the role.
  EXPECT_EQ(Get(mm::kStartRequestKey), mm::kDoneValue);
  EXPECT_EQ(Get(mm::kPlayerNameKey), mm::kDefaultPlayerName);
  EXPECT_EQ(Get(config::kRatingKey), mm::kDefaultRatingText);
  platform::Object::DestroyImmediate(players.back());
  m->Update();
  EXPECT_EQ(Get(config::kOnlineMatchStateKey), config::kMatchStateEnded);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Two devices in one process search at once: each has its own search cycle.
TEST(MatchmakerDevicesTest, EachDeviceHasItsOwnSearchFlags) {
  platform::testing::ScopedDevice first("first"), second("second");
  first->Run([] {
    OnlineMatchmaker::ClearSearchFlags();
    OnlineMatchmaker::bothPlayersSeen() = true;
    OnlineMatchmaker::matchMakerStarted() = true;
  });
  second->Run([] { OnlineMatchmaker::ClearSearchFlags(); });
  EXPECT_TRUE(first->Run([] { return OnlineMatchmaker::bothPlayersSeen() && OnlineMatchmaker::matchMakerStarted(); }));
  EXPECT_FALSE(second->Run([] { return OnlineMatchmaker::bothPlayersSeen() || OnlineMatchmaker::matchMakerStarted(); }));
}

// A joined match is listed a moment before its host listens. The guest's
// connection that the host did not take is tried again half a second later,
// at most five times; once the host listens, the next try reaches it.
TEST(MatchmakerJoinTest, AConnectionTheHostDidNotTakeIsTriedAgainWithinABound) {
  platform::net::MemoryNetwork network;
  auto clock = std::chrono::steady_clock::now();
  OnlineMatchmaker::SetClock([&clock] { return clock; });
  constexpr int kPort = 7431;
  auto joining = [&](platform::testing::ScopedDevice& device) {
    return device->Run([&] {
      platform::NetworkTransport::UseMemoryNetwork(&network);
      OnlineMatchmaker::ClearSearchFlags();
      Set(config::kNetworkRoleKey, config::kClientRole);
      auto m = platform::GameObject::New("Matchmaker")->AddComponent<OnlineMatchmaker>();
      platform::MatchInfo info;
      info.address = "127.0.0.1";
      info.port = kPort;
      m->OnMatchJoined(true, "", info);
      return m;
    });
  };
  // Nobody listens: five tries, then no more.
  {
    platform::testing::ScopedDevice guest("alone");
    classlib::LogCapture log;
    joining(guest);
    for (int i = 0; i < 40; ++i) {
      guest->Step();
      clock += std::chrono::milliseconds(100);
    }
    int tries = 0;
    for (const classlib::LogCapture::Line& line : log.Lines())
      tries += line.text.find("connecting to the host again") != std::string::npos;
    EXPECT_EQ(tries, OnlineMatchmaker::kJoinRetries);
    EXPECT_TRUE(log.Contains("no further try"));
    EXPECT_FALSE(guest->Run([] { return platform::NetworkClient::active(); }));
  }
  // The host listens after the first refusal: the next try reaches it.
  platform::testing::ScopedDevice host("host"), guest("guest");
  joining(guest);
  for (int i = 0; i < 3; ++i) guest->Step();
  const platform::Ref<platform::NetworkManager> server = host->Run([&] {
    platform::NetworkTransport::UseMemoryNetwork(&network);
    auto m = platform::GameObject::New("Host")->AddComponent<platform::NetworkManager>();
    m->autoCreatePlayer = false;
    m->networkPort = kPort;
    m->StartHost();
    return m;
  });
  auto remoteClients = [&] {
    return host->Run([] {
      int n = 0;
      for (const platform::ConnectionPtr& c : platform::NetworkServer::connections()) n += c != nullptr && !c->isLocal();
      return n;
    });
  };
  for (int i = 0; i < 20 && remoteClients() == 0; ++i) {
    guest->Step();
    host->Step();
    clock += std::chrono::milliseconds(100);
  }
  EXPECT_EQ(remoteClients(), 1);
  for (platform::testing::ScopedDevice* d : {&guest, &host})
    (*d)->Run([] {
      if (platform::NetworkManager* m = platform::NetworkManager::singleton()) {
        m->StopClient();
        m->StopHost();
      }
    });
  OnlineMatchmaker::SetClock(nullptr);
}

// A host whose seats are taken says so before it closes the connection: the
// guest's person is told at once, in words, and the search goes on.
TEST(MatchmakerJoinTest, AGuestThatFindsTheMatchFullIsToldAndSearchesOn) {
  platform::net::MemoryNetwork network;
  constexpr int kPort = 7432;
  platform::testing::ScopedDevice host("host"), guest("guest");
  host->Run([&] {
    platform::NetworkTransport::UseMemoryNetwork(&network);
    auto m = platform::GameObject::New("Host")->AddComponent<platform::NetworkManager>();
    m->autoCreatePlayer = false;
    m->networkPort = kPort;
    m->maxConnections = 0;  // every seat taken
    m->StartHost();
  });
  auto directory = std::make_shared<platform::MatchDirectory>();
  classlib::LogCapture log;
  const platform::Ref<OnlineMatchmaker> m = guest->Run([&] {
    platform::NetworkTransport::UseMemoryNetwork(&network);
    platform::NetworkMatch::UseDirectory(directory);
    OnlineMatchmaker::ClearSearchFlags();
    Set(config::kNetworkRoleKey, config::kClientRole);
    Set(mm::kFindRequestKey, mm::kFindTaken);
    auto m = platform::GameObject::New("Matchmaker")->AddComponent<OnlineMatchmaker>();
    m->StartMatchMaker();
    platform::MatchInfo info;
    info.networkId = 5;
    info.address = "127.0.0.1";
    info.port = kPort;
    m->OnMatchJoined(true, "", info);
    return m;
  });
  for (int i = 0; i < 40 && guest->Run([] { return OnlineMatchmaker::searchNotice().empty(); }); ++i) {
    host->Step();
    guest->Step();
  }
  guest->Run([&] {
    EXPECT_NE(OnlineMatchmaker::searchNotice().find("full"), std::string::npos) << OnlineMatchmaker::searchNotice();
    EXPECT_TRUE(OnlineMatchmaker::searchFailure().empty()) << OnlineMatchmaker::searchFailure();
    EXPECT_TRUE(log.Contains("moving on from a match that could not be joined"));
    m->StopClient();
    platform::NetworkMatch::UseDirectory(nullptr);
  });
  host->Run([] {
    if (platform::NetworkManager* n = platform::NetworkManager::singleton()) n->StopHost();
  });
}

}  // namespace
}  // namespace game
