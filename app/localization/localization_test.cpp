/*
 * Exercises the static Localization state through managers, phrases and tokens placed in a fresh
 * scene. The fixture supplies preferences in memory, a fixed locale and a counter of change
 * announcements. Most tests follow one path: create a manager, add sources, rebuild the table or
 * step the engine, then read texts back by name. New sources do not reach the table by themselves
 * until the next frame, which is why many tests call RebuildTranslations directly. Since the state
 * is static, a test that needs a second first run resets it in between.
 */
#include "app/localization/localization.h"

#include <gtest/gtest.h>

#include "app/localization/localization_config.h"
#include "app/localization/localization_test_support.h"
#include "classlib/log.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

using testing::LocalizationTest;
using platform::GameObject;
using platform::Ref;

// An owning string, because the preference calls take std::string and a string_view does not
// convert to one implicitly.
const std::string kLanguageKey(LocalizationConfig::LanguageKey);

// The system language German matches an alias of the record "Deutsch", and the record's name
// becomes current, not the alias. DetectMode is left at its default, so the test also depends on
// that default looking at the system language.
TEST_F(LocalizationTest, FirstRunDetectsTheSystemLanguageThroughTheAliases) {
  platform::Application::set_systemLanguage(platform::SystemLanguage::German);
  MakeManager("L", [](Localization& m) {
    m.DefaultLanguage = "English";
    m.AddLanguage("English", {"English", "en-US"});
    m.AddLanguage("Deutsch", {"de-DE", "German"});
  });
  EXPECT_EQ(Localization::CurrentLanguage(), "Deutsch");
  // Detection does not store anything: only a switch does.
  EXPECT_FALSE(ProtectedPrefs::HasKey(kLanguageKey));
}

// Each mode asks a different source, and each source has its own record: the system language gives
// "Eng", en-US gives "US" and en-GB gives "GB". The value 9 is no enumerator and must end at the
// default, just as None does.
TEST_F(LocalizationTest, DetectionByModeAndFallbackToTheDefault) {
  struct Case {
    LanguageDetectMode mode;
    const char* expected;
  };
  // System language English; cultures en-US (formatting) and en-GB (interface).
  const Case cases[] = {
      {LanguageDetectMode::None, "Fallback"},
      {LanguageDetectMode::SystemLanguage, "Eng"},
      {LanguageDetectMode::CurrentCulture, "US"},
      {LanguageDetectMode::CurrentUICulture, "GB"},
      {static_cast<LanguageDetectMode>(9), "Fallback"},
  };
  for (const Case& c : cases) {
    // Without the reset the language found in the previous round would stay current and detection
    // would not run again.
    Localization::ResetStaticState();
    auto manager = MakeManager("L", [&](Localization& m) {
      m.DefaultLanguage = "Fallback";
      m.DetectMode = c.mode;
      m.AddLanguage("Eng", {"English"});
      m.AddLanguage("US", {"en-US"});
      m.AddLanguage("GB", {"en-GB"});
    });
    EXPECT_EQ(Localization::CurrentLanguage(), c.expected) << static_cast<int>(c.mode);
    // Destroyed within the round, so that the next case again starts with a single manager.
    GameObject::DestroyImmediate(manager->gameObject());
  }
  // No alias matches: the default.
  Localization::ResetStaticState();
  // The fixture's system language is English, which neither "fr-FR" nor "French" matches.
  MakeManager("L", [](Localization& m) {
    m.DefaultLanguage = "Fallback";
    m.AddLanguage("French", {"fr-FR", "French"});
  });
  EXPECT_EQ(Localization::CurrentLanguage(), "Fallback");
}

// "shared" belongs to both A and B, and the later record B wins. "x" is an alias of A but also the
// name of a record, and the name takes precedence.
TEST_F(LocalizationTest, AliasesAreSearchedFromTheLastRecordAndNameMatchesFirst) {
  auto manager = MakeManager("L", "English");
  manager->AddLanguage("A", {"x", "shared"});
  manager->AddLanguage("B", {"shared"});
  manager->AddLanguage("x", {});
  EXPECT_EQ(manager->FindLanguageByAlias("shared"), "B");
  EXPECT_EQ(manager->FindLanguageByAlias("x"), "x");
  EXPECT_EQ(manager->FindLanguageByAlias("nothing"), "");
  // Adding a known name replaces its aliases instead of adding a record.
  manager->AddLanguage("B", {"other"});
  // Still A, B and x: the second call for B added no record. B has now lost "shared", so the
  // search goes on to A.
  EXPECT_EQ(manager->Languages().size(), 3u);
  EXPECT_EQ(manager->FindLanguageByAlias("shared"), "A");
}

