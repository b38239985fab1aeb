// The relay's messages from a hostile guest with a real match controller
// behind the host: a host device (controller, board and rules match, a
// match placed and ready for taps, online) and a guest that joined it by
// bytes. Each input is a run of commands: a message of the relay's list
// (picked by one byte), the player object it is aimed at (the guest's or the
// host's own) and its argument bytes as the guest sends them. Properties:
// the host stays up, whatever the guest sends, and its rules match still
// lists its legal moves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "fuzz/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "game/controller/controller_fields.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/names/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net_test_support.h"
#include "platform/net/network_manager.h"

namespace {

using namespace platform;
namespace cfg = game::config;

constexpr uint16_t kHostPort = 7402;
// Inputs one host device takes before a new one starts from the placed match.
constexpr int kInputsPerDevice = 64;

std::vector<int> CommandIds() {
  std::vector<int> ids;
  for (const game::relay::MessageInfo& info : game::relay::Messages())
    if (info.commandId != 0) ids.push_back(info.commandId);
  return ids;
}

class HostDevice {
 public:
  explicit HostDevice(bool guestFirst) : device_("fuzz-host") {
    device_->Run([&] {
      fx_ = std::make_unique<game::testing::ControllerFixture>();
      NetworkTransport::UseMemoryNetwork(&network_);
      Resources::RegisterPrefab("Online/FuzzPlayer", [] {
        auto go = GameObject::New("Player");
        go->set_tag(std::string(cfg::kPlayerTag));
        go->AddComponent<NetworkIdentity>();
        go->AddComponent<game::NetworkRelay>();
        return go;
      });
      manager_ = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
      manager_->playerPrefab = Resources::Load<GameObject>("Online/FuzzPlayer");
      manager_->networkPort = kHostPort;
      app::ProtectedPrefs::SetString(std::string(cfg::kNetworkRoleKey), std::string(cfg::kHostRole));
      if (manager_->StartHost() == nullptr) fuzz::Fail("the host starts");
      peer_ = std::make_unique<nettest::RawPeer>(network_);
      peer_->Connect(kHostPort);
      Frames(2);
      peer_->Send(MsgType::Ready, NetworkWriter());
      NetworkWriter add;
      add.Write(static_cast<int16_t>(0));
      peer_->Send(MsgType::AddPlayer, add);
      const auto players = [] { return GameObject::FindGameObjectsWithTag(std::string(cfg::kPlayerTag)); };
      for (int i = 0; i < 200 && players().size() < 2; ++i) Frames(1);
      for (const auto& player : players()) {
        const Ref<NetworkIdentity> id = player->GetComponent<NetworkIdentity>();
        const bool own = id->connectionToClient() && id->connectionToClient()->isLocal();
        (own ? hostRelay_ : guestRelay_) = id->netId().value;
      }
      if (guestRelay_ == 0 || hostRelay_ == 0) fuzz::Fail("the guest joins the host");
      fx_->StartMatch();
      fx_->BuildBoard();
      fx_->PlaceAll({fx_->Cell(-1, -1), fx_->Cell(1, 1), fx_->Cell(-1, 1), fx_->Cell(1, -1)});
      // Every other device, the host has played its first turn: the guest's
      // seat is on turn, so its turn-bound messages get past the turn check.
      if (guestFirst) {
        const std::vector<std::string> legal = fx_->LegalTexts();
        if (!legal.empty()) fx_->Play(legal.front());
        game::ControllerFields::Turn(fx_->gm()).currentPlayer = 1;
      }
      fx_->ReadyForTaps();
      game::ControllerFields::Seats(fx_->gm()).isOnline = true;
      game::ControllerFields::Seats(fx_->gm()).localPlayer = 0;
    });
  }
  ~HostDevice() {
    device_->Run([&] {
      peer_.reset();
      manager_->StopHost();
      fx_.reset();
      NetworkTransport::UseMemoryNetwork(nullptr);
    });
  }

  bool Worn() const { return inputs_ >= kInputsPerDevice || peer_->disconnected; }

  void Run(const uint8_t* data, size_t size) {
    ++inputs_;
    device_->Run([&] {
      static const std::vector<int> ids = CommandIds();
      // Commands: the message (one byte), the target and the argument length
      // (one byte: bit 7 the host's own object), then the arguments.
      for (size_t at = 0; at + 2 <= size;) {
        const int id = ids[data[at] % ids.size()];
        const bool hostObject = (data[at + 1] & 0x80) != 0;
        const size_t length = std::min<size_t>(data[at + 1] & 0x7f, size - at - 2);
        NetworkWriter body;
        body.WritePackedUInt32(static_cast<uint32_t>(id));
        body.WritePackedUInt32(hostObject ? hostRelay_ : guestRelay_);
        body.WriteBytes(std::span<const uint8_t>(data + at + 2, length));
        peer_->Send(MsgType::Command, body);
        at += 2 + length;
      }
      Frames(4);
      if (!NetworkServer::active()) fuzz::Fail("the host stays up");
      // The rules match still answers: its legal moves can be listed.
      fx_->LegalTexts();
    });
  }

 private:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Engine::Step();
      peer_->Poll();
      peer_->received.clear();
    }
  }

  testing::ScopedDevice device_;
  net::MemoryNetwork network_;
  std::unique_ptr<game::testing::ControllerFixture> fx_;
  Ref<NetworkManager> manager_;
  std::unique_ptr<nettest::RawPeer> peer_;
  uint32_t guestRelay_ = 0;
  uint32_t hostRelay_ = 0;
  int inputs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // TOWERS_FUZZ_LOG=1 shows the host's log (the refusals), for a look at one input.
  if (std::getenv("TOWERS_FUZZ_LOG") == nullptr) fuzz::QuietLog();
  fuzz::DataFolder();
  game::NetworkRelay::EnsureRegistered();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The device in use is kept to the end (the test support's statics go
  // first at exit); a worn one gives way to a new one.
  static HostDevice* host = nullptr;
  static int devices = 0;
  if (host == nullptr || host->Worn()) {
    delete host;
    host = new HostDevice(devices++ % 2 == 1);
  }
  host->Run(data, size);
  return 0;
}
