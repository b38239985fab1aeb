// The high-level layer on one device: the host and its own client, a peer
// that speaks bytes by hand (so every refusal can be shown), and a client
// against a hand-driven server.
#include <gtest/gtest.h>

#include "classlib/log.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/net/net_test_support.h"
#include "platform/net/network_manager.h"

namespace platform {
namespace {

using namespace nettest;

// Fixture with a real host on an in-memory network. A RawPeer plays the guest by sending and
// reading message bytes, so each test sees what crosses the wire as well as what the host's
// objects do.
class NetworkHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Echoes() is shared by the whole test program, so records of an earlier test must go first.
    Echoes().clear();
    CurrentDeviceName() = "host";
    // Has to come before any start, so that the server listens on this network and raw peers can
    // reach it.
    NetworkTransport::UseMemoryNetwork(&network);
    auto go = GameObject::New("NetworkManager");
    manager = go->AddComponent<NetworkManager>();
    manager->playerPrefab = PlayerPrefab();
    manager->networkPort = 7000;
  }
  // Starts the host and steps until its own player exists.
  void StartHost() {
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // with hostPlayer unset.
    ASSERT_NE(manager->StartHost(), nullptr);
    ASSERT_TRUE(Engine::RunUntil([] { return Players().size() == 1; }, 10));
    hostPlayer = Players()[0]->GetComponent<TestRelay>();
  }
  // Connects a raw peer and has it ask for a player, as a client would.
  void JoinRawPeer(RawPeer& peer) {
    // Needs a started host with no other guest, because the check below expects exactly two
    // players.
    peer.Connect(7000);
    Step(peer);
    ASSERT_TRUE(peer.connected);
    // Ready goes first, then the request for player 0, the same order in which OnClientConnect
    // does it.
    peer.Send(MsgType::Ready, NetworkWriter());
    NetworkWriter add;
    add.Write(static_cast<int16_t>(0));
    peer.Send(MsgType::AddPlayer, add);
    Step(peer, 2);
    ASSERT_EQ(Players().size(), 2u);
    // The peer's own player: the one the Owner message names.
    auto owners = peer.OfType(MsgType::Owner);
    ASSERT_EQ(owners.size(), 1u);
    // The body starts with the packed net id of the player that this peer now owns. Tests use it
    // to address commands and to find the player on the host.
    NetworkReader r(owners[0]);
    peerNetId = r.ReadPackedUInt32();
  }
  void Step(RawPeer& peer, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The engine runs before the peer polls, so what the host sends in a frame is already in
      // peer.received when the same frame ends.
      Engine::Step();
      peer.Poll();
    }
  }
  std::vector<uint8_t> Command(int hash, uint32_t netId, int value, const std::string& text) {
    // The body order is command id, object, then the arguments in the order the command reads
    // them. The id is cast to unsigned because packed numbers are unsigned.
    NetworkWriter w;
    w.WritePackedUInt32(static_cast<uint32_t>(hash));
    w.WritePackedUInt32(netId);
    w.WritePackedUInt32(static_cast<uint32_t>(value));
    w.Write(text);
    return Message(MsgType::Command, w);
  }

  testing::ScopedEngine engine;
  net::MemoryNetwork network;
  Ref<NetworkManager> manager;
  Ref<TestRelay> hostPlayer;
  uint32_t peerNetId = 0;
};

TEST_F(NetworkHostTest, TheHostsOwnPlayerIsSpawnedAndItsRemoteCallsRunAtTheNextMessageProcessing) {
  StartHost();
  EXPECT_TRUE(NetworkServer::active());
  EXPECT_TRUE(NetworkClient::active());
  EXPECT_TRUE(NetworkServer::localClientActive());
  EXPECT_TRUE(hostPlayer->isServer());
  EXPECT_TRUE(hostPlayer->isClient());
  EXPECT_TRUE(hostPlayer->isLocalPlayer());
  EXPECT_NE(hostPlayer->connectionToClient(), nullptr);
  EXPECT_NE(hostPlayer->connectionToServer(), nullptr);
  EXPECT_FALSE(hostPlayer->netId().IsEmpty());

  // The host's shortcut: the body runs inside the call, the remote call's
  // body only at the next message processing.
  hostPlayer->CallCmdEcho(-1, "now");
  // The counter rises within the call itself, while Echoes() stays empty until the next Step;
  // checking both separates the command's body from the remote call it makes.
  EXPECT_EQ(hostPlayer->hostBodies, 1);
  EXPECT_TRUE(Echoes().empty());
  Engine::Step();
  ASSERT_EQ(Echoes().size(), 1u);
  EXPECT_EQ(Echoes()[0].value, -1);
  EXPECT_EQ(Echoes()[0].text, "now");

  // A command through the host's own client reaches the server too.
  hostPlayer->SendCmdEchoOverTheWire(5, "wire");
  // Still 1: sent over the wire, even the host's own command waits for message processing instead
  // of running inside the call.
  EXPECT_EQ(hostPlayer->hostBodies, 1);
  Engine::RunUntil([] { return Echoes().size() == 2; }, 5);
  EXPECT_EQ(hostPlayer->hostBodies, 2);
  ASSERT_EQ(Echoes().size(), 2u);
  EXPECT_EQ(Echoes()[1].text, "wire");
}