// "Saved" is offered by no record and is restored all the same, ahead of detection and the
// default. An empty result counts as nothing saved, so the second part falls through to detection,
// where French leads to "Francais".
TEST_F(LocalizationTest, SavedLanguageIsRestoredAndADamagedOneIsIgnored) {
  ProtectedPrefs::SetString(kLanguageKey, "Saved");
  MakeManager("L", "English");
  EXPECT_EQ(Localization::CurrentLanguage(), "Saved");

  Localization::ResetStaticState();
  // Changed behind the store's back: fails the check and reads as empty.
  prefs.SetString(kLanguageKey, "Forged");
  platform::Application::set_systemLanguage(platform::SystemLanguage::French);
  MakeManager("L2", [](Localization& m) {
    m.DefaultLanguage = "English";
    m.AddLanguage("Francais", {"French"});
  });
  EXPECT_EQ(Localization::CurrentLanguage(), "Francais");
}

// The second manager's default "French" has no effect, because a default only matters while no
// language is current.
TEST_F(LocalizationTest, ALaterManagerKeepsTheLanguageSetEarlier) {
  MakeManager("First", "English");
  Localization::SetCurrentLanguage("German");
  MakeManager("Second", "French");
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
}

// The switch does the whole job itself: the text is already "Hallo" without a separate rebuild,
// one announcement has gone out and the name is stored.
TEST_F(LocalizationTest, SwitchingRebuildsSavesAndAnnounces) {
  MakeManager("L", "English");
  MakePhrase("greeting", {{"English", "Hello"}, {"German", "Hallo"}});
  Localization::RebuildTranslations(true);
  // Creating the manager and rebuilding have raised announcements already, so the checks compare
  // with this count and not with zero.
  const int before = changes;
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(TextOf("greeting"), "Hallo");
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(ProtectedPrefs::GetString(kLanguageKey), "German");

  // The same name again: no rebuild, no save, no announcement.
  ProtectedPrefs::DeleteKey(kLanguageKey);
  // The dirty mark serves as a probe: a rebuild would clear it, so finding it still set shows that
  // none ran. The deleted key does the same for saving.
  Localization::MarkTranslationsDirty();
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(changes, before + 1);
  EXPECT_TRUE(Localization::TranslationsDirty());
  EXPECT_FALSE(ProtectedPrefs::HasKey(kLanguageKey));
}

// Saving takes at least one enabled manager that asks for it. With only L, whose SaveLanguage is
// off, nothing is stored; once L2 joins with it on, the next switch is stored although L is still
// there.
TEST_F(LocalizationTest, NoManagerSavingMeansNoStoredLanguage) {
  MakeManager("L", [](Localization& m) { m.SaveLanguage = false; });
  Localization::SetCurrentLanguage("German");
  EXPECT_FALSE(ProtectedPrefs::HasKey(kLanguageKey));
  MakeManager("L2", [](Localization& m) { m.SaveLanguage = true; });
  Localization::SetCurrentLanguage("English");
  EXPECT_EQ(ProtectedPrefs::GetString(kLanguageKey), "English");
  auto manager = Localization::Instances().front();
  manager->ClearSave();
  EXPECT_FALSE(ProtectedPrefs::HasKey(kLanguageKey));
}

// The click and the refresh belong to the call, not to the change: the first call names the
// language that is already current, yet both counts reach 2 after two calls.
TEST_F(LocalizationTest, SetLanguageClicksAndRefreshesEvenWithoutAChange) {
  auto manager = MakeManager("L", "English");
  GameObject::New(std::string(LocalizationConfig::AppManagerObjectName));
  int refreshes = 0;
  Localization::SetRefreshLanguageHandler([&](const Ref<GameObject>& object) {
    EXPECT_EQ(object->name(), LocalizationConfig::AppManagerObjectName);
    ++refreshes;
  });
  // The click is only played while this switch holds the "on" text, so it has to be set before the
  // first call.
  prefs.SetString(std::string(LocalizationConfig::SoundSwitchKey), std::string(LocalizationConfig::SoundOnValue));
  ProtectedPrefs::SetFloat(std::string(LocalizationConfig::SoundVolumeKey), 0.5f);

  manager->SetLanguage("English");  // already current
  manager->SetLanguage("German");
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(platform::RuntimeManager::StartedPaths(),
            (std::vector<std::string>{"event:/UI/Click", "event:/UI/Click"}));
  EXPECT_EQ(platform::RuntimeManager::Count("setVolume", "event:/UI/Click"), 2u);

  // Sound off: no click; no application manager object: only the switch.
  prefs.SetString(std::string(LocalizationConfig::SoundSwitchKey), "False");
  // The refresh looks the object up by name, so without it the handler is not called and the count
  // stays at 2.
  GameObject::DestroyImmediate(GameObject::Find(LocalizationConfig::AppManagerObjectName));
  manager->SetLanguage("English");
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(platform::RuntimeManager::StartedPaths().size(), 2u);
}

