/*
 * Binds one named entry of the set-up screen to a small panel and keeps the panel in step with the
 * two players' choices. Setup looks the entry up and fills in the picture, label and countdown.
 * Choose passes the choice to the screen and remembers the resulting cursor index. From then on
 * Update compares that index with both players' choices each frame, sets the state picture and
 * starts or stops the blinking. The index -1 means that no choice is being followed, and
 * blinkActive is the flag through which StopBlink ends the running routine.
 */
#include "game/menu/match_setup/featured_card_panel.h"

#include "game/menu/match_setup/local_clock.h"
#include "game/menu/match_setup/match_setup_internal.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "game/records/setup_entry.h"
#include "game/menu/localized_screen_builder.h"
#include "game/ui/theme.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/tween/lean_tween.h"

namespace game {

using namespace match_setup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

void Assign(FeaturedCardPanel& p, const featured_card_config::Texts& t) {
  p.flaggedLabel = S(t.flaggedLabel);
  p.plainLabel = S(t.plainLabel);
  p.dayUnit = S(t.dayUnit);
  p.hourUnit = S(t.hourUnit);
}

}  // namespace

FeaturedCardPanel::FeaturedCardPanel() { Assign(*this, featured_card_config::kEnglishTexts); }

// In a language other than these two the texts stay as they are, which at first means the English
// ones from the constructor.
void FeaturedCardPanel::TakeLanguageTexts() {
  if (LanguageIsEnglish()) {
    Assign(*this, featured_card_config::kEnglishTexts);
  } else if (LanguageIsGerman()) {
    Assign(*this, featured_card_config::kGermanTexts);
  }
}

void FeaturedCardPanel::Start() { TakeLanguageTexts(); }

void FeaturedCardPanel::OnEnable() {
  if (chooseButton != nullptr) chooseButton->onClick().AddListener(this, &FeaturedCardPanel::Choose);
  if (infoButton != nullptr) infoButton->onClick().AddListener(this, &FeaturedCardPanel::ShowInfo);
}

// Mirrors OnEnable, so a panel that is switched off and on again does not answer one click twice.
void FeaturedCardPanel::OnDisable() {
  if (chooseButton != nullptr) chooseButton->onClick().RemoveListener(this, &FeaturedCardPanel::Choose);
  if (infoButton != nullptr) infoButton->onClick().RemoveListener(this, &FeaturedCardPanel::ShowInfo);
}

// The week turns over when dayOfYear is a multiple of 7, whatever the weekday. Day 10 at 15:00
// gives 6 - 3 = 3 days and 24 - 15 = 9 hours, "3d 9h" in English. On day 13 at 20:00 no whole day
// is left, so the text is just "4h".
std::string FeaturedCardPanel::Countdown(int dayOfYear, int hour) const {
  int days = 6 - dayOfYear % 7;
  int hours = 24 - hour;
  // A whole day left is written as such: "7d 0h", never "6d 24h".
  if (hours >= 24) {
    days += hours / 24;
    hours %= 24;
  }
  std::string text;
  if (days != 0) text += std::to_string(days) + dayUnit;
  return text + std::to_string(hours) + hourUnit;
}

void FeaturedCardPanel::Setup(const std::string& name, Ref<MatchSetupScreen> setupScreen) {
  // Must come before the label and countdown are built below, as both use these texts.
  TakeLanguageTexts();
  screen = std::move(setupScreen);
  cardName = name;
  entryIndex = -1;
  const SetupEntry* entry = nullptr;
  if (screen != nullptr) {
    for (int i = 0; i < screen->EntryCount(); ++i) {
      if (screen->EntryAt(i)->name == name) {
        entryIndex = i;
        entry = screen->EntryAt(i);
        break;
      }
    }
  }
  if (entry == nullptr) {
    platform::Debug::LogError("featured card: no entry named " + name);
    return;
  }
  if (pictureImage != nullptr && entry->previewTexture != nullptr)
    pictureImage->set_overrideSprite(WholeSprite(entry->previewTexture, {4.0f, 4.0f}));
  label = entry->flagged ? flaggedLabel : plainLabel;
  if (labelText != nullptr) labelText->set_text(label);
  const LocalDate now = CurrentLocalDate();
  if (countdownText != nullptr) countdownText->set_text(Countdown(now.dayOfYear, now.hour));
}

void FeaturedCardPanel::Choose() {
  PlaySound(cfg::kClickSound);
  if (screen == nullptr) return;
  screen->HighlightEntryByName(cardName);
  screen->ChooseEntryByName(cardName);
  // Read after both calls, so it holds the cursor position they leave behind; Update matches the
  // players' choices against it.
  rememberedIndex = screen->cursorIndex;
}

