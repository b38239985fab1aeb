#include "game/scenes/map_scene.h"

#include <string>
#include <vector>

#include "app/localization/localization.h"
#include "app/refill_service.h"
#include "app/localization/localization_config.h"
#include "game/menu/map/card_detail_screen.h"
#include "game/menu/map/item_state_screen.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_widgets.h"
#include "game/menu/map/screen_data_asset.h"
#include "game/menu/map/swipe_list_screen.h"
#include "game/effects/message_popup.h"
#include "game/panels/panel_fader.h"
#include "game/names/scene_names.h"
#include "game/scenes/menu_screens_common.h"
#include "game/scenes/screen_canvas.h"
#include "game/panels/reward_effects.h"
#include "game/ui/world_anchored.h"
#include "game/records/refill_counter.h"
#include "game/ui/layout.h"
#include "game/ui/theme.h"
#include "game/records/setup_entry.h"
#include "platform/audio/emitter.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game::scenes {

namespace {

namespace cfg = map_config;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

std::string S(std::string_view text) { return std::string(text); }

constexpr std::string_view kRefillCaptionName = "RefillCaption";
constexpr std::string_view kRefillTimeName = "RefillTime";

// Refreshes the restarts' count and time once a second.
class RefillTicker : public platform::MonoBehaviour {
 public:
  Ref<RefillCounter> counter;
  float untilNext = 1.0f;

  void Update() override {
    untilNext -= platform::Time::unscaledDeltaTime();
    if (untilNext > 0.0f || counter == nullptr) return;
    untilNext = 1.0f;
    counter->Refresh();
  }
};

// Held upright the top bar is taller (its hint has a line of its own): the
// nodes hide under all of it.
constexpr float kUprightBarHeight = 190.0f;

class BarInsetFollows : public platform::MonoBehaviour {
 public:
  Ref<MapViewFade> fade;
  float wide = 0.0f;
  void Update() override {
    if (fade != nullptr) fade->topInset = ui::theme::Upright() ? kUprightBarHeight : wide;
  }
};

Ref<GameObject> UI(std::string_view name, const Ref<GameObject>& parent, Vector2 at = {0, 0}, Vector2 size = {100, 100}) {
  auto o = GameObject::NewUI(S(name));
  if (parent != nullptr) o->transform()->SetParent(parent->transform(), false);
  if (const Ref<platform::RectTransform> r = o->GetComponent<platform::RectTransform>()) {
    r->set_anchoredPosition(at);
    r->set_sizeDelta(size);
  }
  return o;
}

Ref<platform::Image> Picture(const Ref<GameObject>& o, Color c) {
  auto image = o->AddComponent<platform::Image>();
  image->set_color(c);
  return image;
}

Ref<platform::CanvasGroup> Group(const Ref<GameObject>& o, float alpha, bool blocks = true) {
  auto g = o->AddComponent<platform::CanvasGroup>();
  g->set_alpha(alpha);
  g->set_blocksRaycasts(blocks);
  return g;
}

// Texts are at least 26 layout units high (24 is the least a person reads at
// 1280 by 720) and take no taps meant for what lies under them.
Ref<platform::Text> Label(const Ref<GameObject>& o, std::string text = "", int fontSize = 30,
                          Color colour = Color::white(), bool bold = false) {
  auto t = o->AddComponent<platform::Text>();
  t->set_text(std::move(text));
  t->set_fontSize(fontSize);
  t->set_color(colour);
  t->set_alignment(platform::TextAnchor::MiddleCenter);
  t->set_raycastTarget(false);
  if (bold) t->set_fontStyle(platform::FontStyle::Bold);
  return t;
}

// A button with a coloured face and a caption across it.
Ref<platform::Button> CaptionedButton(std::string_view name, const Ref<GameObject>& parent, Vector2 at, Vector2 size,
                                      Color face, std::string caption, int fontSize = 32) {
  auto o = UI(name, parent, at, size);
  auto image = Picture(o, face);
  auto button = o->AddComponent<platform::Button>();
  button->set_targetGraphic(image);
  Label(UI("Caption", o, {0, 0}, size), std::move(caption), fontSize, Color::white(), true);
  return button;
}

const Color kPanelColour{0.16f, 0.2f, 0.28f, 1.0f};
const Color kGreyFace{0.36f, 0.4f, 0.46f, 1.0f};
const Color kPlayFace{0.2f, 0.45f, 0.75f, 1.0f};
const Color kDark{0.1f, 0.1f, 0.12f, 1.0f};
// The map's top bar: the title and the way back; nodes under it are hidden.
constexpr float kBarHeight = 110.0f;

void RegisterTexture(std::string_view path, Color c) {
  platform::Resources::RegisterAsset(S(path), [name = S(path.substr(path.find('/') + 1)), c] {
    Ref<platform::Texture2D> t = platform::Texture2D::New(8, 8);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) t->SetPixel(x, y, c);
    t->Apply();
    t->set_name(name);
    return t.As<platform::Object>();
  });
}

