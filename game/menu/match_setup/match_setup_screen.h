/*
 * Keeps the state of the set-up screen in one object that its parts share: scene references, both
 * players' choices, the list items and the language texts. The constructor puts in English texts;
 * Start then applies the language, looks up references that are still null, stores the local
 * profile and ends with BuildList and PrepareChoices. Code that relies on the list or the first
 * choices therefore has to run after Start. OnEnable and OnDisable bound the time in which the end
 * of a video is heard.
 */
#pragma once
// The match set-up screen: the two players of a new match each choose a
// power card on their own page (page one for player one, page two for
// player two) from a list of card items, with the card-group switches, the
// featured card of the week and the random draws; the confirmation presents
// the pair and hands over to the match through the preference store.
//
// A networked behaviour without messages, on the set-up scene's main camera.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/net/network.h"
#include "platform/ui/ui.h"
#include "game/panels/video_return_screen.h"

namespace platform {
class StudioEventEmitter;
}

namespace game {

// Forward declarations are enough here because these types appear only behind references and Ref;
// code that reaches into their members needs the full definitions.
class PanelFader;
class SetupEntryList;
struct SetupEntry;

// Start looks up many of the references by object name, but not the toggles, the marks, fadeGroup
// or screenGroup: those must be set beforehand, and the steps that use them are skipped while they
// are null.
class MatchSetupScreen : public VideoReturnScreen {
 public:
  template <class T>
  using Ref = platform::Ref<T>;
  using GameObjectRef = Ref<platform::GameObject>;

  // --- members, in declaration order ---
  Ref<SetupEntryList> entryList;
  Ref<platform::Text> playerOneNameLabel;
  Ref<platform::Text> playerOneTextLabel;
  Ref<platform::Image> playerOnePreviewImage;
  Ref<platform::Image> playerOneCardImage;
  Ref<platform::Text> playerTwoNameLabel;
  Ref<platform::Text> playerTwoTextLabel;
  Ref<platform::Image> playerTwoPreviewImage;
  Ref<platform::Image> playerTwoCardImage;
  Ref<platform::Image> playerOneBadgeImage;
  Ref<platform::Image> playerTwoBadgeImage;
  GameObjectRef gridRoot;
  int cursorIndex = 0;
  int lastHighlightIndex = 0;
  // 0 while player one chooses on page one, 1 while player two chooses on page two.
  int choosingPlayer = 0;
  GameObjectRef popupParent;
  GameObjectRef modeRestoreObject;
  GameObjectRef introPanel;
  GameObjectRef pageSwitchButton;
  GameObjectRef confirmButton;
  // Each pair holds a group's switch for page one and, as Alt, the one for page two. Both show the
  // same stored state.
  GameObjectRef basicGroupToggle, basicGroupToggleAlt, gentleGroupToggle, gentleGroupToggleAlt, advancedGroupToggle, advancedGroupToggleAlt,
      flaggedToggle, flaggedToggleAlt;
  GameObjectRef featuredItem;
  bool hasFeaturedRow = false;
  // Both choices are indices into entryList's entries. The initial 0 is itself a valid index, so
  // it cannot be read as "nothing chosen yet". The two may be equal, since both players can take
  // the same card.
  int playerOneChoice = 0;
  int playerTwoChoice = 0;
  int playerOneFramedIndex = 0;
  int playerTwoFramedIndex = 0;
  bool pickIdle = true;
  std::vector<std::string> playerOneBlockedNames;
  std::vector<std::string> playerTwoBlockedNames;
  Ref<platform::InputField> searchField;
  bool searchActive = false;
  std::vector<GameObjectRef> itemObjects;
  std::vector<std::string> itemNames;
  Ref<platform::CanvasGroup> fadeGroup;
  bool videoOpen = false;
  Ref<platform::Button> playerOneVideoButton;
  Ref<platform::Button> playerTwoVideoButton;
  GameObjectRef menuModeObjectA;
  GameObjectRef menuModeObjectB;
  Ref<PanelFader> cardPanel;
  bool searchArmed = true;
  bool secondPlayerChooses = false;
  Ref<platform::Selectable> playerOneMarkB, playerOneMarkA, playerTwoMarkB, playerTwoMarkA;
  Ref<platform::Sprite> markBOnPicture, markAOnPicture, markBOffPicture, markAOffPicture;
  Ref<platform::CanvasGroup> screenGroup;
  // SetTexts fills these together. A new text needs a field here, a line in SetTexts and a value
  // in both language tables.
  std::string cardTextSeparator, backToOnlineCaption, playCaption, readyCaption, chooseRivalCardCaption, noticeText, toPlayerTwoCaption,
      buttonTextAlt, buttonText, searchPlaceholder, chooseOwnCardCaption, promptDefault;

  MatchSetupScreen();

  // --- start-up and screen handlers ---
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnVideoFinished();
  void GoBack();
  void ShowAchievements();
  void ApplyLanguageTexts();

  // --- the list and the first choices ---
  void BuildList();
  void PrepareChoices();

