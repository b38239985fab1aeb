#include "game/panels/card_info_panel.h"


#include <exception>

#include "app/localization/caption_catalog.h"
#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/controller/game_manager.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "match/game_match.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/tween/lean_tween.h"
#include "game/ui/paragraphs.h"
#include "game/ui/theme.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {

namespace cfg = overlays;
using platform::CanvasGroup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;
using platform::RectTransform;

namespace {

std::string S(std::string_view text) { return std::string(text); }

// Where the pictures stand in their group (centres; the main picture is
// 120 x 180, its small copy 60 x 90).
constexpr float kMainPictureLift = 40.0f;
constexpr float kSidePictureLift = kMainPictureLift - 45.0f;
constexpr float kSidePictureOffset = 98.0f;
// The details view's box, above the pictures, and the button that opens it.
constexpr float kDetailsWidth = 520.0f;
constexpr float kDetailsHeight = 260.0f;
constexpr float kDetailsLift = kMainPictureLift + 90.0f + 24.0f + kDetailsHeight / 2.0f;
// The box's middle lies this far from the main picture's, towards the screen's middle.
constexpr float kDetailsInwards = kDetailsWidth / 2.0f - 60.0f;
constexpr float kDetailsButtonWidth = 220.0f;

Ref<GameManager> FindController() {
  const Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
  return object != nullptr ? object->GetComponent<GameManager>() : nullptr;
}

void MoveY(const Ref<RectTransform>& rect, float y) {
  if (rect != nullptr) LeanTween::moveY(rect, y, 0.5f).setEase(platform::LeanTweenType::easeInOutQuad);
}

void Fade(const Ref<CanvasGroup>& group, float alpha, float seconds) {
  if (group != nullptr) LeanTween::alphaCanvas(group, alpha, seconds);
}

Ref<platform::Sprite> SpriteOf(const Ref<platform::Texture2D>& texture, platform::Vector2 pivot) {
  if (texture == nullptr) throw std::runtime_error("the card entry has no picture");
  return platform::Sprite::Create(
      texture, platform::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())), pivot);
}

Ref<GameObject> UiChild(const Ref<GameObject>& parent, const std::string& name) {
  auto child = GameObject::NewUI(name);
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

}  // namespace

std::string CardInfoPanel::PlayerLabel(const std::string& name, int rating) {
  return name + S(cfg::kLabelOpen) + std::to_string(rating) + S(cfg::kLabelClose);
}

void CardInfoPanel::Start() {
  if (detailsGroup != nullptr && detailsGroup->transform()->parent() != nullptr)
    pictureGroup = detailsGroup->transform()->parent()->GetComponent<CanvasGroup>();
  if (detailsGroup != nullptr) {
    detailsGroup->set_alpha(0.0f);
    detailsGroup->set_blocksRaycasts(false);
  }
  if (panelGroup != nullptr) panelGroup->set_alpha(0.0f);
  if (panel != nullptr) panel->set_anchoredPosition({panel->anchoredPosition().x, cfg::kPanelHiddenY});
  const Ref<GameManager> gm = FindController();
  if (gm == nullptr) {
    ShowCardDetails(false, "", "");
    return;
  }
  std::string labels[2];
  for (std::size_t i = 0; i < 2 && i < gm->Board().players.size(); ++i)
    labels[i] = PlayerLabel(gm->Board().players[i].displayName, gm->Board().players[i].rating);
  ShowCardDetails(gm->Seats().isOnline, labels[0], labels[1]);
  // The match's set-up keeps the card panels hidden until its first prompt
  // (and shows them then); hidden from the start too, so the scene's first
  // frame does not show them.
  if (!gm->setup.firstPromptShown) gameObject()->SetActive(false);
}