void RegisterMaterial(std::string_view path, Color c) {
  platform::Resources::RegisterAsset(S(path), [c] {
    Ref<platform::Material> m = platform::Material::New();
    m->set_color(c);
    return m.As<platform::Object>();
  });
}

// A detail screen of two or three stages: a panel over a shade that covers
// the map, the card's name and portrait, a close button, and a column per
// stage (its heading, picture, opponent, kind and play button; the icon
// above it explains what winning the stage brings).
Ref<GameObject> BuildDetail(int stages) {
  auto root = GameObject::NewUI("Detail");
  Stretch(root);
  Group(root, 1.0f);
  auto screen = root->AddComponent<CardDetailScreen>();
  auto shade = UI("Shade", root);
  Stretch(shade);
  Picture(shade, {0, 0, 0, 0.72f});
  const Vector2 panelAt{0, -40}, panelSize{1400, 840};
  auto cover = UI("IntroCover", root, panelAt, panelSize);
  Picture(cover, {0.05f, 0.05f, 0.1f, 1.0f});
  screen->introCover = Group(cover, 1.0f);
  Picture(UI("Panel", root, panelAt, panelSize), kPanelColour)->set_raycastTarget(false);
  // The portrait's place; each card's portrait stands at its own offset in it.
  auto frame = UI("PortraitFrame", root, {-560, 270}, {180, 180});
  screen->portrait = Picture(UI("Portrait", frame, {0, 0}, {150, 150}), {0.92f, 0.88f, 0.78f, 1.0f});
  screen->portrait->set_raycastTarget(false);
  screen->nameText = Label(UI("Name", root, {0, 305}, {800, 80}), "", 48, Color::white(), true);
  Label(UI("Hint", root, {0, 235}, {860, 50}), "Win each stage against the computer to open the next.", 28,
        {0.8f, 0.84f, 0.9f, 1});
  auto close = CaptionedButton(cfg::kCloseButtonName, root, {560, 290}, {200, 84}, kGreyFace, "Close");
  const float spread = stages == 3 ? 420.0f : 250.0f;
  for (int l = 0; l < stages; ++l) {
    const float x = -spread + 2.0f * spread * static_cast<float>(l) / static_cast<float>(stages - 1);
    const std::string n = std::to_string(l);
    auto entry = UI("Stage" + n, root, {x, -130}, {320, 420});
    Picture(entry, {0.85f, 0.8f, 0.66f, 1.0f});
    entry->AddComponent<platform::Button>();
    screen->stageGroups.push_back(Group(entry, 1.0f));
    // Child 0 of the entry: the tick a won stage shows.
    auto tick = UI("Tick", entry, {128, 178}, {44, 44});
    Picture(tick, {0.2f, 0.8f, 0.3f, 1.0f});
    Group(tick, 0.0f, false);
    Label(UI("Heading", entry, {-10, 176}, {250, 48}), "Stage " + std::to_string(l + 1), 30, kDark, true);
    screen->stagePictures.push_back(Picture(UI("Picture" + n, entry, {0, 70}, {140, 140}), {0.97f, 0.95f, 0.9f, 1}));
    auto opponent = UI("Opponent" + n, entry, {0, -30}, {290, 46});
    Label(opponent, "", 30, kDark, true);
    screen->opponentLabels.push_back(opponent);
    auto badge = UI("Kind" + n, entry, {0, -84}, {220, 44});
    Picture(badge, Color::white());
    Label(UI("KindLabel", badge, {0, 0}, {220, 44}), "", 26, kDark);
    screen->kindBadges.push_back(badge);
    auto score = UI("Score" + n, entry, {0, -122}, {220, 16});
    screen->scoreGroups.push_back(score);
    screen->scoreGraphics.push_back(Picture(score, {1, 1, 1, 0.5f}));
    screen->stageButtons.push_back(CaptionedButton("Play" + n, entry, {0, -168}, {240, 64}, kPlayFace, "Play"));
    auto icon = UI("Icon" + n, root, {x + 110, 135}, {70, 70});
    screen->stageIcons.push_back(Picture(icon, Color::white()));
    icon->AddComponent<platform::Button>();
  }
  screen->closeDisabled.push_back(close);
  // Held upright (a canvas 1080 units wide) the panel is narrower and
  // taller: the portrait, the name and the close button along its top, the
  // hint under them, the stages side by side closer together.
  const auto layout = ui::OrientedLayoutOf(root);
  const Vector2 uprightAt{0, -20}, uprightPanel{1040, 1020};
  layout->PlaceUpright(cover, {{0.5f, 0.5f}, uprightAt, uprightPanel});
  layout->PlaceUpright(root->transform()->Find("Panel")->gameObject(), {{0.5f, 0.5f}, uprightAt, uprightPanel});
  // The portrait hangs from the frame's middle by its card's own offset.
  layout->PlaceUpright(frame, {{0.5f, 0.5f}, {-400, 430}, {180, 180}});
  layout->PlaceUpright(screen->nameText->gameObject(), {{0.5f, 0.5f}, {0, 410}, {460, 80}});
  layout->PlaceUpright(close->gameObject(), {{0.5f, 0.5f}, {400, 410}, {200, 84}});
  layout->PlaceUpright(root->transform()->Find("Hint")->gameObject(), {{0.5f, 0.5f}, {0, 210}, {980, 50}});
  const float uprightSpread = stages == 3 ? 340.0f : 250.0f;
  for (int l = 0; l < stages; ++l) {
    const float x = -uprightSpread + 2.0f * uprightSpread * static_cast<float>(l) / static_cast<float>(stages - 1);
    const std::string n = std::to_string(l);
    layout->PlaceUpright(root->transform()->Find("Stage" + n)->gameObject(), {{0.5f, 0.5f}, {x, -180}, {320, 420}});
    layout->PlaceUpright(root->transform()->Find("Icon" + n)->gameObject(), {{0.5f, 0.5f}, {x + 110, 95}, {70, 70}});
  }
  layout->Apply();
  return root;
}