TEST_F(NetworkHostTest, APeerGetsEveryPlayerItsOwnAndTheRemoteCallsOfItsCommands) {
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  // Both players were spawned to the peer, each with its state.
  EXPECT_EQ(peer.OfType(MsgType::ObjectSpawn).size(), 2u);
  auto players = Players();
  Ref<TestRelay> remote;
  // The peer's player is looked up by net id, so the test does not rely on the order of Players().
  for (auto& p : players)
    if (p->GetComponent<TestRelay>()->netId().value == peerNetId) remote = p->GetComponent<TestRelay>();
  ASSERT_TRUE(remote);
  EXPECT_FALSE(remote->isLocalPlayer());
  EXPECT_TRUE(remote->isServer());
  EXPECT_EQ(remote->connectionToClient()->hostId, 0);

  peer.Send(Command(kCmdEcho, peerNetId, 42, "hello"));
  Step(peer, 2);
  EXPECT_EQ(remote->hostBodies, 1);
  // The remote call went to both: the host's own client ran its body...
  ASSERT_EQ(Echoes().size(), 1u);
  // There is one record, not two, because only the host's client runs the body in this process;
  // the peer merely collects bytes.
  EXPECT_EQ(Echoes()[0].value, 42);
  EXPECT_EQ(Echoes()[0].netId, peerNetId);
  // ... and the peer got the exact bytes.
  auto rpcs = peer.OfType(MsgType::Rpc);
  ASSERT_EQ(rpcs.size(), 1u);
  NetworkReader r(rpcs[0]);
  EXPECT_EQ(static_cast<int>(r.ReadPackedUInt32()), kRpcEcho);
  EXPECT_EQ(r.ReadPackedUInt32(), peerNetId);
  EXPECT_EQ(r.ReadPackedUInt32(), 42u);
  EXPECT_EQ(r.ReadString(), "hello");
  // Nothing may follow the text: leftover bytes would mean that the sender wrote more than the
  // reader expects.
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST_F(NetworkHostTest, EveryBadMessageFromAPeerIsRefusedAndLoggedAndTheConnectionGoesOn) {
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  // A real object that the peer does not own, so that case fails on ownership and not on a missing
  // object.
  const uint32_t hostNetId = hostPlayer->netId().value;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* logged;
  };
  // Overwrites the first two bytes of a message, its body length with the low byte first. The
  // four-byte header also holds a two-byte type, and the length does not count the header.
  auto withLength = [](std::vector<uint8_t> m, uint16_t length) {
    m[0] = static_cast<uint8_t>(length & 0xFF);
    m[1] = static_cast<uint8_t>(length >> 8);
    return m;
  };
  // The base for the damaged variants, also sent unchanged at the end to show that it was valid
  // all along.
  const auto good = Command(kCmdEcho, peerNetId, 1, "x");
  // Each entry breaks one thing. The two length cases lie about the size: good.size() is 4 more
  // than the real body, and 1 is less than it. "Arguments cut short" instead drops the last byte
  // and sets size() - 5, which is the 4 header bytes and the dropped one, so the header is
  // truthful and the failure comes from reading the arguments.
  const Case cases[] = {
      {"shorter than a header", {1, 0, 5}, "shorter than its header"},
      {"body length too long", withLength(good, static_cast<uint16_t>(good.size())), "body length"},
      {"body length too short", withLength(good, 1), "body length"},
      {"unknown type", Message(77, NetworkWriter()), "unknown message type 77"},
      {"unknown command id", Command(0x12345, peerNetId, 1, "x"), "no command has the id"},
      {"a remote call id as a command", Command(kRpcEcho, peerNetId, 1, "x"), "no command has the id"},
      {"an object that does not exist", Command(kCmdEcho, 9999, 1, "x"), "does not exist"},
      {"an object the peer does not own", Command(kCmdEcho, hostNetId, 1, "x"), "does not own"},
      {"arguments cut short", withLength(std::vector<uint8_t>(good.begin(), good.end() - 1), static_cast<uint16_t>(good.size() - 5)), "malformed"},
      {"a bad packed number", Message(MsgType::Command, [] { NetworkWriter w; w.Write(static_cast<uint8_t>(255)); return w; }()), "malformed"},
      {"a player id out of range", Message(MsgType::AddPlayer, [] { NetworkWriter w; w.Write(static_cast<int16_t>(500)); return w; }()), "player controller id"},
      {"a second player 0", Message(MsgType::AddPlayer, [] { NetworkWriter w; w.Write(static_cast<int16_t>(0)); return w; }()), "already has player 0"},
      {"removing a player it lacks", Message(MsgType::RemovePlayer, [] { NetworkWriter w; w.Write(static_cast<int16_t>(3)); return w; }()), "no player 3"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so that a message logged for an earlier case cannot satisfy a
    // later one.
    classlib::LogCapture log;
    peer.Send(c.bytes);
    Step(peer);
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, c.logged)) << c.what;
    EXPECT_FALSE(peer.disconnected) << c.what;
  }
  // The command aimed at the host's player never ran its body.
  EXPECT_EQ(hostPlayer->hostBodies, 0);
  // Still the host's and the peer's: the second request for player 0 and the one for player 500
  // made no object.
  EXPECT_EQ(Players().size(), 2u);
  // Still connected: a good command works.
  peer.Send(good);
  Step(peer, 2);
  EXPECT_EQ(Echoes().size(), 1u);
}

