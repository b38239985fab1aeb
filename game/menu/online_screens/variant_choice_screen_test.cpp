// The online variant screen between two devices in one process, each with
// its own engine world, the real relay on every player object and the screen
// built by the online scene's builder. A public match: the host waits, the
// client chooses between the two notice cards and confirms, both devices
// store the pair and run the hand-over. A friend match: the creator draws
// its variant from the clock and assigns the other after 5 s of pairing.
// Forged messages (the wrong seat, other cards, a flow before a choice, an
// assigned variant from the joiner) change nothing on either device.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/menu/menu_config.h"
#include "game/menu/online_screens/hint_delay_screen.h"
#include "game/menu/online_screens/variant_choice_screen.h"
#include "game/online/network_relay.h"
#include "game/panels/panel_fader.h"
#include "game/records/card_table.h"
#include "game/scenes/match_setup_scene.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/menu_screens_common.h"
#include "game/names/scene_names.h"
#include "game/records/setup_entry.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/device_context.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"
#include "platform/system/culture.h"

namespace game {
namespace {

namespace cfg = menu_config;
using platform::Ref;

std::string S(std::string_view v) { return std::string(v); }
std::string Get(std::string_view key) { return app::ProtectedPrefs::GetString(S(key)); }
void Set(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }

const std::string kFirst = S(CatalogCardName(1));
const std::string kSecond = S(CatalogCardName(2));
const std::string kThird = S(CatalogCardName(3));

struct Device {
  explicit Device(const char* name) : device(name) {}
  platform::testing::ScopedDevice device;
  Ref<platform::NetworkManager> manager;
  Ref<VariantChoiceScreen> screen;
  Ref<HintDelayScreen> roleScreen;
  template <class F>
  auto Run(F&& f) {
    return device->Run(std::forward<F>(f));
  }
};

class VariantChoiceScreenTest : public ::testing::Test {
 protected:
  // Each device: its stored settings, the variant screen with its card
  // entries, and a network manager whose player objects carry the relay.
  // Each device: its stored settings, the variant screen with its card
  // entries, and a network manager whose player objects carry the relay.
  void Connect(const std::function<void(bool host)>& settings) {
    for (Device* d : {&host, &guest}) {
      const bool isHost = d == &host;
      d->Run([&] {
        Set(cfg::kNetworkRoleKey, isHost ? cfg::kHostRole : cfg::kClientRole);
        settings(isHost);
        BuildOnlineScene(*d);
      });
    }
    StartNetwork();
  }
  // What the online scene holds for these tests: the variant screen with
  // its entries and the network manager.
  void BuildOnlineScene(Device& d) {
    platform::NetworkTransport::UseMemoryNetwork(&network);
    app::Localization::SetCurrentLanguage(S(cfg::kEnglishLanguage));
    platform::Resources::RegisterPrefab("Online/VariantPlayer", [] {
      auto go = platform::GameObject::New("Player");
      go->set_tag(S(cfg::kPlayerTag));
      go->AddComponent<platform::NetworkIdentity>();
      go->AddComponent<NetworkRelay>();
      return go;
    });
    if (!ownEntries) {
      // The online scene's set-up screen makes the entries first.
      scenes::SetupEntries();
      d.screen = scenes::BuildVariantChoiceScreen();
      return Manager(d);
    }
    d.screen = scenes::BuildVariantChoiceScreen();
    auto list = platform::GameObject::New("SetupEntries")->AddComponent<SetupEntryList>();
    for (const std::string& name : {kFirst, kSecond, kThird, S(cfg::kRandomEntryName)}) {
      SetupEntry e;
      e.name = name;
      e.englishName = name + " in the first language";
      e.germanName = name + " in the second language";
      e.cardText = "What " + name + " does";
      e.itemTexture = platform::Texture2D::New(32, 48);
      e.badgeTexture = platform::Texture2D::New(8, 8);
      list->entries.push_back(e);
    }
    d.screen->entries = list;
    Manager(d);
  }
  void Manager(Device& d) {
    d.manager = platform::GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
    d.manager->playerPrefab = platform::Resources::Load<platform::GameObject>("Online/VariantPlayer");
    d.manager->networkAddress = "127.0.0.1";
    d.manager->networkPort = 7410;
  }
  // The match finder's part: the host listens, the client connects.
  void StartNetwork() {
    ASSERT_NE(host.Run([&] { return host.manager->StartHost(); }), nullptr);
    guest.Run([&] { guest.manager->StartClient(); });
    ASSERT_TRUE(StepUntil([&] { return Players(host) == 2 && Players(guest) == 2 && Relay(guest) && Relay(host); }));
    Frames(2);
  }
  void TearDown() override {
    app::Localization::SetCurrentLanguage(language);
    for (Device* d : {&guest, &host}) {
      d->Run([&] {
        if (d->manager == nullptr) return;
        d->manager->StopHost();
        d->manager->StopClient();
      });
    }
  }
  static int Players(Device& d) {
    return d.Run([] { return static_cast<int>(platform::GameObject::FindGameObjectsWithTag(cfg::kPlayerTag).size()); });
  }
  static Ref<NetworkRelay> Relay(Device& d) { return d.Run([] { return VariantChoiceScreen::FindLocalRelay(); }); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      host.device->Step();
      guest.device->Step();
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60)); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
    return done();
  }
  static bool Shown(Device& d) {
    return d.Run([&] { return d.screen->gameObject()->GetComponent<platform::CanvasGroup>()->alpha() == 1.0f; });
  }
  static bool Active(Device& d, const Ref<platform::GameObject>& go) { return d.Run([&] { return go->activeSelf(); }); }
  static std::pair<std::string, std::string> Cards(Device& d) {
    return d.Run([] { return std::make_pair(Get(cfg::kFirstCardKey), Get(cfg::kSecondCardKey)); });
  }
  // What the waiting device's set-up screen sends once its two cards are
  // known (the host's, in a public match).
  void SendNotice(bool secondDrawn) { SendNoticeFrom(host, secondDrawn); }
  void SendNoticeFrom(Device& d, bool secondDrawn) {
    d.Run([&] { Relay(d)->CallCmdShowVariantNotice(kFirst, kSecond, false, secondDrawn); });
    Frames(4);
  }
  void Press(Device& d, const Ref<platform::Button>& button) {
    ASSERT_TRUE(d.Run([&] { return button->Press(); }));
    Frames(4);
  }

