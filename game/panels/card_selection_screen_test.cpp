// The card selection screen: the random card draw in its two modes under the
// card-group settings, the two card slots, the card videos and the way back.
#include "game/panels/card_selection_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "app/card_group_names.h"
#include "app/localization/localization.h"
#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/board_config.h"
#include "game/names/shared_texts.h"
#include "game/panels/title_panels_config.h"
#include "game/panels/video_panel.h"
#include "game/scenes/card_selection_scene.h"
#include "game/scenes/match_setup_scene.h"
#include "game/names/scene_names.h"
#include "game/records/setup_entry.h"
#include "platform/audio/audio.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/services/video.h"
#include "rules/powers/combinations.h"
#include "rules/powers/filters.h"

namespace game {
namespace {

namespace cfg = card_selection_config;
namespace vc = video_config;
namespace tc = title_config;
using platform::GameObject;
using platform::Ref;

// Sets up a bare screen with a small entry list and no widgets. The draw tests call
// PickRandomCards and read the two stored names back; tests of the slots and videos add the named
// objects they need.
class CardSelectionScreenTest : public ::testing::Test {
 protected:
  static constexpr std::string_view kA = app::card_groups::kBasicGroup;
  static constexpr std::string_view kB = app::card_groups::kAdvancedGroup;
  static constexpr std::string_view kC = app::card_groups::kGentleGroup;
  platform::testing::ScopedEngine engine;
  Ref<CardSelectionScreen> screen;
  Ref<SetupEntryList> list;