void CardInfoPanel::ShowCardDetails(bool withLabels, const std::string& firstLabel, const std::string& secondLabel) {
  // A picture is drawn only once it has one: an image without a sprite would
  // show as a plain white box in the middle of the match (no card, no card
  // list, or an entry whose picture could not be made).
  struct PicturesShownWhenSet {
    CardInfoPanel& panel;
    ~PicturesShownWhenSet() {
      for (const Ref<platform::Image>& image : {panel.mainImage, panel.sideImage}) {
        if (image != nullptr) image->set_enabled(image->overrideSprite() != nullptr);
      }
      // Without a card there are no rules to open.
      if (panel.panel != nullptr) {
        if (const Ref<platform::Transform> button = panel.panel->Find(S(kDetailsButtonName)))
          button->gameObject()->SetActive(panel.mainImage != nullptr && panel.mainImage->overrideSprite() != nullptr);
      }
    }
  } pictures{*this};
  const std::string card =
      app::ProtectedPrefs::GetString(S(playerIndex == 0 ? cfg::kFirstCardKey : cfg::kSecondCardKey));
  if (cardList == nullptr) {
    if (const Ref<GameObject> entries = GameObject::Find(kSetupEntriesObjectName))
      cardList = entries->GetComponent<SetupEntryList>();
  }
  if (cardList == nullptr) return;
  const std::string wanted = classlib::ToUpperInvariant(card);
  const std::string& language = app::Localization::CurrentLanguage();
  const bool first = language == cfg::kFirstLanguage;
  const bool second = language == cfg::kSecondLanguage;
  for (const SetupEntry& entry : cardList->entries) {
    if (classlib::ToUpperInvariant(entry.name) != wanted) continue;
    try {
      const std::string display = first ? entry.englishName : second ? entry.germanName : std::string();
      if (titleLabel != nullptr) {
        titleLabel->SetText(withLabels ? display + S(cfg::kCaptionSeparator) +
                                             (playerIndex == 0 ? firstLabel : secondLabel) +
                                             S(cfg::kCaptionSeparator)
                                       : display);
      }
      if (mainImage != nullptr) {
        mainImage->set_overrideSprite(SpriteOf(entry.mainPicture, {0.9f, 0.9f}));
        mainImage->SetNativeSize();
      }
      if (sideImage != nullptr) {
        sideImage->set_overrideSprite(SpriteOf(entry.sidePicture, {playerIndex == 0 ? 0.425f : -0.425f, 0.425f}));
        sideImage->SetNativeSize();
      }
      if ((first || second) && descriptionLabel != nullptr) {
        const std::string& note = first ? entry.firstLanguageNote : entry.secondLanguageNote;
        const std::string notePart =
            note.empty() ? std::string()
                         : S(cfg::kNoteOpen) + S(first ? cfg::kFirstNoteHeading : cfg::kSecondNoteHeading) +
                               S(cfg::kNoteClose) + note;
        // The rule in paragraphs, a sentence or clause a line: in the
        // language's own words first (the words of a caption are found for
        // the caption whole, not for its lines).
        std::string rule = first ? entry.firstLanguageCardText : entry.secondLanguageCardText;
        if (const app::CaptionCatalog* words = app::CaptionCatalog::ForLanguage(language); words != nullptr && !first)
          rule = words->Translate(rule);
        descriptionLabel->SetText(S(cfg::kCaptionSeparator) + ui::Paragraphs(rule) +
                                  S(cfg::kCaptionSeparator) + notePart);
      }
    } catch (const std::exception& e) {
      // What was set stays; the failure is reported rather than lost.
      platform::Debug::LogError("The card panel of player " + std::to_string(playerIndex + 1) +
                                " could not show \"" + entry.name + "\": " + e.what());
      return;
    }
  }
}

void CardInfoPanel::SlideIn() {
  if (shown) return;
  if (!expanded) {
    MoveY(panel, 0.0f);
    Fade(panelGroup, 1.0f, 0.5f);
  }
  shown = true;
}

void CardInfoPanel::SlideOut() {
  if (!shown) return;
  if (panel != nullptr && panelGroup != nullptr) {
    MoveY(panel, cfg::kPanelHiddenY);
    Fade(panelGroup, 0.0f, 0.5f);
  }
  shown = false;
}

void CardInfoPanel::FadeInDetails() { Fade(infoGroup, 1.0f, 0.5f); }
void CardInfoPanel::FadeOutDetails() { Fade(infoGroup, 0.0f, 0.5f); }

void CardInfoPanel::SetTitle(const std::string& text) {
  if (headline != nullptr) headline->SetText(classlib::ToUpperInvariant(text));
}

void CardInfoPanel::FadeTo(bool show) { Fade(pictureGroup, show ? 1.0f : 0.0f, 0.0f); }

void CardInfoPanel::ToggleDetails() {
  expanded = !expanded;
  if (detailsGroup != nullptr) {
    LeanTween::cancel(detailsGroup->gameObject());
    if (!expanded) {
      LeanTween::alphaCanvas(detailsGroup, 0.0f, 0.25f).setDelay(0.5f);
    } else {
      LeanTween::alphaCanvas(detailsGroup, 1.0f, 0.25f);
    }
    detailsGroup->set_blocksRaycasts(expanded);
  }
  if (shown) {
    MoveY(panel, expanded ? cfg::kPanelHiddenY : 0.0f);
    Fade(panelGroup, expanded ? 0.0f : 1.0f, 0.5f);
  }
  // The cards stay where they are on the board's screen: only the rules'
  // box above them opens and folds.
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
}