  // --- selection steps ---
  void PickRandomCards();
  void ShowPreview(int index, bool immediate);
  void RefreshChoiceBadges();
  void SetCardLabel(const std::string& name, const std::string& displayText);
  void SetCardText(const std::string& text);

  // --- list items and options ---
  void ConfirmListSelection(int index, bool playSound);
  void HighlightEntryByName(const std::string& name);
  void ChooseEntryByName(const std::string& name);
  void ShowBadgePicture(int index);
  void SetPreviewPicture(int index);
  void ShowCardMarks(int index);
  void MarkIncompatibleItems(int index);
  void UpdateVideoButton(int index);
  static bool HasCardMark(int mark, const std::string& cardName);
  void OnFirstPageGroupToggle(bool isOn);
  void OnSecondPageGroupToggle(bool isOn);
  // When the last of the four switches goes off, all four come on again on both pages and are
  // stored as on.
  void EnsureOneGroupOn();
  // Has a string parameter because the search field's change event hands its listeners the text.
  // The grid's height follows the number of items left showing, four to a row: 5 items need 2
  // rows, so 2 * 432.14285 + 480 = 1344.2857.
  void FilterListBySearch(const std::string& unused);
  bool EntryMatchesSearch(const std::string& query, int index) const;
  void ClearSearchHint();
  int GetCursorIndex() const { return cursorIndex; }
  void SetCursorIndex(int index) { cursorIndex = index; }
  int GetChoosingPlayer() const { return choosingPlayer; }
  int GetPlayerOneChoice() const { return playerOneChoice; }
  int GetPlayerTwoChoice() const { return playerTwoChoice; }
  void SetCurrentChoice(int index);

  // --- per-frame input and panel reveal ---
  void Update() override;
  void SwitchPage();
  void PlayCardVideo();
  void RevealPanel() override;
  void StartQuickMatch(const std::string& firstCard, const std::string& secondCard, const std::string& level);
  void ResumeMenuMusic();
  static void PlayIfStopped(platform::StudioEventEmitter& emitter);
  static bool IsEmitterPlaying(const platform::StudioEventEmitter& emitter);
  void UnblockSetupPanel();

  // --- card pools, draws and the featured card ---
  void ConfirmSetup();
  // Returns indices into entryList's entries. The random entry is not among them even with every
  // group switched on, so a draw cannot land on it.
  std::vector<int> BuildRandomCandidates(int index) const;
  void BuildOnlineOffer();
  void BuildGroupOffer();
  void OfferRandomOfCategory(const std::string& category);
  int FindNthOfCategory(const std::string& category, int n) const;
  void ShowFeaturedCard();
  static int CompareForFeatured(const SetupEntry& a, const SetupEntry& b);
  static int CompareForList(const SetupEntry& a, const SetupEntry& b);

  // --- routines ---
  platform::IEnumerator ConfirmSetupRoutine(bool firstDrawn, bool secondDrawn);
  platform::IEnumerator PresentSetupRoutine();
  platform::IEnumerator LoadMatchSceneRoutine();
  // The constructor registers this routine under a text name, as it does LoadMatchSceneRoutine,
  // PlayCardVideoRoutine and CloseVideoRoutine; a change to one of these signatures has to fit its
  // registration.
  platform::IEnumerator ShowPortraitRoutine(int index);
  platform::IEnumerator PlayCardVideoRoutine();
  // The address is taken by value so that the routine has its own copy if it resumes after the
  // caller's string is gone.
  platform::IEnumerator OpenVideoRoutine(std::string address);
  platform::IEnumerator CloseVideoRoutine();

  // Networked behaviour without synchronised values.
  bool OnSerialize(platform::NetworkWriter& writer, bool initialState) override;
  void OnDeserialize(platform::NetworkReader& reader, bool initialState) override;

  // --- helpers shared by the screen's parts ---
  std::string DisplayText(const SetupEntry& entry) const;
  std::string CardTextOf(const SetupEntry& entry) const;
  const SetupEntry* EntryAt(int index) const;
  SetupEntry* EntryAt(int index);
  int EntryCount() const;
  GameObjectRef ItemObject(int index) const;
  bool GroupSwitchOn(int group) const;  // 0 A, 1 B, 2 C, 3 flagged
  bool PassesStrictGroupTest(const SetupEntry& entry) const;
  bool PassesGroupTest(const SetupEntry& entry) const;
  void PlayClick() const;
  void RefreshPage(int index);
  void SetCaption(const GameObjectRef& button, const std::string& text);
  void SetButtonInteractable(const GameObjectRef& button, bool interactable);

 private:
  void ShowCaptions();
  void CardDetailPreset();
  void PairedPreset();
  void RandomStart(bool& started);
  void SetGroupTogglesActive(bool active);
  // Start calls UnwireGroupToggles before it sets the stored states and this one afterwards, so
  // both have to cover the same toggles.
  void WireGroupToggles();
  void UnwireGroupToggles();
  void LayOutNoticePopup(const GameObjectRef& popup);
  void SetEmitterVolumes(std::initializer_list<std::string_view> names, float volume);
};

}  // namespace game
