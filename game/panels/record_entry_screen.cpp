/*
 * Runs the form that adds one record to the saved list, from opening it to reloading the records
 * scene. Start looks up the parts that were not assigned, while a coroutine begun in OnEnable
 * waits for them and connects the buttons. Opening the form loads the two players' cards; picking
 * a card and choosing a rating then fill the fields that Submit needs, in either order. Submit
 * reads the existing list, and AppendAndSave builds the entry from those fields, the slider and
 * the typed texts. Sliding the form in and out is done by two coroutines started by name, which
 * share formShown_.
 */
#include "game/panels/record_entry_screen.h"

#include <cmath>

#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/panels/record_list.h"
#include "game/panels/title_panels_config.h"
#include "game/names/scene_names.h"
#include "game/records/setup_entry.h"
#include "platform/audio/emitter.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/services/notifications.h"
#include "platform/tween/lean_tween.h"
#include "platform/xml/xml.h"

namespace game {

namespace cfg = record_entry_config;
namespace tc = title_config;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }

void Click() { GameManager::PlaySoundOneShot(S(tc::kClickSound)); }

// A texture that was not assigned gives a null sprite instead of failing. The sprite covers the
// full texture, with its pivot at the centre.
Ref<platform::Sprite> WholeSprite(const Ref<platform::Texture2D>& t) {
  if (t == nullptr) return nullptr;
  return platform::Sprite::Create(
      t, platform::Rect(0.0f, 0.0f, static_cast<float>(t->width()), static_cast<float>(t->height())), {0.5f, 0.5f});
}

// A reference that is already set wins over the lookup by name. When no object has the name, the
// field stays null, so users of these fields check for null.
template <class T>
void FindIfUnset(Ref<T>& field, std::string_view name) {
  if (field != nullptr) return;
  if (const Ref<GameObject> o = GameObject::Find(name)) field = o->GetComponent<T>();
}

Ref<platform::Button> FindButton(std::string_view name) {
  const Ref<GameObject> o = GameObject::Find(name);
  return o != nullptr ? o->GetComponent<platform::Button>() : nullptr;
}

// A missing object or input field reads as empty text, so the record can still be made without it.
std::string InputText(std::string_view name) {
  const Ref<GameObject> o = GameObject::Find(name);
  const Ref<platform::InputField> field = o != nullptr ? o->GetComponent<platform::InputField>() : nullptr;
  return field != nullptr ? field->text() : std::string();
}

// Typed text keeps what XML can carry: control characters other than tab
// and line ends are dropped, so a stray one never makes the record unwritable.
std::string Storable(const std::string& typed) {
  std::string out;
  out.reserve(typed.size());
  for (const char c : typed) {
    // Where plain char is signed, bytes from 0x80 up are negative and would pass the "< 0x20"
    // test, so letters outside ASCII would be dropped. For example, 0xC3, the first UTF-8 byte of
    // "é", would be -61; as unsigned it is 195 and is kept.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    out.push_back(c);
  }
  return out;
}

// A button that cannot be used now is drawn faded (when it has a group of
// its own for that).
void SetUsable(const Ref<platform::Button>& b, bool usable) {
  if (b == nullptr) return;
  b->set_interactable(usable);
  if (const Ref<platform::CanvasGroup> g = b->GetComponent<platform::CanvasGroup>()) g->set_alpha(usable ? 1.0f : 0.4f);
}

}  // namespace

RecordEntryScreen::RecordEntryScreen() {
  // A function-local static is initialised once, so the routines are registered by the first
  // instance made and not again by later ones. The names must match those passed to StartCoroutine
  // in OpenForm and HideForm.
  static const bool registered = [] {
    RegisterCoroutine<RecordEntryScreen>(S(cfg::kShowFormRoutine), &RecordEntryScreen::ShowFormRoutine);
    RegisterCoroutine<RecordEntryScreen>(S(cfg::kHideFormRoutine), &RecordEntryScreen::HideFormRoutine);
    return true;
  }();
  (void)registered;
}

