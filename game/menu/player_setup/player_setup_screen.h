#pragma once
// PlayerSetupScreen: the player set-up scene's screen. It serves three of
// the game modes the menu stores before the scene loads: a local match (up
// to three players with names, colours, types and cards chosen in the card
// picker; the play button stores them and loads the match scene), the online
// profile with its lobby requests, and the card deal (card browser, spinning
// draw, four-card draw, pooled pick). The cards are shown by a five-slot
// carousel over the catalogue's card objects.
//
// Widgets are looked up by object name when they are used; nothing is
// cached. A missing widget is reported in the log and the operation stops.
#include <string>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "game/records/card_catalog.h"

namespace game {

class CardCatalog;
namespace scores {
class ServiceBridge;
}

class PlayerSetupScreen : public platform::MonoBehaviour {
 public:
  PlayerSetupScreen() = default;
  PlayerSetupScreen(const PlayerSetupScreen&) = default;

  // --- fields, in order ---
  platform::Ref<platform::Sprite> aiModeSprite1;
  platform::Ref<platform::Sprite> aiModeSprite2;
  platform::Ref<platform::Sprite> aiModeSprite3;
  platform::Ref<platform::Sprite> aiModeSprite4;
  platform::Ref<platform::Sprite> aiModeSprite5;
  int colorPickPlayer = -1;
  platform::Ref<CardCatalog> cardCatalog;
  bool isCardPickerOpen = false;
  int cardIndex = -1;
  int previousCardIndex = 0;
  platform::Vector2 touchStart;
  bool ratingBoardRequested = false;
  bool winsBoardRequested = false;
  platform::Ref<scores::ServiceBridge> ratingScoreBoard;
  platform::Ref<scores::ServiceBridge> winsScoreBoard;
  std::string pickerTargetLabel;
  bool swipeConsumed = false;
  bool hideCardsWhenClosed = false;
  bool isCardBrowserOpen = false;
  bool isCardStepDone = false;
  bool isPickerInputReady = false;
  float cardAspect = 1.7140266f;

  // --- start-up, wiring and panels ---
  void Start() override;
  void WireControls();
  void SetUpLocalMode();
  void SetUpOnlineMode();
  void SetUpCardDealMode();
  void ApplyPlayerCount();
  static void SetButtonShown(const std::string& name, bool shown);
  static void SetDropdownShown(const std::string& name, bool shown);
  platform::IEnumerator LoadProfileImageRoutine();

  // --- leaving the screen ---
  void ConfirmPlayersAndPlay();
  void ConfirmProfileAndPlay();
  void ConfirmProfileVariants();
  void ConfirmProfileAndRefreshList();
  void ConfirmProfileAndJoin();
  void ReturnToMenu();

  // --- option toggles and buttons ---
  void OnPlayer1TypeChanged(bool isOn);
  void OnPlayer2TypeChanged(bool isOn);
  void OnPlayer3TypeChanged(bool isOn);
  void OnPlayer1CardToggleChanged(bool isOn);
  void OnPlayer2CardToggleChanged(bool isOn);
  void OnPlayer3CardToggleChanged(bool isOn);
  void ChooseColorForPlayer1();
  void ChooseColorForPlayer2();
  void ChooseColorForPlayer3();
  void ChooseColorFor(int player);
  void OnSwatch1Clicked();
  void OnSwatch2Clicked();
  void OnSwatch3Clicked();
  void OnSwatch4Clicked();
  void OnSwatch5Clicked();
  void OnSwatch6Clicked();
  void OnPlayer1CardButtonClicked();
  void OnPlayer2CardButtonClicked();
  void OnPlayer3CardButtonClicked();
  void CycleOption(const std::string& name);
  void SetSwatchesVisible(bool visible);
  void ApplySwatchColor(const platform::Color& color);

  // --- card modes ---
  void StartSpinDraw();
  void StartFourCardDraw();
  void ToggleCardBrowser();
  void StartPoolPick();
  void ResetCardLayout();
  platform::IEnumerator BrowseRoutine();
  bool HasCardConflict(const std::vector<int>& picks) const;
  platform::IEnumerator PoolPickRoutine();
  platform::IEnumerator SpinDrawRoutine();
  platform::IEnumerator FourCardDrawRoutine();

  // --- per-frame input and the card picker ---
  void Update() override;
  void ToggleCardPicker(const std::string& labelName);
  platform::IEnumerator NextCardsRoutine(int steps);
  platform::IEnumerator PreviousCardsRoutine(int steps);
  static void RefreshMatchList();

  // --- the carousel ---
  platform::IEnumerator SlideCardsRoutine(float speed);
  platform::IEnumerator CardSlideRoutine(int card, std::string direction, float speed);
  platform::IEnumerator PickerOpenRoutine();

  // --- helpers shared by the screen's parts ---
  // The colour text RRRGGGBBB of a colour (each channel times 255, halves to
  // even); and back, or nothing for a text that is not nine digits of
  // channels up to 255.
  static std::string ColourText(const platform::Color& colour);
  static bool ReadColourText(const std::string& text, platform::Color& colour);
  // Whether two cards may meet in one match.
  bool CardsCompatible(const std::string& first, const std::string& second) const;
  // The number of card objects of the catalogue.
  int CardCount() const;
  // The slot positions and card sizes of the carousel.
  enum class Slot { FarLeft, Left, Centre, Right, FarRight };
  static platform::Vector2 SlotPosition(Slot slot, float canvasWidth, float canvasHeight);
  platform::Vector2 SmallCardSize() const;
  platform::Vector2 LargeCardSize() const;

 private:
  enum class Case { None, Centre, Left, Right, SecondRight, SecondLeft };
  bool Is(Case kase, int card, int centre) const;
  Case CaseOf(int card, int centre) const;
  void PrepareCard(int card);
  void FirstLayout(bool alwaysSetTexts);
  void SetCentreTexts(int card, bool onlyWhenShown);
  void ResetCardObjects();
  void HideMenu();
  void ShowMenu();
  void ShowPickerTexts();
  void RestoreLabels();
  void StepCard(int delta);
  int PlayerCountFromDropdown() const;
  std::string PlayerLabelText(int number, const std::string& card) const;
  platform::Ref<platform::RectTransform> CardRect(int card) const;
  bool MarkerMessage(const std::string& text);
  void StoreOnlineProfile(bool ratingStep);
};

}  // namespace game
