#include "game/scenes/map_scene.h"

#include <string>
#include <vector>

#include "game/menu/map/card_detail_screen.h"
#include "game/menu/map/item_state_screen.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_widgets.h"
#include "game/menu/map/screen_data_asset.h"
#include "game/menu/map/swipe_list_screen.h"
#include "game/panels/message_popup.h"
#include "game/panels/panel_fader.h"
#include "game/scenes/scene_names.h"
#include "game/panels/reward_effects.h"
#include "game/panels/reward_effects.h"
#include "game/menu/match_setup/setup_entry.h"
#include "platform/audio/emitter.h"
#include "platform/core/camera.h"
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

Ref<platform::Text> Label(const Ref<GameObject>& o, std::string text = "") {
  auto t = o->AddComponent<platform::Text>();
  t->set_text(std::move(text));
  return t;
}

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

// A detail screen of two or three stages.
Ref<GameObject> BuildDetail(int stages) {
  auto root = GameObject::NewUI("Detail");
  Group(root, 1.0f);
  auto screen = root->AddComponent<CardDetailScreen>();
  auto cover = UI("IntroCover", root, {0, 0}, {1200, 800});
  Picture(cover, {0.05f, 0.05f, 0.1f, 1.0f});
  screen->introCover = Group(cover, 1.0f);
  screen->portrait = Picture(UI("Portrait", root, {0, 180}, {260, 260}), Color::white());
  screen->nameText = Label(UI("Name", root, {0, 340}, {600, 60}));
  auto close = UI(cfg::kCloseButtonName, root, {520, 340}, {60, 60});
  Picture(close, {0.8f, 0.3f, 0.3f, 1.0f});
  close->AddComponent<platform::Button>();
  for (int l = 0; l < stages; ++l) {
    const float x = -360.0f + 720.0f * static_cast<float>(l) / static_cast<float>(stages - 1);
    const std::string n = std::to_string(l);
    auto entry = UI("Stage" + n, root, {x, -120}, {200, 200});
    Picture(entry, {0.9f, 0.85f, 0.7f, 1.0f});
    entry->AddComponent<platform::Button>();
    screen->stageGroups.push_back(Group(entry, 1.0f));
    auto tick = UI("Tick", entry, {70, 70}, {50, 50});
    Picture(tick, {0.2f, 0.8f, 0.3f, 1.0f});
    Group(tick, 0.0f, false);
    auto second = UI("Play" + n, root, {x, -260}, {160, 60});
    Picture(second, {0.3f, 0.6f, 0.9f, 1.0f});
    screen->stageButtons.push_back(second->AddComponent<platform::Button>());
    screen->stagePictures.push_back(Picture(UI("Picture" + n, entry, {0, 0}, {150, 150}), Color::white()));
    auto score = UI("Score" + n, entry, {0, -80}, {150, 30});
    screen->scoreGroups.push_back(score);
    screen->scoreGraphics.push_back(Picture(score, {1, 1, 1, 0.5f}));
    auto opponent = UI("Opponent" + n, entry, {0, 120}, {200, 40});
    Label(opponent);
    screen->opponentLabels.push_back(opponent);
    auto icon = UI("Icon" + n, root, {x, 20}, {60, 60});
    screen->stageIcons.push_back(Picture(icon, Color::white()));
    icon->AddComponent<platform::Button>();
    auto badge = UI("Kind" + n, entry, {-70, 70}, {60, 30});
    Picture(badge, Color::white());
    Label(UI("KindLabel", badge));
    screen->kindBadges.push_back(badge);
  }
  screen->closeDisabled.push_back(close->GetComponent<platform::Button>());
  return root;
}

Ref<GameObject> BuildNotice() {
  auto root = GameObject::NewUI("StageNotice");
  Picture(root, {0.1f, 0.1f, 0.15f, 0.9f});
  Group(root, 0.0f, false);
  auto formatter = root->AddComponent<NoticeTextFormatter>();
  formatter->label = Label(UI("Text", root, {0, 0}, {600, 200}));
  root->AddComponent<platform::Button>();
  return root;
}