void FeaturedCardPanel::ShowInfo() {
  if (screen == nullptr) return;
  // A card this panel chose that the player has since changed is chosen
  // again; otherwise (and before any choice) the card's details open, so
  // the button always answers.
  if (rememberedIndex != -1 && ((screen->choosingPlayer == 0 && screen->playerOneChoice != rememberedIndex) ||
                                (screen->choosingPlayer == 1 && screen->playerTwoChoice != rememberedIndex))) {
    Choose();
    return;
  }
  // The popup is found by the name it is given below, so a second tap while it is open adds no
  // second one.
  if (GameObject::Find(cfg::kDetailPopupName) != nullptr) return;
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kDetailPopupPrefab));
  const Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasName);
  const SetupEntry* entry = screen->EntryAt(entryIndex);
  if (prefab == nullptr || canvas == nullptr || entry == nullptr) {
    platform::Debug::LogError("featured card: the card detail cannot be shown");
    return;
  }
  const Ref<GameObject> popup = platform::Object::Instantiate(prefab, canvas->transform());
  popup->set_name(S(cfg::kDetailPopupName));
  const std::string shown = LanguageIsEnglish() ? entry->englishName : (LanguageIsGerman() ? entry->germanName : std::string());
  const std::string categoryLabel =
      LanguageIsEnglish()  ? entry->englishCategoryLabel
      : LanguageIsGerman() ? entry->germanCategoryLabel
                           : std::string();
  if (const Ref<LocalizedScreenBuilder> builder = popup->GetComponent<LocalizedScreenBuilder>())
    builder->Build(Upper(entry->name), Upper(shown), Upper(entry->category), Upper(categoryLabel),
                   entry->previewTexture, false);
  // Held upright the canvas is 1080 units wide: the detail is drawn smaller
  // so that its body fits the width, and its shade taller so that it still
  // covers the screen.
  const float scale = ui::theme::Upright() ? 2.4f : 3.0f;
  popup->transform()->set_localScale({scale, scale, scale});
  if (ui::theme::Upright()) {
    if (const Ref<platform::Transform> shade = popup->transform()->Find("Shade"))
      if (const Ref<platform::RectTransform> rect = shade.As<platform::RectTransform>()) rect->set_sizeDelta({760, 900});
  }
}

void FeaturedCardPanel::Update() {
  if (rememberedIndex == -1 || screen == nullptr) return;
  const bool first = screen->playerOneChoice == rememberedIndex;
  const bool second = screen->playerTwoChoice == rememberedIndex;
  if (!first && !second) {
    // Forgetting the index makes the next Update return at once, so the plain picture and the end
    // of the blinking are applied a single time.
    rememberedIndex = -1;
    if (stateImage != nullptr) stateImage->set_sprite(plainSprite);
    if (blinkActive) StopBlink();
    return;
  }
  if (stateImage != nullptr)
    stateImage->set_sprite(first && second ? chosenByBothSprite : (first ? chosenByFirstSprite : chosenBySecondSprite));
  if (!blinkActive) StartBlink();
}

void FeaturedCardPanel::StartBlink() {
  // Set before the routine starts, because the routine tests this flag before each fade.
  blinkActive = true;
  if (blinkGroup != nullptr) blinkGroup->set_alpha(1.0f);
  StartCoroutine(BlinkRoutine());
}

void FeaturedCardPanel::StopBlink() {
  blinkActive = false;
  if (blinkGroup == nullptr) return;
  // A fade still running would take the alpha away from 1 again.
  LeanTween::cancel(blinkGroup->gameObject());
  blinkGroup->set_alpha(1.0f);
}

// Runs one cycle of about a second, half a second down to 0.125 and half a second back to 1, then
// starts itself anew. The flag is tested again after each wait, so StopBlink also prevents the
// next fade and the next cycle.
platform::IEnumerator FeaturedCardPanel::BlinkRoutine() {
  if (blinkActive && blinkGroup != nullptr) {
    LeanTween::alphaCanvas(blinkGroup, 0.125f, 0.5f).setEase(3);
    co_yield platform::WaitForSeconds(0.5f);
  }
  if (blinkActive && blinkGroup != nullptr) {
    LeanTween::alphaCanvas(blinkGroup, 1.0f, 0.5f).setEase(2);
    co_yield platform::WaitForSeconds(0.5f);
  }
  if (blinkActive) StartCoroutine(BlinkRoutine());
  co_yield nullptr;
}

}  // namespace game
