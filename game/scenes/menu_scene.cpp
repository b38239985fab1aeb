#include "game/scenes/menu_scene.h"

#include <algorithm>

#include "app/manager/app_manager_config.h"
#include "game/menu/main_menu/main_menu_controller.h"
#include "game/menu/menu_config.h"
#include "game/menu/online_screens/hint_delay_screen.h"
#include "game/menu/online_screens/variant_choice_screen.h"
#include "game/panels/panel_fader.h"
#include "game/menu/match_setup/setup_entry.h"
#include "game/scenes/menu_screens_common.h"
#include "game/scenes/scene_names.h"
#include "game/menu/online_menu/online_menu_screen.h"
#include "platform/core/core.h"

namespace game::scenes {

// The application manager names the menu scene on its own (it stands below
// the game); both must name the same scene.
static_assert(app::AppManagerConfig::MenuScene == kMenuSceneName);
static_assert(app::AppManagerConfig::ModeScene == kMatchSetupSceneName);

namespace cfg = menu_config;
using platform::GameObject;
using platform::Ref;

namespace {
Ref<platform::RectTransform> Rect(const Ref<GameObject>& go) { return go->transform().As<platform::RectTransform>(); }
}  // namespace

namespace {

// The scale at which content laid out for a 1920 by 1080 screen fits this
// screen whole (1 on that screen).
float FitToScreen() {
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  if (w <= 0 || h <= 0) return 1.0f;
  return std::min(w / 1920.0f, h / 1080.0f);
}

// The online menu's four buttons side by side in the middle of the screen,
// each a coloured tile, so that a tap on one lands on it alone. Until the mode menu opens it, the online menu is hidden and lets taps
// through to the mode buttons below it.
void LayOutOnlineMenu(const Ref<OnlineMenuScreen>& online) {
  if (auto own = online->gameObject()->GetComponent<platform::CanvasGroup>()) own->set_blocksRaycasts(false);
  if (online->menuGroup != nullptr) {
    online->menuGroup->set_alpha(0);
    online->menuGroup->set_blocksRaycasts(false);
  }
  struct Tile {
    Ref<platform::Button> button;
    platform::Vector2 at;
    platform::Color colour;
  };
  const Tile tiles[] = {
      {online->quickMatchButton, {-540, 0}, {0.20f, 0.55f, 0.30f, 1}},
      {online->friendButton, {-180, 0}, {0.25f, 0.40f, 0.65f, 1}},
      {online->lobbyButton, {180, 0}, {0.55f, 0.45f, 0.20f, 1}},
      {online->closeButton, {540, 0}, {0.45f, 0.20f, 0.20f, 1}},
  };
  for (const Tile& t : tiles) {
    if (t.button == nullptr) continue;
    if (auto rect = Rect(t.button->gameObject())) {
      rect->set_anchoredPosition(t.at);
      rect->set_sizeDelta({320, 200});
    }
    if (auto image = t.button->gameObject()->GetComponent<platform::Image>()) image->set_color(t.colour);
  }
}

}  // namespace

void BuildMenuScene() {
  AddMenuCamera();
  AddMusicEmitters();
  Ref<GameObject> canvas = AddCanvas(kMenuCanvasName);
  Ref<GameObject> backdrop = UiObject("Backdrop", canvas, {0, 0}, {1920, 1080});
  auto backdropImage = backdrop->AddComponent<platform::Image>();
  backdropImage->set_raycastTarget(false);
  backdropImage->set_color(platform::Color(0.16f, 0.22f, 0.36f, 1));
  Ref<GameObject> container = UiObject(cfg::kMenuPanelContainerName, canvas, {0, 0}, {1920, 1080});
  Ref<GameObject> controllerObject = UiObject(kMenuControllerName, canvas);
  auto menu = controllerObject->AddComponent<MainMenuController>();
  menu->backdrop = Rect(backdrop);

  auto banner = [&](std::string_view name, platform::Vector2 at) {
    Ref<GameObject> go = UiObject(name, container, at, {1400, 160});
    go->AddComponent<platform::CanvasGroup>();
    go->AddComponent<platform::Image>()->set_color(platform::Color(0.55f, 0.2f, 0.25f, 1));
    return Rect(go);
  };
  menu->bannerOne = banner("BannerOne", {0, 450});
  menu->bannerTwo = banner("BannerTwo", {0, -430});
  menu->leftModeButton = Rect(UiButton(kLeftModeButtonName, container, {-560, 0}, {480, 560})->gameObject());
  menu->centreModeButton = Rect(UiButton(kCentreModeButtonName, container, {0, 0}, {480, 560})->gameObject());
  menu->rightModeButton = Rect(UiButton(kRightModeButtonName, container, {560, 0}, {480, 560})->gameObject());

  Ref<platform::Button> cancel = UiButton(kCancelButtonName, canvas, {-840, 460}, {160, 100});
  menu->cancelGroup = cancel->gameObject()->AddComponent<platform::CanvasGroup>();
  Ref<platform::Button> home = UiButton(kHomeButtonName, canvas, {840, 460}, {160, 100});
  home->gameObject()->AddComponent<platform::CanvasGroup>();
  menu->homeButton = home;
  Ref<GameObject> info = UiObject("InfoGroup", canvas, {0, -500}, {800, 60});
  menu->infoGroup = info->AddComponent<platform::CanvasGroup>();
  menu->infoGroup->set_alpha(0);
  Ref<GameObject> toggleObject = UiObject(kGuidedToggleName, info, {300, 0}, {60, 60});
  menu->optionToggle = toggleObject->AddComponent<platform::Toggle>();
  toggleObject->SetActive(false);
  Ref<GameObject> userGroup = UiObject("PlayerButtons", canvas, {-840, -460}, {200, 100});
  menu->platformUserGroup = userGroup->AddComponent<platform::CanvasGroup>();
  auto loading = [&](std::string_view name) {
    Ref<GameObject> go = UiObject(name, canvas, {}, {1920, 1080});
    auto image = go->AddComponent<platform::Image>();
    image->set_color(platform::Color(0.05f, 0.05f, 0.08f, 1));
    image->set_raycastTarget(false);
    return go->AddComponent<platform::CanvasGroup>();
  };
  menu->centreLoadingGroup = loading("LocalLoading");
  menu->rightLoadingGroup = loading("GalleryLoading");
  for (const auto& group : {menu->centreLoadingGroup, menu->rightLoadingGroup}) group->set_blocksRaycasts(false);

  // The online menu with its buttons, friend panel and popups.
  OnlineMenuScreen::RegisterPrefabs();
  auto online = OnlineMenuScreen::Build(canvas, menu);
  menu->onlineMenu = online;
  LayOutOnlineMenu(online);
  BuildRoleScreen(online->gameObject())->gameObject()->SetActive(false);

  // Drawn last, so that a tap lands on it first while it is a target.
  auto blocker = UiObject(cfg::kInputBlockerName, canvas, {}, {1920, 1080})->AddComponent<platform::Image>();
  blocker->set_raycastTarget(false);
  blocker->set_color(platform::Color(0, 0, 0, 0));
  // The online menu stands above the blocker: while it is open the blocker
  // shields the mode menu beneath it, not the online menu's own buttons.
  online->transform()->SetAsLastSibling();
}

Ref<HintDelayScreen> BuildRoleScreen(const Ref<GameObject>& parent) {
  Ref<GameObject> root = UiObject(kRoleScreenName, parent, {}, {1920, 1080});
  root->SetActive(false);  // wakes once wired, also outside a scene load
  // Laid out for a 1920 by 1080 screen: scaled to fit a smaller one whole.
  const float fit = FitToScreen();
  root->transform()->set_localScale({fit, fit, 1.0f});
  auto screen = root->AddComponent<HintDelayScreen>();
  screen->clientButton = UiButton("JoinButton", root, {-400, -755.6991f});
  screen->hostButton = UiButton("HostButton", root, {400, -755.6991f});
  // The screen places the role buttons by their height from its top edge.
  for (const Ref<platform::Button>& role : {screen->clientButton, screen->hostButton}) {
    const Ref<platform::RectTransform> rect = role->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0.5f, 1.0f});
    rect->set_anchorMax({0.5f, 1.0f});
  }
  screen->firstReturnButton = UiButton("LeaveButton", root, {-840, 460}, {160, 100});
  screen->secondReturnButton = UiButton("BackButton", root, {840, 460}, {160, 100});
  Ref<GameObject> popup = UiObject("RolePopup", root, {}, {1000, 600});
  screen->popupGroup = popup->AddComponent<platform::CanvasGroup>();
  screen->popupGroup->set_alpha(0);
  screen->popupGroup->set_blocksRaycasts(false);
  screen->popupCloseButton = UiButton("RolePopupClose", popup, {400, 250}, {100, 100});
  UiObject("RolePopupBody", popup, {}, {900, 500});
  Ref<GameObject> hint = UiObject("RoleHint", root, {0, -300}, {900, 120});
  screen->hintGroup = hint->AddComponent<platform::CanvasGroup>();
  root->SetActive(true);
  return screen;
}

