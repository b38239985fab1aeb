/*
 * Checks that images, sprite renderers, dropdown options and audio sources take the value of the
 * current language, or their fallback. The base fixture supplies one sprite phrase, two text
 * phrases and a token; the dropdown fixture adds a helper that starts from a chosen number of
 * engine options. Objects are activated only after their settings are in place, since activation
 * captures fallbacks and draws for the first time.
 */
#include "app/localization/localized_sprites.h"

#include <gtest/gtest.h>

#include "app/localization/localization_test_support.h"
#include "app/localization/localized_audio_source.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Sprite;
using testing::LocalizationTest;

class LocalizedSpritesTest : public LocalizationTest {
 protected:
  void SetUp() override {
    MakeManager("L", "English");
    english = NewSprite("flag-en");
    german = NewSprite("flag-de");
    original = NewSprite("original");
    auto flag = MakePhrase("flag", {});
    flag->DataKind = PhraseDataKind::Object;
    flag->AddEntry("English", "", english);
    flag->AddEntry("German", "", german);
    MakePhrase("yes", {{"English", "Yes"}, {"German", "Ja"}});
    MakePhrase("count", {{"English", "{n} players"}, {"German", "{n} Spieler"}});
    n = MakeToken("n", "2");
    Localization::RebuildTranslations(false);
  }
  static Ref<Sprite> NewSprite(const std::string& name) {
    auto sprite = platform::Asset::Create<Sprite>();
    sprite->set_name(name);
    return sprite;
  }

  Ref<Sprite> english, german, original;
  Ref<LocToken> n;
};

TEST_F(LocalizedSpritesTest, ImagesAndSpriteRenderersFollowTheLanguage) {
  auto object = GameObject::New("flag");
  object->SetActive(false);
  object->AddComponent<platform::Image>()->set_sprite(original);
  object->AddComponent<platform::SpriteRenderer>()->set_sprite(original);
  auto image = object->AddComponent<LocalizedImage>();
  auto renderer = object->AddComponent<LocalizedSpriteRenderer>();
  image->PhraseName = "flag";
  renderer->PhraseName = "yes";  // a text: the fallback is shown
  object->SetActive(true);
  EXPECT_EQ(object->GetComponent<platform::Image>()->sprite(), english);
  EXPECT_EQ(object->GetComponent<platform::SpriteRenderer>()->sprite(), original);
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(object->GetComponent<platform::Image>()->sprite(), german);
  // Moves from a text phrase to a sprite phrase at run time, so the renderer leaves its fallback
  // without being enabled again.
  renderer->SetPhraseName("flag");
  EXPECT_EQ(object->GetComponent<platform::SpriteRenderer>()->sprite(), german);
  // An unknown name gives no record, and the image returns to the sprite captured in Awake, not to
  // the one shown last.
  image->SetPhraseName("missing");
  EXPECT_EQ(object->GetComponent<platform::Image>()->sprite(), original);
}

class LocalizedDropdownTest : public LocalizedSpritesTest {
 protected:
  Ref<LocalizedDropdown> MakeDropdown(std::vector<LocDropdownOption> options, int engineOptions) {
    auto object = GameObject::NewUI("choice");
    object->SetActive(false);
    auto dropdown = object->AddComponent<platform::Dropdown>();
    std::vector<platform::Dropdown::OptionData> existing;
    for (int i = 0; i < engineOptions; ++i) existing.emplace_back("old " + std::to_string(i));
    dropdown->set_options(existing);
    auto localized = object->AddComponent<LocalizedDropdown>();
    // Calling Options() creates the list even when the given one is empty. A dropdown made here
    // therefore never counts as one whose list was never created.
    localized->Options() = std::move(options);
    object->SetActive(true);
    return localized;
  }
  static const std::vector<platform::Dropdown::OptionData>& Shown(const Ref<LocalizedDropdown>& d) {
    // Refers to the dropdown's own options, so the tests call this again after a language change
    // instead of reading on through an earlier reference.
    return d->GetComponent<platform::Dropdown>()->options();
  }
};

TEST_F(LocalizedDropdownTest, OptionsAreFilledAndAppended) {
  // One engine option meets three entries: "old 0" is overwritten by the first, and the other two
  // are appended.
  auto dropdown = MakeDropdown({{"yes", "", "", nullptr}, {"count", "flag", "", nullptr}, {"missing", "", "Fallback", original}}, 1);
  const auto& shown = Shown(dropdown);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Yes");
  EXPECT_EQ(shown[1].text, "2 players");
  EXPECT_EQ(shown[1].image, english);
  EXPECT_EQ(shown[2].text, "Fallback");
  EXPECT_EQ(shown[2].image, original);
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(Shown(dropdown)[0].text, "Ja");
  EXPECT_EQ(Shown(dropdown)[1].text, "2 Spieler");
  EXPECT_EQ(Shown(dropdown)[1].image, german);
}

