/*
 * Exercises language files through the whole table: a file component is created, a rebuild or
 * language change pulls its entries in, and the shown text is looked up by name. The first group
 * uses small in-memory assets to pin down parsing, load modes, logging and the rebuilds that
 * loading triggers. The last two tests run the setup code on the shipped files and on a folder
 * that does not exist.
 */
#include "app/localization/loc_language_csv.h"

#include <gtest/gtest.h>

#include <set>

#include "app/localization/localization_config.h"
#include "app/localization/localization_setup.h"
#include "app/localization/localized_text.h"
#include "app/localization/localization_test_support.h"
#include "classlib/log.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Ref;
using testing::LocalizationTest;

class LanguageFileTest : public LocalizationTest {
 protected:
  // The object stays inactive until language, source and load mode are set, so the component does
  // not become active half configured.
  Ref<LocLanguageCSV> MakeFile(const std::string& language, const std::string& text,
                               CsvLoadMode mode = CsvLoadMode::Always) {
    auto asset = platform::Asset::Create<platform::TextAsset>(text);
    asset->set_name(language + ".txt");
    auto object = GameObject::New(language + " file");
    object->SetActive(false);
    auto file = object->AddComponent<LocLanguageCSV>();
    file->Language = language;
    file->Source = asset;
    file->LoadMode = mode;
    object->SetActive(true);
    return file;
  }
};

// Four entries come from the text, because blank lines give none and the repeated name is kept.
// Building backwards applies "later" first and "one" last, so "a" reads "one".
TEST_F(LanguageFileTest, LinesBecomeTranslationsAndTheFirstOfTwoWins) {
  MakeManager("L", "English");
  // In the line for "c" only the last comment marker cuts the text, which leaves "x // y".
  auto file = MakeFile("English", "a = one\r\n\r\nb = two // note\r\na = later\r\n\r\nc = x // y // z\r\n");
  Localization::RebuildTranslations(false);
  EXPECT_EQ(file->Entries().size(), 4u);
  EXPECT_EQ(TextOf("a"), "one");
  EXPECT_EQ(TextOf("b"), "two");
  EXPECT_EQ(TextOf("c"), "x // y");
  // Both lines count as contributions although one value is shown.
  EXPECT_EQ(Localization::GetTranslation("a")->CountLanguage("English"), 2);
  EXPECT_TRUE(Localization::GetTranslation("a")->Primary);
}

// With German current, English acts as the secondary language: "a" has a German value and keeps
// it, while "b" exists in English alone and is filled from there without being marked primary.
TEST_F(LanguageFileTest, FileOfTheDefaultLanguageFillsGaps) {
  MakeManager("L", "English");
  MakeFile("English", "a = A\nb = B");
  MakeFile("German", "a = Ä");
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(TextOf("a"), "Ä");
  EXPECT_EQ(TextOf("b"), "B");
  EXPECT_FALSE(Localization::GetTranslation("b")->Primary);
}

TEST_F(LanguageFileTest, PrimaryOnlyFilesUnloadAndReload) {
  MakeManager("L", "English");
  MakeFile("English", "a = A");
  auto german = MakeFile("German", "a = Ä\nb = Bö", CsvLoadMode::PrimaryOnlyUnloadOtherwise);
  Localization::RebuildTranslations(false);
  EXPECT_TRUE(german->Entries().empty());
  // German is not current, so this load requests no rebuild and the two entries survive until the
  // explicit one below.
  german->LoadFromSource();  // by hand: cleared again at the next rebuild
  EXPECT_EQ(german->Entries().size(), 2u);
  Localization::RebuildTranslations(true);
  EXPECT_TRUE(german->Entries().empty());
  Localization::SetCurrentLanguage("German");
  // The switch makes German primary, and the build finds the list empty and reads the asset again.
  EXPECT_EQ(german->Entries().size(), 2u);
  EXPECT_EQ(TextOf("b"), "Bö");
  Localization::SetCurrentLanguage("English");
  EXPECT_TRUE(german->Entries().empty());
  // English has no "b", so nothing remains once the German entries are dropped.
  EXPECT_EQ(TextOf("b"), "<none>");
}

TEST_F(LanguageFileTest, WhenUsedModes) {
  MakeManager("L", "English");
  auto kept = MakeFile("French", "a = Fr", CsvLoadMode::WhenUsed);
  auto dropped = MakeFile("Italian", "a = It", CsvLoadMode::WhenUsedUnloadOtherwise);
  // Both are loaded by hand because a build returns before reading a file whose language is
  // neither primary nor secondary.
  kept->LoadFromSource();
  dropped->LoadFromSource();
  Localization::RebuildTranslations(true);
  EXPECT_EQ(kept->Entries().size(), 1u);  // keeps its entries, contributes nothing
  EXPECT_TRUE(dropped->Entries().empty());
  EXPECT_EQ(TextOf("a"), "<none>");
  Localization::SetCurrentLanguage("Italian");
  // The entries dropped above are read again from the asset, now that Italian is primary.
  EXPECT_EQ(TextOf("a"), "It");
}

// Covers the two guards of LoadFromSource one at a time. The list is emptied first so that entries
// from an earlier read cannot blur the result.
TEST_F(LanguageFileTest, NothingIsReadWithoutSourceOrLanguage) {
  MakeManager("L", "English");
  auto file = MakeFile("English", "a = A");
  file->Entries().clear();
  file->Language.clear();
  file->LoadFromSource();
  EXPECT_TRUE(file->Entries().empty());
  file->Language = "English";
  file->Source = nullptr;
  file->LoadFromSource();
  EXPECT_TRUE(file->Entries().empty());
}

