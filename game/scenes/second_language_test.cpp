// The second language on every screen: with German chosen, no caption of a
// screen reachable from the title still shows its English words, and a
// change of language turns the captions of the open screen at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/localization/caption_catalog.h"
#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/localization/localization_setup.h"
#include "game/menu/match_setup/local_clock.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"
#include "game/menu/menu_config.h"
#include "game/menu/title/sound_settings_panel.h"
#include "game/menu/title/title_screen.h"
#include "game/panels/settings_screen.h"
#include "game/scenes/game_scenes.h"
#include "game/names/scene_names.h"
#include "game/scenes/title_panels.h"
#include "game/controller/game_manager.h"
#include "game/scenes/match_scene_driver.h"
#include "game/scenes/match_setup_scene.h"
#include "game/records/card_table.h"
#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "platform/core/prefs.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

const std::string kEnglish(app::LocalizationConfig::BaseLanguage);
const std::string kGerman(app::LocalizationConfig::AlternateLanguage);

// Texts that stay as they are in German, each with its reason.
const std::map<std::string, std::string> kSameInBoth = {
    {"Towers", "the game's name, a proper noun"},
    {"English", "each language is offered in its own words"},
    {"Deutsch", "each language is offered in its own words"},
};

// A card's name is a proper noun: it stays in any language (in capitals on
// some screens).
bool IsCardName(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const CardRow& row : kCardRows) {
    std::string name(row.name);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == upper) return true;
  }
  return false;
}

bool HasWords(const std::string& text) {
  int letters = 0;
  for (unsigned char c : text)
    if (std::isalpha(c) && ++letters >= 2) return true;
  return false;
}

class SecondLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = app::Localization::CurrentLanguage();
    platform::RuntimeManager::Reset();
    platform::Time::set_timeScale(1);
    TitleScreen::introReady = false;
    SoundSettingsPanel::anyOpen = false;
    SettingsScreen::IsOpen = false;
    app::LocalizationSetup::RegisterShippedLanguageFiles();
    manager_ = app::LocalizationSetup::CreateManager();
    platform::Object::DontDestroyOnLoad(manager_->gameObject());
    app::MessageHub::RegisterPrefab();
    scenes::RegisterGameScenes();
    app::Localization::SetCurrentLanguage(kEnglish);
  }
  void TearDown() override {
    app::Localization::SetCurrentLanguage(previous_);
    platform::TextTranslation::Install({});
    // The screens visited stored their settings: the next tests start
    // without them.
    platform::PlayerPrefs::DeleteAll();
    app::ProtectedPrefs::DeleteAll();
  }

  static void Enter(const std::string& scene) {
    platform::SceneManager::LoadScene(scene);
    platform::Engine::RunFrames(30);
  }

  // Every text of the open scene as shown, hidden panels included.
  static std::vector<std::string> ShownTexts() {
    std::vector<std::string> out;
    for (const auto& t : platform::Object::FindObjectsOfType<platform::Text>(true))
      if (t->translatable()) out.push_back(t->displayedText());
    for (const auto& t : platform::Object::FindObjectsOfType<platform::TMP_Text>(true)) out.push_back(t->shownText());
    for (const auto& t : platform::Object::FindObjectsOfType<platform::TextMesh>(true)) out.push_back(t->shownText());
    return out;
  }

  platform::testing::ScopedEngine engine_;
  Ref<app::Localization> manager_;
  std::string previous_;
};

TEST_F(SecondLanguageTest, NoScreenShowsAnEnglishCaptionWhenGermanIsChosen) {
  std::vector<std::string> scenes;
  for (int i = 0; i < platform::SceneManager::sceneCountInBuildSettings(); ++i)
    scenes.push_back(platform::SceneManager::GetSceneNameByBuildIndex(i));
  ASSERT_GE(scenes.size(), 9u);
  const app::CaptionCatalog* catalog = app::CaptionCatalog::ForLanguage(kGerman);
  ASSERT_NE(catalog, nullptr);
  ASSERT_FALSE(catalog->empty());
  std::string found;
  for (const std::string& scene : scenes) {
    // What the screen shows in English, then whether German still shows it.
    app::Localization::SetCurrentLanguage(kEnglish);
    Enter(scene);
    const std::vector<std::string> english = ShownTexts();
    const std::set<std::string> englishSet(english.begin(), english.end());
    app::Localization::SetCurrentLanguage(kGerman);
    Enter(scene);
    std::set<std::string> reported;
    for (const std::string& text : ShownTexts()) {
      if (!HasWords(text) || englishSet.count(text) == 0) continue;
      // Reviewed: the catalog gives German words (the same, for a word
      // German shares), or the text is an exception.
      if (catalog->Translate(text) != text || catalog->Find(text).has_value()) continue;
      if (kSameInBoth.count(text) > 0 || IsCardName(text)) continue;
      if (reported.insert(text).second) {
        std::string line = text;
        for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
          line.replace(at, 1, "\\n");
        found += scene + ": " + line + "\n";
      }
    }
  }
  EXPECT_TRUE(found.empty()) << "captions still in English:\n" << found;
}

