#pragma once
// The card selection screen: the two cards of the coming match (picture,
// title, description in the current language, a button for the card's
// video), and the random card draw that honours the card-group settings,
// either as a balanced pair from the rules engine or from the entry list.
// The draw is bounded: when the enabled groups hold no card the default card
// is stored for both players, and when no second card suits the first the
// second is the default card.
#include <array>
#include <string>
#include <string_view>

#include "app/card_group_names.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class SetupEntryList;
struct SetupEntry;

namespace card_selection_config {
// Group tokens (token k goes with card-group setting k); joined in the order
// 1, 3, 2, 4, less the last character, inside the opening and closing texts
// they make the rules engine's filter. The match set-up's own groups.
inline constexpr std::array<std::string_view, 4> kGroupTokens = app::card_groups::kSelectors;
inline constexpr std::string_view kFilterOpening = app::card_groups::kFilterOpen;
inline constexpr std::string_view kFilterClosing = app::card_groups::kFilterClose;
// The group texts of entries of settings 1 to 3.
inline constexpr std::array<std::string_view, 3> kGroupTexts = app::card_groups::kGroups;
inline constexpr std::string_view kReservedName = "Novice";
inline constexpr std::string_view kShareableName = "Plain";
inline constexpr std::string_view kDefaultCardName = "Plain";
// Tries of the first-card draw before it takes an eligible entry directly.
inline constexpr int kMaxFirstDraws = 1000;

inline constexpr std::string_view kNoGroupLogLine = "Card draw: no card group is on, the default card for both";
inline constexpr std::string_view kFilterLogPrefix = "Card draw: pair filter ";
inline constexpr std::string_view kFirstLogPrefix = "Card draw: first card ";
inline constexpr std::string_view kSecondLogPrefix = "Card draw: second card ";
inline constexpr std::string_view kNoEntryLogLine = "Card draw: the enabled groups hold no card, the default card for both";
inline constexpr std::string_view kNoSecondLogLine = "Card draw: no card suits the first, the default card second";

inline constexpr std::string_view kFirstTitlePrefix = "Player 1: ";
inline constexpr std::string_view kSecondTitlePrefix = "Player 2: ";
inline constexpr std::string_view kFirstPictureName = "FirstCardPicture";
inline constexpr std::string_view kSecondPictureName = "SecondCardPicture";
inline constexpr std::string_view kFirstTitleName = "FirstCardTitle";
inline constexpr std::string_view kSecondTitleName = "SecondCardTitle";
inline constexpr std::string_view kFirstDescriptionName = "FirstCardText";
inline constexpr std::string_view kSecondDescriptionName = "SecondCardText";
inline constexpr std::string_view kFirstVideoButtonName = "FirstVideoButton";
inline constexpr std::string_view kSecondVideoButtonName = "SecondVideoButton";
inline constexpr std::string_view kInfoPanelName = "VideoInfoPanel";
inline constexpr std::string_view kScreenGroupName = "CardSelectionGroup";
inline constexpr std::string_view kNoGroupNoteName = "NoCardGroupNote";
inline constexpr std::string_view kNoGroupNote = "Every card group is off: turn one on in the settings to draw new cards.";

inline constexpr std::string_view kStopVideoRoutine = "StopVideoRoutine";
}  // namespace card_selection_config

// The video player, the close event and the music the video panels share.
namespace video_config {
inline constexpr std::string_view kPlayerObjectName = "VideoPlayer";
inline constexpr std::string_view kCloseEventName = "VideoClosed";
inline constexpr std::string_view kWebSchemePrefix = "http";
inline constexpr std::string_view kVideoBaseAddress = "https://towers-game.invalid/videos/";
inline constexpr std::array<std::string_view, 4> kMusicObjectNames = {"MenuMusic", "CardMusic", "MapMusic",
                                                                      "NodeMusic"};
}  // namespace video_config

class CardSelectionScreen : public platform::MonoBehaviour {
 public:
  CardSelectionScreen();

  platform::Ref<SetupEntryList> entryList;
  std::string firstCardName, secondCardName;
  platform::Ref<platform::GameObject> infoPanel;
  platform::Ref<platform::Image> firstPicture, secondPicture;
  platform::Ref<platform::Text> firstTitle, secondTitle;
  platform::Ref<platform::Text> firstDescription, secondDescription;
  bool videoPlaying = false;
  platform::Ref<platform::GameObject> firstVideoButton, secondVideoButton;
  // The button that draws a new pair, and the note that says why it is off.
  platform::Ref<platform::Button> drawButton;
  platform::Ref<platform::GameObject> drawNote;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void PickRandomCards();
  // Whether a draw can give other cards: some card group is on and holds a
  // card of the list.
  bool CanDrawNewCards() const;
  // The draw button usable (and the note hidden) only while a draw can.
  void ShowDrawState();
  void ShowIfReady();
  void ShowChosenCards();
  void PlayCardVideo(int which);
  void CloseCardVideo();
  void OnVideoClosed();
  void BackToSettings();
  platform::IEnumerator PlayVideoRoutine(std::string path);
  platform::IEnumerator StopVideoRoutine();

 private:
  void FillSlot(int slot, const SetupEntry& entry);
};

// Sets the volume of the scene's music emitters that exist.
void SetMusicVolume(float volume, std::size_t emitterCount);

}  // namespace game