  // Off: the screen keeps the entries its builder gave it (the set-up
  // screen's, made from the card table).
  bool ownEntries = true;
  std::string language;
  platform::net::MemoryNetwork network;
  Device host{"host"}, guest{"guest"};
};

TEST_F(VariantChoiceScreenTest, InAPublicMatchTheClientPicksAndBothDevicesStoreThePairAndHandOver) {
  Connect([](bool) {});
  // Before the notice: the host's screen is hidden, the chooser sees its intro.
  EXPECT_FALSE(Shown(host));
  EXPECT_TRUE(Shown(guest));
  EXPECT_TRUE(Active(guest, guest.screen->introPanel));

  guest.Run([] { platform::RuntimeManager::ClearCalls(); });
  SendNotice(true);  // the second card was drawn at random
  // The waiting device shows both pictures; the chooser both cards' texts,
  // the drawn one as the random entry.
  EXPECT_TRUE(Shown(host));
  EXPECT_TRUE(Active(host, host.screen->waitingPanel));
  EXPECT_TRUE(host.Run([&] { return host.screen->waitFirstPicture->overrideSprite() != nullptr; }));
  EXPECT_FALSE(Active(guest, guest.screen->introPanel));
  EXPECT_TRUE(Active(guest, guest.screen->choicePanel));
  guest.Run([&] {
    EXPECT_EQ(guest.screen->firstTitle->text(), platform::CultureInfo::CurrentCulture().ToUpper(kFirst + " in the first language"));
    EXPECT_EQ(guest.screen->firstTitle->transform()->GetChild(0)->gameObject()->GetComponent<platform::Text>()->text(),
              guest.screen->firstTitle->text());
    EXPECT_EQ(guest.screen->firstCardText->text(), "What " + kFirst + " does");
    EXPECT_EQ(guest.screen->secondCardText->text(), "What RANDOM does");
    EXPECT_EQ(guest.screen->choiceFirstPicture->overrideSprite()->rect().height, 48.0f);
    // The notice sound plays although the sound switch is off.
    EXPECT_EQ(platform::RuntimeManager::Count("start", S(cfg::kNoticeSound)), 1u);
  });
  EXPECT_FALSE(guest.Run([&] { return guest.screen->confirmButton->interactable(); }));

  // The chooser picks the first card: it becomes the second player's card.
  Press(guest, guest.screen->chooseFirstButton);
  EXPECT_EQ(Cards(host), std::make_pair(kSecond, kFirst));
  EXPECT_EQ(Cards(guest), std::make_pair(kSecond, kFirst));
  EXPECT_TRUE(guest.Run([&] { return guest.screen->confirmButton->interactable(); }));
  // A change of mind before confirming.
  Press(guest, guest.screen->chooseSecondButton);
  EXPECT_EQ(Cards(host), std::make_pair(kFirst, kSecond));
  EXPECT_EQ(Cards(guest), std::make_pair(kFirst, kSecond));

  Press(guest, guest.screen->confirmButton);
  EXPECT_FALSE(guest.Run([&] { return guest.screen->confirmButton->interactable(); }));
  Seconds(1.2f);
  for (Device* d : {&host, &guest}) {
    EXPECT_FALSE(Shown(*d));
    EXPECT_EQ(d->Run([] { return Get(cfg::kCardPanelStateKey); }), cfg::kCardPanelOpen);
    EXPECT_NE(d->Run([] { return Get(cfg::kStartRequestKey); }), cfg::kStartRequested);
  }
  Seconds(2.2f);
  for (Device* d : {&host, &guest}) {
    EXPECT_EQ(d->Run([] { return Get(cfg::kStartRequestKey); }), cfg::kStartRequested);
    EXPECT_NEAR(d->Run([&] { return d->screen->slidePanel->transform()->localPosition().x; }), -1275.0f, 0.5f);
  }
}