  void SetUp() override {
    // The hub has to exist before the screen is added, since the screen subscribes to the close
    // event when it is enabled.
    app::MessageHub::RegisterPrefab();
    list = GameObject::New("Entries")->AddComponent<SetupEntryList>();
    // Each entry stands for one rule of the draw: Otter has an exclusion, Lynx and Vole are
    // flagged although they carry ordinary group texts, and Novice has the reserved name.
    list->entries = {Entry("Hare", kA), Entry("Otter", kA, {"Gull"}), Entry("Gull", kB),
                     Entry("Owl", kC), Entry("Lynx", kA, {}, true), Entry("Novice", kA),
                     Entry("Vole", kB, {}, true)};
    screen = GameObject::New("CardSelection")->AddComponent<CardSelectionScreen>();
    screen->entryList = list;
  }
  static SetupEntry Entry(std::string name, std::string_view group, std::vector<std::string> exclusions = {},
                          bool fourth = false) {
    SetupEntry e;
    e.name = std::move(name);
    e.group = std::string(group);
    e.excludedPartners = std::move(exclusions);
    e.flagged = fourth;
    return e;
  }
  // Writes all five settings, on or off, so the defaults for settings never stored play no part in
  // tests that call it. Index 4 is the pair setting.
  static void Groups(std::array<bool, 5> on) {
    for (std::size_t k = 0; k < 5; ++k)
      app::ProtectedPrefs::SetString(std::string(tc::kCardGroupKeys[k]),
                                     std::string(on[k] ? tc::kToggleOnText : tc::kToggleOffText));
  }
  static std::string First() { return app::ProtectedPrefs::GetString(std::string(config::kCardKeyFirst)); }
  static std::string Second() { return app::ProtectedPrefs::GetString(std::string(config::kCardKeySecond)); }
  // The cards drawn over many draws.
  std::pair<std::set<std::string>, std::set<std::string>> Draws(int n) {
    std::set<std::string> firsts, seconds;
    for (int i = 0; i < n; ++i) {
      screen->PickRandomCards();
      firsts.insert(First());
      seconds.insert(Second());
    }
    return {firsts, seconds};
  }
  template <class T>
  static Ref<T> Ui(std::string_view name) {
    return GameObject::NewUI(std::string(name))->AddComponent<T>();
  }
};

TEST_F(CardSelectionScreenTest, NoCardGroupOnGivesTheDefaultCardForBothWhateverThePairSetting) {
  for (bool pair : {false, true}) {
    Groups({false, false, false, false, pair});
    // A name other than the default is stored first, so the check on the first card fails if the
    // draw writes nothing.
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "Hare");
    screen->PickRandomCards();
    EXPECT_EQ(First(), cfg::kDefaultCardName);
    EXPECT_EQ(Second(), cfg::kDefaultCardName);
  }
}

TEST_F(CardSelectionScreenTest, TheListDrawKeepsToTheEnabledGroups) {
  struct Case {
    std::array<bool, 5> on;
    std::set<std::string> allowed;
  };
  const std::vector<Case> cases = {
      // Only the fourth group: only fourth-group entries, whatever their group text.
      {{false, false, false, true, false}, {"Lynx", "Vole"}},
      // Groups 1 and 3 without the fourth: never a fourth-group entry, never the reserved one.
      {{true, false, true, false, false}, {"Hare", "Otter", "Owl"}},
      {{false, true, false, false, false}, {"Gull"}},
  };
  for (const Case& c : cases) {
    Groups(c.on);
    const auto [firsts, seconds] = Draws(300);
    for (const std::string& f : firsts) EXPECT_TRUE(c.allowed.count(f)) << f;
    for (const std::string& s : seconds) EXPECT_TRUE(c.allowed.count(s)) << s;
    // Equal sizes, after every drawn name was found to be allowed, mean that each allowed card
    // came up as the first card at least once.
    EXPECT_EQ(firsts.size(), c.allowed.size());
  }
}

TEST_F(CardSelectionScreenTest, EachGroupSettingDrawsTheMatchSetUpsCardsOfThatGroup) {
  // The match set-up's own entry list, with the groups its screens offer.
  screen->entryList = scenes::SetupEntries();
  const std::vector<SetupEntry>& entries = screen->entryList->entries;
  const auto entry = [&](const std::string& name) -> const SetupEntry* {
    for (const SetupEntry& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  };
  for (std::size_t k = 0; k < 4; ++k) {
    std::array<bool, 5> on{};
    // Just one setting is on in each round, so a card from another group can't slip in under a
    // second enabled setting.
    on[k] = true;
    Groups(on);
    const auto [firsts, seconds] = Draws(200);
    // Each group alone holds cards to draw (the flagged cards are a group of
    // their own), as in the set-up's own draw.
    EXPECT_GT(firsts.size(), 1u) << "group " << k + 1;
    for (const std::string& f : firsts) {
      const SetupEntry* e = entry(f);
      ASSERT_NE(e, nullptr) << f;
      // Flagged cards are checked by their flag alone, since their group text doesn't decide when
      // they are drawn.
      if (k == 3) {
        EXPECT_TRUE(e->flagged) << f;
      } else {
        EXPECT_EQ(e->group, app::card_groups::kGroups[k]) << f;
        EXPECT_FALSE(e->flagged) << f;
      }
    }
  }
}

TEST_F(CardSelectionScreenTest, TheSecondCardHonoursTheFirstCardsExclusions) {
  // Otter excludes Gull and (having exclusions) itself; Gull excludes nothing, so it may meet itself.
  list->entries = {Entry("Otter", kA, {"Gull"}), Entry("Gull", kA)};
  Groups({true, false, false, false, false});
  std::set<std::pair<std::string, std::string>> pairs;
  // When Gull comes first, either card may follow, so each of the two expected pairs has a chance
  // of about one in four per draw. When Otter comes first no candidate is left and the default
  // card is stored second, a pair that isn't checked here.
  for (int i = 0; i < 300; ++i) {
    screen->PickRandomCards();
    pairs.insert({First(), Second()});
  }
  EXPECT_FALSE(pairs.count({"Otter", "Gull"}));
  EXPECT_FALSE(pairs.count({"Otter", "Otter"}));
  EXPECT_TRUE(pairs.count({"Gull", "Gull"}));
  EXPECT_TRUE(pairs.count({"Gull", "Otter"}));
}

TEST_F(CardSelectionScreenTest, ADrawWithNothingToDrawEndsOnTheDefaultCard) {
  // The enabled group holds only the reserved entry: no first card at all.
  list->entries = {Entry("Novice", kC), Entry("Hare", kA)};
  Groups({false, false, true, false, false});
  // Capturing begins before the first draw and lasts to the end of the test, so both warnings are
  // looked for in the same log.
  classlib::LogCapture log;
  screen->PickRandomCards();
  EXPECT_EQ(First(), cfg::kDefaultCardName);
  EXPECT_EQ(Second(), cfg::kDefaultCardName);
  EXPECT_TRUE(log.Contains(cfg::kNoEntryLogLine));

  // The only eligible card excludes itself: the second card is the default one.
  list->entries = {Entry("Otter", kA, {"Hare"}), Entry("Novice", kA)};
  Groups({true, false, false, false, false});
  screen->PickRandomCards();
  EXPECT_EQ(First(), "Otter");
  EXPECT_EQ(Second(), cfg::kDefaultCardName);
  EXPECT_TRUE(log.Contains(cfg::kNoSecondLogLine));
}

// The pair draw takes its pair among the cards the groups admit: with the
// fourth group alone, only its (flagged) cards, never the rules' own sets.
TEST_F(CardSelectionScreenTest, ThePairDrawTakesAPairOfTheCardsTheGroupsAdmit) {
  screen->entryList = scenes::SetupEntries();
  const std::vector<SetupEntry>& entries = screen->entryList->entries;
  const auto entry = [&](const std::string& name) -> const SetupEntry* {
    for (const SetupEntry& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  };
  for (std::size_t k = 0; k < 4; ++k) {
    std::array<bool, 5> on{};
    on[k] = true;
    // Set on top of the single group, this sends the draw through the pairing table, with that
    // group's cards as the only names offered.
    on[4] = true;  // the pair draw
    Groups(on);
    for (int run = 0; run < 30; ++run) {
      screen->PickRandomCards();
      for (const std::string& name : {First(), Second()}) {
        const SetupEntry* e = entry(name);
        // Stops the test before the pointer is used below; a stored name that isn't in the
        // set-up's list would give null here.
        ASSERT_NE(e, nullptr) << "group " << k + 1 << " drew " << name;
        if (k == 3) {
          EXPECT_TRUE(e->flagged) << name;
        } else {
          EXPECT_EQ(e->group, app::card_groups::kGroups[k]) << name;
          EXPECT_FALSE(e->flagged) << name;
        }
      }
      // An empty answer from the rules engine means that it has no objection to the two cards
      // being played together.
      EXPECT_TRUE(rules::CheckCombination({First(), Second()}).empty()) << First() << " / " << Second();
    }
  }
}

TEST_F(CardSelectionScreenTest, TheSlotsShowTheStoredCardsInTheCurrentLanguage) {
  list->entries[0].title = "Quick Hare";
  // The descriptions are the card's rule texts, not its display names.
  list->entries[0].englishName = "HARE";
  list->entries[0].germanName = "HASE";
  list->entries[0].firstLanguageCardText = "Runs far.";
  list->entries[0].secondLanguageCardText = "Rennt weit.";
  list->entries[0].badgeTexture = platform::Texture2D::New(8, 6);
  list->entries[0].videoAddress = "hare.mp4";
  list->entries[2].title = "Gull";
  // Both names are stored in a case the entries don't use, so the slots fill only if the
  // comparison ignores case.
  app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "hare");
  app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), "GULL");
  Ui<platform::Image>(cfg::kFirstPictureName);
  Ui<platform::Image>(cfg::kSecondPictureName);
  Ui<platform::Text>(cfg::kFirstTitleName);
  Ui<platform::Text>(cfg::kSecondTitleName);
  auto firstText = Ui<platform::Text>(cfg::kFirstDescriptionName);
  auto shadow = Ui<platform::Text>("Shadow");
  // Becomes the description's first child, the place where FillSlot looks for a second text to
  // update.
  shadow->transform()->SetParent(firstText->transform(), false);
  Ui<platform::Text>(cfg::kSecondDescriptionName);
  auto firstButton = GameObject::NewUI(std::string(cfg::kFirstVideoButtonName));
  auto secondButton = GameObject::NewUI(std::string(cfg::kSecondVideoButtonName));
  // This frame runs the screen's Start, which looks the widgets up by name just once. The objects
  // and stored names must therefore all be in place before it.
  platform::Engine::Step();