// The empty manifest takes away the event the fixture registered. The sound switch must be on, or
// the click would not be attempted and there would be no warning to find.
TEST_F(LocalizationTest, AMissingClickEventIsLoggedAndTheSwitchStillHappens) {
  platform::RuntimeManager::Reset();
  platform::RuntimeManager::UseManifest({});
  auto manager = MakeManager("L", "English");
  prefs.SetString(std::string(LocalizationConfig::SoundSwitchKey), std::string(LocalizationConfig::SoundOnValue));
  classlib::LogCapture log;
  manager->SetLanguage("German");
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "click sound"));
}

// A name no manager offers is still accepted, with a warning. Keeping it as set lets the getter
// return it unchanged, while the phrase, which has no "Klingon" entry, shows the English default.
TEST_F(LocalizationTest, AnUnknownLanguageIsTakenAndLogged) {
  MakeManager("L", [](Localization& m) {
    m.DefaultLanguage = "English";
    m.AddLanguage("English", {});
    m.AddLanguage("German", {});
  });
  MakePhrase("greeting", {{"English", "Hello"}, {"German", "Hallo"}});
  Localization::RebuildTranslations(true);
  classlib::LogCapture log;
  Localization::SetCurrentLanguage("German");
  // Checked before the unknown name is set, to show that an offered language draws no warning.
  EXPECT_FALSE(log.Contains("offered by no"));
  Localization::SetCurrentLanguage("Klingon");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "language \"Klingon\" is offered by no"));
  // The getter returns exactly the name set; texts fall back to the default.
  EXPECT_EQ(Localization::CurrentLanguage(), "Klingon");
  EXPECT_EQ(TextOf("greeting"), "Hello");
}

// A rebuild refills the existing record instead of replacing it, so a pointer taken earlier
// remains the one in the table.
TEST_F(LocalizationTest, RecordsKeepTheirIdentityAcrossRebuilds) {
  MakeManager("L", "English");
  auto phrase = MakePhrase("greeting", {{"English", "Hello"}, {"German", "Hallo"}});
  MakePhrase("other", {{"English", "x"}});
  Localization::RebuildTranslations(true);
  auto before = Localization::GetTranslation("greeting");
  ASSERT_TRUE(before);
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(Localization::GetTranslation("greeting"), before);
  // The counts start afresh with each rebuild; if they added up, the second rebuild would make
  // them 2.
  EXPECT_EQ(before->CountLanguage("German"), 1);
  EXPECT_EQ(before->CountLanguage("English"), 1);
  // A name that is no longer offered leaves the table.
  GameObject::DestroyImmediate(GameObject::Find("other"));
  Localization::RebuildTranslations(false);
  EXPECT_FALSE(Localization::GetTranslation("other"));
  // An empty name never gets a record, not even from the call that otherwise adds a missing one.
  EXPECT_FALSE(Localization::GetTranslation(""));
  EXPECT_FALSE(Localization::GetOrAddTranslation(""));
}

// Two managers and two new phrases still lead to a single rebuild and a single announcement, since
// the sources only mark the table dirty and the next frame handles it.
TEST_F(LocalizationTest, SourceChangesRebuildOnceInTheNextFrame) {
  MakeManager("A", "English");
  MakeManager("B", "English");
  // Lets anything still pending from the managers' creation run first, so that the count below
  // covers the phrases alone.
  platform::Engine::Step();
  const int before = changes;
  MakePhrase("one", {{"English", "1"}});
  MakePhrase("two", {{"English", "2"}});
  EXPECT_EQ(TextOf("one"), "<none>");  // not before the next frame
  EXPECT_TRUE(Localization::TranslationsDirty());
  platform::Engine::Step();
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(TextOf("one"), "1");
  EXPECT_EQ(TextOf("two"), "2");
  // Nothing has changed since, so a further frame raises no announcement.
  platform::Engine::Step();
  EXPECT_EQ(changes, before + 1);
}

