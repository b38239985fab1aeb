#include "game/scenes/online_device.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/scenes/controller_world.h"
#include "match/game_match.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/net/match_service.h"
#include "platform/net/network_manager.h"
#include "platform/net/refusal.h"

namespace game {

namespace {

constexpr const char* kPrefab = "Online/DevicePlayer";

struct Loop {
  int limit;
  int used = 0;
  // Steps frames until `done`, with a short pause per frame; false once the
  // frame budget is spent.
  bool Until(const std::function<bool()>& done) {
    while (used < limit) {
      if (done()) return true;
      platform::Engine::Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++used;
    }
    return done();
  }
};

int PlayerObjects() {
  return static_cast<int>(platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag).size());
}

std::string HistoryLine(const std::vector<std::string>& history) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the texts, each ended by a newline
  for (const std::string& t : history) {
    for (char c : t + "\n") hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  char text[64];
  std::snprintf(text, sizeof text, "history %zu %016llx", history.size(), static_cast<unsigned long long>(hash));
  return text;
}

bool Connect(const OnlineDeviceOptions& o, platform::NetworkManager& manager, Loop& loop, std::string& refusal) {
  platform::NetworkMatch::UseDirectoryServer(o.directoryAddress, o.directoryPort);
  manager.StartMatchMaker();
  if (o.host) {
    // The host listens before it advertises the match, on the port it was
    // given or (0) on one the system picks: the match names the port really
    // listened on, and no other program can take it in between.
    manager.networkPort = o.gamePort;
    manager.serverBindAddress = "127.0.0.1";
    if (manager.ListenForMatch() == 0) return false;
    // A directory that cannot be reached, or that refuses the match, ends
    // the wait at once: nobody could find this host.
    bool refused = false;
    manager.matchMaker->CreateMatch("towers-online-" + std::to_string(o.seed), 2, true, "", "127.0.0.1", "127.0.0.1", 0, 1,
                                    [&manager, &refused](bool ok, const std::string& why, const platform::MatchInfo& info) {
                                      refused = !ok;
                                      manager.OnMatchCreate(ok, why, info);
                                    });
    return loop.Until([&refused] { return refused || PlayerObjects() == 2; }) && !refused;
  }
  // The guest lists until the host's match shows and joins it; a refused
  // connection ends the client: join again.
  for (int attempt = 0; attempt < 200; ++attempt) {
    manager.matches.reset();
    bool unreachable = false;
    manager.matchMaker->ListMatches(0, 20, "", true, 0, 1,
                                    [&manager, &unreachable](bool ok, const std::string& why,
                                                             const std::vector<platform::MatchInfoSnapshot>& l) {
                                      unreachable = !ok;
                                      manager.OnMatchList(ok, why, l);
                                    });
    if (!loop.Until([&] { return manager.matches.has_value(); }) || unreachable) return false;
    if (manager.matches->empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    bool joinRefused = false;
    manager.matchMaker->JoinMatch(manager.matches->front().networkId, "", "127.0.0.1", "127.0.0.1", 0, 1,
                                  [&manager, &joinRefused](bool ok, const std::string& why, const platform::MatchInfo& info) {
                                    joinRefused = !ok;
                                    manager.OnMatchJoined(ok, why, info);
                                  });
    if (!loop.Until([&] { return joinRefused || PlayerObjects() == 2 || platform::NetworkClient::active(); }) ||
        joinRefused)
      return false;
    if (!loop.Until([] { return PlayerObjects() == 2 || !platform::NetworkClient::active(); })) return false;
    if (PlayerObjects() == 2) return true;
    // A host that says why it closed the connection (its seat is taken)
    // will not take this guest later either: the match is not for it.
    if (!platform::HostRefusal().empty()) {
      refusal = platform::HostRefusal();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

int RunOnlineDevice(const OnlineDeviceOptions& o, std::string& historyLine) {
  scenes::ControllerWorld world;  // a fresh engine world with the controller and the board
  GameManager& gm = world.gm();
  Loop loop{o.frameLimit};
  const int seat = o.host ? 0 : 1;
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey),
                                 std::string(o.host ? config::kHostRole : config::kClientRole));
  RegisterRelayPlayerPrefab(kPrefab);
  auto manager = platform::GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
  manager->maxConnections = 1;  // a match of two: one guest seat
  manager->playerPrefab = platform::Resources::Load<platform::GameObject>(kPrefab);
  manager->networkAddress = "127.0.0.1";
  // The same match and placement on both devices, set up before they
  // connect: the host plays its first text as soon as it sees the guest,
  // and that text must find the guest's match already there.
  world.StartMatch();
  world.PlaceAll({scenes::ControllerWorld::Cell(-1, -1), scenes::ControllerWorld::Cell(1, 1), scenes::ControllerWorld::Cell(-1, 1),
                  scenes::ControllerWorld::Cell(1, -1)});
  gm.TakeOnlineSeat(seat);
  std::string refusal;
  if (!Connect(o, *manager, loop, refusal)) {
    historyLine = refusal.empty() ? std::string() : "the host refused the connection: " + refusal;
    return 10;
  }
  if (!loop.Until([] { return GameManager::FindLocalRelay() != nullptr; })) return 11;
  std::mt19937 random(o.seed * 2u + static_cast<unsigned>(seat));
  auto decided = [&] {
    const auto snapshot = world.match().GetSnapshot();
    return snapshot.Winner != 0 || world.match().GetLegalMoveTexts().empty() ||
           static_cast<int>(world.match().GetHistoryCopy().size()) >= o.maxPlies;
  };
  const bool finished = loop.Until([&] {
    world.Mirror();
    if (decided()) return true;
    if (world.match().GetSnapshot().CurrentPlayer != seat + 1) return false;
    const std::vector<match::LegalMoveText> legal = world.match().GetLegalMoveTexts();
    const std::string text = legal[random() % legal.size()].Text;
    gm.PlayAndPublishMove(text, "online ", {});
    // The controller's turn follows the match before the next frame reads
    // the network: the host checks the other seat's texts against it, and
    // on a busy machine that seat's answer may already be waiting.
    world.Mirror();
    return false;
  });
  if (!finished) return 12;
  // The last texts reach the other device before this one goes.
  for (int i = 0; i < 300; ++i) {
    platform::Engine::Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  historyLine = HistoryLine(world.match().GetHistoryCopy());
  if (o.host) {
    loop.Until([] { return PlayerObjects() < 2; });  // the guest leaves first
    manager->StopHost();
  } else {
    manager->StopClient();
  }
  return 0;
}

}  // namespace game
