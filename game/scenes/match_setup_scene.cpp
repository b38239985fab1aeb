#include "game/scenes/match_setup_scene.h"

#include <algorithm>
#include <string>

#include "game/menu/match_setup/featured_card_panel.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "game/menu/match_setup/player_type_selector.h"
#include "game/menu/match_setup/setup_entry.h"
#include "game/menu/match_setup/setup_list_item.h"
#include "game/panels/panel_fader.h"
#include "game/records/card_catalog.h"
#include "classlib/text.h"
#include "game/records/card_table.h"
#include "game/menu/localized_screen_builder.h"
#include "game/panels/online_menu_panel.h"
#include "game/scenes/card_pictures.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/services/video.h"
#include "platform/ui/ui.h"
#include "rules/powers/combinations.h"

namespace game::scenes {

namespace cfg = match_setup_config;
using platform::GameObject;
using platform::Ref;

namespace {

constexpr float kCanvasScale = 0.4f;
// The screen the content's units are drawn for.
constexpr float kReferenceWidth = 1920.0f, kReferenceHeight = 1080.0f;

std::string S(std::string_view text) { return std::string(text); }

Ref<GameObject> UI(const Ref<GameObject>& parent, std::string_view name, platform::Vector2 size = {100, 100},
                   platform::Vector3 at = {}) {
  auto object = GameObject::NewUI(S(name));
  if (parent != nullptr) object->transform()->SetParent(parent->transform(), false);
  if (auto rect = object->GetComponent<platform::RectTransform>()) rect->set_sizeDelta(size);
  object->transform()->set_localPosition(at);
  return object;
}

// A picture of one colour, for the frames and cards of the scene.
Ref<platform::Texture2D> Plain(int w, int h, platform::Color c) {
  auto t = platform::Texture2D::New(w, h);
  t->SetPixels(std::vector<platform::Color>(static_cast<std::size_t>(w * h), c));
  t->Apply();
  return t;
}

Ref<platform::Text> Label(const Ref<GameObject>& parent, std::string_view name, platform::Vector3 at = {}) {
  auto text = UI(parent, name, {400, 60}, at)->AddComponent<platform::Text>();
  text->set_raycastTarget(false);
  return text;
}

Ref<platform::Button> TextButton(const Ref<GameObject>& parent, std::string_view name, platform::Vector3 at,
                                 platform::Vector2 size = {300, 100}) {
  auto object = UI(parent, name, size, at);
  object->AddComponent<platform::Image>();
  auto button = object->AddComponent<platform::Button>();
  Label(object, "Caption");
  return button;
}

Ref<platform::Toggle> GroupToggle(const Ref<GameObject>& parent, std::string_view name, platform::Vector3 at) {
  auto object = UI(parent, name, {120, 80}, at);
  object->AddComponent<platform::Image>();
  return object->AddComponent<platform::Toggle>();
}

// Stretches the object over its parent's whole rectangle.
void StretchOver(const Ref<GameObject>& object) {
  const Ref<platform::RectTransform> rect = object->GetComponent<platform::RectTransform>();
  rect->set_anchorMin({0.0f, 0.0f});
  rect->set_anchorMax({1.0f, 1.0f});
  rect->set_sizeDelta({0.0f, 0.0f});
  rect->set_anchoredPosition({0.0f, 0.0f});
}

// Hangs the object from its parent's left (x 0) or right (x 1) edge at the
// vertical middle, `at` from there.
void AnchorAtEdge(const Ref<GameObject>& object, float x, platform::Vector2 at) {
  const Ref<platform::RectTransform> rect = object->GetComponent<platform::RectTransform>();
  rect->set_anchorMin({x, 0.5f});
  rect->set_anchorMax({x, 0.5f});
  rect->set_anchoredPosition(at);
}

void RegisterPrefabs() {
  platform::Resources::RegisterPrefab(S(cfg::kListItemPrefab), [] {
    auto item = GameObject::NewUI("ListItem");
    item->set_tag(S(cfg::kListItemTag));
    // Anchored at the content's top-left corner: the anchored position is
    // the local one moved right by half the content's width.
    const Ref<platform::RectTransform> rect = item->GetComponent<platform::RectTransform>();
    rect->set_sizeDelta({cfg::kItemWidth, cfg::kItemHeight});
    rect->set_anchorMin({0.0f, 1.0f});
    rect->set_anchorMax({0.0f, 1.0f});
    item->AddComponent<platform::Image>();
    auto blink = item->AddComponent<platform::CanvasGroup>();
    auto frame = UI(item, "Frame", {cfg::kItemWidth, cfg::kItemHeight})->AddComponent<platform::Image>();
    frame->set_raycastTarget(false);
    auto badge = UI(item, "Badge", {60, 60})->AddComponent<platform::CanvasGroup>();
    badge->set_alpha(0.0f);
    auto component = item->AddComponent<SetupListItem>();
    component->blinkGroup = blink;
    component->groupBadge = badge;
    return item;
  });
  platform::Resources::RegisterPrefab(S(cfg::kFeaturedPanelPrefab), [] {
    auto panel = GameObject::NewUI("FeaturedPanel");
    panel->set_tag(S(cfg::kFeaturedPanelTag));
    panel->GetComponent<platform::RectTransform>()->set_sizeDelta({1260, 440});
    auto component = panel->AddComponent<FeaturedCardPanel>();
    component->blinkGroup = panel->AddComponent<platform::CanvasGroup>();
    component->pictureImage = UI(panel, "Picture", {300, 400}, {-400, 0, 0})->AddComponent<platform::Image>();
    component->pictureImage->set_raycastTarget(false);
    component->chooseButton = TextButton(panel, cfg::kFeaturedButtonPath, {200, -120, 0});
    component->infoButton = TextButton(panel, "InfoButton", {500, -120, 0}, {120, 100});
    component->labelText = Label(panel, "Label", {200, 120, 0});
    component->countdownText = Label(panel, "Countdown", {200, 40, 0});
    component->stateImage = UI(panel, "State", {80, 80}, {-150, 120, 0})->AddComponent<platform::Image>();
    component->stateImage->set_raycastTarget(false);
    component->plainSprite = platform::Sprite::Create(Plain(4, 4, {0.6f, 0.6f, 0.6f, 1}), {0, 0, 4, 4}, {0.5f, 0.5f});
    component->chosenByFirstSprite = platform::Sprite::Create(Plain(4, 4, {0.41f, 0.86f, 0.98f, 1}), {0, 0, 4, 4}, {0.5f, 0.5f});
    component->chosenBySecondSprite = platform::Sprite::Create(Plain(4, 4, {1, 0.68f, 0.53f, 1}), {0, 0, 4, 4}, {0.5f, 0.5f});
    component->chosenByBothSprite = platform::Sprite::Create(Plain(4, 4, {1, 1, 1, 1}), {0, 0, 4, 4}, {0.5f, 0.5f});
    return panel;
  });
  platform::Resources::RegisterPrefab(S(cfg::kNoticePopupPrefab), [] {
    auto popup = GameObject::NewUI(S(cfg::kNoticePopup));
    Label(popup, "Text")->set_text("Finish the open menu first.");
    return popup;
  });
  platform::Resources::RegisterPrefab(S(cfg::kNoConnectionPrefab), [] {
    auto popup = GameObject::NewUI("NoConnection");
    Label(popup, "Text")->set_text("No connection: the card video needs the internet.");
    return popup;
  });
  platform::Resources::RegisterPrefab(S(cfg::kDetailPopupPrefab), [] {
    auto popup = GameObject::NewUI(S(cfg::kDetailPopupName));
    popup->AddComponent<LocalizedScreenBuilder>();
    return popup;
  });
  const std::pair<std::string_view, platform::Color> frames[] = {
      {cfg::kPlainFrame, {0.2f, 0.2f, 0.25f, 1}},      {cfg::kBothMarksFrame, {0.9f, 0.8f, 0.2f, 1}},
      {cfg::kFirstChoiceFrame, {0.41f, 0.86f, 0.98f, 1}}, {cfg::kSecondChoiceFrame, {1, 0.68f, 0.53f, 1}},
      {cfg::kBothChoicesFrame, {1, 1, 1, 1}}};
  for (const auto& [path, colour] : frames) {
    platform::Resources::RegisterAsset(S(path), [c = colour]() -> Ref<platform::Object> { return Plain(8, 8, c); });
  }
}

// The card entries of the card table: the pinned plain card first, then the
// random choice, then every other card; groups by the catalogue's sets.
void FillEntries(SetupEntryList& list) {
  std::vector<std::string> names;
  for (const CardRow& row : kCardRows)
    if (!row.powerRawName.empty()) names.push_back(S(row.name));
  // The set-up screen's large pictures are sized as the screen lays them out
  // (it shows them at their own size); one per card group keeps the list light.
  const Ref<platform::Texture2D> previews[] = {GroupPicture(0, 300, 450), GroupPicture(1, 300, 450),
                                               GroupPicture(2, 300, 450)};
  const Ref<platform::Texture2D> badges[] = {GroupPicture(0, 400, 600), GroupPicture(1, 400, 600),
                                             GroupPicture(2, 400, 600)};
  for (const CardRow& row : kCardRows) {
    SetupEntry e;
    e.name = S(row.name);
    e.textA = e.textB = classlib::ToUpperInvariant(e.name);
    e.order = row.index;
    e.cardText = S(CatalogCardText(row.index));
    const bool special = CardCatalog::IsSpecialCard(e.name);
    const bool extended = CardCatalog::IsExtendedCard(e.name);
    e.group = S(special ? cfg::kGroupCName : (extended ? cfg::kGroupBName : cfg::kGroupAName));
    e.category = e.group;
    e.categoryLabelA = e.categoryLabelB = e.group;
    e.flagged = special;
    e.availableByDefault = !row.powerRawName.empty();
    e.available = e.availableByDefault;
    const float shade = 0.3f + 0.01f * static_cast<float>(row.index);
    const int group = special ? 2 : extended ? 1 : 0;
    e.previewTexture = previews[group];
    e.itemTexture = Plain(14, 20, {shade, 0.6f, 0.9f - shade * 0.5f, 1});
    e.badgeTexture = badges[group];
    // The match's card panels: the card's picture, its small copy beside it,
    // and the rule text (one text serves both languages).
    e.mainPicture = CardPicture(row.index, 120, 180);
    e.sidePicture = CardPicture(row.index, 60, 90);
    e.firstLanguageCardText = e.secondLanguageCardText = e.cardText;
    if (!row.powerRawName.empty()) {
      for (const std::string& other : names) {
        if (other != e.name && !rules::CheckCombination({e.name, other}).empty()) e.excludedPartners.push_back(other);
      }
    }
    list.entries.push_back(std::move(e));
  }
  SetupEntry random;
  random.name = S(cfg::kRandomEntryName);
  random.textA = "RANDOM CARD";
  random.textB = "ZUFALLSKARTE";
  random.cardText = "A card drawn for you when the match starts.";
  random.order = -1;
  random.group = S(cfg::kGroupAName);
  random.availableByDefault = random.available = true;
  random.itemTexture = Plain(14, 20, {0.8f, 0.8f, 0.8f, 1});
  random.previewTexture = GroupPicture(3, 300, 450);
  list.entries.push_back(std::move(random));
}

void BuildPage(MatchSetupScreen& screen, const Ref<GameObject>& intro, int page) {
  const bool one = page == 0;
  auto root = UI(intro, one ? "PageOne" : "PageTwo", {2560, 800}, {one ? 0.0f : 2560.0f, 0, 0});
  auto title = Label(root, one ? "PlayerOneTitle" : "PlayerTwoTitle", {0, 300, 0});
  auto name = Label(title->gameObject(), one ? cfg::kPlayerOneNameLabel : cfg::kPlayerTwoNameLabel);
  auto text = Label(root, one ? cfg::kPlayerOneTextLabel : cfg::kPlayerTwoTextLabel, {0, 200, 0});
  auto preview = UI(root, one ? cfg::kPlayerOnePreview : cfg::kPlayerTwoPreview, {300, 450}, {-600, 0, 0});
  preview->AddComponent<platform::Image>()->set_raycastTarget(false);
  preview->AddComponent<platform::CanvasGroup>();
  auto card = UI(root, one ? cfg::kPlayerOneCard : cfg::kPlayerTwoCard, {300, 450}, {-600, 0, 0});
  card->AddComponent<platform::Image>()->set_raycastTarget(false);
  card->AddComponent<platform::CanvasGroup>();
  auto badge = UI(root, one ? cfg::kPlayerOneBadge : cfg::kPlayerTwoBadge, {400, 600}, {600, 0, 0});
  UI(badge, "Picture", {400, 600})->AddComponent<platform::Image>()->set_raycastTarget(false);
  auto marks = UI(root, "Marks", {300, 100}, {0, -300, 0});
  auto markA = UI(marks, "MarkA", {80, 80}, {-60, 0, 0});
  markA->AddComponent<platform::Image>();
  auto markB = UI(marks, "MarkB", {80, 80}, {60, 0, 0});
  markB->AddComponent<platform::Image>();
  auto videoFrame = UI(root, one ? "VideoFrameOne" : "VideoFrameTwo", {300, 100}, {0, -150, 0});
  videoFrame->AddComponent<platform::CanvasGroup>();
  auto video = TextButton(videoFrame, one ? cfg::kPlayerOneVideoButton : cfg::kPlayerTwoVideoButton, {});
  video->gameObject()->AddComponent<platform::CanvasGroup>();
  video->onClick().AddListener(&screen, &MatchSetupScreen::PlayCardVideo);
  auto toggles = UI(root, "Groups", {600, 100}, {0, -380, 0});
  auto a = GroupToggle(toggles, one ? "GroupA" : "GroupAAlt", {-225, 0, 0});
  auto c = GroupToggle(toggles, one ? "GroupC" : "GroupCAlt", {-75, 0, 0});
  auto b = GroupToggle(toggles, one ? "GroupB" : "GroupBAlt", {75, 0, 0});
  auto f = GroupToggle(toggles, one ? "Flagged" : "FlaggedAlt", {225, 0, 0});
  if (one) {
    screen.playerOneNameLabel = name;
    screen.playerOneTextLabel = text;
    screen.playerOnePreviewImage = preview->GetComponent<platform::Image>();
    screen.playerOneCardImage = card->GetComponent<platform::Image>();
    screen.playerOneMarkA = markA->AddComponent<platform::Button>();
    screen.playerOneMarkB = markB->AddComponent<platform::Button>();
    screen.playerOneVideoButton = video;
    screen.groupAToggle = a->gameObject();
    screen.groupCToggle = c->gameObject();
    screen.groupBToggle = b->gameObject();
    screen.flaggedToggle = f->gameObject();
  } else {
    screen.playerTwoNameLabel = name;
    screen.playerTwoTextLabel = text;
    screen.playerTwoPreviewImage = preview->GetComponent<platform::Image>();
    screen.playerTwoCardImage = card->GetComponent<platform::Image>();
    screen.playerTwoMarkA = markA->AddComponent<platform::Button>();
    screen.playerTwoMarkB = markB->AddComponent<platform::Button>();
    screen.playerTwoVideoButton = video;
    screen.groupAToggleAlt = a->gameObject();
    screen.groupCToggleAlt = c->gameObject();
    screen.groupBToggleAlt = b->gameObject();
    screen.flaggedToggleAlt = f->gameObject();
  }
}

void BuildTypeSelector(const Ref<GameObject>& parent, std::string_view name, int player, platform::Vector3 at) {
  auto root = UI(parent, name, {500, 120}, at);
  auto selector = root->AddComponent<PlayerTypeSelector>();
  selector->playerNumber = player;
  selector->typeText = Label(root, "TypeName");
  selector->firstTinted = UI(root, "PictureA", {100, 100}, {-200, 0, 0})->AddComponent<platform::Image>();
  selector->secondTinted = UI(root, "PictureB", {100, 100}, {200, 0, 0})->AddComponent<platform::Image>();
  selector->firstTinted->set_raycastTarget(false);
  selector->secondTinted->set_raycastTarget(false);
  auto next = TextButton(root, S(name) + S(kTypeNextButtonSuffix), {320, 0, 0}, {100, 100});
  next->onClick().AddListener([selector] {
    if (selector != nullptr) selector->Cycle(1);
  });
  auto previous = TextButton(root, S(name) + S(kTypePreviousButtonSuffix), {-320, 0, 0}, {100, 100});
  previous->onClick().AddListener([selector] {
    if (selector != nullptr) selector->Cycle(-1);
  });
}

}  // namespace

Ref<SetupEntryList> SetupEntries() {
  if (const Ref<GameObject> kept = GameObject::Find(kSetupEntriesObjectName)) {
    if (const Ref<SetupEntryList> list = kept->GetComponent<SetupEntryList>()) return list;
  }
  auto object = GameObject::New(S(kSetupEntriesObjectName));
  platform::Object::DontDestroyOnLoad(object);
  auto list = object->AddComponent<SetupEntryList>();
  FillEntries(*list);
  return list;
}

void RegisterMatchSetupScene() {
  RegisterPrefabs();
  platform::SceneManager::RegisterScene(S(kMatchSetupSceneName), [] { BuildMatchSetupScene(); });
}

void BuildMatchSetupScene() {
  const Ref<SetupEntryList> entries = SetupEntries();
  auto cameraObject = GameObject::New(S(cfg::kScreenCameraName));
  cameraObject->set_tag("MainCamera");
  cameraObject->AddComponent<platform::Camera>();
  auto screen = cameraObject->AddComponent<MatchSetupScreen>();
  screen->entryList = entries;

  // The canvas fills the screen around its centre: content units at 0.4 of
  // a pixel on a 1920 by 1080 screen, scaled down with a smaller screen so
  // that the whole 4800 by 2700 content stays on it; a wider screen (a
  // phone's) adds room at the sides, where the edge buttons follow.
  const float screenW = static_cast<float>(platform::Screen::width() > 0 ? platform::Screen::width() : 1920);
  const float screenH = static_cast<float>(platform::Screen::height() > 0 ? platform::Screen::height() : 1080);
  const float scale = kCanvasScale * std::min(screenW / kReferenceWidth, screenH / kReferenceHeight);
  auto canvas = UI(nullptr, cfg::kCanvasName, {screenW / scale, screenH / scale}, {screenW / 2, screenH / 2, 0});
  canvas->transform()->set_localScale({scale, scale, 1.0f});
  canvas->AddComponent<platform::Canvas>();
  // The two pages, side by side, above the list.
  auto intro = UI(canvas, cfg::kIntroPanel, {5120, 900}, {0, 800, 0});
  intro->AddComponent<platform::CanvasGroup>();
  screen->introPanel = intro;
  BuildPage(*screen, intro, 0);
  BuildPage(*screen, intro, 1);
  // The list panel (search, featured row, grid, buttons) covers the canvas.
  auto panel = UI(canvas, kSetupPanel, {0, 0});
  StretchOver(panel);
  screen->screenGroup = panel->AddComponent<platform::CanvasGroup>();
  auto search = UI(panel, cfg::kSearchField, {700, 100}, {1700, -100, 0});
  search->AddComponent<platform::Image>();
  screen->searchField = search->AddComponent<platform::InputField>();
  auto grid = UI(panel, cfg::kGridRoot, {cfg::kContentWidth, 0}, {0, -100, 0});
  grid->GetComponent<platform::RectTransform>()->set_pivot({0.5f, 1.0f});
  // The featured row hangs from the content's top edge.
  auto featuredRow = UI(grid, cfg::kFeaturedParent, {1260, 440});
  featuredRow->GetComponent<platform::RectTransform>()->set_anchorMin({0.5f, 1.0f});
  featuredRow->GetComponent<platform::RectTransform>()->set_anchorMax({0.5f, 1.0f});
  featuredRow->transform()->set_localPosition({0, -240, 0});
  screen->gridRoot = grid;
  // The page switch and the confirmation hang from the right edge, the way
  // back and the achievements from the left one.
  auto pageSwitch = TextButton(panel, cfg::kPageSwitchButton, {});
  AnchorAtEdge(pageSwitch->gameObject(), 1.0f, {-500, 300});
  pageSwitch->onClick().AddListener(screen.get(), &MatchSetupScreen::SwitchPage);
  auto confirm = TextButton(panel, cfg::kConfirmButton, {});
  AnchorAtEdge(confirm->gameObject(), 1.0f, {-500, 100});
  confirm->onClick().AddListener(screen.get(), &MatchSetupScreen::ConfirmSetup);
  auto back = TextButton(panel, kSetupBackButton, {});
  AnchorAtEdge(back->gameObject(), 0.0f, {400, 300});
  back->onClick().AddListener(screen.get(), &MatchSetupScreen::GoBack);
  auto achievements = TextButton(panel, kSetupAchievementsButton, {});
  AnchorAtEdge(achievements->gameObject(), 0.0f, {400, 130});
  achievements->onClick().AddListener(screen.get(), &MatchSetupScreen::ShowAchievements);
  UI(panel, cfg::kMenuModeObjectA, {10, 10}, {-2300, 1300, 0});
  UI(panel, cfg::kMenuModeObjectB, {10, 10}, {-2280, 1300, 0});
  auto notice = UI(panel, cfg::kNoticeObject, {800, 80}, {0, 250, 0});
  Label(notice, "Text");
  UI(panel, cfg::kPointerAnchor, {10, 10}, {0, 300, 0});
  BuildTypeSelector(panel, kPlayerOneTypeSelector, 1, {-1700, -350, 0});
  BuildTypeSelector(panel, kPlayerTwoTypeSelector, 2, {-1700, -600, 0});
  // The card panel that presents the pair.
  auto cardPanelObject = UI(canvas, kSetupCardPanel, {1600, 900}, {0, 0, 0});
  cardPanelObject->AddComponent<platform::CanvasGroup>();
  auto cardPanel = cardPanelObject->AddComponent<PanelFader>();
  cardPanel->cardList = entries;
  cardPanel->firstImage = UI(cardPanelObject, "FirstCard", {300, 450}, {-400, 0, 0})->AddComponent<platform::Image>();
  cardPanel->secondImage = UI(cardPanelObject, "SecondCard", {300, 450}, {400, 0, 0})->AddComponent<platform::Image>();
  cardPanel->firstImage->set_raycastTarget(false);
  cardPanel->secondImage->set_raycastTarget(false);
  cardPanel->firstTextLabel = Label(cardPanelObject, "FirstText", {-400, -300, 0});
  cardPanel->secondTextLabel = Label(cardPanelObject, "SecondText", {400, -300, 0});
  cardPanel->firstNameLabel = Label(cardPanelObject, "FirstName", {-400, 300, 0});
  cardPanel->secondNameLabel = Label(cardPanelObject, "SecondName", {400, 300, 0});
  screen->cardPanel = cardPanel;
  // Covers, popups, the video.
  auto fade = UI(canvas, kFadeCover, {4800, 2700}, {0, 0, 0});
  auto cover = fade->AddComponent<platform::Image>();
  cover->set_color(platform::Color::black());
  cover->set_raycastTarget(false);
  screen->fadeGroup = fade->AddComponent<platform::CanvasGroup>();
  auto popupParent = UI(canvas, kPopupParent, {4800, 2700});
  popupParent->AddComponent<platform::CanvasGroup>();
  screen->popupParent = popupParent;
  auto restore = UI(canvas, kModeRestoreObject, {10, 10}, {0, 1300, 0});
  restore->AddComponent<platform::CanvasGroup>();
  screen->modeRestoreObject = restore;
  auto videoFrame = UI(canvas, cfg::kVideoFrame, {1920, 1080}, {0, 0, 0});
  UI(videoFrame, cfg::kVideoFrameChild, {1920, 1080})->AddComponent<platform::CanvasGroup>()->set_alpha(0.0f);
  UI(canvas, cfg::kVideoPlayer, {10, 10}, {2300, 1300, 0})->AddComponent<platform::VideoStreamPlayer>();
  auto mark = [](platform::Color c) { return platform::Sprite::Create(Plain(4, 4, c), {0, 0, 4, 4}, {0.5f, 0.5f}); };
  screen->markAOnPicture = mark({1, 0.85f, 0.2f, 1});
  screen->markBOnPicture = mark({0.2f, 0.85f, 1, 1});
  screen->markAOffPicture = mark({0.3f, 0.3f, 0.3f, 1});
  screen->markBOffPicture = mark({0.35f, 0.35f, 0.35f, 1});
}

}  // namespace game::scenes