void RecordEntryScreen::Start() {
  FindIfUnset(firstPickImage, cfg::kFirstPickName);
  FindIfUnset(secondPickImage, cfg::kSecondPickName);
  FindIfUnset(firstCardImage, cfg::kFirstCardImageName);
  FindIfUnset(secondCardImage, cfg::kSecondCardImageName);
  for (std::size_t i = 0; i < indicators.size(); ++i) FindIfUnset(indicators[i], cfg::kIndicatorNames[i]);
  // The same object name is used for the image above and the button here: both are components of
  // one object.
  FindIfUnset(firstPickButton, cfg::kFirstPickName);
  FindIfUnset(secondPickButton, cfg::kSecondPickName);
  for (std::size_t i = 0; i < markButtons.size(); ++i) FindIfUnset(markButtons[i], cfg::kMarkNames[i]);
  // Looked up by its path through the holder and the form, not by its bare name as the other
  // buttons are.
  if (submitButton == nullptr)
    submitButton = FindButton(S(cfg::kFormContainerName) + "/" + S(cfg::kFormName) + "/" + S(cfg::kSubmitName));
  FindIfUnset(openFormButton, cfg::kOpenFormName);
  FindIfUnset(closeFormButton, cfg::kCloseFormName);
  FindIfUnset(overlayGroup, cfg::kBackdropName);
  FindIfUnset(promptGroup, cfg::kPromptName);
  if (formPanel == nullptr) {
    if (const Ref<GameObject> o = GameObject::Find(S(cfg::kFormContainerName) + "/" + S(cfg::kFormName)))
      formPanel = o->GetComponent<platform::RectTransform>();
  }
  FindIfUnset(scoreSlider, cfg::kScoreSliderName);
  FindIfUnset(noticeLabel, cfg::kNoticeName);
  // Unlike the lookups above, these four are rebuilt from the textures unconditionally, so a
  // sprite assigned beforehand is replaced.
  firstSideSprite = WholeSprite(firstSideTexture);
  secondSideSprite = WholeSprite(secondSideTexture);
  setMarkSprite = WholeSprite(setMarkTexture);
  emptyMarkSprite = WholeSprite(emptyMarkTexture);
  // Set last, because it tells WireButtonsRoutine that a button which is still null will not be
  // found by this lookup. Set any earlier, it could make the routine skip a button that was about
  // to be found.
  started_ = true;
}

void RecordEntryScreen::OnEnable() { StartCoroutine(WireButtonsRoutine()); }

// Pairs with OnEnable, which connects the buttons afresh each time; without this, enabling the
// screen again would add second listeners, and one tap would act twice. It clears the whole click
// list, including listeners added from elsewhere.
void RecordEntryScreen::OnDisable() {
  for (Ref<platform::Button>* b : {&firstPickButton, &secondPickButton, &submitButton, &openFormButton, &closeFormButton})
    if (*b != nullptr) (*b)->onClick().RemoveAllListeners();
  for (const Ref<platform::Button>& b : markButtons)
    if (b != nullptr) b->onClick().RemoveAllListeners();
}

// May begin before Start has run, so each step yields a frame at a time until its button is set or
// started_ is true. Once started_ is true none of the waits hold it up.
platform::IEnumerator RecordEntryScreen::WireButtonsRoutine() {
  // Each button is connected once the start callback has found it; a button
  // the scene does not have is left out rather than waited for.
  auto ready = [this](const Ref<platform::Button>& b) { return b != nullptr || started_; };
  while (!ready(firstPickButton)) co_yield nullptr;
  if (firstPickButton != nullptr) firstPickButton->onClick().AddListener(this, "PickFirst", [this] { PickFirstCard(false); });
  while (!ready(secondPickButton)) co_yield nullptr;
  if (secondPickButton != nullptr)
    secondPickButton->onClick().AddListener(this, "PickSecond", [this] { PickFirstCard(true); });
  for (std::size_t i = 0; i < markButtons.size(); ++i) {
    while (!ready(markButtons[i])) co_yield nullptr;
    // The rating is counted from 1, so index 0 gives 1 and index 4 gives 5. The listener captures
    // n by value because it runs long after this loop has ended.
    const int n = static_cast<int>(i) + 1;
    if (markButtons[i] != nullptr)
      markButtons[i]->onClick().AddListener(this, "Mark" + std::to_string(n), [this, n] { SetRating(n); });
  }
  while (!ready(submitButton)) co_yield nullptr;
  if (submitButton != nullptr) submitButton->onClick().AddListener(this, &RecordEntryScreen::Submit);
  while (!ready(openFormButton)) co_yield nullptr;
  if (openFormButton != nullptr) openFormButton->onClick().AddListener(this, &RecordEntryScreen::OpenForm);
  while (!ready(closeFormButton)) co_yield nullptr;
  if (closeFormButton != nullptr) closeFormButton->onClick().AddListener(this, &RecordEntryScreen::CloseForm);
}