Ref<CardInfoPanel> CardInfoPanel::Build(const Ref<GameObject>& parent, const std::string& name, int playerIndex) {
  auto root = GameObject::NewUI(name);
  if (parent != nullptr) root->transform()->SetParent(parent->transform(), false);
  auto slide = UiChild(root, "Panel");
  auto pictures = UiChild(root, "Pictures");
  pictures->AddComponent<CanvasGroup>();
  auto details = UiChild(pictures, S(kDetailsViewName));
  auto info = UiChild(root, "Info");
  Ref<CardInfoPanel> p = root->AddComponent<CardInfoPanel>();
  p->playerIndex = playerIndex;
  p->panelGroup = slide->AddComponent<CanvasGroup>();
  p->panel = slide->GetComponent<RectTransform>();
  p->detailsGroup = details->AddComponent<CanvasGroup>();
  p->infoGroup = info->AddComponent<CanvasGroup>();
  p->titleLabel = UiChild(slide, "Title")->AddComponent<platform::TextMeshProUGUI>();
  p->headline = UiChild(slide, "Headline")->AddComponent<platform::TextMeshProUGUI>();
  // The headline (the prompt, up to two lines) over the card's name, apart;
  // sizes in the 1920 by 1080 layout's units, 24 being the least that reads.
  const struct {
    Ref<platform::TMP_Text> label;
    float y, height, fontSize;
  } lines[] = {{p->headline, 30.0f, 76.0f, 30.0f}, {p->titleLabel, -30.0f, 40.0f, 28.0f}};
  for (const auto& line : lines) {
    const Ref<RectTransform> rect = line.label->GetComponent<RectTransform>();
    rect->set_sizeDelta({560.0f, line.height});
    rect->set_anchoredPosition({0.0f, line.y});
    line.label->set_alignment(platform::TextAlignmentOptions::Center);
    line.label->set_fontSize(line.fontSize);
  }
  p->mainImage = UiChild(pictures, "MainPicture")->AddComponent<platform::Image>();
  p->sideImage = UiChild(pictures, "SidePicture")->AddComponent<platform::Image>();
  // The pictures only show: a tap on the board beside them reaches the board.
  p->mainImage->set_raycastTarget(false);
  p->sideImage->set_raycastTarget(false);
  // The compact layout to begin with, so that the two players' panels stand
  // apart; the pictures sit up from the panel's foot, the small copy beside
  // the main one towards the screen's edge, their feet level.
  const bool first = playerIndex == 0;
  root->GetComponent<RectTransform>()->set_anchoredPosition({first ? -153.0f : 153.0f, 0.0f});
  pictures->GetComponent<RectTransform>()->set_anchoredPosition({first ? -196.5f : 196.5f, 0.0f});
  p->mainImage->GetComponent<RectTransform>()->set_anchoredPosition({0.0f, kMainPictureLift});
  p->sideImage->GetComponent<RectTransform>()->set_anchoredPosition({first ? -kSidePictureOffset : kSidePictureOffset,
                                                                     kSidePictureLift});
  // The details view: the card's rules on a box above its pictures; a tap
  // on the box folds it away again.
  // The box stands above the pictures, towards the middle of the screen from
  // its corner, so that all of it is on the screen.
  overlays::look::Place(details, {0.5f, 0.5f}, {first ? kDetailsInwards : -kDetailsInwards, kDetailsLift},
                        {kDetailsWidth, kDetailsHeight});
  ui::theme::StylePanel(details->AddComponent<platform::Image>(), overlays::look::kBox);
  details->AddComponent<platform::Button>()->onClick().AddListener(p.get(), &CardInfoPanel::ToggleDetails);
  auto description = UiChild(details, "Description");
  overlays::look::Place(description, {0.5f, 0.5f}, {0.0f, 24.0f}, {kDetailsWidth - 40.0f, kDetailsHeight - 88.0f});
  p->descriptionLabel = description->AddComponent<platform::TextMeshProUGUI>();
  p->descriptionLabel->set_fontSize(26.0f);
  p->descriptionLabel->set_color(overlays::look::kCaption);
  p->descriptionLabel->set_alignment(platform::TextAlignmentOptions::Left);
  // A long card text shrinks to fit the box.
  p->descriptionLabel->set_enableAutoSizing(true);
  p->descriptionLabel->set_fontSizeMax(28.0f);
  auto closeHint = UiChild(details, "CloseHint");
  overlays::look::Words(closeHint, S(cfg::kCardRulesCloseHint), 24);
  overlays::look::Place(closeHint, {0.5f, 0.0f}, {0.0f, 16.0f}, {kDetailsWidth - 40.0f, 40.0f});
  // The button that opens the details view (the scene places it beside the
  // card's name).
  auto button = UiChild(slide, S(kDetailsButtonName))->AddComponent<platform::Button>();
  overlays::look::Place(button->gameObject(), {0.5f, 0.5f}, {0.0f, 0.0f}, {kDetailsButtonWidth, 56.0f});
  overlays::look::Face(button, overlays::look::kQuiet, S(cfg::kCardRulesCaption), 28);
  button->onClick().AddListener(p.get(), &CardInfoPanel::ToggleDetails);
  if (const Ref<GameObject> entries = GameObject::Find(kSetupEntriesObjectName))
    p->cardList = entries->GetComponent<SetupEntryList>();
  return p;
}

}  // namespace game