TEST_F(NetworkHostTest, ABrokenStreamClosesThePeerAndItsPlayerGoesEverywhere) {
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  classlib::LogCapture log;
  const std::vector<uint8_t> badFrame = {0xFF, 0xFF, 1, 2};
  // SendRaw puts bytes straight into the stream. A bad message inside a sound stream is refused
  // and the connection goes on, as the test before shows; a broken stream ends the connection.
  peer.transport.SendRaw(peer.connection, badFrame);
  Step(peer, 2);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "refused the stream"));
  EXPECT_TRUE(peer.disconnected);
  // The peer's player is destroyed with its connection, and the host's own player stays.
  EXPECT_EQ(Players().size(), 1u);
  EXPECT_TRUE(NetworkServer::active());
  // The host carries on.
  hostPlayer->CallCmdEcho(3, "on");
  Engine::Step();
  EXPECT_EQ(Echoes().size(), 1u);
}

TEST_F(NetworkHostTest, APeerThatLeavesLosesItsPlayer) {
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  peer.transport.Disconnect(peer.connection);
  // The peer is not polled here, since it has already left; only the host has to notice.
  Engine::RunUntil([] { return Players().size() == 1; }, 5);
  EXPECT_EQ(Players().size(), 1u);
  EXPECT_EQ(NetworkServer::connections().size(), 1u);  // the host's own client
}

TEST_F(NetworkHostTest, OverlongMessagesGoToNobodyAndAreLogged) {
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  classlib::LogCapture log;
  // Around the text go 4 header bytes, 5 for the call id, 1 for the net id, 1 for the value and 2
  // for the text's length, 13 in all. A text of 32767 therefore makes a message of 32780 bytes,
  // whereas the last call below uses 32754 and comes to exactly 32767.
  hostPlayer->CallRpcEcho(1, std::string(32767, 'a'));  // the text fits, the message does not
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "sent to nobody"));
  hostPlayer->CallRpcEcho(1, std::string(32768, 'a'));  // the text itself is too long
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "32768 bytes"));
  const size_t before = peer.received.size();
  Step(peer, 2);
  EXPECT_EQ(peer.received.size(), before);
  // The host's own client is left out as well: a refused call runs nowhere, rather than only on
  // the local side.
  EXPECT_TRUE(Echoes().empty());
  // Just under the limit goes out.
  hostPlayer->CallRpcEcho(1, std::string(32767 - 4 - 5 - 1 - 1 - 2, 'a'));
  Step(peer, 2);
  EXPECT_EQ(peer.OfType(MsgType::Rpc).size(), 1u);
}