// A match under way: after the placement and a turn by taps, the lines the
// match composes (who is to move, what to do, the card panels) are German.
TEST_F(SecondLanguageTest, AMatchUnderWayShowsNoEnglishCaption) {
  const app::CaptionCatalog* catalog = app::CaptionCatalog::ForLanguage(kGerman);
  ASSERT_NE(catalog, nullptr);
  std::set<std::string> seen[2];
  for (int pass = 0; pass < 2; ++pass) {
    app::Localization::SetCurrentLanguage(pass == 0 ? kEnglish : kGerman);
    scenes::SetupEntries();
    scenes::MatchSceneDriver::StoreOfflineMatchSettings("Bellows", "Beaver");
    scenes::MatchSceneDriver driver;
    ASSERT_TRUE(driver.Load());
    std::mt19937 random(3);
    std::string why;
    ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
    ASSERT_TRUE(driver.Settle());
    for (const std::string& text : ShownTexts()) seen[pass].insert(text);
    ASSERT_TRUE(driver.TurnByTaps(random, why)) << why;
    ASSERT_TRUE(driver.Settle());
    for (const std::string& text : ShownTexts()) seen[pass].insert(text);
  }
  std::string found;
  for (const std::string& text : seen[1]) {
    if (!HasWords(text) || seen[0].count(text) == 0) continue;
    if (catalog->Translate(text) != text || catalog->Find(text).has_value()) continue;
    if (kSameInBoth.count(text) > 0 || IsCardName(text)) continue;
    found += text + "\n";
  }
  EXPECT_TRUE(found.empty()) << "captions still in English:\n" << found;
}

// Every caption of a given shown text, in the open scene.
std::vector<std::string> ShownCaptionsOf(std::string_view objectName) {
  std::vector<std::string> out;
  for (const auto& t : platform::Object::FindObjectsOfType<platform::Text>(true))
    if (t->gameObject()->name() == objectName ||
        (t->transform()->parent() != nullptr && t->transform()->parent()->gameObject()->name() == objectName))
      out.push_back(t->displayedText());
  return out;
}

TEST_F(SecondLanguageTest, ALanguageChosenInTheSettingsTurnsTheOpenScreensAtOnce) {
  Enter(std::string(scenes::kTitleSceneName));
  const auto press = [](std::string_view name) {
    const Ref<GameObject> object = GameObject::Find(std::string(name));
    const Ref<platform::Button> button = object != nullptr ? object->GetComponent<platform::Button>() : nullptr;
    return button != nullptr && button->Press();
  };
  ASSERT_TRUE(press(scenes::kLanguageButtonNames[1]));
  platform::Engine::RunFrames(2);
  EXPECT_EQ(app::Localization::CurrentLanguage(), kGerman);
  // A caption of the language files and one of the caption catalog, on the
  // title and on its settings panel, both turned without a new scene.
  const auto shows = [](std::string_view object, const std::string& words) {
    const auto captions = ShownCaptionsOf(object);
    return std::find(captions.begin(), captions.end(), words) != captions.end();
  };
  EXPECT_TRUE(shows(scenes::kRecordsButtonName, "Partien"));
  EXPECT_TRUE(shows(scenes::kLanguageButtonNames[0], "English"));
  ASSERT_TRUE(press(scenes::kLanguageButtonNames[0]));
  platform::Engine::RunFrames(2);
  EXPECT_EQ(app::Localization::CurrentLanguage(), kEnglish);
  EXPECT_TRUE(shows(scenes::kRecordsButtonName, "Records"));

  // Any other open screen follows as well: the match set-up, by its texts
  // (on a day of the year with a featured card, whose panel has its own).
  match_setup::SetLocalDateSource([] { return match_setup::LocalDate{200, 12}; });
  struct RealDateAgain {
    ~RealDateAgain() { match_setup::SetLocalDateSource(nullptr); }
  } realDateAgain;
  Enter(std::string(scenes::kMatchSetupSceneName));
  const std::vector<std::string> english = ShownTexts();
  app::Localization::SetCurrentLanguage(kGerman);
  platform::Engine::RunFrames(1);
  const std::vector<std::string> german = ShownTexts();
  for (const char* words : {"ZURÜCK", "ERFOLGE", "DIESE KARTE WÄHLEN", "ZIEH DIE LISTE FÜR MEHR KARTEN"})
    EXPECT_NE(std::find(german.begin(), german.end(), words), german.end()) << words;
  EXPECT_EQ(std::find(german.begin(), german.end(), "ACHIEVEMENTS"), german.end());
  app::Localization::SetCurrentLanguage(kEnglish);
  platform::Engine::RunFrames(1);
  EXPECT_EQ(ShownTexts(), english);
}

}  // namespace
}  // namespace game