TEST_F(LocalizedDropdownTest, ASpriteTranslationShowsEvenWithoutItsText) {
  auto dropdown = MakeDropdown({{"nothing", "flag", "", nullptr}}, 0);
  ASSERT_EQ(Shown(dropdown).size(), 1u);
  // The missing phrase falls back to an empty text, while the sprite has its own lookup and is
  // still found.
  EXPECT_EQ(Shown(dropdown)[0].text, "");
  EXPECT_EQ(Shown(dropdown)[0].image, english);
}

TEST_F(LocalizedDropdownTest, ExtraEngineOptionsStayAndTheValueIsClamped) {
  auto dropdown = MakeDropdown({{"yes", "", "", nullptr}}, 3);
  EXPECT_EQ(Shown(dropdown).size(), 3u);
  EXPECT_EQ(Shown(dropdown)[0].text, "Yes");
  EXPECT_EQ(Shown(dropdown)[2].text, "old 2");

  // An empty list leaves the dropdown alone; a list never made empties it.
  auto engine = dropdown->GetComponent<platform::Dropdown>();
  engine->set_value(2);
  // The list still exists but has no entries, so the update returns before it touches the engine's
  // three options.
  dropdown->Options().clear();
  dropdown->UpdateLocalization();
  EXPECT_EQ(Shown(dropdown).size(), 3u);

  auto object = GameObject::NewUI("bare");
  object->SetActive(false);
  auto bare = object->AddComponent<platform::Dropdown>();
  bare->set_options({{"a"}, {"b"}});
  // Selects the second option, which is about to disappear: activation empties the options, and
  // the value must come back to 0.
  bare->set_value(1);
  auto localized = object->AddComponent<LocalizedDropdown>();
  object->SetActive(true);
  EXPECT_FALSE(localized->HasOptions());
  EXPECT_TRUE(bare->options().empty());
  EXPECT_EQ(bare->value(), 0);
}

TEST_F(LocalizedDropdownTest, TokensRedrawTheOptionsAndOnlyTheLastChangedKeepsThem) {
  auto m = MakeToken("m", "x");
  MakePhrase("other", {{"English", "{m} more"}});
  // Needed because the phrase was added after the fixture had built its table.
  Localization::RebuildTranslations(false);
  auto dropdown = MakeDropdown({{"count", "", "", nullptr}, {"other", "", "", nullptr}}, 0);
  EXPECT_EQ(Shown(dropdown)[0].text, "2 players");
  // Drawing the first option tracked n, then drawing the second replaced that with m, so m alone
  // remains.
  EXPECT_EQ(dropdown->TrackedTokens(), std::vector<LocToken*>{m.get()});
  m->SetValue("y");
  EXPECT_EQ(Shown(dropdown)[1].text, "y more");
  // Its first option's token is not followed.
  n->SetValue("4");
  EXPECT_EQ(Shown(dropdown)[0].text, "2 players");
  dropdown->set_enabled(false);
  EXPECT_TRUE(dropdown->TrackedTokens().empty());
  dropdown->set_enabled(true);
  // Enabling redraws every entry from the current token values, so the 4 that was not followed
  // shows up now.
  EXPECT_EQ(Shown(dropdown)[0].text, "4 players");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(LocalizedSpritesTest, AudioSourcesTakeTheLanguagesClip) {
  auto hello = platform::Asset::Create<platform::AudioClip>("hello", 1.0f);
  auto hallo = platform::Asset::Create<platform::AudioClip>("hallo", 1.2f);
  auto own = platform::Asset::Create<platform::AudioClip>("own", 0.5f);
  auto phrase = MakePhrase("greeting", {});
  phrase->DataKind = PhraseDataKind::Asset;
  // The German clip is added first, yet English must be heard first: the language picks the entry,
  // not its position.
  phrase->AddEntry("German", "", hallo);
  phrase->AddEntry("English", "", hello);
  Localization::RebuildTranslations(true);

  auto object = GameObject::New("speaker");
  object->SetActive(false);
  auto source = object->AddComponent<platform::AudioSource>();
  source->set_clip(own);
  auto localized = object->AddComponent<LocalizedAudioSource>();
  localized->PhraseName = "greeting";
  object->SetActive(true);
  EXPECT_EQ(source->clip(), hello);
  // Captured before the first draw put hello into the source, which is what lets the wrong-kind
  // case at the end return to own.
  EXPECT_EQ(localized->FallbackClip, own);
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(source->clip(), hallo);
  localized->SetPhraseName("flag");  // a sprite: wrong kind
  EXPECT_EQ(source->clip(), own);
}

}  // namespace
}  // namespace app