  struct Case {
    std::string language, text;
  };
  // The same screen is filled four times in a row. The unknown language must clear the text left
  // by the round before, and an empty language falls back to the first language's text.
  for (const Case& c : {Case{std::string(board_config::kFirstLanguage), "RUNS FAR."},
                        Case{std::string(board_config::kSecondLanguage), "RENNT WEIT."}, Case{"Klingon", ""},
                        Case{"", "RUNS FAR."}}) {
    app::Localization::SetCurrentLanguage(c.language);
    screen->ShowIfReady();
    EXPECT_EQ(firstText->text(), c.text) << c.language;
    EXPECT_EQ(shadow->text(), c.text) << c.language;
  }
  EXPECT_EQ(screen->firstTitle->text(), std::string(cfg::kFirstTitlePrefix) + "Quick Hare");
  EXPECT_EQ(screen->secondTitle->text(), std::string(cfg::kSecondTitlePrefix) + "Gull");
  ASSERT_NE(screen->firstPicture->overrideSprite(), nullptr);
  // The texture is 8 by 6, so a width of 8 shows that the sprite takes in the full badge.
  EXPECT_EQ(screen->firstPicture->overrideSprite()->rect().width, 8.0f);
  EXPECT_TRUE(firstButton->activeSelf());
  EXPECT_FALSE(secondButton->activeSelf());  // Gull has no video
}