TEST_F(VariantChoiceScreenTest, TheHostRefusesChoicesAndFlowsThatDoNotComeFromTheChooserWithTheNoticeCards) {
  Connect([](bool) {});
  SendNotice(false);
  // The waiting host forges a choice and a flow: refused.
  host.Run([&] { Relay(host)->CallCmdSaveVariantChoice(kSecond, kFirst); });
  Frames(4);
  EXPECT_EQ(Cards(guest).second, "");
  EXPECT_EQ(Cards(host).second, "");
  // The chooser cannot send a notice of its own, nor name a card that was
  // not in the host's notice.
  guest.Run([&] { Relay(guest)->CallCmdShowVariantNotice(kThird, kFirst, false, false); });
  Frames(4);
  EXPECT_EQ(host.Run([&] { return host.screen->firstCard; }), kFirst);
  guest.Run([&] { Relay(guest)->CallCmdSaveVariantChoice(kThird, kFirst); });
  Frames(4);
  EXPECT_EQ(Cards(host).second, "");
  // A flow before any accepted choice: refused.
  guest.Run([&] { Relay(guest)->CallCmdStartVariantFlow(); });
  host.Run([&] { Relay(host)->CallCmdStartVariantFlow(); });
  Seconds(3.5f);
  EXPECT_NE(host.Run([] { return Get(cfg::kStartRequestKey); }), cfg::kStartRequested);
  EXPECT_NE(guest.Run([] { return Get(cfg::kStartRequestKey); }), cfg::kStartRequested);
  // In a public match nobody may assign a variant.
  guest.Run([&] { Relay(guest)->CallCmdSetAssignedVariant(S(cfg::kWaitingVariant)); });
  Frames(4);
  EXPECT_EQ(host.Run([] { return Get(cfg::kAssignedVariantKey); }), "");
  // The real choice still goes through.
  Press(guest, guest.screen->chooseFirstButton);
  EXPECT_EQ(Cards(host), std::make_pair(kSecond, kFirst));
  // The host's own flow is still refused; the chooser's is taken.
  host.Run([&] { Relay(host)->CallCmdStartVariantFlow(); });
  Seconds(3.5f);
  EXPECT_NE(guest.Run([] { return Get(cfg::kStartRequestKey); }), cfg::kStartRequested);
  Press(guest, guest.screen->confirmButton);
  Seconds(3.5f);
  EXPECT_EQ(guest.Run([] { return Get(cfg::kStartRequestKey); }), cfg::kStartRequested);
}

