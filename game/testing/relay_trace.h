#pragma once
// Test support: what a relay was asked to send, read from its trace (the
// names of the commands, and their arguments decoded from the bytes that
// went, or would have gone, on the wire).
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/network_relay.h"

namespace game::testing {

// The commands, by name in order; with `only`, just those names.
inline std::vector<std::string> RelayCommands(const NetworkRelay& relay,
                                              std::initializer_list<std::string_view> only = {}) {
  std::vector<std::string> names;
  for (const NetworkRelay::TraceEntry& e : relay.trace()) {
    if (!e.command) continue;
    bool wanted = only.size() == 0;
    for (std::string_view n : only) wanted = wanted || n == e.name;
    if (wanted) names.push_back(e.name);
  }
  return names;
}

// The arguments of every command `name`, in order.
template <class Tuple>
std::vector<Tuple> RelayCommandArgs(const NetworkRelay& relay, std::string_view name) {
  std::vector<Tuple> out;
  for (const NetworkRelay::TraceEntry& e : relay.trace()) {
    if (!e.command || e.name != name || e.bytes.size() < 4) continue;
    platform::NetworkReader r(std::span<const uint8_t>(e.bytes).subspan(4));
    r.ReadPackedUInt32();  // id
    r.ReadPackedUInt32();  // object
    Tuple a{};
    std::string error;
    if (relay::DecodeArguments(r, a, error)) out.push_back(a);
  }
  return out;
}

}  // namespace game::testing