// A notice over the screen: its text on a panel and a button that dismisses it.
Ref<GameObject> BuildNotice() {
  auto root = GameObject::NewUI("StageNotice");
  Stretch(root);
  Picture(root, {0, 0, 0, 0.6f});
  Group(root, 0.0f, false);
  auto formatter = root->AddComponent<NoticeTextFormatter>();
  Picture(UI("Panel", root, {0, 0}, {1000, 380}), kPanelColour)->set_raycastTarget(false);
  formatter->label = Label(UI("Text", root, {0, 50}, {900, 220}), "", 32);
  CaptionedButton("OkButton", root, {0, -120}, {220, 84}, kPlayFace, "OK")
      ->onClick()
      .AddListener(formatter.get(), &NoticeTextFormatter::Dismiss);
  return root;
}

Ref<GameObject> BuildCompletionEffect() {
  auto root = GameObject::NewUI("CompletionEffect");
  Stretch(root);
  auto mover = root->AddComponent<MoveToTargetElement>();
  auto backdrop = UI("Backdrop", root);
  Stretch(backdrop);
  Picture(backdrop, {0, 0, 0, 1})->set_raycastTarget(false);
  mover->backdropGroup = Group(backdrop, 0.0f, false);
  auto item = UI("Item", root, {0, 0}, {120, 120});
  Picture(item, {1.0f, 0.85f, 0.2f, 1.0f})->set_raycastTarget(false);
  mover->itemGroup = Group(item, 0.0f, false);
  mover->item = item->GetComponent<platform::RectTransform>();
  return root;
}