// The host's own copy of its notice is handled in its next frame, after the
// messages off the wire: a chooser quick enough to answer before that frame
// has its choice checked against the notice the host sent all the same.
TEST_F(VariantChoiceScreenTest, AChoiceThatReachesTheHostBeforeItsOwnCopyOfTheNoticeIsTaken) {
  Connect([](bool) {});
  host.Run([&] { Relay(host)->CallCmdShowVariantNotice(kFirst, kSecond, false, false); });
  for (int i = 0; i < 2; ++i) guest.device->Step();
  ASSERT_TRUE(Active(guest, guest.screen->choicePanel));
  ASSERT_TRUE(guest.Run([&] { return guest.screen->chooseSecondButton->Press(); }));
  for (int i = 0; i < 2; ++i) guest.device->Step();
  Frames(4);
  EXPECT_EQ(Cards(host), std::make_pair(kFirst, kSecond));
  EXPECT_EQ(Cards(guest), std::make_pair(kFirst, kSecond));
}

TEST_F(VariantChoiceScreenTest, AFriendMatchCreatorDrawsItsVariantAndAssignsTheOtherAfterFiveSecondsOfPairing) {
  for (int second : {7, 8}) {
    SCOPED_TRACE(second);
    VariantChoiceScreen::clockSecond = [second] { return second; };
    Connect([](bool isHost) {
      Set(cfg::kFriendMatchKey, cfg::kFriendMatchOn);
      Set(cfg::kFriendRoleKey, isHost ? cfg::kCreator : cfg::kJoiner);
    });
    const bool creatorChooses = second % 2 != 0;
    EXPECT_EQ(host.Run([] { return Get(cfg::kOwnVariantKey); }), creatorChooses ? cfg::kChoosingVariant : cfg::kWaitingVariant);
    // The joiner waits for its variant, and the creator waits 5 s with both
    // players present before it sends it.
    EXPECT_TRUE(Active(guest, guest.screen->joinerWaitObject));
    EXPECT_EQ(guest.Run([] { return Get(cfg::kAssignedVariantKey); }), "");
    // A forged assignment from the joiner is refused.
    guest.Run([&] { Relay(guest)->CallCmdSetAssignedVariant(S(cfg::kChoosingVariant)); });
    Seconds(4.0f);
    EXPECT_EQ(guest.Run([] { return Get(cfg::kAssignedVariantKey); }), "");
    Seconds(1.5f);
    EXPECT_EQ(guest.Run([] { return Get(cfg::kAssignedVariantKey); }), creatorChooses ? cfg::kWaitingVariant : cfg::kChoosingVariant);
    EXPECT_TRUE(guest.Run([&] { return guest.screen->settled; }));
    EXPECT_FALSE(Active(guest, guest.screen->joinerWaitObject));

    Device& chooser = creatorChooses ? host : guest;
    Device& waiter = creatorChooses ? guest : host;
    // The waiting device sets the cards up and sends the notice, whichever
    // seat it holds; the chooser's own notice is refused.
    SendNoticeFrom(chooser, false);
    EXPECT_FALSE(Active(chooser, chooser.screen->choicePanel));
    EXPECT_FALSE(Active(waiter, waiter.screen->waitingPanel));
    SendNoticeFrom(waiter, false);
    EXPECT_TRUE(Active(chooser, chooser.screen->choicePanel));
    EXPECT_TRUE(Active(waiter, waiter.screen->waitingPanel));
    Press(chooser, chooser.screen->chooseSecondButton);
    EXPECT_EQ(Cards(waiter), std::make_pair(kFirst, kSecond));
    Press(chooser, chooser.screen->confirmButton);
    Seconds(3.5f);
    EXPECT_EQ(waiter.Run([] { return Get(cfg::kStartRequestKey); }), cfg::kStartRequested);
    TearDown();
    for (Device* d : {&host, &guest}) {
      d->device.Restart();
      d->Run([] { app::ProtectedPrefs::DeleteAll(); });
      d->manager = nullptr;
    }
  }
  VariantChoiceScreen::clockSecond = nullptr;
}

