// The TCP transport on loopback: the round-trip time of one message and the
// throughput of full-size messages, each side polled as a frame loop would
// (without waiting), in one thread. The in-process network for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net_test_support.h"
#include "platform/net/network_manager.h"
#include "platform/net/tcp_transport.h"

namespace {

using platform::NetworkError;
using platform::net::MemoryNetwork;
using platform::net::MemoryTransport;
using platform::net::TcpTransport;
using platform::net::Transport;
using platform::net::TransportEvent;

struct Pair {
  std::unique_ptr<Transport> server, client;
  int serverConn = 0, clientConn = 0;
  bool up = false;  // both ends connected
  std::vector<TransportEvent> events;
  MemoryNetwork network;

  explicit Pair(bool tcp) {
    if (tcp) {
      server = std::make_unique<TcpTransport>();
      client = std::make_unique<TcpTransport>();
    } else {
      server = std::make_unique<MemoryTransport>(network);
      client = std::make_unique<MemoryTransport>(network);
    }
    server->Listen("127.0.0.1", 0);
    NetworkError e;
    clientConn = client->Connect("127.0.0.1", server->listenPort(), e);
    bool accepted = false;
    for (int i = 0; i < 1000000 && !(up && accepted); ++i) {
      events.clear();
      server->Poll(events);
      for (auto& ev : events)
        if (ev.kind == TransportEvent::Kind::Connected) {
          accepted = true;
          serverConn = ev.connectionId;
        }
      events.clear();
      client->Poll(events);
      for (auto& ev : events) up |= ev.kind == TransportEvent::Kind::Connected;
    }
    up = up && accepted;
  }
  // Polls `side` until `count` messages have arrived (within a second).
  int Receive(Transport& side, int count) {
    int got = 0;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         got < count && std::chrono::steady_clock::now() < until;) {
      events.clear();
      side.Poll(events);
      for (auto& ev : events) got += ev.kind == TransportEvent::Kind::Data;
    }
    return got;
  }
};

void RoundTrip(benchmark::State& state, bool tcp) {
  Pair p(tcp);
  const std::vector<uint8_t> message(static_cast<size_t>(state.range(0)), 7);
  if (!p.up) {
    state.SkipWithError("the loopback connection did not come up");
    return;
  }
  for (auto _ : state) {
    p.client->Send(p.clientConn, message);
    if (p.Receive(*p.server, 1) != 1) {
      state.SkipWithError("the message did not arrive within 1 s");
      break;
    }
    p.server->Send(p.serverConn, message);
    if (p.Receive(*p.client, 1) != 1) {
      state.SkipWithError("the answer did not arrive within 1 s");
      break;
    }
  }
}
void BM_TcpRoundTrip(benchmark::State& state) { RoundTrip(state, true); }
void BM_MemoryRoundTrip(benchmark::State& state) { RoundTrip(state, false); }
BENCHMARK(BM_TcpRoundTrip)->Arg(16)->Arg(1024)->Arg(32767);
BENCHMARK(BM_MemoryRoundTrip)->Arg(16)->Arg(1024);

void BM_TcpThroughput(benchmark::State& state) {
  Pair p(true);
  if (!p.up) {
    state.SkipWithError("the loopback connection did not come up");
    return;
  }
  const std::vector<uint8_t> message(static_cast<size_t>(state.range(0)), 7);
  constexpr int kBatch = 64;
  for (auto _ : state) {
    int received = 0;
    for (int i = 0; i < kBatch; ++i) {
      p.client->Send(p.clientConn, message);
      // Keep the pipe moving: the server reads while the client writes.
      p.events.clear();
      p.server->Poll(p.events);
      for (auto& ev : p.events) received += ev.kind == TransportEvent::Kind::Data;
      p.events.clear();
      p.client->Poll(p.events);
    }
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         received < kBatch && std::chrono::steady_clock::now() < until;) {
      p.events.clear();
      p.client->Poll(p.events);  // pushes what is queued
      p.events.clear();
      p.server->Poll(p.events);
      for (auto& ev : p.events) received += ev.kind == TransportEvent::Kind::Data;
    }
    if (received < kBatch) {
      state.SkipWithError("the batch did not arrive within 1 s");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * kBatch * state.range(0));
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_TcpThroughput)->Arg(64)->Arg(1024)->Arg(32767);

