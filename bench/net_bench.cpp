// The TCP transport on loopback: the round-trip time of one message and the
// throughput of full-size messages, each side polled as a frame loop would
// (without waiting), in one thread. The in-process network for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/net/memory_transport.h"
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

}  // namespace

BENCHMARK_MAIN();
