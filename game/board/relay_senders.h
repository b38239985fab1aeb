#pragma once
// The commands the board's pieces, the HUD and the board's effects send
// through the local player's relay online. The relay (online/) fills the
// table in when its handlers are registered, at start-up, so that these
// folders send without including it; a sender left empty sends nothing.
#include <string>
#include <utility>

#include "platform/core/object.h"

namespace game {

class NetworkRelay;

namespace relay_senders {

using Relay = platform::Ref<NetworkRelay>;

struct Senders {
  void (*hudUndo)(const Relay&) = nullptr;
  void (*undoLastTurn)(const Relay&) = nullptr;
  void (*showCellEffectAtHeight)(const Relay&, int player, int worker) = nullptr;
  void (*markWorker)(const Relay&, int player, int worker) = nullptr;
  void (*playBoardEffects)(const Relay&, bool selected, bool tapRestricted) = nullptr;
  void (*selectWorker)(const Relay&, int index) = nullptr;
  void (*applyCellAction)(const Relay&, int index, const std::string& tag, int x, int y) = nullptr;
};

inline Senders senders;

// Sends through `relay` with `sender` (a field of `senders`); nothing
// without a relay or a sender.
template <class Sender, class... Args>
void Send(Sender sender, const Relay& relay, Args&&... args) {
  if (sender != nullptr && relay.object() != nullptr) sender(relay, std::forward<Args>(args)...);
}

}  // namespace relay_senders
}  // namespace game