TEST_F(NetworkHostTest, CommandsNeedAnOwnedObjectAndAReadyConnection) {
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  Ref<TestRelay> remote;
  for (auto& p : Players())
    if (p->GetComponent<TestRelay>()->netId().value == peerNetId) remote = p->GetComponent<TestRelay>();
  classlib::LogCapture log;
  remote->SendCmdEchoOverTheWire(1, "not mine");  // the host does not own the peer's player
  EXPECT_TRUE(log.Contains("without authority"));
  // A frame passes so that a command sent in spite of the log would have time to arrive and show
  // up in hostBodies.
  Engine::Step();
  EXPECT_EQ(remote->hostBodies, 0);
  // Without a ready connection nothing goes either.
  manager->StopClient();
  log.Clear();
  hostPlayer->SendCmdEchoOverTheWire(1, "no client");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "no ready connection"));
}

TEST_F(NetworkHostTest, TheSynchronisedIntReachesReadyClientsOnceWhenChanged) {
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  // The second call sets the same value and must not cause a second update; exactly one is
  // expected further down.
  hostPlayer->SetSyncedInt(7);
  hostPlayer->SetSyncedInt(7);
  // One synchronised value has changed, so only the lowest bit is set. Sending the update clears
  // it.
  EXPECT_EQ(hostPlayer->syncVarDirtyBits(), 1u);
  Step(peer, 2);
  EXPECT_EQ(hostPlayer->syncVarDirtyBits(), 0u);
  auto updates = peer.OfType(MsgType::UpdateVars);
  ASSERT_EQ(updates.size(), 1u);
  NetworkReader r(updates[0]);
  EXPECT_EQ(r.ReadPackedUInt32(), hostPlayer->netId().value);
  EXPECT_EQ(r.ReadPackedUInt32(), 1u);  // one behaviour's state
  EXPECT_EQ(r.ReadPackedUInt32(), 0u);  // the relay, the object's first networked behaviour
  // The length of this behaviour's state in bytes: 7 packs into a single byte.
  EXPECT_EQ(r.ReadUInt16(), 1u);
  EXPECT_EQ(r.ReadPackedUInt32(), 7u);
  Step(peer, 2);
  EXPECT_EQ(peer.OfType(MsgType::UpdateVars).size(), 1u);  // nothing new while clean
}

TEST_F(NetworkHostTest, TheDelegateTableKeepsTheFirstRegistration) {
  // Placeholder values. Each successful lookup below overwrites cls, func and isCommand.
  std::type_index cls = typeid(void);
  NetworkBehaviour::CmdDelegate func = nullptr;
  bool isCommand = false;
  const size_t count = NetworkBehaviour::registeredDelegateCount();
  // Offers an id that is already taken, once as a command and once as a remote call. Neither may
  // add an entry or replace the handler of TestRelay.
  NetworkBehaviour::RegisterCommandDelegate(typeid(NetworkManager), kCmdEcho, nullptr);
  NetworkBehaviour::RegisterRpcDelegate(typeid(NetworkManager), kCmdEcho, nullptr);
  EXPECT_EQ(NetworkBehaviour::registeredDelegateCount(), count);
  ASSERT_TRUE(NetworkBehaviour::GetInvokerForHash(kCmdEcho, cls, func, isCommand));
  EXPECT_EQ(cls, std::type_index(typeid(TestRelay)));
  EXPECT_EQ(func, &TestRelay::InvokeCmdEcho);
  EXPECT_TRUE(isCommand);
  // Commands and remote calls are found through the same lookup and told apart by isCommand, so an
  // id of one kind can be refused when it arrives as the other.
  ASSERT_TRUE(NetworkBehaviour::GetInvokerForHash(kRpcEcho, cls, func, isCommand));
  EXPECT_FALSE(isCommand);
}

TEST_F(NetworkHostTest, TheManagerIsOneAndKeptAcrossScenes) {
  EXPECT_EQ(NetworkManager::singleton(), manager.get());
  auto second = GameObject::New("Second")->AddComponent<NetworkManager>();
  // The refused manager never takes the slot, not even before its object is gone.
  EXPECT_EQ(NetworkManager::singleton(), manager.get());
  SceneManager::RegisterScene("Other", [] { GameObject::New("InOther"); });
  SceneManager::LoadScene("Other");
  // This frame completes both the scene load and the destruction asked for in the second manager's
  // Awake.
  Engine::Step();
  EXPECT_TRUE(manager);
  EXPECT_FALSE(second);
  // The second manager's OnDestroy has run by now, and must have left the slot alone.
  EXPECT_EQ(NetworkManager::singleton(), manager.get());
}