void RecordEntryScreen::OpenForm() {
  if (promptGroup != nullptr) LeanTween::alphaCanvas(promptGroup, 0.0f, 0.5f);
  Click();
  // The cards are read again on each opening, so a choice changed since the last time is picked
  // up. They are put in capitals because ShowChosenCards compares them with names in capitals.
  player1Card = classlib::ToUpperInvariant(app::ProtectedPrefs::GetString(S(config::kCardKeyFirst)));
  player2Card = classlib::ToUpperInvariant(app::ProtectedPrefs::GetString(S(config::kCardKeySecond)));
  ShowChosenCards();
  StartCoroutine(S(cfg::kShowFormRoutine));
}

void RecordEntryScreen::CloseForm() {
  if (promptGroup != nullptr) LeanTween::alphaCanvas(promptGroup, 1.0f, 0.5f);
  Click();
  HideForm();
}

void RecordEntryScreen::HideForm() { StartCoroutine(S(cfg::kHideFormRoutine)); }

// Finds each player's card by name and shows its picture both on the pick button and on the card.
// A name with no match leaves the pictures as they were.
void RecordEntryScreen::ShowChosenCards() {
  if (cardList == nullptr) return;
  bool firstSet = false, secondSet = false;
  for (const SetupEntry& entry : cardList->entries) {
    const std::string name = classlib::ToUpperInvariant(entry.name);
    if (!firstSet && name == player1Card) {
      const Ref<platform::Sprite> s = WholeSprite(entry.itemTexture);
      if (firstPickImage != nullptr) firstPickImage->set_overrideSprite(s);
      if (firstCardImage != nullptr) firstCardImage->set_overrideSprite(s);
      firstSet = true;
    }
    // A separate test rather than an else, because both players may have chosen the same card and
    // one entry then serves both. The flags make the first match count if a name occurs twice.
    if (!secondSet && name == player2Card) {
      const Ref<platform::Sprite> s = WholeSprite(entry.itemTexture);
      if (secondPickImage != nullptr) secondPickImage->set_overrideSprite(s);
      if (secondCardImage != nullptr) secondCardImage->set_overrideSprite(s);
      secondSet = true;
    }
    if (firstSet && secondSet) break;
  }
}

void RecordEntryScreen::ShowFormPanel(bool shown) {
  // The form waits above the screen while it is closed; it counts as shown
  // (and takes taps) only from the moment it starts to slide in.
  const Ref<platform::CanvasGroup> group = formPanel != nullptr ? formPanel->GetComponent<platform::CanvasGroup>() : nullptr;
  // Without a canvas group on the form there is nothing to switch; the slide still works, as it
  // moves the panel itself.
  if (group == nullptr) return;
  group->set_alpha(shown ? 1.0f : 0.0f);
  group->set_blocksRaycasts(shown);
}

platform::IEnumerator RecordEntryScreen::ShowFormRoutine() {
  // Set before anything else so that a hide routine still waiting sees that the form is open again
  // and does not blank it.
  formShown_ = true;
  ShowFormPanel(true);
  if (overlayGroup != nullptr) {
    overlayGroup->set_blocksRaycasts(true);
    LeanTween::alphaCanvas(overlayGroup, 1.0f, 0.5f);
  }
  if (formPanel != nullptr) LeanTween::moveY(formPanel, cfg::kFormShownY, 0.75f).setEaseOutBack();
  // Nothing is left to wait for, as the tweens run by themselves; the yield is what makes this
  // function body a coroutine.
  co_yield nullptr;
}