// No frame is stepped anywhere here: the table, the manager list and the language list must be
// right straight after each enable or disable.
TEST_F(LocalizationTest, EnablingAndDisablingAManagerRebuildsAtOnce) {
  auto first = MakeManager("A", [](Localization& m) {
    m.DefaultLanguage = "English";
    m.AddLanguage("English", {});
  });
  MakePhrase("p", {{"English", "E"}});
  // Enabling this manager also takes in the phrase "p", which was added after the first manager's
  // own rebuild.
  auto second = MakeManager("B", [](Localization& m) { m.AddLanguage("Extra", {}); });
  EXPECT_EQ(Localization::Instances().size(), 2u);
  EXPECT_EQ(Localization::LanguagesByName().size(), 2u);
  // Every source builds once per enabled manager.
  EXPECT_EQ(Localization::GetTranslation("p")->CountLanguage("English"), 2);
  // B takes its language "Extra" and its pass over the sources with it, so the count for "p" drops
  // from 2 to 1.
  second->set_enabled(false);
  EXPECT_EQ(Localization::Instances().size(), 1u);
  EXPECT_EQ(Localization::LanguagesByName().size(), 1u);
  EXPECT_EQ(Localization::GetTranslation("p")->CountLanguage("English"), 1);
  // With no manager left, the table stays as the last rebuild left it.
  first->set_enabled(false);
  EXPECT_TRUE(Localization::Instances().empty());
  EXPECT_TRUE(Localization::Translations().empty());
  // The current language is static state and outlives the managers.
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

// German is the primary language here and the manager's default, English, the secondary. "both"
// yields "Ja", "englishOnly" yields the English text with Primary false, and "neither" has a
// record but no data, because French is not consulted.
TEST_F(LocalizationTest, SecondaryLanguageFillsWhatThePrimaryLacks) {
  MakeManager("L", "English");
  MakePhrase("both", {{"English", "Yes"}, {"German", "Ja"}});
  MakePhrase("englishOnly", {{"English", "Only"}});
  MakePhrase("neither", {{"French", "Oui"}});
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(TextOf("both"), "Ja");
  EXPECT_TRUE(Localization::GetTranslation("both")->Primary);
  EXPECT_EQ(TextOf("englishOnly"), "Only");
  EXPECT_FALSE(Localization::GetTranslation("englishOnly")->Primary);
  EXPECT_EQ(TextOf("neither"), "<none>");
  EXPECT_EQ(Localization::GetTranslationText("neither", "fallback"), "fallback");
  // A name without a record and a record without data give the caller the same fallback.
  EXPECT_EQ(Localization::GetTranslationText("missing", "fallback"), "fallback");
}

// With two entries for one language, both are counted but the first supplies the text.
// TryFindEntry searches the other way and returns the second, so the two must not be taken for the
// same lookup.
TEST_F(LocalizationTest, PhraseEntriesFirstOfALanguageWinsAndKindsChooseTheValue) {
  MakeManager("L", "English");
  auto phrase = MakePhrase("p", {{"English", "first"}});
  phrase->Entries().push_back({"English", "second", nullptr});
  Localization::SetCurrentLanguage("English");
  Localization::RebuildTranslations(true);
  EXPECT_EQ(TextOf("p"), "first");
  EXPECT_EQ(Localization::GetTranslation("p")->CountLanguage("English"), 2);
  EXPECT_EQ(phrase->TryFindEntry("English")->Text, "second");  // searched from the end

  auto font = platform::Asset::Create<platform::Font>("Serif");
  phrase->ClearEntries();
  // The entry carries a text and an object at once; DataKind decides which of them goes into the
  // table.
  phrase->AddEntry("English", "text", font);
  phrase->DataKind = PhraseDataKind::Object;
  Localization::RebuildTranslations(true);
  EXPECT_EQ(Localization::GetTranslation("p")->Data.As<platform::Font>(), font);
  EXPECT_TRUE(Localization::GetTranslation("p")->Primary);

  // A kind outside the enumeration leaves the record in place but without data, and so it is not
  // marked as filled by the primary language.
  phrase->DataKind = static_cast<PhraseDataKind>(7);
  Localization::RebuildTranslations(true);
  EXPECT_TRUE(Localization::GetTranslation("p")->Data.IsNone());
  EXPECT_FALSE(Localization::GetTranslation("p")->Primary);

  phrase->RemoveEntry("English");
  EXPECT_TRUE(phrase->Entries().empty());
}

// Creating a token does not register it; a rebuild does. Of two tokens with the same name the
// first is registered, and reading as well as setting go to that one alone.
TEST_F(LocalizationTest, TokensAreFoundByNameAfterARebuildAndTheFirstWins) {
  MakeManager("L", "English");
  auto first = MakeToken("score", "1");
  auto second = MakeToken("score", "2");
  EXPECT_EQ(Localization::FindToken("score"), nullptr);
  Localization::RebuildTranslations(false);
  EXPECT_EQ(Localization::FindToken("score"), first.get());
  EXPECT_EQ(Localization::GetTokenValue("score", "none"), "1");
  EXPECT_EQ(Localization::GetTokenValue("missing", "none"), "none");
  EXPECT_EQ(Localization::GetTokenValue("", "none"), "none");
  Localization::SetToken("score", "10", false);
  EXPECT_EQ(*first->Value, "10");
  EXPECT_EQ(*second->Value, "2");
  // With the last argument false, a name that is not registered is ignored and no object is
  // created for it.
  Localization::SetToken("absent", "x", false);
  EXPECT_EQ(GameObject::Find("absent"), nullptr);
}

// Without a manager in the scene the call creates one under the configured name and hangs the new
// token below it as a child.
TEST_F(LocalizationTest, SetTokenOnAnEmptySceneCreatesAManagerAndTheToken) {
  Localization::SetToken("player", "Ann");
  auto manager = GameObject::Find(LocalizationConfig::ObjectName);
  ASSERT_TRUE(manager);
  ASSERT_EQ(Localization::Instances().size(), 1u);
  ASSERT_EQ(manager->transform()->childCount(), 1);
  auto token = manager->transform()->GetChild(0)->GetComponent<LocToken>();
  ASSERT_TRUE(token);
  EXPECT_EQ(token->name(), "player");
  EXPECT_EQ(*token->Value, "Ann");
  // Not in the registry before the next rebuild, so a second call in the same
  // frame makes a second token object.
  Localization::SetToken("player", "Bob");
  EXPECT_EQ(manager->transform()->childCount(), 2);
  platform::Engine::Step();
  // After the rebuild both tokens named "player" are candidates and the first created wins, hence
  // "Ann" and not "Bob".
  EXPECT_EQ(Localization::GetTokenValue("player"), "Ann");
  // The name is registered now, so the existing token is changed and the number of children stays
  // at 2.
  Localization::SetToken("player", "Cy");
  EXPECT_EQ(manager->transform()->childCount(), 2);
  EXPECT_EQ(Localization::GetTokenValue("player"), "Cy");
  Localization::SetToken("", "ignored");
  EXPECT_EQ(manager->transform()->childCount(), 2);
}

// The new phrase becomes a child of the manager that was created first. The Add methods return
// null for an empty name.
TEST_F(LocalizationTest, CreatePhraseUsesTheFirstManager) {
  auto first = MakeManager("A", "English");
  MakeManager("B", "English");
  auto phrase = Localization::CreatePhrase("made");
  ASSERT_TRUE(phrase);
  EXPECT_EQ(phrase->transform()->parent(), first->transform());
  EXPECT_FALSE(first->AddPhrase(""));
  EXPECT_FALSE(first->AddToken(""));
}

// Both managers have English as their default, so "German" can only come from the name of the
// second object. Indexes run from 0 to 1 here; -1 and 2 are ignored and leave the language alone.
TEST_F(LocalizationTest, SetLanguageByIndexUsesTheManagersObjectName) {
  MakeManager("English", "English");
  MakeManager("German", "English");
  auto manager = Localization::Instances().front();
  manager->SetLanguageByIndex(1);
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  manager->SetLanguageByIndex(-1);
  manager->SetLanguageByIndex(2);
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
}

TEST_F(LocalizationTest, PrefabSourcesBuildWithoutBeingInTheScene) {
  auto manager = MakeManager("L", "English");
  // A prefab stand-in: an inactive object, so its sources never attach.
  auto prefab = GameObject::New("prefab");
  prefab->SetActive(false);
  auto own = prefab->AddComponent<LocPhrase>();
  own->AddEntry("English", "from prefab");
  auto child = GameObject::New("childPhrase");
  child->transform()->SetParent(prefab->transform(), false);
  child->AddComponent<LocPhrase>()->AddEntry("English", "from child");

  // Adding the same prefab again must not create a second entry, or its sources would be built
  // twice.
  manager->AddPrefab(prefab);
  manager->AddPrefab(prefab);
  ASSERT_EQ(manager->Prefabs().size(), 1u);
  LocPrefabEntry& entry = manager->Prefabs().front();
  // The manager compiles the stored list, which starts empty.
  Localization::RebuildTranslations(true);
  EXPECT_EQ(TextOf("prefab"), "<none>");
  // The root carries a source, so the children are not looked at.
  EXPECT_TRUE(entry.RebuildSources());
  // Returns true only when the stored list changed, so the identical second call returns false.
  ASSERT_EQ(entry.Sources.size(), 1u);
  EXPECT_EQ(entry.Sources[0], own);
  EXPECT_FALSE(entry.RebuildSources());
  Localization::RebuildTranslations(true);
  EXPECT_EQ(TextOf("prefab"), "from prefab");
  EXPECT_EQ(TextOf("childPhrase"), "<none>");

  // Without a source of its own, the children are collected.
  GameObject::DestroyImmediate(own);
  // The list has one element before and after, but now it is the child's phrase, so the result is
  // true again.
  EXPECT_TRUE(entry.RebuildSources());
  ASSERT_EQ(entry.Sources.size(), 1u);
  Localization::RebuildTranslations(true);
  EXPECT_EQ(TextOf("childPhrase"), "from child");

  // A root that is neither a source nor an object changes nothing.
  LocPrefabEntry other;
  other.Root = platform::Asset::Create<platform::Font>("f");
  EXPECT_FALSE(other.RebuildSources());
  LocPrefabEntry none;
  EXPECT_FALSE(none.RebuildSources());
}

// Covers a raise in which handlers come and go or fail: the first removes the second before its
// turn, and the third throws. The exception ends up in the log as an error and the handler after
// it still runs.
TEST_F(LocalizationTest, ChangedHandlersRemovedDuringTheRaiseAreNotCalled) {
  MakeManager("L", "English");
  int second = 0;
  int secondId = 0;
  // Captures secondId by reference, because it only receives its value on the next line, well
  // before the handler runs.
  const int firstId = Localization::AddLocalizationChanged([&] { Localization::RemoveLocalizationChanged(secondId); });
  secondId = Localization::AddLocalizationChanged([&] { ++second; });
  const int throwingId = Localization::AddLocalizationChanged([] { throw std::runtime_error("broken display"); });
  int last = 0;
  const int lastId = Localization::AddLocalizationChanged([&] { ++last; });
  classlib::LogCapture log;
  Localization::RebuildTranslations(true);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(last, 1);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "broken display"));
  // The handlers hold this test's locals: the fixture's teardown raises the
  // change again, so they must be gone by then.
  for (const int id : {firstId, throwingId, lastId}) Localization::RemoveLocalizationChanged(id);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Preferences whose writes fail (a full disk, say).
class FailingPrefs : public MemoryPrefs {
 public:
  // Only writing text fails; everything else is inherited. The message "disk full" is what the
  // test later looks for in the log.
  void SetString(const std::string&, const std::string&) override { throw classlib::IoError("disk full"); }
};

using testing::LocalizationTest;

// The save error must not escape from the switch: the language is changed and the refresh still
// runs once.
TEST_F(LocalizationTest, AFailedSaveIsLoggedAndTheSwitchStands) {
  FailingPrefs failing;
  ProtectedPrefs::SetBackend(&failing);
  auto manager = MakeManager("L", "English");
  platform::GameObject::New(std::string(LocalizationConfig::AppManagerObjectName));
  int refreshes = 0;
  Localization::SetRefreshLanguageHandler([&](const platform::Ref<platform::GameObject>&) { ++refreshes; });
  classlib::LogCapture log;
  manager->SetLanguage("German");
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "could not be saved: disk full"));
  // The failing store is a local and ends with this body, while the fixture's teardown runs
  // afterwards, so the backend must point elsewhere by then.
  ProtectedPrefs::SetBackend(&prefs);
}

}  // namespace
}  // namespace app