TEST_F(VariantChoiceScreenTest, EachDeviceTakesItsRoleOnTheRoleScreenAndChoosesOnTheVariantScreen) {
  // The role screens of both devices, in the mode menu's online side; the
  // match finder has made the first device the host and keeps its object.
  for (Device* d : {&host, &guest}) {
    d->Run([&, d] {
      platform::SceneManager::RegisterScene(S(scenes::kOnlineSceneName), [this, d] { BuildOnlineScene(*d); });
      if (d == &host) {
        platform::GameObject::New(S(cfg::kCarriedObjectSecond));
        app::ProtectedPrefsCopy::SetString(S(cfg::kNetworkRoleKey), S(cfg::kHostRole));
      }
      d->roleScreen = scenes::BuildRoleScreen(scenes::AddCanvas("RoleCanvas"));
    });
  }
  Frames(2);
  EXPECT_TRUE(host.Run([&] { return host.roleScreen->hostButton->gameObject()->activeSelf(); }));
  EXPECT_FALSE(guest.Run([&] { return guest.roleScreen->hostButton->gameObject()->activeSelf(); }));
  Press(host, host.Run([&] { return host.roleScreen->hostButton; }));
  Press(guest, guest.Run([&] { return guest.roleScreen->clientButton; }));
  for (Device* d : {&host, &guest}) {
    EXPECT_EQ(d->Run([] { return platform::SceneManager::GetActiveScene().name; }), scenes::kOnlineSceneName);
    EXPECT_EQ(d->Run([] { return Get(cfg::kGameModeKey); }), cfg::kOnlineMode);
  }
  EXPECT_EQ(host.Run([] { return Get(cfg::kNetworkRoleKey); }), cfg::kHostRole);
  EXPECT_EQ(guest.Run([] { return Get(cfg::kNetworkRoleKey); }), cfg::kClientRole);
  // The finder object came along to the host's online scene.
  EXPECT_TRUE(host.Run([] { return platform::GameObject::Find(cfg::kCarriedObjectSecond) != nullptr; }));
  StartNetwork();
  EXPECT_FALSE(Shown(host));
  EXPECT_TRUE(Shown(guest));
  SendNotice(false);
  Press(guest, guest.screen->chooseSecondButton);
  Press(guest, guest.screen->confirmButton);
  Seconds(3.5f);
  for (Device* d : {&host, &guest}) {
    EXPECT_EQ(Cards(*d), std::make_pair(kFirst, kSecond));
    EXPECT_EQ(d->Run([] { return Get(cfg::kStartRequestKey); }), cfg::kStartRequested);
  }
}

TEST_F(VariantChoiceScreenTest, ANoticeWithUnknownCardsIsReportedAndChangesNoText) {
  Connect([](bool) {});
  classlib::LogCapture log;
  guest.Run([&] {
    platform::RuntimeManager::ClearCalls();
    guest.screen->ShowNotice("", "", false, false);
    EXPECT_TRUE(guest.screen->choicePanel->activeSelf());
    EXPECT_FALSE(guest.screen->introPanel->activeSelf());
    EXPECT_EQ(guest.screen->firstCardText->text(), "");
    EXPECT_EQ(platform::RuntimeManager::Count("start", S(cfg::kNoticeSound)), 0u);
  });
  host.Run([&] {
    host.screen->ShowNotice("", "", false, false);
    EXPECT_FALSE(host.screen->waitingPanel->activeSelf());
  });
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "no card entry"));
}