// The whole layer: a guest's command to the host and the remote call back to
// both devices, two devices in this process over loopback TCP, each stepped
// in turn with no pause. Reports frames per echo as well.
void BM_TwoDeviceEchoOverTcp(benchmark::State& state) {
  using namespace platform;
  testing::ScopedDevice host("host"), guest("guest");
  auto make = [&](Device& d) {
    return d.Run([&] {
      auto m = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
      m->playerPrefab = nettest::PlayerPrefab();
      m->networkAddress = "127.0.0.1";
      m->serverBindAddress = "127.0.0.1";
      m->networkPort = 0;
      return m;
    });
  };
  auto hostManager = make(*host);
  auto guestManager = make(*guest);
  // The host holds a port the system picks; the guest is told it.
  const uint16_t port = host->Run([&] { return hostManager->ListenForMatch(); });
  guest->Run([&] { guestManager->networkPort = port; });
  host->Run([&] { hostManager->StartHost(); });
  guest->Run([&] { guestManager->StartClient(); });
  Ref<nettest::TestRelay> mine;
  for (int i = 0; i < 100000 && !mine; ++i) {
    host->Step();
    guest->Step();
    mine = guest->Run([] {
      for (auto& p : nettest::Players())
        if (p->GetComponent<nettest::TestRelay>()->isLocalPlayer()) return p->GetComponent<nettest::TestRelay>();
      return Ref<nettest::TestRelay>();
    });
  }
  if (!mine) {
    state.SkipWithError("the guest did not get its player");
    return;
  }
  long frames = 0;
  for (auto _ : state) {
    nettest::Echoes().clear();
    guest->Run([&] { mine->CallCmdEcho(1, "ping"); });
    for (int i = 0; i < 100000 && nettest::Echoes().size() < 2; ++i) {
      host->Step();
      guest->Step();
      ++frames;
    }
    if (nettest::Echoes().size() < 2) {
      state.SkipWithError("the echo did not reach both devices within 100,000 frames");
      break;
    }
  }
  state.counters["frames_per_echo"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TwoDeviceEchoOverTcp);

// A list request to the match directory, served as the tool serves it (its
// own thread, waiting on its sockets), with 100 and 1,000 matches listed.
// The matches are made as a host makes its own: created over a connection
// to the directory for the game port where a real host listens (this
// process's network layer, stepped as its frame loop would, greets every
// connection), so that the directory checks each one and lists it. The
// creates go in batches within the directory's cap of checks at once.
// Goal: an answer in well under 1 ms.
void BM_DirectoryRequest(benchmark::State& state) {
  using namespace platform;
  const auto count = static_cast<size_t>(state.range(0));
  MatchDirectoryServer::Limits limits;
  limits.maxMatchesPerAddress = count;
  MatchDirectoryServer server(limits);
  if (server.Listen("127.0.0.1", 0) != NetworkError::Ok) {
    state.SkipWithError("the directory cannot listen");
    return;
  }
  server.directory().set_maxMatchesPerClient(count);
  testing::ScopedDevice host("host");
  auto manager = host->Run([] {
    auto m = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
    m->serverBindAddress = "127.0.0.1";
    m->networkPort = 0;
    return m;
  });
  const uint16_t gamePort = host->Run([&] { return manager->ListenForMatch(); });
  if (gamePort == 0) {
    state.SkipWithError("the host cannot listen on a game port");
    return;
  }
  std::atomic<bool> stop{false};
  std::thread serving([&] {
    while (!stop) server.Poll(100);
  });
  struct Stop {
    std::atomic<bool>& stop;
    std::thread& serving;
    ~Stop() {
      stop = true;
      serving.join();
    }
  } stopping{stop, serving};
  TcpTransport client;
  NetworkError e;
  const int connection = client.Connect("127.0.0.1", server.listenPort(), e);
  std::vector<TransportEvent> events;
  using Clock = std::chrono::steady_clock;
  bool up = false;
  for (const auto until = Clock::now() + std::chrono::seconds(5); connection != 0 && !up && Clock::now() < until;) {
    events.clear();
    client.Poll(events);
    for (auto& ev : events) up |= ev.kind == TransportEvent::Kind::Connected;
  }
  if (!up) {
    state.SkipWithError("the directory does not take the connection");
    return;
  }
  // The matches, created and checked against the host; every answer read.
  MatchService::Request create;
  create.kind = MatchService::Kind::Create;
  create.address = "127.0.0.1";
  create.port = gamePort;
  create.elo = 1500;
  create.domain = 1;
  const size_t batch = std::min<size_t>(limits.maxHostChecks, 16);
  uint32_t id = 0;
  size_t sent = 0, made = 0;
  std::string refused;
  const auto setUpUntil = Clock::now() + std::chrono::seconds(60);
  while (made < count && refused.empty() && Clock::now() < setUpUntil) {
    for (; sent < count && sent - made < batch; ++sent) {
      create.name = "match " + std::to_string(sent);
      client.Send(connection, net::EncodeMatchRequest(++id, create));
    }
    host->Step();  // the host greets the directory's checks
    events.clear();
    client.Poll(events);
    for (auto& ev : events) {
      if (ev.kind == TransportEvent::Kind::Disconnected) refused = "the directory closed the connection";
      if (ev.kind != TransportEvent::Kind::Data) continue;
      uint32_t answered = 0;
      const MatchAnswer a = net::DecodeMatchAnswer(ev.data, answered);
      if (!a.success && refused.empty()) refused = "the directory refused a match: " + a.extendedInfo;
      made += a.success;
    }
  }
  if (made < count) {
    state.SkipWithError(refused.empty() ? "the directory did not check every match within 60 s" : refused.c_str());
    return;
  }
  MatchService::Request q;
  q.kind = MatchService::Kind::List;
  q.domain = 1;
  // Polls until the list's answer (within a second); its matches, or -1.
  auto listed = [&]() -> int {
    client.Send(connection, net::EncodeMatchRequest(++id, q));
    for (const auto until = Clock::now() + std::chrono::seconds(1); Clock::now() < until;) {
      events.clear();
      client.Poll(events);
      for (auto& ev : events) {
        if (ev.kind != TransportEvent::Kind::Data) continue;
        uint32_t answered = 0;
        return static_cast<int>(net::DecodeMatchAnswer(ev.data, answered).list.size());
      }
    }
    return -1;
  };
  const int firstPage = listed();
  if (firstPage != q.pageSize) {
    const std::string why = firstPage < 0 ? std::string("the directory did not answer a list within 1 s")
                                          : "the directory lists " + std::to_string(firstPage) +
                                                " matches on a page of " + std::to_string(q.pageSize);
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    if (listed() < 0) {
      state.SkipWithError("the directory did not answer a list within 1 s");
      break;
    }
  }
  state.SetLabel("goal: under 1 ms");
}
BENCHMARK(BM_DirectoryRequest)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
