/*
 * Fills a card popup with texts in the current language and runs its life from appearance to
 * removal. Build refreshes the language texts, writes them into the widgets and stores the
 * upper-cased card kind, which RunAction later reads to decide whether a scene is opened. Start
 * collapses the popup and launches the appear routine, and OnEnable connects the two buttons. The
 * popup goes away by one of two paths: Close plays a shrink and destroys it afterwards, while
 * RunAction destroys it without an animation.
 */
#include "game/menu/localized_screen_builder.h"

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "platform/core/core.h"
#include "platform/system/culture.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = menu_config;
using platform::LeanTween;
using platform::Ref;

namespace {
std::string S(std::string_view v) { return std::string(v); }
std::string Upper(const std::string& text) { return platform::CultureInfo::CurrentCulture().ToUpper(text); }
// The constructor registers the routine under this name and Start launches it by the same name, so
// both must use this constant.
constexpr const char* kAppearRoutineName = "CardPopupAppear";
}  // namespace

// The texts are read by index, so each language must keep this order. The spaces belong to the
// entries: an ordinary card gives "THE " + "OTTER" + " - " + "GROUND CARDS" + "", which reads "THE
// OTTER - GROUND CARDS", and a special one gives "THE OTTER COLLECTION".
const LocalizedScreenBuilder::TextSet& LocalizedScreenBuilder::EnglishTexts() {
  static const TextSet texts = {"THE ", " COLLECTION", "A CARD TO EXPLORE", " - ", "", "MATCH SET-UP",
                                "A POWER CARD", "CARD GALLERY"};
  return texts;
}

const LocalizedScreenBuilder::TextSet& LocalizedScreenBuilder::GermanTexts() {
  static const TextSet texts = {"DIE ", " SAMMLUNG", "EINE KARTE ZUM ENTDECKEN", " - ", "", "SPIELAUFBAU",
                                "EINE MACHTKARTE", "KARTENGALERIE"};
  return texts;
}

LocalizedScreenBuilder::LocalizedScreenBuilder() {
  // A function-local static runs its initialiser once, so the routine is registered with the first
  // popup and not again for later ones.
  static const bool registered = [] {
    RegisterCoroutine<LocalizedScreenBuilder>(kAppearRoutineName, &LocalizedScreenBuilder::AppearRoutine);
    return true;
  }();
  (void)registered;
  // English fills the members first, so a popup in a language without a set of its own still has
  // texts to show.
  const TextSet& a = EnglishTexts();
  titleStart = a[0], titleEndSpecial = a[1], subtitleSpecial = a[2], titleMiddle = a[3], titleEnd = a[4];
  sceneLabelDefault = a[5], subtitleDefault = a[6], sceneLabelSpecial = a[7];
}

void LocalizedScreenBuilder::TakeLanguageTexts() {
  const std::string& language = app::Localization::CurrentLanguage();
  const TextSet* set = language == cfg::kEnglishLanguage   ? &EnglishTexts()
                       : language == cfg::kGermanLanguage ? &GermanTexts()
                                                     : nullptr;
  // For a language without a set the members keep what they held before, which is English unless
  // another set was taken earlier.
  if (set == nullptr) return;
  titleStart = (*set)[0], titleEndSpecial = (*set)[1], subtitleSpecial = (*set)[2], titleMiddle = (*set)[3];
  titleEnd = (*set)[4], sceneLabelDefault = (*set)[5], subtitleDefault = (*set)[6], sceneLabelSpecial = (*set)[7];
}

void LocalizedScreenBuilder::SetWithShadow(const Ref<platform::Text>& text, const std::string& value) {
  if (text == nullptr) {
    platform::Debug::LogError("Card popup: a text of the popup is missing");
    return;
  }
  text->set_text(value);
  // The shadow is expected to be the first child and must carry the same words as the text. A text
  // without children, or whose first child has no Text, is simply written alone.
  if (text->transform()->childCount() > 0)
    if (auto shadow = text->transform()->GetChild(0)->gameObject()->GetComponent<platform::Text>()) shadow->set_text(value);
}

void LocalizedScreenBuilder::Start() {
  // Scale and opacity go to zero before the routine starts, so the tweens have something to grow
  // from.
  if (body != nullptr) body->transform()->set_localScale(platform::Vector3::zero());
  if (fade != nullptr) fade->set_alpha(0);
  StartCoroutine(std::string(kAppearRoutineName));
  TakeLanguageTexts();
}

void LocalizedScreenBuilder::OnEnable() {
  if (closeButton != nullptr) closeButton->onClick().AddListener(this, &LocalizedScreenBuilder::Close);
  if (actionButton != nullptr) actionButton->onClick().AddListener(this, &LocalizedScreenBuilder::RunAction);
}