// The notice of a card won on the map: its headline and picture on a panel,
// and a button that closes it once it has appeared.
Ref<GameObject> BuildRewardNotice(const Ref<SetupEntryList>& cards) {
  auto notice = GameObject::NewUI("RewardNotice");
  Stretch(notice);
  Picture(notice, {0, 0, 0, 0.7f});
  auto group = Group(notice, 0.0f);
  Picture(UI("Panel", notice, {0, 0}, {900, 520}), kPanelColour)->set_raycastTarget(false);
  auto label = UI("Label", notice, {0, 170}, {820, 80});
  auto headline = Label(label, S(reward_config::kSecondHeadlineFirstLanguage), 40, Color::white(), true);
  auto shower = label->AddComponent<LanguageScaledLabel>();
  shower->noticeGroup = group;
  shower->headlineText = headline;
  shower->cardList = cards;
  shower->cardImage = Picture(UI("Card", notice, {0, 10}, {200, 200}), {0.92f, 0.88f, 0.78f, 1.0f});
  shower->cardImage->set_raycastTarget(false);
  auto ok = CaptionedButton("RewardOkButton", notice, {0, -170}, {240, 84}, kPlayFace, "OK");
  // Usable once the notice has appeared.
  ok->gameObject()->AddComponent<platform::CanvasGroup>()->set_interactable(false);
  shower->closeButton = ok;
  return notice;
}

struct NodeLayout {
  std::string_view name;
  int section;
  Vector2 at;
  bool openAtStart;
  std::string_view card;
  std::vector<std::string> opponents;
  std::vector<int> kinds;
  std::vector<int> levels;
  std::vector<std::string_view> successors;
  Color colour;
};

const std::vector<NodeLayout>& Nodes() {
  static const std::vector<NodeLayout> nodes = {
      {kNodeMeadow, 1, {0, 60}, true, "Plain", {"Plain", "Plain"}, {1, 2}, {0, 1}, {kNodeGrove, kNodeLagoon},
       {0.45f, 0.75f, 0.35f, 1}},
      {kNodeGrove, 1, {-420, -70}, false, "Hare", {"Plain", "Otter", "Plain"}, {1, 3, 5}, {0, 1, 2}, {kNodeSummit},
       {0.3f, 0.55f, 0.3f, 1}},
      {kNodeLagoon, 1, {420, -200}, false, "Otter", {"Plain", "Hare"}, {2, 2}, {1, 2}, {kNodeHarbour},
       {0.3f, 0.6f, 0.85f, 1}},
      {kNodeSummit, 2, {-200, 200}, false, "Prism", {"Hare", "Special", "Otter"}, {4, 4, 3}, {1, 2, 3}, {},
       {0.8f, 0.8f, 0.95f, 1}},
      {kNodeHarbour, 2, {300, -150}, false, "Gull", {"Otter", "Hare"}, {2, 5}, {2, 3}, {}, {0.9f, 0.7f, 0.4f, 1}},
  };
  return nodes;
}

}  // namespace

