#pragma once
// What the relay asks of the online pre-match variant screen: the host's
// checks of a peer's message and the client calls that run on every device.
// The screen (menu/online_screens/variant_choice_screen.h) implements it, so
// that the relay finds it under the canvas without including the menu.
#include <string>

#include "platform/net/network.h"

namespace game {

class VariantChoicePeer : public platform::NetworkBehaviour {
 public:
  // The client calls, on every device.
  virtual void ShowNotice(const std::string& first, const std::string& second, bool firstDrawn,
                          bool secondDrawn) = 0;
  virtual void SaveChoice(const std::string& first, const std::string& second) = 0;
  virtual void StartFlow() = 0;
  // The host's checks; `seat` is the sender's seat (the host's own is 0).
  virtual bool HostAcceptsChoice(int seat, const std::string& first, const std::string& second) = 0;
  virtual bool HostAcceptsFlow(int seat) = 0;
  virtual bool HostAcceptsAssignedVariant(int seat) const = 0;
  virtual bool HostAcceptsNotice(int seat) const = 0;
  // The host takes the notice's two cards as the notice goes out.
  virtual void TakeNoticeCards(const std::string& first, const std::string& second) = 0;
};

}  // namespace game
