/*
 * Checks what localized texts, fonts and materials put into their engine targets, using a small
 * translation table and one token. The fixture fills the table; a test then builds an object, lets
 * activation draw it, and changes the language, the token or the phrase name to watch the redraw.
 * Most objects are put together while inactive, because the fallback is captured and the first
 * value drawn on activation. Phrases that a test adds for itself get a further RebuildTranslations
 * call before a component looks them up.
 */
#include "app/localization/localized_component.h"

#include <gtest/gtest.h>

#include "app/localization/localization_test_support.h"
#include "app/localization/localized_renderer.h"
#include "app/localization/localized_text.h"
#include "classlib/log.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Ref;
using testing::LocalizationTest;

class LocalizedComponentTest : public LocalizationTest {
 protected:
  void SetUp() override {
    manager = MakeManager("L", "English");
    MakePhrase("title", {{"English", "Welcome"}, {"German", "Willkommen"}});
    MakePhrase("score", {{"English", "Score: {points}"}, {"German", "Punkte: {points}"}});
    points = MakeToken("points", "3");
    // Runs after the phrases and the token have been made, so that the table is filled before a
    // test draws its first label.
    Localization::RebuildTranslations(false);
  }

  // A label with a text already shown, and its localized component.
  template <class Member = LocalizedText, class Target = platform::Text>
  Ref<Member> MakeLabel(const std::string& phrase, const std::string& shown) {
    auto object = GameObject::New("label");
    // Held inactive until the shown text and the phrase name are set. Awake then captures that
    // text as the fallback, and the first draw already looks up the right phrase.
    object->SetActive(false);
    object->AddComponent<Target>()->set_text(shown);
    auto localized = object->AddComponent<Member>();
    localized->PhraseName = phrase;
    object->SetActive(true);
    return localized;
  }
  template <class Target = platform::Text>
  static std::string Shown(const Ref<LocalizedComponent>& c) {
    // The target is used without a null check, so the label must carry a component of the Target
    // type. Labels made with another target have to name it here as well.
    return c->GetComponent<Target>()->text();
  }

  Ref<Localization> manager;
  Ref<LocToken> points;
};

TEST_F(LocalizedComponentTest, TextFollowsTheLanguageAndItsTokens) {
  auto label = MakeLabel("score", "placeholder");
  EXPECT_EQ(Shown(label), "Score: 3");
  points->SetValue("4");
  EXPECT_EQ(Shown(label), "Score: 4");
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(Shown(label), "Punkte: 4");
  // A token takes a number as well as a text. The language is still German, so 5 is put into
  // "Punkte: {points}".
  points->SetValue(std::int32_t{5});
  EXPECT_EQ(Shown(label), "Punkte: 5");
}

TEST_F(LocalizedComponentTest, EveryTextTargetKind) {
  // Both labels start with an empty text, which leaves their fallback empty too. Whatever they
  // show afterwards can only come from a translation.
  auto mesh = MakeLabel<LocalizedTextMesh, platform::TextMesh>("title", "");
  auto pro = MakeLabel<LocalizedTextMeshProUGUI, platform::TextMeshProUGUI>("score", "");
  EXPECT_EQ(Shown<platform::TextMesh>(mesh), "Welcome");
  EXPECT_EQ(Shown<platform::TextMeshProUGUI>(pro), "Score: 3");
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(Shown<platform::TextMesh>(mesh), "Willkommen");
  points->SetValue("9");
  EXPECT_EQ(Shown<platform::TextMeshProUGUI>(pro), "Punkte: 9");
}

TEST_F(LocalizedComponentTest, FallbacksCoverMissingAndWrongKindTranslations) {
  auto sprite = MakePhrase("picture", {});
  sprite->DataKind = PhraseDataKind::Object;
  // The record exists but holds a font, so Data.IsText() is false and ApplyTranslation stays with
  // FallbackText.
  sprite->AddEntry("English", "", platform::Asset::Create<platform::Font>("not a text"));
  Localization::RebuildTranslations(true);

  // The text shown at set-up becomes the fallback.
  auto wrongKind = MakeLabel("picture", "Designer text");
  EXPECT_EQ(Shown(wrongKind), "Designer text");
  auto missing = MakeLabel("nowhere", "Also designer");
  EXPECT_EQ(Shown(missing), "Also designer");
  // A fallback set beforehand is kept, and tokens in it are replaced.
  auto object = GameObject::New("preset");
  object->SetActive(false);
  object->AddComponent<platform::Text>()->set_text("ignored");
  auto preset = object->AddComponent<LocalizedText>();
  preset->FallbackText = "Points {points}";
  preset->PhraseName = "nowhere";
  object->SetActive(true);
  EXPECT_EQ(Shown(preset), "Points 3");
  // ReplaceTokens returns a new string and the stored fallback keeps its reference, so a later
  // token value can still be filled in.
  EXPECT_EQ(preset->FallbackText, "Points {points}");
}