void RegisterMapScene() {
  platform::MonoBehaviour::RegisterCoroutine<CardDetailScreen>(S(cfg::kLoadMatchRoutineName),
                                                               &CardDetailScreen::LoadMatchSceneRoutine);
  for (const auto& [path, onPath] : {std::pair{cfg::kDotPrefabLocked, false}, std::pair{cfg::kDotPrefabOpen, true}}) {
    platform::Resources::RegisterPrefab(S(path), [onPath = onPath] {
      auto dot = GameObject::NewUI(onPath ? "DotOpen" : "DotLocked");
      dot->GetComponent<platform::RectTransform>()->set_sizeDelta({18, 18});
      Picture(dot, onPath ? Color(1.0f, 0.95f, 0.6f, 1.0f) : Color(0.5f, 0.5f, 0.5f, 1.0f));
      dot->AddComponent<PopInElement>()->onPath = onPath;
      return dot;
    });
  }
  platform::Resources::RegisterPrefab(S(cfg::kDetailPrefabTwo), [] { return BuildDetail(2); });
  platform::Resources::RegisterPrefab(S(cfg::kDetailPrefabThree), [] { return BuildDetail(3); });
  platform::Resources::RegisterPrefab(S(cfg::kUnlockEffectPrefab), [] {
    auto effect = GameObject::NewUI("UnlockEffect");
    effect->AddComponent<platform::ParticleSystem>();
    return effect;
  });
  platform::Resources::RegisterPrefab(S(cfg::kSearchNoticePrefab), [] {
    // The detail screen gives the notice's root its place and a scale of 0.75;
    // its panel stands below the stages (in the root's units).
    auto notice = GameObject::NewUI(S(cfg::kSearchNoticeName));
    auto panel = UI("Panel", notice, {0, -533}, {1240, 110});
    Picture(panel, {0.55f, 0.3f, 0.15f, 0.95f})->set_raycastTarget(false);
    Label(UI("Text", panel, {0, 0}, {1200, 100}), "An online match search is still running: stages can start once it ends.",
          36, Color::white(), true);
    return notice;
  });
  platform::Resources::RegisterPrefab(S(cfg::kStageNoticePrefab), [] { return BuildNotice(); });
  platform::Resources::RegisterPrefab(S(cfg::kCompletionEffectPrefab), [] { return BuildCompletionEffect(); });
  platform::Resources::RegisterPrefab(S(cfg::kRewardNoticePrefab), [] { return BuildRewardNotice(nullptr); });
  // The map's word to the person: a card that hangs from the top edge and
  // slides down under the top bar; a tap on it sends it away.
  platform::Resources::RegisterPrefab(S(cfg::kMessagePopupPrefab), [] {
    auto popup = GameObject::NewUI("MessagePopup");
    if (const Ref<platform::RectTransform> r = popup->GetComponent<platform::RectTransform>()) {
      r->set_anchorMin({0.5f, 1});
      r->set_anchorMax({0.5f, 1});
      r->set_sizeDelta({1000, 130});
    }
    popup->AddComponent<MessagePopup>();
    auto face = Picture(UI("Card", popup, {0, 0}, {1000, 130}), {0.12f, 0.16f, 0.13f, 0.96f});
    Label(UI("Message", popup, {0, 0}, {960, 110}), "", 30);
    // Its action is given where it is shown (the copy's own popup).
    popup->AddComponent<platform::Button>()->set_targetGraphic(face);
    return popup;
  });
  platform::Resources::RegisterPrefab(S(cfg::kRefillTokenPrefab), [] {
    auto token = GameObject::NewUI("RefillToken");
    token->AddComponent<OptionSwitcher>();
    return token;
  });
  const Color stage{0.85f, 0.8f, 0.6f, 1}, won{0.3f, 0.8f, 0.35f, 1}, locked{0.4f, 0.4f, 0.4f, 1};
  for (const auto* set : {&cfg::kFirstIcons, &cfg::kRewardIcons, &cfg::kFinalIcons}) {
    RegisterTexture((*set)[0], stage);
    RegisterTexture((*set)[1], won);
    RegisterTexture((*set)[2], locked);
  }
  RegisterTexture(cfg::kWonEntryTexture, won);
  RegisterTexture(cfg::kWonButtonTexture, won);
  const Color kinds[5] = {{0.3f, 0.6f, 0.3f, 1}, {0.3f, 0.5f, 0.9f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.6f, 0.8f, 1.0f, 1},
                          {0.9f, 0.4f, 0.2f, 1}};
  for (std::size_t k = 0; k < 5; ++k) RegisterMaterial(cfg::kKindMaterials[k], kinds[k]);
  RegisterMaterial(cfg::kAchievedMaterial, {1.0f, 0.85f, 0.3f, 1});
  platform::SceneManager::RegisterScene(S(kMapSceneName), [] { BuildMapScene(); });
  // The card-detail scene is the map with its node details: the menu's
  // gallery choice, the card popup's action and a return to the cards load
  // it by that name.
  platform::SceneManager::RegisterScene(S(kCardDetailSceneName), [] { BuildMapScene(); });
}

