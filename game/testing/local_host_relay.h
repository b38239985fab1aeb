#pragma once
// Test support: a network manager on this device that hosts a match over the
// in-memory network, with a player object carrying the real relay; frames
// are stepped (at most a bounded number) until the relay exists. The host's
// own player is both server and client with connections both ways, so it is
// the local relay for either stored role.
#include "platform/core/ref.h"
#include "game/online/network_relay.h"

namespace game {

platform::Ref<NetworkRelay> StartLocalHostRelay();

}  // namespace game
