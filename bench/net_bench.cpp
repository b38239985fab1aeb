// The TCP transport on loopback: the round-trip time of one message and the
// throughput of full-size messages, each side polled as a frame loop would
// (without waiting), in one thread. The in-process network for comparison.
#include <benchmark/benchmark.h>

#include <atomic>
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
    bool up = false, accepted = false;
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
  }
  // Polls `side` until `count` messages have arrived (bounded).
  int Receive(Transport& side, int count) {
    int got = 0;
    for (long i = 0; i < 100000000 && got < count; ++i) {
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
  for (auto _ : state) {
    p.client->Send(p.clientConn, message);
    if (p.Receive(*p.server, 1) != 1) state.SkipWithError("no message");
    p.server->Send(p.serverConn, message);
    if (p.Receive(*p.client, 1) != 1) state.SkipWithError("no answer");
  }
}
void BM_TcpRoundTrip(benchmark::State& state) { RoundTrip(state, true); }
void BM_MemoryRoundTrip(benchmark::State& state) { RoundTrip(state, false); }
BENCHMARK(BM_TcpRoundTrip)->Arg(16)->Arg(1024)->Arg(32767);
BENCHMARK(BM_MemoryRoundTrip)->Arg(16)->Arg(1024);

void BM_TcpThroughput(benchmark::State& state) {
  Pair p(true);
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
    for (long i = 0; i < 100000000 && received < kBatch; ++i) {
      p.events.clear();
      p.client->Poll(p.events);  // pushes what is queued
      p.events.clear();
      p.server->Poll(p.events);
      for (auto& ev : p.events) received += ev.kind == TransportEvent::Kind::Data;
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
  }
  state.counters["frames_per_echo"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TwoDeviceEchoOverTcp);

// A list request to the match directory, served as the tool serves it (its
// own thread, waiting on its sockets), with 100 and 1,000 matches listed.
// Goal: an answer in well under 1 ms.
void BM_DirectoryRequest(benchmark::State& state) {
  using namespace platform;
  MatchDirectoryServer server;
  if (server.Listen("127.0.0.1", 0) != NetworkError::Ok) {
    state.SkipWithError("the directory cannot listen");
    return;
  }
  server.directory().set_maxMatchesPerClient(static_cast<size_t>(state.range(0)));
  const int owner = server.directory().NewClient();
  for (int i = 0; i < state.range(0); ++i)
    server.directory().Create(owner, "match " + std::to_string(i), 2, true, "", "127.0.0.1", 7777, 1500, 1);
  std::atomic<bool> stop{false};
  std::thread serving([&] {
    while (!stop) server.Poll(100);
  });
  TcpTransport client;
  NetworkError e;
  const int connection = client.Connect("127.0.0.1", server.listenPort(), e);
  std::vector<TransportEvent> events;
  bool up = false;
  for (int i = 0; i < 1000000 && !up; ++i) {
    events.clear();
    client.Poll(events);
    for (auto& ev : events) up |= ev.kind == TransportEvent::Kind::Connected;
  }
  MatchService::Request q;
  q.kind = MatchService::Kind::List;
  q.domain = 1;
  uint32_t id = 0;
  for (auto _ : state) {
    client.Send(connection, net::EncodeMatchRequest(++id, q));
    bool answered = false;
    for (long i = 0; i < 100000000 && !answered; ++i) {
      events.clear();
      client.Poll(events);
      for (auto& ev : events) answered |= ev.kind == TransportEvent::Kind::Data;
    }
    if (!answered) state.SkipWithError("no answer");
  }
  stop = true;
  serving.join();
  state.SetLabel("goal: under 1 ms");
}
BENCHMARK(BM_DirectoryRequest)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