void BuildMapScene() {
  // The refill service, kept across the scenes once the map has started it:
  // it writes the restarts' first defaults and fills them at every start.
  if (app::RefillService::instance() == nullptr) GameObject::New("RefillService")->AddComponent<app::RefillService>();
  auto cameraObject = GameObject::New("MapCamera");
  cameraObject->set_tag("MainCamera");
  auto camera = cameraObject->AddComponent<platform::Camera>();
  camera->set_orthographic(true);

  for (std::string_view name : {cfg::kMapMusicName, cfg::kSecondMapMusicName, cfg::kMatchMusicName,
                                cfg::kSecondMatchMusicName, cfg::kMenuMusicName})
    GameObject::New(S(name))->AddComponent<platform::StudioEventEmitter>();

  // The card list the map and its detail screens read.
  auto cards = GameObject::New(S(kCardListObjectName));
  auto list = cards->AddComponent<SetupEntryList>();
  for (const auto& [name, first, second, pack] :
       {std::tuple{"Plain", "Plain", "Schlicht", "Trail"}, std::tuple{"Hare", "Hare", "Hase", "Trail"},
        std::tuple{"Otter", "Otter", "Otter", "Base"}, std::tuple{"Prism", "Prism", "Prisma", "Trail"},
        std::tuple{"Gull", "Gull", "Möwe", "Base"}}) {
    SetupEntry e;
    e.name = name;
    e.englishName = first;
    e.germanName = second;
    e.pack = pack;
    e.completionFlagA = e.completionFlagB = true;
    list->entries.push_back(e);
  }

  // The interface is laid out for 1920 x 1080 and scales with the screen.
  auto canvasObject = UI(cfg::kCanvasObjectName, nullptr, {0, 0}, {1920, 1080});
  canvasObject->AddComponent<platform::Canvas>();
  Group(canvasObject, 1.0f);
  ScaleWithScreen(canvasObject);

  auto mapObject = UI(cfg::kMapObjectName, canvasObject);
  Stretch(mapObject);
  auto screen = mapObject->AddComponent<SwipeListScreen>();
  screen->cardList = list;
  auto content = UI(kMapContentName, mapObject, {0, -11520}, {1920, 11520});
  content->transform()->SetAsFirstSibling();
  screen->mapContent = content;
  // A person drags the map up and down; the screen bounds how far.
  screen->scrollRect = mapObject->AddComponent<platform::ScrollRect>();
  screen->scrollRect->set_content(content->GetComponent<platform::RectTransform>());
  screen->scrollRect->set_viewport(mapObject->GetComponent<platform::RectTransform>());
  screen->scrollRect->set_horizontal(false);
  Picture(UI("Ground", content, {0, 5400}, {2400, 12000}), {0.55f, 0.7f, 0.5f, 1});
  std::vector<Ref<GameObject>> sections;
  // The map leads downwards: each section stands where its offset brings it
  // to the view (a node the map turns to stands a little above the middle).
  for (int k = 1; k <= 8; ++k) {
    const float y = -cfg::kSectionOffsets[static_cast<std::size_t>(k - 1)] + 40.0f;
    sections.push_back(UI("Section" + std::to_string(k), content, {0, y}, {1920, 1440}));
  }

  const bool second = app::Localization::CurrentLanguage() == app::LocalizationConfig::AlternateLanguage;
  std::vector<Ref<ItemStateScreen>> nodes;
  for (const NodeLayout& layout : Nodes()) {
    auto node = UI(layout.name, sections[static_cast<std::size_t>(layout.section - 1)], layout.at, {160, 160});
    Picture(node, Color::white());
    node->AddComponent<platform::Button>();
    // Shown only while the node lies wholly in the view (MapViewFade).
    Group(node, 1.0f);
    // Child 0: the cover of a locked node.
    auto cover = UI("Cover", node, {0, 0}, {160, 160});
    Picture(cover, {0.25f, 0.25f, 0.3f, 1});
    Group(cover, 1.0f, true);
    Label(UI("Caption", cover, {0, 0}, {150, 60}), "Locked", 28);
    auto contentChild = UI(cfg::kContentChild, node, {0, 0}, {140, 140});
    Picture(contentChild, layout.colour);
    Group(contentChild, 0.0f, false);
    std::string caption(layout.card);
    for (const SetupEntry& e : list->entries)
      if (e.name == layout.card) caption = second ? e.germanName : e.englishName;
    // Large enough to read on a node that its unlock shrinks to 0.7; a long
    // name (in the second language) is drawn a little smaller so that it
    // stays on its node.
    auto name = Label(UI("Caption", contentChild, {0, 16}, {136, 60}), caption, 36, Color::white(), true);
    name->set_resizeTextForBestFit(true);
    name->set_resizeTextMinSize(24);
    name->set_resizeTextMaxSize(36);
    auto done = UI(cfg::kDoneMarkChild, node, {0, -50}, {150, 52});
    Picture(done, {1.0f, 0.85f, 0.2f, 1});
    Group(done, 0.0f, false);
    Label(UI("Caption", done, {0, 0}, {150, 52}), "Done", 36, kDark, true);
    auto data = platform::Asset::Create<ScreenDataAsset>();
    data->card = S(layout.card);
    data->stageOpponents = layout.opponents;
    data->stageKinds = layout.kinds;
    data->stageLevels = layout.levels;
    data->stagePictures.assign(layout.opponents.size(), nullptr);
    auto item = node->AddComponent<ItemStateScreen>();
    item->nodeData = data;
    item->openAtStart = layout.openAtStart;
    nodes.push_back(item);
  }
  for (std::size_t i = 0; i < Nodes().size(); ++i) {
    for (std::string_view successor : Nodes()[i].successors) {
      for (const Ref<ItemStateScreen>& n : nodes)
        if (n->gameObject()->name() == successor) nodes[i]->successors.push_back(n);
    }
  }

  // The top bar: the title and the back button (the bar comes back when a
  // detail screen closes).
  auto title = UI(cfg::kOverlayNames[0], canvasObject, {0, 0}, {0, kBarHeight});
  {
    const Ref<platform::RectTransform> r = title->GetComponent<platform::RectTransform>();
    r->set_anchorMin({0, 1});
    r->set_anchorMax({1, 1});
    r->set_pivot({0.5f, 1});
  }
  Picture(title, {0.12f, 0.2f, 0.14f, 0.85f})->set_raycastTarget(false);
  Group(title, 1.0f);
  Label(UI("TitleText", title, {0, 20}, {700, 60}), "THE TRAIL", 42, Color::white(), true);
  // As wide as the bar leaves between the back button and the restarts'
  // meter, so that the longer second language fits too.
  Label(UI("HintText", title, {0, -30}, {1300, 40}), "Tap an open node to see its stages; drag the map to move along it.",
        26, {0.85f, 0.9f, 0.85f, 1});
  auto back = CaptionedButton(kBackButtonName, title, {140, 0}, {200, 80}, kGreyFace, "Back");
  PinTo(back->gameObject(), {0, 0.5f});
  back->onClick().AddListener(screen.get(), &SwipeListScreen::OnBackClicked);
  auto buttons = UI(cfg::kOverlayNames[1], canvasObject, {0, 0}, {0, 0});
  Stretch(buttons);
  Group(buttons, 1.0f, false);
  auto shield = UI(cfg::kOverlayNames[2], canvasObject);
  Stretch(shield);
  Group(shield, 0.0f, false);
  auto zoom = UI("ZoomGroup", canvasObject);
  Stretch(zoom);
  screen->zoomGroup = Group(zoom, 0.0f, false);
  auto blink = UI("Blink", canvasObject);
  Stretch(blink);
  screen->blinkGroup = Group(blink, 1.0f, false);
  // In the top bar's right corner: the restarts a stage may still use, as
  // a filling bar with its count, and the time until the next one (or that
  // they are full). The tokens a won stage gives fly to the bar.
  auto hud = UI(cfg::kMapHudName, canvasObject, {-140, -kBarHeight / 2}, {240, 104});
  PinTo(hud, {1, 1});
  Group(hud, 1.0f);
  Localize(Label(UI(kRefillCaptionName, hud, {0, 34}, {240, 34}), "Restarts", 26), "map.restarts");
  Picture(UI("RefillBack", hud, {0, 0}, {220, 34}), {0.08f, 0.12f, 0.09f, 1})->set_raycastTarget(false);
  auto bar = UI(cfg::kRefillTargetName, hud, {0, 0}, {220, 34});
  auto fill = Picture(bar, {0.45f, 0.78f, 0.42f, 1});
  fill->set_raycastTarget(false);
  fill->set_type(platform::Image::Type::Filled);
  fill->set_fillMethod(platform::Image::FillMethod::Horizontal);
  fill->set_fillOrigin(0);
  Label(UI("RefillCount", bar, {0, 0}, {220, 34}), "", 28, Color::white(), true);
  auto meter = bar->AddComponent<RefillMeter>();
  auto time = Label(UI(kRefillTimeName, hud, {0, -34}, {240, 34}), "", 26, {0.85f, 0.9f, 0.85f, 1});
  auto counter = hud->AddComponent<RefillCounter>();
  counter->meter = meter;
  counter->timeLabel = time->gameObject()->AddComponent<TextSetter>();
  // The count and the time follow the clock while the map is shown.
  hud->AddComponent<RefillTicker>()->counter = counter;
  for (std::string_view name : {cfg::kDetailBackdropName, cfg::kSecondBackdropName}) {
    auto backdrop = UI(name, canvasObject);
    Stretch(backdrop);
    Group(backdrop, 0.0f, false);
  }
  auto loading = UI(cfg::kLoadingPanelName, canvasObject);
  Stretch(loading);
  Picture(loading, {0.05f, 0.05f, 0.08f, 1});
  Group(loading, 0.0f, false);
  loading->AddComponent<PanelFader>();
  Label(UI("LoadingText", loading, {0, 0}, {800, 80}), "Loading the match...", 40);
  auto intro = UI("IntroCover", canvasObject);
  Stretch(intro);
  screen->introCover = Group(intro, 1.0f, false);

  // Nodes outside the view below the top bar are hidden, as if clipped.
  auto fade = mapObject->AddComponent<MapViewFade>();
  fade->screen = screen;
  fade->content = content->GetComponent<platform::RectTransform>();
  fade->view = canvasObject->GetComponent<platform::RectTransform>();
  fade->topInset = kBarHeight;
  auto inset = mapObject->AddComponent<BarInsetFollows>();
  inset->fade = fade;
  inset->wide = kBarHeight;
  // Held upright (a canvas 1080 units wide): the top bar is taller, the
  // title with the way back and the restarts on its first line, the hint
  // across the whole width on its second.
  const auto layout = ui::OrientedLayoutOf(canvasObject);
  {
    const Ref<platform::RectTransform> r = title->GetComponent<platform::RectTransform>();
    layout->items.push_back({r, {r->anchorMin(), r->anchorMax(), r->anchoredPosition(), r->sizeDelta()},
                             {r->anchorMin(), r->anchorMax(), r->anchoredPosition(), {0, kUprightBarHeight}}});
  }
  layout->PlaceUpright(title->transform()->Find("TitleText")->gameObject(), {{0.5f, 0.5f}, {0, 45}, {480, 60}});
  // Two lines: the second language's hint does not fit one at this width.
  layout->PlaceUpright(title->transform()->Find("HintText")->gameObject(), {{0.5f, 0.5f}, {0, -62}, {1040, 72}});
  layout->PlaceUpright(back->gameObject(), {{0.0f, 0.5f}, {140, 45}, {200, 80}});
  layout->PlaceUpright(hud, {{1.0f, 1.0f}, {-140, -60}, {240, 104}});
  layout->Apply();
}

}  // namespace game::scenes