TEST_F(LocalizedComponentTest, PhraseNameChangesRedrawOnlyWhenDifferent) {
  auto label = MakeLabel("title", "");
  EXPECT_EQ(Shown(label), "Welcome");
  // Serves as a marker: a redraw would bring "Welcome" back, so the marker surviving the next call
  // shows that an equal name returns without drawing.
  label->GetComponent<platform::Text>()->set_text("changed by hand");
  label->SetPhraseName("title");
  EXPECT_EQ(Shown(label), "changed by hand");
  label->SetPhraseName("score");
  EXPECT_EQ(Shown(label), "Score: 3");
}

TEST_F(LocalizedComponentTest, DisabledLabelsIgnoreChangesAndCatchUpWhenEnabled) {
  auto label = MakeLabel("score", "");
  label->set_enabled(false);
  // Disabling has to clear both sides of the link: the label's list of tokens and the token's list
  // of observers.
  EXPECT_TRUE(label->TrackedTokens().empty());
  EXPECT_TRUE(points->Observers().empty());
  Localization::SetCurrentLanguage("German");
  points->SetValue("8");
  EXPECT_EQ(Shown(label), "Score: 3");
  label->set_enabled(true);
  // Neither change was drawn while the label was disabled. OnEnable draws at once from the current
  // state, so the German text and the 8 arrive together.
  EXPECT_EQ(Shown(label), "Punkte: 8");
  EXPECT_EQ(label->TrackedTokens().size(), 1u);
}

TEST_F(LocalizedComponentTest, AReenabledLabelShowingTheSameTextStillFollowsItsToken) {
  auto label = MakeLabel("score", "");
  label->set_enabled(false);
  // Disabling dropped the token, and this redraw finds the target already showing the right text,
  // so the setter is skipped. The token must be tracked again even so, or the change to 11 would
  // never reach the label.
  label->set_enabled(true);  // shows "Score: 3" again, unchanged
  points->SetValue("11");
  EXPECT_EQ(Shown(label), "Score: 11");
}

TEST_F(LocalizedComponentTest, ALabelWithoutTargetDoesNothing) {
  auto object = GameObject::New("bare");
  // With no text component on the object, Awake captures nothing and ApplyTranslation returns
  // before it reads the record.
  auto localized = object->AddComponent<LocalizedText>();
  localized->SetPhraseName("title");
  EXPECT_EQ(localized->FallbackText, "");
}

TEST_F(LocalizedComponentTest, DestroyedLabelsAndTokensLetGoOfEachOther) {
  auto label = MakeLabel("score", "");
  ASSERT_EQ(points->Observers().size(), 1u);
  // The label must leave the token's observer list as it goes, or the token would later notify a
  // destroyed component.
  GameObject::DestroyImmediate(label->gameObject());
  EXPECT_TRUE(points->Observers().empty());
  // Counted after the first label is gone, so the difference of one below belongs to the new label
  // alone.
  const std::size_t handlers = Localization::LocalizationChangedCount();
  auto again = MakeLabel("score", "");
  EXPECT_EQ(Localization::LocalizationChangedCount(), handlers + 1);
  // The opposite direction: labels keep plain pointers to their tokens, so a destroyed token has
  // to be taken out of the list before the pointer dangles.
  GameObject::DestroyImmediate(points->gameObject());
  EXPECT_TRUE(again->TrackedTokens().empty());
}