TEST_F(NetworkHostTest, ServerChangeSceneTakesThePeerAlongAndThePlayersComeBack) {
  SceneManager::RegisterScene("Lobby", [] { GameObject::New("LobbyThing"); });
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  // Drops the messages of the join, so that the counts below cover the scene change alone.
  peer.received.clear();
  manager->ServerChangeScene("Lobby");
  // The name changes inside the call, before the scene itself has loaded.
  EXPECT_EQ(NetworkManager::networkSceneName(), "Lobby");
  Step(peer, 1);
  // The peer was told: not ready, then the scene.
  ASSERT_EQ(peer.OfType(MsgType::NotReady).size(), 1u);
  auto scenes = peer.OfType(MsgType::Scene);
  ASSERT_EQ(scenes.size(), 1u);
  NetworkReader r(scenes[0]);
  EXPECT_EQ(r.ReadString(), "Lobby");
  // The players went with the old scene; the host's own client asked for a
  // new one once the scene was loaded.
  EXPECT_TRUE(Engine::RunUntil([] { return Players().size() == 1; }, 5));
  EXPECT_TRUE(GameObject::Find("LobbyThing"));
  // The peer follows: ready again, a player again.
  peer.Send(MsgType::Ready, NetworkWriter());
  // Player 0 can be asked for again because the peer's first one went with the old scene; while it
  // existed, the same request would be refused.
  NetworkWriter add;
  add.Write(static_cast<int16_t>(0));
  peer.Send(MsgType::AddPlayer, add);
  Step(peer, 2);
  EXPECT_EQ(Players().size(), 2u);
}

TEST_F(NetworkHostTest, StopHostEndsBothSidesAndTheTransportCanBeResetAndStartedAgain) {
  StartHost();
  RawPeer peer(network);
  JoinRawPeer(peer);
  manager->StopHost();
  EXPECT_FALSE(NetworkServer::active());
  EXPECT_FALSE(NetworkClient::active());
  EXPECT_FALSE(manager->isNetworkActive());
  // Only the peer is polled and no engine frame runs, so the connection must have been closed by
  // StopHost itself.
  peer.Poll();
  EXPECT_TRUE(peer.disconnected);
  NetworkTransport::Shutdown();
  EXPECT_FALSE(NetworkTransport::IsStarted());
  classlib::LogCapture log;
  // The server cannot listen without the transport, so StartHost returns null before it makes a
  // client.
  EXPECT_EQ(manager->StartHost(), nullptr);
  EXPECT_TRUE(log.Contains("transport is shut down"));
  NetworkTransport::Init();
  // Players left over from the first run would spoil the count below. Object::Destroy takes effect
  // as the frame runs, hence the Step before the new start.
  for (auto& p : Players()) Object::Destroy(p);
  Engine::Step();
  ASSERT_NE(manager->StartHost(), nullptr);
  EXPECT_TRUE(Engine::RunUntil([] { return Players().size() == 1; }, 10));
}

// A client of this device against a server driven by hand.
class NetworkClientTest : public ::testing::Test {
 protected:
  // The server listens before any test starts its client, because a connect to a port without a
  // listener fails. The port differs from the one the host tests use.
  void SetUp() override {
    Echoes().clear();
    NetworkTransport::UseMemoryNetwork(&network);
    auto go = GameObject::New("NetworkManager");
    manager = go->AddComponent<NetworkManager>();
    manager->playerPrefab = PlayerPrefab();
    manager->networkAddress = "127.0.0.1";
    manager->networkPort = 7100;
    ASSERT_EQ(server.Listen("", 7100), NetworkError::Ok);
  }
  void Pump(int frames = 1) {
    // The client's frame comes first, then the server's poll. A message sent to the client before
    // Pump is handled in its first frame, and any reply is in received when that frame ends.
    for (int i = 0; i < frames; ++i) {
      Engine::Step();
      server.Poll(events);
      for (auto& ev : events) {
        // The latest connection wins, so after a client restart SendToClient addresses the new
        // one. conn stays 0 until the first connect, which is why tests pump before they send.
        if (ev.kind == net::TransportEvent::Kind::Connected) conn = ev.connectionId;
        if (ev.kind == net::TransportEvent::Kind::Data) received.push_back(ev.data);
      }
      events.clear();
    }
  }
  void SendToClient(int16_t type, const NetworkWriter& body) { server.Send(conn, Message(type, body)); }
  NetworkWriter Spawn(uint32_t netId, const std::string& asset, int synced) {
    // The order is net id, prefab name, position, rotation and the number of states, then for each
    // state its behaviour index, its length and its bytes.
    NetworkWriter w;
    w.WritePackedUInt32(netId);
    w.Write(asset);
    w.Write(Vector3(1, 2, 3));
    w.Write(Quaternion::identity());
    w.WritePackedUInt32(1);   // one behaviour's state
    w.WritePackedUInt32(0);   // the relay
    // Written apart, since its length has to stand in front of it.
    NetworkWriter state;
    state.WritePackedUInt32(static_cast<uint32_t>(synced));
    w.Write(static_cast<uint16_t>(state.Position()));
    w.WriteBytes(state.AsArraySegment());
    return w;
  }

