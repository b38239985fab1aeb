#pragma once
// MatchRelay: what the controller sends through the relay of an online
// match. The relay on the player object (NetworkRelay, game/online/)
// derives from it and sends each command as it always has, host checks and
// all; the controller only builds the arguments and names the message.
// A CallCmdX for every message X of the table in relay_messages.h that has
// a command.

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/ref.h"
#include "platform/net/network.h"
#include "game/names/relay_messages.h"

namespace game {

class NetworkRelay;

namespace relay {

// The argument types of every message, by name: relay::args::X.
namespace args {
#define TOWERS_RELAY_ARGS(N, D, C, R, H, G, ...) using N = std::tuple<__VA_ARGS__>;
TOWERS_RELAY_MESSAGES(TOWERS_RELAY_ARGS)
#undef TOWERS_RELAY_ARGS
}  // namespace args

// An argument passed to a sender must be of the parameter's kind: a bool only
// for a bool, no fraction into an int, no number into a text.
template <class P, class A>
inline constexpr bool kSafeArgument =
    std::is_constructible_v<P, A> && (std::is_same_v<P, bool> == std::is_same_v<std::remove_cvref_t<A>, bool>) &&
    !(std::is_integral_v<P> && std::is_floating_point_v<std::remove_cvref_t<A>>);

template <class Tuple, class... A, std::size_t... I>
constexpr bool SafeArguments(std::index_sequence<I...>) {
  return (kSafeArgument<std::tuple_element_t<I, Tuple>, A> && ...);
}

template <class Tuple, class... A>
Tuple MakeArguments(A&&... a) {
  static_assert(std::tuple_size_v<Tuple> == sizeof...(A), "a relay message takes other arguments");
  static_assert(SafeArguments<Tuple, A...>(std::index_sequence_for<A...>{}),
                "an argument of a relay message has the wrong type");
  return Tuple(std::forward<A>(a)...);
}

}  // namespace relay

class MatchRelay : public platform::NetworkBehaviour {
 public:
#define TOWERS_MATCH_RELAY_SENDER(N)                                                     \
  template <class... A>                                                                  \
  void CallCmd##N(A&&... a) {                                                            \
    relay::args::N tuple = relay::MakeArguments<relay::args::N>(std::forward<A>(a)...); \
    SendMatchCommand(relay::MessageId::N, &tuple);                                       \
  }
#define TOWERS_MATCH_RELAY_SENDER_Both(N) TOWERS_MATCH_RELAY_SENDER(N)
#define TOWERS_MATCH_RELAY_SENDER_ToHost(N) TOWERS_MATCH_RELAY_SENDER(N)
#define TOWERS_MATCH_RELAY_SENDER_ToAll(N)
#define TOWERS_MATCH_RELAY_DECLARE(N, D, ...) TOWERS_MATCH_RELAY_SENDER_##D(N)
  TOWERS_RELAY_MESSAGES(TOWERS_MATCH_RELAY_DECLARE)
#undef TOWERS_MATCH_RELAY_DECLARE
#undef TOWERS_MATCH_RELAY_SENDER_ToAll
#undef TOWERS_MATCH_RELAY_SENDER_ToHost
#undef TOWERS_MATCH_RELAY_SENDER_Both
#undef TOWERS_MATCH_RELAY_SENDER

  // The relay itself, for the callers above the controller that need more.
  virtual platform::Ref<NetworkRelay> AsNetworkRelay() = 0;

  // The host counted this guest as playing the next match again.
  bool countedForNextMatch = false;

 protected:
  MatchRelay() = default;
  // A copy starts uncounted.
  MatchRelay(const MatchRelay& other) : platform::NetworkBehaviour(other) {}

 private:
  // Sends command `id` with `arguments` (a relay::args tuple of `id`, moved
  // from).
  virtual void SendMatchCommand(relay::MessageId id, void* arguments) = 0;
};

}  // namespace game