platform::IEnumerator RecordEntryScreen::HideFormRoutine() {
  if (overlayGroup != nullptr) LeanTween::alphaCanvas(overlayGroup, 0.0f, 0.5f);
  if (formPanel != nullptr) LeanTween::moveY(formPanel, cfg::kFormHiddenY, 0.75f).setEaseOutBack();
  // Cleared before the waits, so that if it is true at the end, the form must have been opened in
  // the meantime.
  formShown_ = false;
  // The two waits add up to 0.5 + 0.25 = 0.75 seconds, the length of the slide, so the form is
  // blanked only when it has left. The first wait alone matches the fade of the backdrop. Keep
  // these numbers in step with the tweens above.
  co_yield platform::WaitForSeconds(0.5f);
  if (overlayGroup != nullptr) overlayGroup->set_blocksRaycasts(false);
  co_yield platform::WaitForSeconds(0.25f);
  // Opened again while it slid out: it stays.
  if (!formShown_) ShowFormPanel(false);
  co_yield nullptr;
}

// The argument tells whose card comes first: false for player one, true for player two. Picking
// again simply overwrites the earlier choice.
void RecordEntryScreen::PickFirstCard(bool second) {
  GameManager::PlaySoundOneShot(S(cfg::kPickSound));
  picked = true;
  const Ref<platform::Sprite> a = second ? secondSideSprite : firstSideSprite;
  const Ref<platform::Sprite> b = second ? firstSideSprite : secondSideSprite;
  firstCard = second ? player2Card : player1Card;
  secondCard = second ? player1Card : player2Card;
  // The indicators alternate between the sides: indexes 0 and 2 show the first card's side, 1 and
  // 3 the other.
  for (std::size_t i = 0; i < indicators.size(); ++i)
    if (indicators[i] != nullptr) indicators[i]->set_overrideSprite(i % 2 == 0 ? a : b);
  // Submit needs both a pick and a rating. SetRating makes the matching check, so whichever of the
  // two comes last enables the button.
  if (rated) SetUsable(submitButton, true);
}

void RecordEntryScreen::SetRating(int n) {
  Click();
  rating = n;
  rated = true;
  // Every mark is emptied first, so lowering the rating works too: going from 5 to 2 empties all
  // five and then fills indexes 0 and 1.
  for (const Ref<platform::Button>& b : markButtons)
    if (b != nullptr && b->image() != nullptr) b->image()->set_overrideSprite(emptyMarkSprite);
  for (int i = 0; i < n && i < static_cast<int>(markButtons.size()); ++i) {
    const Ref<platform::Button>& b = markButtons[static_cast<std::size_t>(i)];
    if (b != nullptr && b->image() != nullptr) b->image()->set_overrideSprite(setMarkSprite);
  }
  if (picked) SetUsable(submitButton, true);
}

void RecordEntryScreen::OnScoreChanged() {
  GameManager::PlaySoundOneShot(S(cfg::kSliderSound));
  if (scoreSlider == nullptr) return;
  // The slider value is cut down to a whole number that counts sprites from 1, so 3.7 gives 3 and
  // shows scoreSprites[2]. Values with no sprite, such as 0, leave the handle's picture alone.
  const int v = static_cast<int>(std::floor(scoreSlider->value()));
  const Ref<platform::Image> handle = scoreSlider->image();
  if (handle != nullptr && v >= 1 && static_cast<std::size_t>(v) <= scoreSprites.size())
    handle->set_overrideSprite(scoreSprites[static_cast<std::size_t>(v - 1)]);
}

void RecordEntryScreen::ShowNotice(std::string_view text) {
  if (noticeLabel != nullptr) noticeLabel->set_text(S(text));
}