  testing::ScopedEngine engine;
  net::MemoryNetwork network;
  // Takes the network by reference, so it must be declared after it; it is then also destroyed
  // before it.
  net::MemoryTransport server{network};
  std::vector<net::TransportEvent> events;
  std::vector<std::vector<uint8_t>> received;
  int conn = 0;
  Ref<NetworkManager> manager;
};

TEST_F(NetworkClientTest, TheClientBecomesReadyAsksForAPlayerAndTakesWhatTheServerSpawns) {
  // Each echo records the device name, which is checked further down to show where the body ran.
  CurrentDeviceName() = "guest";
  manager->StartClient();
  EXPECT_TRUE(NetworkClient::active());
  Pump(2);
  ASSERT_GT(conn, 0);
  ASSERT_EQ(received.size(), 2u);
  // Body length and type, two bytes each with the low byte first: no body, type 35. The AddPlayer
  // message below has a body of 2 bytes, the 16-bit player id 0.
  EXPECT_EQ(received[0], (std::vector<uint8_t>{0, 0, 35, 0}));     // Ready
  EXPECT_EQ(received[1], (std::vector<uint8_t>{2, 0, 37, 0, 0, 0}));  // AddPlayer 0
  EXPECT_TRUE(ClientScene::ready());

  SendToClient(MsgType::ObjectSpawn, Spawn(5, "Player", 11));
  NetworkWriter owner;
  owner.WritePackedUInt32(5);
  owner.Write(static_cast<int16_t>(0));
  // Sent after the spawn because ownership can only be given for an object the client already has;
  // naming an unknown one is refused.
  SendToClient(MsgType::Owner, owner);
  Pump();
  auto players = Players();
  ASSERT_EQ(players.size(), 1u);
  auto relay = players[0]->GetComponent<TestRelay>();
  EXPECT_EQ(relay->netId().value, 5u);
  // The value came with the spawn message, so the object has its state without waiting for an
  // update.
  EXPECT_EQ(relay->syncedInt, 11);
  EXPECT_TRUE(relay->isLocalPlayer());
  EXPECT_TRUE(relay->isClient());
  EXPECT_FALSE(relay->isServer());
  EXPECT_NE(relay->connectionToServer(), nullptr);
  EXPECT_EQ(relay->connectionToClient(), nullptr);
  EXPECT_EQ(players[0]->transform()->position(), Vector3(1, 2, 3));

  // A command goes out with its body length filled in.
  received.clear();
  relay->CallCmdEcho(-1, "hi");
  Pump();
  ASSERT_EQ(received.size(), 1u);
  // The body length is 15: 5 bytes for the command id, 1 for net id 5, 5 for the value, 2 for the
  // text's length and 2 for "hi". As an unsigned number -1 is 0xFFFFFFFF, so it needs the marker
  // 251 and four bytes.
  const std::vector<uint8_t> expected = {15, 0, 5, 0, 251, 0x01, 0xF0, 0x00, 0x2A, 5,
                                         251, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 'h', 'i'};
  EXPECT_EQ(received[0], expected);

  // A remote call runs its body; state updates apply.
  NetworkWriter rpc;
  rpc.WritePackedUInt32(static_cast<uint32_t>(kRpcEcho));
  rpc.WritePackedUInt32(5);
  rpc.WritePackedUInt32(9);
  rpc.Write("back");
  SendToClient(MsgType::Rpc, rpc);
  NetworkWriter update;
  // Object 5, one state, behaviour 0, a state of 1 byte, and the new value 12.
  update.WritePackedUInt32(5);
  update.WritePackedUInt32(1);
  update.WritePackedUInt32(0);
  update.Write(static_cast<uint16_t>(1));
  update.WritePackedUInt32(12);
  SendToClient(MsgType::UpdateVars, update);
  Pump();
  ASSERT_EQ(Echoes().size(), 1u);
  EXPECT_EQ(Echoes()[0].device, "guest");
  EXPECT_EQ(Echoes()[0].text, "back");
  EXPECT_EQ(relay->syncedInt, 12);

  // Destroyed by the server.
  NetworkWriter destroy;
  destroy.WritePackedUInt32(5);
  SendToClient(MsgType::ObjectDestroy, destroy);
  Pump();
  EXPECT_TRUE(Players().empty());
}