Ref<VariantChoiceScreen> BuildVariantChoiceScreen() {
  Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasName);
  if (canvas == nullptr) canvas = AddCanvas(cfg::kCanvasName);
  Ref<GameObject> slide = UiObject("SetupSlide", canvas, {}, {1920, 1080});
  Ref<GameObject> root = UiObject(cfg::kVariantScreenName, canvas, {}, {1920, 1080});
  root->SetActive(false);  // wakes once wired, also outside a scene load
  // Laid out for a 1920 by 1080 screen: scaled to fit a smaller one whole.
  const float fit = FitToScreen();
  for (const Ref<GameObject>& object : {slide, root}) object->transform()->set_localScale({fit, fit, 1.0f});
  root->AddComponent<platform::CanvasGroup>();
  auto screen = root->AddComponent<VariantChoiceScreen>();
  screen->slidePanel = slide;
  screen->leaveButton = UiButton("VariantLeave", root, {-840, 460}, {160, 100});
  screen->waitingPanel = UiObject("WaitingPanel", root, {}, {1600, 800});
  screen->waitFirstPicture = UiObject("WaitFirst", screen->waitingPanel, {-300, 0}, {400, 560})->AddComponent<platform::Image>();
  screen->waitSecondPicture = UiObject("WaitSecond", screen->waitingPanel, {300, 0}, {400, 560})->AddComponent<platform::Image>();
  screen->introPanel = UiObject("IntroPanel", root, {}, {1600, 800});
  screen->choicePanel = UiObject("ChoicePanel", root, {}, {1600, 800});
  const Ref<GameObject>& choice = screen->choicePanel;
  screen->chooseFirstButton = UiButton("ChooseFirst", choice, {-300, 0}, {400, 560});
  screen->chooseSecondButton = UiButton("ChooseSecond", choice, {300, 0}, {400, 560});
  screen->choiceFirstPicture = screen->chooseFirstButton->gameObject()->GetComponent<platform::Image>();
  screen->choiceSecondPicture = screen->chooseSecondButton->gameObject()->GetComponent<platform::Image>();
  screen->firstMark = UiObject("FirstMark", choice, {-150, 250}, {80, 80})->AddComponent<platform::Image>();
  screen->secondMark = UiObject("SecondMark", choice, {450, 250}, {80, 80})->AddComponent<platform::Image>();
  screen->firstTitle = UiTextWithShadow("FirstTitle", choice, {-300, 330});
  screen->secondTitle = UiTextWithShadow("SecondTitle", choice, {300, 330});
  screen->firstCardText = UiObject("FirstText", choice, {-300, -340}, {400, 120})->AddComponent<platform::Text>();
  screen->secondCardText = UiObject("SecondText", choice, {300, -340}, {400, 120})->AddComponent<platform::Text>();
  screen->firstBadge = UiObject("FirstBadge", choice, {-450, 250}, {80, 80})->AddComponent<platform::Image>();
  screen->secondBadge = UiObject("SecondBadge", choice, {150, 250}, {80, 80})->AddComponent<platform::Image>();
  screen->confirmButton = UiButton("ConfirmChoice", choice, {0, -460}, {300, 100});
  screen->confirmButton->set_interactable(false);
  screen->joinerWaitObject = UiObject("JoinerWait", root, {}, {600, 200});
  screen->chosenMarkTexture = platform::Texture2D::New(8, 8);
  screen->otherMarkTexture = platform::Texture2D::New(4, 4);
  Ref<GameObject> panel = UiObject("CardPairPanel", canvas, {}, {1600, 900});
  panel->transform()->set_localScale({fit, fit, 1.0f});
  panel->AddComponent<platform::CanvasGroup>()->set_alpha(0);
  screen->nextPanel = panel->AddComponent<PanelFader>();
  // The cards the notice names, with their pictures and texts: the entries
  // the set-up screen offers (the online scene builds that screen first),
  // for the screen and the pair panel after it.
  if (const Ref<GameObject> kept = GameObject::Find(kSetupEntriesObjectName))
    screen->entries = kept->GetComponent<SetupEntryList>();
  const Ref<PanelFader>& pair = screen->nextPanel;
  pair->cardList = screen->entries;
  pair->firstImage = UiObject("FirstCard", panel, {-400, 0}, {300, 450})->AddComponent<platform::Image>();
  pair->secondImage = UiObject("SecondCard", panel, {400, 0}, {300, 450})->AddComponent<platform::Image>();
  pair->firstNameLabel = UiObject("FirstName", panel, {-400, 300}, {400, 60})->AddComponent<platform::Text>();
  pair->secondNameLabel = UiObject("SecondName", panel, {400, 300}, {400, 60})->AddComponent<platform::Text>();
  pair->firstTextLabel = UiObject("FirstText", panel, {-400, -300}, {400, 120})->AddComponent<platform::Text>();
  pair->secondTextLabel = UiObject("SecondText", panel, {400, -300}, {400, 120})->AddComponent<platform::Text>();
  for (const Ref<platform::Image>& image : {pair->firstImage, pair->secondImage}) image->set_raycastTarget(false);
  root->SetActive(true);
  return screen;
}

void RegisterMenuScene() {
  platform::SceneManager::RegisterScene(std::string(kMenuSceneName), [] { BuildMenuScene(); });
}

}  // namespace game::scenes