TEST_F(LocalizedComponentTest, FontsFollowTheLanguage) {
  auto serif = platform::Asset::Create<platform::Font>("Serif");
  auto gothic = platform::Asset::Create<platform::Font>("Gothic");
  auto original = platform::Asset::Create<platform::Font>("Original");
  auto phrase = MakePhrase("font", {});
  phrase->DataKind = PhraseDataKind::Asset;
  phrase->AddEntry("English", "", serif);
  phrase->AddEntry("German", "", gothic);
  Localization::RebuildTranslations(true);

  auto object = GameObject::New("label");
  object->SetActive(false);
  object->AddComponent<platform::Text>()->set_font(original);
  object->AddComponent<platform::TextMesh>()->set_font(original);
  auto uiFont = object->AddComponent<LocalizedTextFont>();
  auto meshFont = object->AddComponent<LocalizedTextMeshFont>();
  uiFont->PhraseName = "font";
  meshFont->PhraseName = "title";  // a text: wrong kind, so the fallback
  object->SetActive(true);
  EXPECT_EQ(object->GetComponent<platform::Text>()->font(), serif);
  EXPECT_EQ(object->GetComponent<platform::TextMesh>()->font(), original);
  // Awake read the font before the first draw replaced it with serif. In the opposite order the
  // fallback would have become serif, and the original font would be lost.
  EXPECT_EQ(uiFont->FallbackFont, original);
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(object->GetComponent<platform::Text>()->font(), gothic);
  Localization::SetCurrentLanguage("French");  // no entry, default English
  EXPECT_EQ(object->GetComponent<platform::Text>()->font(), serif);
}

TEST_F(LocalizedComponentTest, RendererSetsOneMaterialSlotAndReportsABadIndex) {
  auto base = platform::Asset::Create<platform::Material>();
  auto second = platform::Asset::Create<platform::Material>();
  auto german = platform::Asset::Create<platform::Material>();
  auto phrase = MakePhrase("mat", {});
  phrase->DataKind = PhraseDataKind::Object;
  // English has no entry here, so the slot shows the fallback in English and must return to it
  // after German.
  phrase->AddEntry("German", "", german);
  Localization::RebuildTranslations(true);

  auto object = GameObject::New("board");
  object->SetActive(false);
  object->AddComponent<platform::MeshRenderer>()->set_sharedMaterials({base, second});
  auto localized = object->AddComponent<LocalizedRenderer>();
  localized->PhraseName = "mat";
  // Set before activation because Awake uses the index to pick the fallback: 1 captures second,
  // while the default 0 would capture base.
  localized->MaterialIndex = 1;
  object->SetActive(true);
  auto renderer = object->GetComponent<platform::Renderer>();
  EXPECT_EQ(localized->FallbackMaterial, second);
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(renderer->sharedMaterials()[0], base);
  EXPECT_EQ(renderer->sharedMaterials()[1], german);
  Localization::SetCurrentLanguage("English");
  EXPECT_EQ(renderer->sharedMaterials()[1], second);

  classlib::LogCapture log;
  // Two materials make 0 and 1 the valid indices, so 2 is the first one outside. The redraw must
  // log this and leave the list at its size and content.
  localized->MaterialIndex = 2;
  localized->UpdateLocalization();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "material index 2"));
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  EXPECT_EQ(renderer->sharedMaterials()[1], second);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(LocalizedComponentTest, PrefabCopiesLocalizeThemselves) {
  platform::Resources::RegisterPrefab("ui/label", [] {
    auto root = platform::GameObject::New("label");
    root->AddComponent<platform::Text>()->set_text("design");
    root->AddComponent<LocalizedText>()->PhraseName = "score";
    auto phrase = platform::GameObject::New("prefabPhrase");
    phrase->transform()->SetParent(root->transform(), false);
    phrase->AddComponent<LocPhrase>()->AddEntry("English", "from the prefab");
    return root;
  });
  auto prefab = platform::Resources::Load<platform::GameObject>("ui/label");
  ASSERT_TRUE(prefab);
  auto copy = platform::Object::Instantiate(prefab);
  // The copy starts without tokens or a subscription, so this text shows that it drew itself on
  // being enabled. The change to 12 below shows that it follows the token on its own account too.
  EXPECT_EQ(copy->GetComponent<platform::Text>()->text(), "Score: 3");
  // The copy's fallback is the designed text and not "Score: 3", so it was taken before the
  // translation was drawn.
  EXPECT_EQ(copy->GetComponent<LocalizedText>()->FallbackText, "design");
  points->SetValue("12");
  EXPECT_EQ(copy->GetComponent<platform::Text>()->text(), "Score: 12");
  // The copy's phrase attached on enable and joins at the next frame.
  platform::Engine::Step();
  EXPECT_EQ(TextOf("prefabPhrase"), "from the prefab");
}

}  // namespace
}  // namespace app