TEST_F(NetworkClientTest, BadMessagesFromTheServerAreRefusedAndLogged) {
  manager->StartClient();
  Pump(2);
  // A valid object 5, so that the command id sent as a remote call below names an existing object
  // and fails on the id alone.
  SendToClient(MsgType::ObjectSpawn, Spawn(5, "Player", 1));
  Pump();
  struct Case {
    const char* what;
    int16_t type;
    NetworkWriter body;
    const char* logged;
  };
  std::vector<Case> cases;
  cases.push_back({"an unknown prefab", MsgType::ObjectSpawn, Spawn(6, "Dragon", 1), "not a registered prefab"});
  {
    // Cutting two bytes removes the one-byte state and the second byte of its length, so reading
    // runs out inside the state's header.
    NetworkWriter w = Spawn(7, "Player", 1);
    NetworkWriter cut;
    cut.WriteBytes(std::span(w.ToArray()).first(w.Position() - 2));
    cases.push_back({"a spawn cut short", MsgType::ObjectSpawn, cut, "malformed"});
  }
  {
    NetworkWriter w;
    w.WritePackedUInt32(8);
    w.Write("Player");
    w.Write(Vector3());
    w.Write(Quaternion());
    w.WritePackedUInt32(5);  // five states for an object with one networked behaviour
    cases.push_back({"too many states", MsgType::ObjectSpawn, w, "behaviours of an object"});
  }
  {
    NetworkWriter w;
    w.WritePackedUInt32(static_cast<uint32_t>(kRpcEcho));
    w.WritePackedUInt32(99);
    w.WritePackedUInt32(1);
    w.Write("x");
    cases.push_back({"a remote call for no object", MsgType::Rpc, w, "does not exist"});
  }
  {
    NetworkWriter w;
    // The body holds no arguments; the id is refused before they would be read.
    w.WritePackedUInt32(static_cast<uint32_t>(kCmdEcho));
    w.WritePackedUInt32(5);
    cases.push_back({"a command id as a remote call", MsgType::Rpc, w, "no remote call has the id"});
  }
  {
    NetworkWriter w;
    w.WritePackedUInt32(99);
    cases.push_back({"a destroy of no object", MsgType::ObjectDestroy, w, "does not exist"});
    cases.push_back({"ownership of no object", MsgType::Owner, [] { NetworkWriter o; o.WritePackedUInt32(99); o.Write(static_cast<int16_t>(0)); return o; }(), "does not exist"});
  }
  cases.push_back({"an unknown type", 300, NetworkWriter(), "unknown message type 300"});
  {
    NetworkWriter w;
    w.Write("NoSuchScene");
    cases.push_back({"a scene this device lacks", MsgType::Scene, w, "which this device does not have"});
  }
  for (auto& c : cases) {
    classlib::LogCapture log;
    SendToClient(c.type, c.body);
    Pump();
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, c.logged)) << c.what;
    EXPECT_TRUE(NetworkClient::active()) << c.what;
  }
  // Only object 5 is left. The refused spawns of 6, 7 and 8 must not leave an object, even where
  // the prefab was known and the error came late in the message.
  EXPECT_EQ(Players().size(), 1u);  // nothing half-made stays behind
  EXPECT_TRUE(ClientScene::ready());
}

TEST_F(NetworkClientTest, AServerCannotFloodTheClientWithObjects) {
  manager->StartClient();
  Pump(2);
  // Four more than the client accepts: with ids from 1 to 4100, the last four are refused and the
  // first 4096 stay.
  for (uint32_t id = 1; id <= 4100; ++id) SendToClient(MsgType::ObjectSpawn, Spawn(id, "Player", 0));
  // Set up after the sends, which is early enough because the client handles them only in the Pump
  // that follows.
  classlib::LogCapture log;
  Pump();
  EXPECT_EQ(Players().size(), 4096u);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "a spawn beyond 4096 objects"));
  EXPECT_TRUE(NetworkClient::active());
}

TEST_F(NetworkClientTest, AServerThatGoesAwayIsNoticedAndTheClientsObjectsGo) {
  manager->StartClient();
  Pump(2);
  SendToClient(MsgType::ObjectSpawn, Spawn(5, "Player", 1));
  Pump();
  ASSERT_EQ(Players().size(), 1u);
  server.Close();
  Pump(2);
  // The base OnClientDisconnect calls StopClient, which clears the manager's pointer and, for a
  // client that is not local, destroys the objects it was given.
  EXPECT_FALSE(NetworkClient::active());
  EXPECT_EQ(manager->client(), nullptr);
  EXPECT_TRUE(Players().empty());
}

