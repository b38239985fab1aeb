#pragma once
// The pre-match screen of online play. Of the two devices one waits
// (the waiting variant: it shows the two cards' pictures) and the other chooses
// (the choosing variant: it shows both cards with their texts, the player picks one
// and confirms). The picked card becomes the second player's card on both
// devices; the confirmation runs the hand-over flow on both. In a public
// match the host waits; in a friend match the creating device draws its
// variant from the clock and, once both players have been present for more
// than 5 s, sends the other variant to the joining device.
//
// The screen talks to the other device only through the local player's
// relay. On the host it also answers the relay's checks: the choice and the
// flow are accepted only from the chooser's connection and only with the two
// cards of the notice, the assigned variant only from the creator.
#include <functional>
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/net/network.h"
#include "platform/ui/ui.h"
#include "game/online/variant_choice_peer.h"

namespace game {

class NetworkRelay;
class PanelFader;
class SetupEntryList;
struct SetupEntry;

class VariantChoiceScreen : public VariantChoicePeer {
 public:
  platform::Ref<platform::Button> leaveButton;
  platform::Ref<platform::GameObject> waitingPanel;
  platform::Ref<platform::GameObject> introPanel;
  platform::Ref<platform::GameObject> choicePanel;
  platform::Ref<platform::GameObject> joinerWaitObject;
  platform::Ref<PanelFader> nextPanel;
  platform::Ref<platform::Button> chooseFirstButton;
  platform::Ref<platform::Button> chooseSecondButton;
  platform::Ref<platform::Button> confirmButton;
  bool pairTimerRunning = false;
  float pairSince = 0;  // the unscaled clock when the pairing timer started
  platform::Ref<platform::GameObject> slidePanel;
  std::string firstCard;
  std::string secondCard;
  std::string chosenCard;
  platform::Ref<platform::Image> waitFirstPicture, waitSecondPicture;
  platform::Ref<platform::Image> choiceFirstPicture, choiceSecondPicture;
  platform::Ref<platform::Image> firstMark, secondMark;
  platform::Ref<SetupEntryList> entries;
  platform::Ref<platform::Texture2D> chosenMarkTexture, otherMarkTexture;
  bool settled = false;
  platform::Ref<platform::Text> firstTitle, firstCardText, secondTitle, secondCardText;
  platform::Ref<platform::Image> firstBadge, secondBadge;

  // The seconds value of the local clock (tests replace it).
  static inline std::function<int()> clockSecond;

  VariantChoiceScreen();
  bool OnSerialize(platform::NetworkWriter& writer, bool initialState) override;
  void OnDeserialize(platform::NetworkReader& reader, bool initialState) override;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Called by the relay's client calls on every device.
  void ShowNotice(const std::string& first, const std::string& second, bool firstDrawn, bool secondDrawn) override;
  void SaveChoice(const std::string& first, const std::string& second) override;
  void StartFlow() override;

  static platform::Ref<NetworkRelay> FindLocalRelay();

  void OnChooseFirst() { Choose(1); }
  void OnChooseSecond() { Choose(2); }
  void OnConfirmButton();
  void OnLeaveButton();
  void Choose(int which);

  platform::IEnumerator FlowRoutine();
  platform::IEnumerator JoinerWaitRoutine();
  platform::IEnumerator DelayedEmptyNoticeRoutine();
  platform::IEnumerator AutoConfirmRoutine();

  // The host's checks of a peer's message; `seat` is the sender's seat
  // (the host's own is 0). Refusals are logged.
  bool HostAcceptsChoice(int seat, const std::string& first, const std::string& second) override;
  bool HostAcceptsFlow(int seat) override;
  bool HostAcceptsAssignedVariant(int seat) const override;
  // The card notice comes from the set-up screen of the waiting seat.
  bool HostAcceptsNotice(int seat) const override;
  void TakeNoticeCards(const std::string& first, const std::string& second) override {
    firstCard = first;
    secondCard = second;
  }
  // The seat that chooses and, in a friend match, the creator's seat, as the
  // host sees them; -1 while unknown.
  int ChooserSeat() const;
  int CreatorSeat() const;

 private:
  void EnterWaitingRole();
  void EnterChoosingRole();
  void ShowScreen(bool shown);
  bool SendSharedStatus(bool waiting);
  bool FriendMatch() const;
  bool IsCreator() const;
  bool IsJoiner() const;
  const SetupEntry* FindEntry(const std::string& card, bool drawn) const;
  void ShowWaitingNotice(const std::string& first, const std::string& second, bool firstDrawn, bool secondDrawn);
  bool ShowChoiceNotice(const std::string& first, const std::string& second, bool firstDrawn, bool secondDrawn);
  void ShowChoosingNotice(const std::string& first, const std::string& second, bool firstDrawn, bool secondDrawn);
  bool hostChoiceAccepted_ = false;
};

}  // namespace game