TEST_F(LanguageFileTest, AMalformedFileIsLoggedOnceAndItsGoodLinesKept) {
  MakeManager("L", "English");
  // Capturing starts before the file exists, so the warning is caught whichever step causes the
  // first read.
  classlib::LogCapture log;
  auto file = MakeFile("English", "good = yes\nthis line has no separator\n = nameless\n");
  Localization::RebuildTranslations(false);
  EXPECT_EQ(TextOf("good"), "yes");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "language file \"English.txt\" (English)"));
  EXPECT_TRUE(log.Contains("line without separator skipped, at line (2)"));
  EXPECT_TRUE(log.Contains("empty name, at line (3)"));
}

// The second file never gains entries, so each build reads it again, and each read requests a
// rebuild because English is current. That request must not start an endless chain.
TEST_F(LanguageFileTest, AFileOfTheCurrentLanguageWithoutEntriesDoesNotRebuildForever) {
  MakeManager("L", "English");
  MakeFile("English", "a = A");
  classlib::LogCapture log;
  MakeFile("English", "nothing usable here\nnor here");
  const int before = changes;
  Localization::RebuildTranslations(false);
  Localization::RebuildTranslations(true);
  // Exactly one change for each of the two explicit rebuilds; the requests made during a build add
  // none.
  EXPECT_EQ(changes, before + 2);
  EXPECT_EQ(TextOf("a"), "A");
  int warnings = 0;
  for (const auto& line : log.Lines())
    if (line.text.find("malformed lines") != std::string::npos) ++warnings;
  // One warning despite the repeated reads, since the file remembers the asset it last reported.
  EXPECT_EQ(warnings, 1);
}

TEST_F(LanguageFileTest, LoadingTheCurrentLanguageRebuildsAtOnce) {
  MakeManager("L", "English");
  auto file = MakeFile("English", "a = first");
  Localization::RebuildTranslations(false);
  auto replacement = platform::Asset::Create<platform::TextAsset>("a = second");
  // Assigning Source alone leaves the old entries in place; the explicit load replaces them and
  // rebuilds.
  file->Source = replacement;
  file->LoadFromSource();
  EXPECT_EQ(TextOf("a"), "second");
  // Clear requests a rebuild for the current language, and that build finds no entries and reads
  // the replacement asset.
  file->Clear();
  EXPECT_EQ(TextOf("a"), "second");  // the next build reads the file again
}

TEST_F(LocalizationTest, ShippedLanguageFilesCoverTheSameNames) {
  ASSERT_EQ(LocalizationSetup::RegisterShippedLanguageFiles(), 2);
  classlib::LogCapture log;
  // Set before the manager is created, because the starting language is expected to follow it.
  platform::Application::set_systemLanguage(platform::SystemLanguage::German);
  auto manager = LocalizationSetup::CreateManager();
  EXPECT_EQ(Localization::CurrentLanguage(), LocalizationConfig::AlternateLanguage);
  EXPECT_FALSE(log.Contains(classlib::LogLevel::Warning, "Localization"));

  auto names = [](const std::string& language) {
    std::set<std::string> out;
    // Contributions are recorded for languages not in use too, so both name sets can be gathered
    // without switching language.
    for (const auto& [name, record] : Localization::Translations())
      if (record->CountLanguage(language) > 0) out.insert(name);
    return out;
  };
  const auto base = names(std::string(LocalizationConfig::BaseLanguage));
  const auto alternate = names(std::string(LocalizationConfig::AlternateLanguage));
  // Keeps the comparison below from passing on two empty or nearly empty sets.
  EXPECT_GT(base.size(), 20u);
  EXPECT_EQ(base, alternate);
  // With the alternate language current, a record that is not primary would mean a name showing
  // fallback text.
  for (const auto& [name, record] : Localization::Translations()) EXPECT_TRUE(record->Primary) << name;

  // A label in the shipped texts, with a token.
  Localization::SetToken("player", "Ann");
  platform::Engine::Step();
  auto label = GameObject::New("turn");
  // Inactive until the phrase name is set, so the label's first lookup already has its name.
  label->SetActive(false);
  label->AddComponent<platform::Text>();
  label->AddComponent<LocalizedText>()->PhraseName = "match.turn";
  label->SetActive(true);
  EXPECT_EQ(label->GetComponent<platform::Text>()->text(), "Ann ist am Zug");
  // The switch must redraw the existing label and fill the token in again.
  manager->SetLanguage(std::string(LocalizationConfig::BaseLanguage));
  EXPECT_EQ(label->GetComponent<platform::Text>()->text(), "Ann to move");
  // The expected text holds a real line break, not the marker written in the file.
  EXPECT_EQ(Localization::GetTranslationText("dialog.leave"), "Leave the match?\nThe match will be lost.");
}

// Missing files are survivable: nothing is registered, warnings are logged, and the manager still
// starts in the base language.
TEST_F(LocalizationTest, MissingShippedFilesAreLogged) {
  classlib::LogCapture log;
  EXPECT_EQ(LocalizationSetup::RegisterShippedLanguageFiles("/nonexistent/folder"), 0);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "cannot be read"));
  LocalizationSetup::CreateManager();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "not found"));
  EXPECT_EQ(Localization::CurrentLanguage(), LocalizationConfig::BaseLanguage);
}

}  // namespace
}  // namespace app