TEST_F(CardSelectionScreenTest, ACardVideoPlaysFromTheBaseAddressAndTheCloseEventEndsIt) {
  Ref<platform::VideoStreamPlayer> player;
  Ref<platform::CanvasGroup> info, group;
  struct Case {
    std::string path, played;
  };
  // The three paths cover the address rule: a file name gets the base address in front, a text of
  // three characters is played as given, and a full web address is left alone.
  for (const Case& c : {Case{"clip.mp4", std::string(vc::kVideoBaseAddress) + "clip.mp4"}, Case{"abc", "abc"},
                        Case{"https://elsewhere.invalid/v", "https://elsewhere.invalid/v"}}) {
    // Each round starts from an empty engine, so the hub, list, screen, player and groups are all
    // built anew. The objects of the last round are the ones used after the loop.
    platform::Engine::Reset();
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "Hare");
    app::MessageHub::RegisterPrefab();
    list = GameObject::New("Entries")->AddComponent<SetupEntryList>();
    list->entries = {Entry("Hare", kA)};
    list->entries[0].videoAddress = c.path;
    screen = GameObject::New("CardSelection")->AddComponent<CardSelectionScreen>();
    screen->entryList = list;
    player = GameObject::New(std::string(vc::kPlayerObjectName))->AddComponent<platform::VideoStreamPlayer>();
    info = GameObject::NewUI(std::string(cfg::kInfoPanelName))->AddComponent<platform::CanvasGroup>();
    info->set_alpha(0.0f);
    group = GameObject::NewUI(std::string(cfg::kScreenGroupName))->AddComponent<platform::CanvasGroup>();
    // Lets Start read the stored name before the video is asked for; without it no entry would
    // match and nothing would play.
    platform::Engine::Step();
    screen->PlayCardVideo(0);
    EXPECT_EQ(info->alpha(), 1.0f);
    // No frame has passed since the call, so the routine must have run up to its first wait at
    // once, setting the flag and shutting out taps.
    EXPECT_TRUE(screen->videoPlaying);
    EXPECT_FALSE(group->blocksRaycasts());
    // Fifteen frames of 0.02 make 0.30 seconds, enough to pass the quarter-second wait before the
    // address is handed to the player.
    platform::Engine::RunFrames(15, 0.02f);
    EXPECT_EQ(player->url(), c.played) << c.path;
  }
  // While a video plays, another tap only shows the panel.
  screen->PlayCardVideo(0);
  // The count is still one, from the last round of the loop, because videoPlaying was set when
  // this call came.
  EXPECT_EQ(player->playedUrls().size(), 1u);
  // The hub's close event ends it; the close button stops the player.
  app::MessageHub::Raise(std::string(vc::kCloseEventName));
  EXPECT_FALSE(screen->videoPlaying);
  // Needed after the event as well: the event only cleared the flag, while this call hides the
  // panel, stops the player and lets the screen take taps again.
  screen->CloseCardVideo();
  platform::Engine::RunFrames(15, 0.02f);
  EXPECT_EQ(info->alpha(), 0.0f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(group->blocksRaycasts());
  // A slot number that is neither card plays nothing.
  screen->PlayCardVideo(2);
  platform::Engine::RunFrames(15, 0.02f);
  EXPECT_EQ(player->playedUrls().size(), 1u);
}

TEST_F(CardSelectionScreenTest, BackLeavesTheReturnFlagForTheTitle) {
  // The title scene needs a registration before it can be loaded; an empty builder will do, since
  // only the active scene's name is checked.
  platform::SceneManager::RegisterScene(std::string(scenes::kTitleSceneName), [] {});
  screen->BackToSettings();
  // The scene change is looked for after a step, not straight after the call.
  platform::Engine::Step();
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(tc::kReturnToSettingsKey)), tc::kFlagOnText);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kTitleSceneName);
}