void RecordEntryScreen::Submit() {
  Click();
  // Nothing to record before a card is picked and a rating chosen (the
  // button is not usable before then either).
  if (!picked || !rated) return;
  RecordList::EnsureFolder();
  RecordList list;
  // A missing file and an unreadable one are treated differently. The first starts an empty list;
  // the second stops here, so that saved records are not replaced by a list holding just the new
  // one.
  if (RecordList::FileExists()) {
    std::optional<RecordList> read = RecordList::Read();
    if (!read) {
      ShowNotice(cfg::kDamagedNotice);
      return;
    }
    list = std::move(*read);
  } else {
    platform::Debug::Log(S(cfg::kMissingFileText));
  }
  // On failure the scene is not reloaded, which would lose what the players typed; AppendAndSave
  // has already shown the notice.
  if (!AppendAndSave(list)) return;
  ShowNotice("");
  // The music is optional: without the object or its emitter the scene is loaded all the same.
  if (const Ref<GameObject> music = GameObject::Find(tc::kMenuMusicObject)) {
    if (const Ref<platform::StudioEventEmitter> emitter = music->GetComponent<platform::StudioEventEmitter>())
      emitter->SetParameter(S(tc::kMenuMusicParameter), 0.0f);
  }
  platform::SceneManager::LoadScene(S(scenes::kRecordsSceneName));
}

bool RecordEntryScreen::AppendAndSave(RecordList& list) {
  Ref<platform::Slider> slider;
  // The slider found by name is preferred here, and the field is the fallback. With neither, the
  // value counts as 0.
  if (const Ref<GameObject> o = GameObject::Find(cfg::kScoreSliderName)) slider = o->GetComponent<platform::Slider>();
  if (slider == nullptr) slider = scoreSlider;
  const int v = slider != nullptr ? static_cast<int>(std::floor(slider->value())) : 0;
  const std::string one = Storable(InputText(cfg::kFirstInputName));
  const std::string two = Storable(InputText(cfg::kSecondInputName));
  int score = 0;
  // Text and score follow the card order, not the player order. The slider counts for player two's
  // card, so with the slider at 2 the score is 6 - 2 = 4 when player one's card is first, and 2
  // when player two's is.
  if (firstCard == player1Card) {
    firstText = one;
    secondText = two;
    score = 6 - v;
  } else {
    firstText = two;
    secondText = one;
    score = v;
  }
  RecordEntry entry;
  // The index is the entry's position in the list, taken before it is appended: with three records
  // stored, the new one gets 3.
  entry.index = static_cast<std::int32_t>(list.entries.size());
  entry.firstCard = firstCard;
  entry.secondCard = secondCard;
  entry.score = score;
  entry.rating = rating;
  entry.firstText = firstText;
  entry.secondText = secondText;
  // The texts the players typed are theirs: the event carries the pairing only.
  platform::Analytics::CustomEvent(S(cfg::kEventName), {{S(cfg::kFirstCardKey), firstCard},
                                                        {S(cfg::kSecondCardKey), secondCard},
                                                        {S(cfg::kScoreKey), score},
                                                        {S(cfg::kRatingKey), rating}});
  // Writing can fail in two ways, by returning false or by throwing an XmlException. Starting from
  // false lets both reach the same notice below; other exceptions are not caught here.
  bool written = false;
  try {
    written = list.AppendAndWrite(entry);
  } catch (const platform::XmlException& e) {
    platform::Debug::LogError(S(record_list_config::kWriteFailedText) + e.what());
  }
  if (!written) {
    ShowNotice(cfg::kWriteFailedNotice);
    return false;
  }
  // Reached only once the list has been written, so a failed write never requests the saved-game
  // write.
  RecordList::RequestSavedGameWrite();
  return true;
}

void RecordEntryScreen::BackToMenu() {
  Click();
  app::ProtectedPrefs::SetString(S(tc::kReturnToSettingsKey), S(tc::kFlagOnText));
  // One of two flags is changed, never both: if the second-scene flag is on, it is used up by
  // turning it off; otherwise the mode-menu flag is turned on. The flags are stored before the
  // menu scene is loaded, so that they are in place by then.
  if (app::ProtectedPrefs::GetString(S(tc::kSecondSceneKey)) == tc::kFlagOnText) {
    app::ProtectedPrefs::SetString(S(tc::kSecondSceneKey), S(tc::kFlagOffText));
  } else {
    app::ProtectedPrefs::SetString(S(tc::kReturnToModeMenuKey), S(tc::kFlagOnText));
  }
  platform::SceneManager::LoadScene(S(scenes::kMenuSceneName));
}

}  // namespace game