// The screen as the online scene builds it: the notice's catalogue cards
// are found among the set-up screen's entries, so both devices show their
// pictures and the chooser their names and rule texts; after the
// confirmation the pair panel shows both cards.
TEST_F(VariantChoiceScreenTest, TheBuiltScreenShowsTheNoticeCardsFromTheSetUpEntries) {
  ownEntries = false;
  Connect([](bool) {});
  classlib::LogCapture log;
  SendNotice(false);
  EXPECT_FALSE(log.Contains(classlib::LogLevel::Error, "no card entry"));
  EXPECT_TRUE(Active(host, host.screen->waitingPanel));
  host.Run([&] {
    for (const auto& picture : {host.screen->waitFirstPicture, host.screen->waitSecondPicture})
      EXPECT_NE(picture->overrideSprite(), nullptr);
  });
  ASSERT_TRUE(Active(guest, guest.screen->choicePanel));
  guest.Run([&] {
    const auto upper = [](const std::string& t) { return platform::CultureInfo::CurrentCulture().ToUpper(t); };
    EXPECT_EQ(guest.screen->firstTitle->text(), upper(kFirst));
    EXPECT_EQ(guest.screen->secondTitle->text(), upper(kSecond));
    EXPECT_EQ(guest.screen->firstCardText->text(), S(CatalogCardText(1)));
    EXPECT_EQ(guest.screen->secondCardText->text(), S(CatalogCardText(2)));
    for (const auto& picture : {guest.screen->choiceFirstPicture, guest.screen->choiceSecondPicture,
                                guest.screen->firstBadge, guest.screen->secondBadge})
      EXPECT_NE(picture->overrideSprite(), nullptr);
  });
  Press(guest, guest.screen->chooseSecondButton);
  Press(guest, guest.screen->confirmButton);
  Seconds(1.2f);
  for (Device* d : {&host, &guest}) {
    d->Run([&] {
      const Ref<PanelFader>& pair = d->screen->nextPanel;
      EXPECT_NE(pair->firstImage->overrideSprite(), nullptr);
      EXPECT_NE(pair->secondImage->overrideSprite(), nullptr);
      EXPECT_NE(pair->firstNameLabel->text(), "");
      EXPECT_NE(pair->secondTextLabel->text().find(S(CatalogCardText(2))), std::string::npos) << pair->secondTextLabel->text();
    });
  }
}

// On a laptop's screen and a phone's wide one the screen, laid out for a
// 1920 by 1080 screen, is scaled to lie whole on it: the cards to choose,
// the confirmation and the way out.
TEST(VariantChoiceScreenLayout, TheButtonsLieOnSmallerAndWiderScreens) {
  const struct {
    int width, height;
  } sizes[] = {{1280, 720}, {2340, 1080}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    platform::testing::ScopedEngine engine;
    platform::Screen::SetResolution(size.width, size.height);
    const Ref<VariantChoiceScreen> screen = scenes::BuildVariantChoiceScreen();
    for (const Ref<platform::Button>& button : {screen->chooseFirstButton, screen->chooseSecondButton,
                                                 screen->confirmButton, screen->leaveButton}) {
      SCOPED_TRACE(button->gameObject()->name());
      platform::Vector3 c[4];
      button->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
      EXPECT_GE(c[0].x, 0.0f);
      EXPECT_GE(c[0].y, 0.0f);
      EXPECT_LE(c[2].x, static_cast<float>(size.width));
      EXPECT_LE(c[2].y, static_cast<float>(size.height));
    }
  }
}

}  // namespace
}  // namespace game
