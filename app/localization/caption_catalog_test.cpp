// The caption catalog: exact captions, captions with blanks (their contents
// carried over and translated themselves), line breaks, and the interface
// texts following the current language through it.
#include "app/localization/caption_catalog.h"

#include <gtest/gtest.h>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/localization/localization_setup.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

constexpr std::string_view kLines =
    "// a comment line\n"
    "Back => Zurück\n"
    "Computer => Computer\n"
    "Two lines\\nhere => Zwei Zeilen\\nhier\n"
    "{0} wins! => {0} gewinnt!\n"
    "Turn {0} of {1} => Zug {0} von {1}\n"
    "{0} plays {1} => {1} spielt {0}\n"
    "no separator on this line\n";

TEST(CaptionCatalog, GivesTheWordsOfExactAndShapedCaptions) {
  CaptionCatalog catalog;
  const std::string problems = catalog.Read(kLines);
  EXPECT_NE(problems.find("without separator"), std::string::npos) << problems;
  const struct {
    std::string caption, words;
  } cases[] = {
      {"Back", "Zurück"},
      {"Two lines\nhere", "Zwei Zeilen\nhier"},
      {"Computer wins!", "Computer gewinnt!"},
      {"Back wins!", "Zurück gewinnt!"},  // a blank's contents are translated too
      {"Ada wins!", "Ada gewinnt!"},
      {"Turn 3 of 12", "Zug 3 von 12"},
      {"Ada plays Bo", "Bo spielt Ada"},  // blanks may change places
      {"TWO LINES\nHERE", "ZWEI ZEILEN\nHIER"},  // a heading in capitals
      {"BACK", "ZURÜCK"},
      {"\nBack \n", "\nZurück \n"},  // the breaks around a caption stay
      {"wins!", "wins!"},                  // a blank is never empty
      {"Nothing known", "Nothing known"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(catalog.Translate(c.caption), c.words) << c.caption;
  EXPECT_FALSE(catalog.Find("Nothing known").has_value());
  EXPECT_TRUE(catalog.Find("Computer").has_value());
}

TEST(CaptionCatalog, InterfaceTextsFollowTheCurrentLanguage) {
  platform::testing::ScopedEngine engine;
  const std::string english(LocalizationConfig::BaseLanguage), german(LocalizationConfig::AlternateLanguage);
  CaptionCatalog& catalog = CaptionCatalog::Of(german);
  catalog.Clear();
  catalog.Read(kLines);
  CaptionCatalog::InstallAsTextTranslation();
  Localization::SetCurrentLanguage(english);
  auto text = platform::GameObject::New("Caption")->AddComponent<platform::Text>();
  text->set_text("Back");
  auto typed = platform::GameObject::New("Typed")->AddComponent<platform::Text>();
  typed->set_text("Back");
  typed->set_translatable(false);
  EXPECT_EQ(text->displayedText(), "Back");
  Localization::SetCurrentLanguage(german);
  // The code keeps what it set; what is shown follows the language.
  EXPECT_EQ(text->text(), "Back");
  EXPECT_EQ(text->displayedText(), "Zurück");
  EXPECT_EQ(typed->displayedText(), "Back");
  text->set_text("Ada wins!");
  EXPECT_EQ(text->shownText(), "Ada gewinnt!");
  Localization::SetCurrentLanguage(english);
  EXPECT_EQ(text->shownText(), "Ada wins!");
  platform::TextTranslation::Install({});
  catalog.Clear();
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The shipped catalog words the lines a match composes: who is to move and
// what to do, a result in capitals, a card rule with figures inside.
TEST(CaptionCatalog, TheShippedCatalogWordsTheComposedLines) {
  ASSERT_GE(LocalizationSetup::RegisterShippedLanguageFiles(), 2);
  const CaptionCatalog* catalog = CaptionCatalog::ForLanguage(LocalizationConfig::AlternateLanguage);
  ASSERT_NE(catalog, nullptr);
  const struct {
    std::string caption, words;
  } cases[] = {
      {" Player 1: tap one of your workers", " Spieler 1: tippe auf einen deiner Arbeiter"},
      {"Player 2 [computer]: choosing its move", "Spieler 2 [Computer]: wählt seinen Zug"},
      {"Ann (player 1): build", "Ann (Spieler 1): bauen"},
      {"PLAYER 1 (PLAIN) WINS", "SPIELER 1 (PLAIN) GEWINNT"},
      {"Player 2 wins!", "Spieler 2 gewinnt!"},
      {"\nNo special power.\n", "\nKeine besondere Kraft.\n"},
      {"Instead of moving or building may bank a charge; spending 3 charges gives a turn with its other worker "
       "(at most 4 banked).",
       "Darf statt zu ziehen oder zu bauen eine Ladung sparen; 3 Ladungen geben einen Zug mit dem anderen "
       "Arbeiter (höchstens 4 gespart)."},
  };
  for (const auto& c : cases) EXPECT_EQ(catalog->Translate(c.caption), c.words) << c.caption;
}

}  // namespace
}  // namespace app
