#pragma once
// The records scene's entry form: the two players' cards side by side; the
// player picks one as the first card, gives one to five marks, sets the score
// slider and types a text for each side; submit appends the record to the
// record list file, sends the pairing (cards, score, rating; never the typed
// texts) as an analytics event and reloads the records scene. The screen
// finds its parts by object name at start and wires its buttons itself.
//
// A records file that cannot be read, or a record that cannot be written,
// stops the submit before anything is stored or sent; the form stays open
// and the notice label says what happened.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game {

class SetupEntryList;
struct RecordList;

namespace record_entry_config {
// Object names the start callback looks up.
inline constexpr std::string_view kFirstPickName = "FirstPick";
inline constexpr std::string_view kSecondPickName = "SecondPick";
inline constexpr std::string_view kFirstCardImageName = "FirstCardImage";
inline constexpr std::string_view kSecondCardImageName = "SecondCardImage";
inline constexpr std::array<std::string_view, 4> kIndicatorNames = {"SideMarkA1", "SideMarkB1", "SideMarkA2",
                                                                    "SideMarkB2"};
inline constexpr std::array<std::string_view, 5> kMarkNames = {"Mark1", "Mark2", "Mark3", "Mark4", "Mark5"};
// The submit button: a container, the form inside it, the button inside the form.
inline constexpr std::string_view kFormContainerName = "EntryFormHolder";
inline constexpr std::string_view kFormName = "EntryForm";
inline constexpr std::string_view kSubmitName = "SubmitButton";
inline constexpr std::string_view kOpenFormName = "OpenFormButton";
inline constexpr std::string_view kCloseFormName = "CloseFormButton";
inline constexpr std::string_view kBackdropName = "EntryBackdrop";
inline constexpr std::string_view kPromptName = "EntryPrompt";
inline constexpr std::string_view kScoreSliderName = "EntryScoreSlider";
inline constexpr std::string_view kFirstInputName = "PlayerOneNote";
inline constexpr std::string_view kSecondInputName = "PlayerTwoNote";
inline constexpr std::string_view kNoticeName = "EntryNotice";

inline constexpr std::string_view kPickSound = "event:/UI/Pick";
inline constexpr std::string_view kSliderSound = "event:/UI/Slider";
inline constexpr std::string_view kShowFormRoutine = "ShowFormRoutine";
inline constexpr std::string_view kHideFormRoutine = "HideFormRoutine";
inline constexpr std::string_view kMissingFileText = "Record entry: no records file yet, starting a new one";
inline constexpr std::string_view kDamagedNotice =
    "The saved records could not be read, so this record was not stored. Tap \"Clear all\" to start a new list.";
inline constexpr std::string_view kWriteFailedNotice = "The record could not be stored. Please try again.";

// The analytics event: its name and the keys of the pairing's values.
inline constexpr std::string_view kEventName = "record_entry";
inline constexpr std::string_view kFirstCardKey = "first_card";
inline constexpr std::string_view kSecondCardKey = "second_card";
inline constexpr std::string_view kScoreKey = "score";
inline constexpr std::string_view kRatingKey = "rating";

inline constexpr float kFormShownY = 0.0f;
inline constexpr float kFormHiddenY = 1440.0f;
}  // namespace record_entry_config

class RecordEntryScreen : public platform::MonoBehaviour {
 public:
  RecordEntryScreen();

  platform::Ref<SetupEntryList> cardList;
  platform::Ref<platform::Texture2D> firstSideTexture, secondSideTexture;
  platform::Ref<platform::Texture2D> setMarkTexture, emptyMarkTexture;
  platform::Ref<platform::Sprite> firstSideSprite, secondSideSprite, setMarkSprite, emptyMarkSprite;
  std::string player1Card, player2Card;
  platform::Ref<platform::Image> firstPickImage, secondPickImage, firstCardImage, secondCardImage;
  std::array<platform::Ref<platform::Image>, 4> indicators;
  platform::Ref<platform::Button> firstPickButton, secondPickButton;
  std::array<platform::Ref<platform::Button>, 5> markButtons;
  platform::Ref<platform::Button> submitButton;
  // The two further buttons: open the form, close the form.
  platform::Ref<platform::Button> openFormButton, closeFormButton;
  bool picked = false;
  bool rated = false;
  platform::Ref<platform::CanvasGroup> overlayGroup;
  platform::Ref<platform::RectTransform> formPanel;
  std::string firstCard, secondCard;
  int rating = 0;
  std::string firstText, secondText;
  platform::Ref<platform::CanvasGroup> promptGroup;
  platform::Ref<platform::Slider> scoreSlider;
  std::vector<platform::Ref<platform::Sprite>> scoreSprites;
  platform::Ref<platform::Text> noticeLabel;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  platform::IEnumerator WireButtonsRoutine();
  void OpenForm();
  void CloseForm();
  void HideForm();
  void ShowChosenCards();
  platform::IEnumerator ShowFormRoutine();
  platform::IEnumerator HideFormRoutine();
  void PickFirstCard(bool second);
  void SetRating(int n);
  void OnScoreChanged();
  void Submit();
  void BackToMenu();

 private:
  // False (with the notice shown) when the record was not stored.
  bool AppendAndSave(RecordList& list);
  void ShowNotice(std::string_view text);
  // Shows the form (alpha and taps) or hides it while it is parked.
  void ShowFormPanel(bool shown);
  bool started_ = false;
  bool formShown_ = false;
};

}  // namespace game