// The scene as a person meets it: with every card group off, "Draw new
// cards" is faded, takes no click and the note above it says why; with a
// group on it is usable, the note is gone and a click draws.
TEST_F(CardSelectionScreenTest, DrawNewCardsIsOffAndSaysWhyWhileEveryCardGroupIsOff) {
  // A fixed size is set before the scene is built, so the button's corners give usable screen
  // points for the injected clicks.
  platform::Screen::SetResolution(1280, 720);
  scenes::RegisterCardSelectionScene();
  const auto open = [] {
    platform::SceneManager::LoadScene(std::string(scenes::kCardSelectionSceneName));
    platform::Engine::RunFrames(5, 0.02f);
  };
  const auto click = [](std::string_view name) {
    platform::Vector3 c[4];
    GameObject::Find(name)->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the widget: (100,
    // 40) and (300, 100) give (200, 70). The click goes through the input system instead of
    // calling the button, so a disabled button can refuse it.
    platform::Input::InjectClick({(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f});
    platform::Engine::RunFrames(3, 0.02f);
  };
  // Looked up afresh on every call, because opening the scene again replaces the objects.
  const auto button = [] { return GameObject::Find(scenes::kDrawCardsButtonName)->GetComponent<platform::Button>(); };
  const auto note = [] { return GameObject::Find("CardSelection")->GetComponent<CardSelectionScreen>()->drawNote; };
  Groups({false, false, false, false, false});
  open();
  ASSERT_NE(note(), nullptr);
  EXPECT_FALSE(button()->interactable());
  EXPECT_LT(button()->GetComponent<platform::CanvasGroup>()->alpha(), 0.5f);
  EXPECT_TRUE(note()->activeSelf());
  // No card bears this name, so finding it unchanged after the click shows that no draw took
  // place, and finding it replaced shows that one did.
  app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "Marker");
  click(scenes::kDrawCardsButtonName);
  EXPECT_EQ(First(), "Marker") << "a click on the faded button drew";

  Groups({true, true, true, true, false});
  // Opening the scene anew makes it read the changed settings; the button and note checked below
  // belong to the new scene.
  open();
  EXPECT_TRUE(button()->interactable());
  EXPECT_EQ(button()->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f);
  EXPECT_FALSE(note()->activeSelf());
  app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "Marker");
  click(scenes::kDrawCardsButtonName);
  EXPECT_NE(First(), "Marker");
}

// ---- the video panel ----

class VideoPanelTest : public ::testing::Test {
 protected:
  // First among the members and so destroyed last, after the panel, player and emitter references
  // below have been released.
  platform::testing::ScopedEngine engine;
  Ref<VideoPanel> panel;
  Ref<platform::VideoStreamPlayer> player;
  std::vector<Ref<platform::StudioEventEmitter>> music;

  void SetUp() override {
    app::MessageHub::RegisterPrefab();
    // The event must be known to the audio runtime before the emitters below are told to play it.
    platform::RuntimeManager::RegisterEvent({"event:/Music/Any", 100.0, true, {}});
    for (std::string_view name : vc::kMusicObjectNames) {
      auto e = GameObject::New(std::string(name))->AddComponent<platform::StudioEventEmitter>();
      e->set_eventPath("event:/Music/Any");
      e->Play();
      music.push_back(e);
    }
    player = GameObject::New(std::string(vc::kPlayerObjectName))->AddComponent<platform::VideoStreamPlayer>();
    auto o = GameObject::NewUI("VideoPanel");
    // The object stays inactive while the panel is added and its fields are filled, so the panel
    // first wakes with its buttons and groups in place when it is switched on at the end.
    o->SetActive(false);
    panel = o->AddComponent<VideoPanel>();
    panel->openButton = Button("Open");
    panel->closeButton = Button("Close");
    panel->panelGroup = GameObject::NewUI("PanelGroup")->AddComponent<platform::CanvasGroup>();
    panel->contentGroup = GameObject::NewUI("Content")->AddComponent<platform::CanvasGroup>();
    panel->closedExtra = GameObject::NewUI("ClosedExtra");
    panel->openExtra = GameObject::NewUI("OpenExtra")->AddComponent<platform::CanvasGroup>();
    panel->openExtra->gameObject()->SetActive(false);
    panel->videoUrl = "https://towers-game.invalid/intro.mp4";
    o->SetActive(true);
    platform::Engine::Step();
  }
  static Ref<platform::Button> Button(const char* name) {
    auto b = GameObject::NewUI(name);
    b->AddComponent<platform::Image>();
    return b->AddComponent<platform::Button>();
  }
  static void SoundSwitch(bool on) {
    // Written to the backend directly, the same place from which the card selection screen reads
    // the sound switch.
    app::ProtectedPrefs::Store().Backend().SetString(std::string(tc::kSoundSwitchKey), on ? "True" : "False");
  }
  float Volume(std::size_t i) const {
    // Starts at a value no test expects, so a read that doesn't fill it can't pass for a muted 0
    // or a full 1.
    float v = -1;
    music[i]->EventInstance().getVolume(v);
    return v;
  }
};