void LocalizedScreenBuilder::OnDisable() {
  if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &LocalizedScreenBuilder::Close);
  if (actionButton != nullptr) actionButton->onClick().RemoveListener(this, &LocalizedScreenBuilder::RunAction);
}

platform::IEnumerator LocalizedScreenBuilder::AppearRoutine() {
  if (fade != nullptr) LeanTween::alphaCanvas(fade, 1, 0.5f);
  // The body settles at 0.8 of full size, not 1, and this easing overshoots slightly before it
  // comes to rest.
  if (body != nullptr) LeanTween::scale(body, platform::Vector3::one() * 0.8f, 1).setEaseOutBack();
  // The yield is what makes this function a coroutine; the tweens run on without it.
  co_yield nullptr;
}

void LocalizedScreenBuilder::Build(const std::string& /*ignoredName*/, const std::string& name,
                                   const std::string& cardKind, const std::string& secondText,
                                   const Ref<platform::Texture2D>& picture, bool hideAction) {
  TakeLanguageTexts();
  // Upper-casing lets "cardgallery" and "CardGallery" count as the same kind.
  kind = Upper(cardKind);
  const std::string mode = app::ProtectedPrefs::GetString(S(cfg::kGameModeKey));
  if (kind == cfg::kSpecialKind) {
    SetWithShadow(titleText, titleStart + name + titleEndSpecial);
    // For the special kind either reason is enough to hide the button. For other kinds hideAction
    // has no effect.
    if ((mode == cfg::kCardDetailMode || hideAction) && actionButton != nullptr) actionButton->gameObject()->SetActive(false);
    SetWithShadow(subtitleText, subtitleSpecial);
  } else {
    SetWithShadow(titleText, titleStart + name + titleMiddle + secondText + titleEnd);
    SetWithShadow(subtitleText, subtitleDefault);
  }
  // The placeholder's texture fixes the rectangle of the new picture.
  if (pictureImage != nullptr && picture != nullptr) {
    // The size must be read before the new sprite is set, because that sprite takes the
    // placeholder's place.
    Ref<platform::Sprite> placeholder = pictureImage->overrideSprite();
    Ref<platform::Texture2D> shown = placeholder ? placeholder->texture() : Ref<platform::Texture2D>();
    if (shown == nullptr) {
      platform::Debug::LogError("Card popup: the picture has no placeholder");
    } else {
      pictureImage->set_overrideSprite(platform::Sprite::Create(
          picture, platform::Rect(0, 0, static_cast<float>(shown->width()), static_cast<float>(shown->height())),
          platform::Vector2(0.5f, 0.5f)));
    }
  }
  // The same constant marks both the special kind and the special scene, so the scene name is
  // upper-cased for the comparison too.
  const bool specialScene = Upper(platform::SceneManager::GetActiveScene().name) == cfg::kSpecialKind;
  SetWithShadow(sceneLabelText, specialScene ? sceneLabelSpecial : sceneLabelDefault);
  // Online the button stays active but cannot be pressed, and its image is made fully transparent.
  if (mode == cfg::kOnlineMode && actionButton != nullptr) {
    actionButton->set_interactable(false);
    if (Ref<platform::Image> image = actionButton->gameObject()->GetComponent<platform::Image>())
      image->set_color(platform::Color(0, 0, 0, 0));
  }
}

void LocalizedScreenBuilder::Close() {
  // Both listeners go before the shrink begins, so a second tap cannot start another one or run
  // the action meanwhile.
  if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &LocalizedScreenBuilder::Close);
  if (actionButton != nullptr) actionButton->onClick().RemoveListener(this, &LocalizedScreenBuilder::RunAction);
  StartCoroutine(DisappearRoutine());
}

platform::IEnumerator LocalizedScreenBuilder::DisappearRoutine() {
  if (body != nullptr) LeanTween::scale(body, platform::Vector3::zero(), 0.5f).setEaseInBack();
  if (fade != nullptr) LeanTween::alphaCanvas(fade, 0, 0.5f);
  // The wait equals the length of both tweens; a shorter one would destroy the popup in the middle
  // of its shrink.
  co_yield platform::WaitForSeconds(0.5f);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

void LocalizedScreenBuilder::RunAction() {
  // The kind is the one stored by the last Build. Any other kind skips the scene change and only
  // removes the popup.
  if (kind == cfg::kSpecialKind) {
    platform::SceneManager::LoadScene(S(scenes::kCardDetailSceneName));
    if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &LocalizedScreenBuilder::Close);
    if (actionButton != nullptr) actionButton->onClick().RemoveListener(this, &LocalizedScreenBuilder::RunAction);
  }
  platform::Object::Destroy(gameObject());
}

}  // namespace game