Ref<GameObject> BuildCompletionEffect() {
  auto root = GameObject::NewUI("CompletionEffect");
  auto mover = root->AddComponent<MoveToTargetElement>();
  auto backdrop = UI("Backdrop", root, {0, 0}, {2000, 1200});
  Picture(backdrop, {0, 0, 0, 1});
  mover->backdropGroup = Group(backdrop, 0.0f, false);
  auto item = UI("Item", root, {0, 0}, {120, 120});
  Picture(item, {1.0f, 0.85f, 0.2f, 1.0f});
  mover->itemGroup = Group(item, 0.0f, false);
  mover->item = item->GetComponent<platform::RectTransform>();
  return root;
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
      {kNodeMeadow, 1, {0, 330}, true, "Plain", {"Plain", "Plain"}, {1, 2}, {0, 1}, {kNodeGrove, kNodeLagoon},
       {0.45f, 0.75f, 0.35f, 1}},
      {kNodeGrove, 1, {-380, -120}, false, "Hare", {"Plain", "Otter", "Plain"}, {1, 3, 5}, {0, 1, 2}, {kNodeSummit},
       {0.3f, 0.55f, 0.3f, 1}},
      {kNodeLagoon, 1, {400, -260}, false, "Otter", {"Plain", "Hare"}, {2, 2}, {1, 2}, {kNodeHarbour},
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
    auto notice = GameObject::NewUI(S(cfg::kSearchNoticeName));
    Label(UI("Text", notice), "A search for an online match is still running.");
    return notice;
  });
  platform::Resources::RegisterPrefab(S(cfg::kStageNoticePrefab), [] { return BuildNotice(); });
  platform::Resources::RegisterPrefab(S(cfg::kCompletionEffectPrefab), [] { return BuildCompletionEffect(); });
  platform::Resources::RegisterPrefab(S(cfg::kRewardNoticePrefab), [] {
    auto notice = GameObject::NewUI("RewardNotice");
    Group(notice, 1.0f, false);
    auto label = UI("Label", notice, {0, 0}, {600, 80});
    Label(label);
    label->AddComponent<LanguageScaledLabel>();
    return notice;
  });
  platform::Resources::RegisterPrefab(S(cfg::kMessagePopupPrefab), [] {
    auto popup = GameObject::NewUI("MessagePopup");
    popup->AddComponent<MessagePopup>();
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
    e.textA = first;
    e.textB = second;
    e.pack = pack;
    e.completionFlagA = e.completionFlagB = true;
    list->entries.push_back(e);
  }

  // The interface covers the screen: its middle at the screen's.
  auto canvasObject = UI(cfg::kCanvasObjectName, nullptr, {960, 540}, {1920, 1080});
  canvasObject->AddComponent<platform::Canvas>();
  Group(canvasObject, 1.0f);

  auto mapObject = UI(cfg::kMapObjectName, canvasObject, {0, 0}, {1920, 1080});
  auto screen = mapObject->AddComponent<SwipeListScreen>();
  screen->cardList = list;
  screen->scrollRect = mapObject->AddComponent<platform::ScrollRect>();
  auto content = UI(kMapContentName, mapObject, {0, -11520}, {1920, 11520});
  content->transform()->SetAsFirstSibling();
  screen->mapContent = content;
  Picture(UI("Ground", content, {0, 5400}, {2400, 12000}), {0.55f, 0.7f, 0.5f, 1});
  std::vector<Ref<GameObject>> sections;
  // The map leads downwards: each section stands where its offset brings it
  // into the middle of the view.
  for (int k = 1; k <= 8; ++k) {
    const float y = -(cfg::kSectionOffsets[static_cast<std::size_t>(k - 1)] + 160.0f);
    sections.push_back(UI("Section" + std::to_string(k), content, {0, y}, {1920, 1440}));
  }

  std::vector<Ref<ItemStateScreen>> nodes;
  for (const NodeLayout& layout : Nodes()) {
    auto node = UI(layout.name, sections[static_cast<std::size_t>(layout.section - 1)], layout.at, {160, 160});
    Picture(node, Color::white());
    node->AddComponent<platform::Button>();
    auto cover = UI("Cover", node, {0, 0}, {160, 160});
    Picture(cover, {0.25f, 0.25f, 0.3f, 1});
    Group(cover, 1.0f, true);
    auto contentChild = UI(cfg::kContentChild, node, {0, 0}, {140, 140});
    Picture(contentChild, layout.colour);
    Group(contentChild, 0.0f, false);
    auto done = UI(cfg::kDoneMarkChild, node, {55, 55}, {50, 50});
    Picture(done, {1.0f, 0.85f, 0.2f, 1});
    Group(done, 0.0f, false);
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

  auto title = UI(cfg::kOverlayNames[0], canvasObject, {0, 480}, {1920, 120});
  Group(title, 1.0f, false);
  Label(UI("TitleText", title), "THE TRAIL");
  auto buttons = UI(cfg::kOverlayNames[1], canvasObject, {-860, 480}, {160, 100});
  Group(buttons, 1.0f);
  auto back = UI(kBackButtonName, buttons, {0, 0}, {120, 80});
  Picture(back, {0.9f, 0.9f, 0.9f, 1});
  back->AddComponent<platform::Button>()->onClick().AddListener(screen.get(), &SwipeListScreen::OnBackClicked);
  Group(UI(cfg::kOverlayNames[2], canvasObject, {0, 0}, {1920, 1080}), 0.0f, false);
  auto zoom = UI("ZoomGroup", canvasObject, {0, 0}, {1920, 1080});
  screen->zoomGroup = Group(zoom, 0.0f, false);
  auto blink = UI("Blink", canvasObject, {0, 0}, {1920, 1080});
  screen->blinkGroup = Group(blink, 1.0f, false);
  auto hud = UI(cfg::kMapHudName, canvasObject, {860, 480}, {160, 100});
  Group(hud, 1.0f);
  Label(UI(cfg::kRefillTargetName, hud));
  Group(UI(cfg::kDetailBackdropName, canvasObject, {0, 0}, {1920, 1080}), 0.0f, false);
  Group(UI(cfg::kSecondBackdropName, canvasObject, {0, 0}, {1920, 1080}), 0.0f, false);
  auto loading = UI(cfg::kLoadingPanelName, canvasObject, {0, 0}, {1920, 1080});
  Picture(loading, {0.05f, 0.05f, 0.08f, 1});
  Group(loading, 0.0f, false);
  loading->AddComponent<PanelFader>();
  auto intro = UI("IntroCover", canvasObject, {0, 0}, {1920, 1080});
  screen->introCover = Group(intro, 1.0f, false);
}

}  // namespace game::scenes