TEST_F(VideoPanelTest, OpeningMutesTheMusicAndPlaysTheVideoAQuarterSecondLater) {
  SoundSwitch(true);
  EXPECT_EQ(panel->panelGroup->alpha(), 0.0f);
  EXPECT_FALSE(panel->panelGroup->blocksRaycasts());
  panel->openButton->Press();
  EXPECT_FALSE(panel->openButton->gameObject()->activeSelf());
  EXPECT_TRUE(panel->openExtra->gameObject()->activeSelf());
  EXPECT_FALSE(panel->closedExtra->activeSelf());
  EXPECT_TRUE(panel->panelGroup->blocksRaycasts());
  // All four emitters are muted here, whereas the card selection screen changes only the first
  // two.
  for (std::size_t i = 0; i < music.size(); ++i) EXPECT_EQ(Volume(i), 0.0f) << i;
  // Ten frames make 0.20 seconds, still inside the quarter-second delay, so no address has been
  // given yet. The five frames after that bring the total to 0.30 and the video starts.
  platform::Engine::RunFrames(10, 0.02f);
  EXPECT_TRUE(player->url().empty());
  platform::Engine::RunFrames(5, 0.02f);
  EXPECT_EQ(player->url(), panel->videoUrl);
  // The two groups trade places: the panel's is fully visible once its content's has faded out,
  // and closing below reverses both.
  EXPECT_EQ(panel->panelGroup->alpha(), 1.0f);
  EXPECT_EQ(panel->contentGroup->alpha(), 0.0f);

  // A volume never stored comes back as 1.
  panel->closeButton->Press();
  platform::Engine::RunFrames(15, 0.02f);
  EXPECT_TRUE(panel->openButton->gameObject()->activeSelf());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(panel->panelGroup->alpha(), 0.0f);
  EXPECT_EQ(panel->contentGroup->alpha(), 1.0f);
  for (std::size_t i = 0; i < music.size(); ++i) EXPECT_EQ(Volume(i), 1.0f) << i;
}

TEST_F(VideoPanelTest, SoundSwitchedOffWhileOpenLeavesTheMusicMuted) {
  SoundSwitch(true);
  panel->Open();
  platform::Engine::RunFrames(15, 0.02f);
  // The switch goes off after opening has muted the music. Closing then finds the sound off and
  // leaves the volumes alone, so they stay at 0.
  SoundSwitch(false);
  panel->Close();
  platform::Engine::RunFrames(15, 0.02f);
  for (std::size_t i = 0; i < music.size(); ++i) EXPECT_EQ(Volume(i), 0.0f) << i;
}

TEST_F(VideoPanelTest, TheHubsCloseEventWhileClosedPlaysTheCloseAgain) {
  // The panel was never opened in this test, so handling the event must leave it in its closed
  // look: open button active and content fully visible.
  app::MessageHub::Raise(std::string(vc::kCloseEventName));
  platform::Engine::RunFrames(2, 0.02f);
  EXPECT_TRUE(panel->openButton->gameObject()->activeSelf());
  EXPECT_EQ(panel->contentGroup->alpha(), 1.0f);
  // The four starts come from the emitters set playing in SetUp; the extra close must add no start
  // of its own.
  EXPECT_EQ(platform::RuntimeManager::Count("start"), music.size());  // the music only
}

}  // namespace
}  // namespace game
