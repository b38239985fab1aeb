#pragma once
// A player's card info panel in the match scene: the card's display name
// (with the player's name and rating online), two pictures and the card's
// rule text. It slides up into view and drops away on the board effects'
// call, and its button flips between a compact layout and a details view.
// The controller fills it as its CardDetailsView.
#include <string>
#include <string_view>

#include "game/controller/panel_views.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "game/effects/player_card_panel.h"
#include "game/records/setup_entry.h"

namespace game {

class CardInfoPanel : public PlayerCardPanel, public CardDetailsView {
 public:
  // The button on the sliding panel that opens the card's rules, and the
  // details view (a tap on it folds the rules away).
  static constexpr std::string_view kDetailsButtonName = "DetailsButton";
  static constexpr std::string_view kDetailsViewName = "Details";
  bool expanded = false;
  platform::Ref<SetupEntryList> cardList;
  platform::Ref<platform::Image> mainImage;
  platform::Ref<platform::TMP_Text> titleLabel;
  platform::Ref<platform::TMP_Text> headline;
  platform::Ref<platform::Image> sideImage;
  platform::Ref<platform::TMP_Text> descriptionLabel;
  int playerIndex = 0;
  platform::Ref<platform::CanvasGroup> panelGroup;
  platform::Ref<platform::RectTransform> panel;
  platform::Ref<platform::CanvasGroup> detailsGroup;
  platform::Ref<platform::CanvasGroup> infoGroup;
  bool shown = false;
  platform::Ref<platform::CanvasGroup> pictureGroup;

  void Start() override;
  // Fills the panel from the player's stored card; with labels, the
  // player's label (first or second by playerIndex) follows the name.
  void ShowCardDetails(bool withLabels, const std::string& firstLabel, const std::string& secondLabel) override;
  void SlideIn() override;
  void SlideOut() override;
  void FadeInDetails() override;
  void FadeOutDetails() override;
  void SetTitle(const std::string& text) override;
  // The pictures shown or hidden at the tween library's next update.
  void FadeTo(bool show) override;
  // The panel's button: compact and details layouts in turn.
  void ToggleDetails();

  // The label of a player: name, the opening text, rating, the closing text.
  static std::string PlayerLabel(const std::string& name, int rating);
  // Makes a panel with every part it drives under `parent` (the match
  // scene's and the tests' panels).
  static platform::Ref<CardInfoPanel> Build(const platform::Ref<platform::GameObject>& parent, const std::string& name,
                                            int playerIndex);
};

}  // namespace game