TEST_F(NetworkClientTest, ConnectingWhereNobodyListensEndsTheClient) {
  // The fixture's server listens on 7100, so nobody answers here. StartClient still returns
  // normally, and the failure arrives as a disconnect while pumping.
  manager->networkPort = 7199;
  classlib::LogCapture log;
  manager->StartClient();
  Pump(2);
  EXPECT_FALSE(NetworkClient::active());
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "ClientDisconnected due to error: Timeout"));
}

// A client started again while its first connection is ready (a join
// answered twice): the earlier connection, still held where it was kept,
// reads as ended and sends nothing; the new one is not connected until its
// transport has made it, and then becomes ready and asks for one player on
// itself.
TEST_F(NetworkClientTest, AClientStartedAgainWhileReadyReplacesTheEarlierOneAndNeverSendsOnIt) {
  manager->StartClient();
  Pump(2);
  ASSERT_TRUE(ClientScene::ready());
  // Holding the pointer keeps the earlier connection object alive after its client is gone, so
  // that its state can be checked.
  const ConnectionPtr first = ClientScene::readyConnection();
  const int firstConn = conn;
  received.clear();
  classlib::LogCapture log;
  manager->StartClient();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "a client is started while one runs"));
  EXPECT_FALSE(first->isConnected());
  NetworkWriter ready;
  // StartMessage and FinishMessage make this a complete message, so the refusal below is due to
  // the ended connection and not to the content.
  ready.StartMessage(MsgType::Ready);
  ready.FinishMessage();
  EXPECT_FALSE(first->SendWriter(ready));
  const ConnectionPtr second = manager->client()->connection();
  ASSERT_NE(second, first);
  EXPECT_FALSE(second->isConnected()) << "a connection still being made";
  // Refused on both connections: the second is not made yet and the first has ended.
  EXPECT_FALSE(ClientScene::AddPlayer(second, 0));
  EXPECT_FALSE(ClientScene::AddPlayer(first, 0));
  Pump(2);
  EXPECT_NE(conn, firstConn);
  EXPECT_TRUE(second->isConnected());
  EXPECT_EQ(ClientScene::readyConnection(), second);
  // Exactly one Ready and one AddPlayer arrive, so none of the refused calls was queued and sent
  // later.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], (std::vector<uint8_t>{0, 0, 35, 0}));        // Ready
  EXPECT_EQ(received[1], (std::vector<uint8_t>{2, 0, 37, 0, 0, 0}));  // AddPlayer 0
}

// The callbacks in the order the layer makes them, for a failed connect.
class RecordingManager : public NetworkManager {
 public:
  // Filled by overrides that record first and then call the base, so whatever the base sets off is
  // listed after its cause.
  std::vector<std::string> calls;
  void OnClientError(ConnectionPtr conn, int code) override {
    calls.push_back("error " + std::to_string(code));
    NetworkManager::OnClientError(conn, code);
  }
  void OnClientDisconnect(ConnectionPtr conn) override {
    calls.push_back("disconnect");
    NetworkManager::OnClientDisconnect(conn);
  }
  // Reached through StopClient, which the base OnClientDisconnect calls; this puts it last in the
  // list.
  void OnStopClient() override { calls.push_back("stop client"); }
};

TEST(NetworkManagerCallbackTest, AFailedConnectReportsItsErrorThenTheDisconnectWhoseBaseStopsTheClient) {
  testing::ScopedEngine engine;
  net::MemoryNetwork network;
  NetworkTransport::UseMemoryNetwork(&network);
  // The overriding type is added as the component, so the layer's calls reach the overrides
  // through the virtual functions.
  auto manager = GameObject::New("NetworkManager")->AddComponent<RecordingManager>();
  manager->networkPort = 7299;
  classlib::LogCapture log;
  manager->StartClient();
  // StartClient only begins the connect; the callbacks come while these frames run.
  Engine::RunFrames(2);
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"error 6", "disconnect", "stop client"}));
  EXPECT_FALSE(NetworkClient::active());
  // With error logging off, only the layer's own warning remains.
  log.Clear();
  // Above the error level, logError() is false, so the base OnClientDisconnect stops the client as
  // before but skips its message.
  LogFilter::set_currentLogLevel(LogFilter::Fatal);
  manager->StartClient();
  Engine::RunFrames(2);
  EXPECT_FALSE(log.Contains(classlib::LogLevel::Error, "ClientDisconnected"));
}

}  // namespace
}  // namespace platform
