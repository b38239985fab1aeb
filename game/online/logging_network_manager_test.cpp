// The event log of the logging network manager on two devices connected in
// one process: a line for each event, the player made at the origin, and a
// disconnect with an error reported as an error only while error logging is on.
#include <gtest/gtest.h>

#include <functional>

#include "classlib/log.h"
#include "game/online/logging_network_manager.h"
#include "platform/core/device_context.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"

namespace game {
namespace {

// Runs a host and a guest device in one process. Nothing moves by itself: a test advances both
// devices through StepUntil.
class LoggingManagerTest : public ::testing::Test {
 protected:
  // Prepares one device: the transport, then the player prefab, then the manager. The prefab has
  // to be registered before Load asks for it by the same name.
  platform::Ref<LoggingNetworkManager> Make(platform::Device& d) {
    return d.Run([&] {
      platform::NetworkTransport::UseMemoryNetwork(&network);
      platform::Resources::RegisterPrefab("Logging/Player", [] {
        auto go = platform::GameObject::New("Player");
        // The tests find and count players by this tag.
        go->set_tag("Player");
        go->AddComponent<platform::NetworkIdentity>();
        return go;
      });
      auto m = platform::GameObject::New("NetworkManager")->AddComponent<LoggingNetworkManager>();
      m->playerPrefab = platform::Resources::Load<platform::GameObject>("Logging/Player");
      m->networkAddress = "127.0.0.1";
      // Both managers get the same address and port, which is how the guest's StartClient reaches
      // the host.
      m->networkPort = 7500;
      return m;
    });
  }
  // Runs at most 300 rounds, host before guest. The condition is checked before each round, so one
  // that already holds steps nothing, and the last call judges the state after the final round.
  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
      host->Step();
      guest->Step();
    }
    return done();
  }
  // Declared before the devices, so it is destroyed after them and outlives the managers that use
  // it.
  platform::net::MemoryNetwork network;
  platform::testing::ScopedDevice host{"host"};
  platform::testing::ScopedDevice guest{"guest"};
};

TEST_F(LoggingManagerTest, EveryEventWritesItsLineAndPlayersStartAtTheOrigin) {
  classlib::LogCapture log;
  auto h = Make(*host);
  auto g = Make(*guest);
  ASSERT_NE(host->Run([&] { return h->StartHost(); }), nullptr);
  guest->Run([&] { g->StartClient(); });
  auto players = [](platform::Device& d) {
    return d.Run([] { return platform::GameObject::FindGameObjectsWithTag("Player").size(); });
  };
  // Two on each device: the host's own player and the guest's.
  ASSERT_TRUE(StepUntil([&] { return players(*host) == 2 && players(*guest) == 2; }));
  for (const char* line : {"Server started", "Host started", "Client started", "Server: a client connected: ",
                           "Server: a client is ready: ", "Server: a player was added", "Client: connected to the server"}) {
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, line)) << line;
  }
  host->Run([] {
    for (const auto& p : platform::GameObject::FindGameObjectsWithTag("Player")) {
      EXPECT_EQ(p->transform()->position(), (platform::Vector3{0, 0, 0}));
    }
  });
  guest->Run([&] { g->StopClient(); });
  ASSERT_TRUE(StepUntil([&] { return log.Contains(classlib::LogLevel::Info, "Server: a client disconnected: "); }));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, "Client stopped"));
  EXPECT_EQ(players(*host), 1u);  // the guest's player went with its connection
}

// Calls the handler directly with a hand-made connection, so neither a guest nor a real timeout is
// needed.
TEST_F(LoggingManagerTest, ADisconnectWithAnErrorIsAnErrorOnlyWhileErrorLoggingIsOn) {
  auto h = Make(*host);
  for (const bool errorsOn : {true, false}) {
    // A new capture for each round; otherwise the error line of the first round would still be
    // found in the second.
    classlib::LogCapture log;
    host->Run([&] {
      platform::LogFilter::set_currentLogLevel(errorsOn ? platform::LogFilter::Error : platform::LogFilter::Fatal);
      auto conn = std::make_shared<platform::NetworkConnection>();
      conn->lastError = platform::NetworkError::Timeout;
      h->OnClientDisconnect(conn);
      // The filter is put back so that the Fatal level does not leak into later tests.
      platform::LogFilter::set_currentLogLevel(platform::LogFilter::Error);
    });
    EXPECT_EQ(log.Contains(classlib::LogLevel::Error, "ClientDisconnected due to error"), errorsOn);
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, "Client: disconnected from the server: "));
  }
}

}  // namespace
}  // namespace game
