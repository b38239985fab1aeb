#include "game/scenes/menu_scene.h"

#include <algorithm>
#include <tuple>

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "game/menu/main_menu/main_menu_controller.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/menu/online_screens/hint_delay_screen.h"
#include "game/menu/online_screens/variant_choice_screen.h"
#include "game/panels/panel_fader.h"
#include "game/records/setup_entry.h"
#include "game/scenes/menu_screens_common.h"
#include "game/names/scene_names.h"
#include "game/menu/online_menu/online_menu_screen.h"
#include "game/names/online_config.h"
#include "platform/core/core.h"
#include "platform/ui/canvas_scaler.h"
#include "game/ui/layout.h"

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

// The online menu's way to the role screen: the menu fades out and the
// screen (a child of the online menu) wakes, offering both roles of a new
// public match.
void AddHostOrJoin(const Ref<OnlineMenuScreen>& online) {
  const Ref<GameObject> group = online->menuGroup != nullptr ? online->menuGroup->gameObject() : nullptr;
  if (group == nullptr) return;
  Ref<platform::Button> button =
      UiButton(kHostOrJoinButtonName, group, {500, 40}, {400, 240}, "Host or join", 44);
  button->GetComponent<platform::Image>()->set_color(platform::Color(0.93f, 0.78f, 0.35f, 1));
  Ref<platform::Text> what = UiLabel("HostOrJoinWhat", group, {500, -150}, {440, 90}, "Host a match, or join the one another person hosts", 32);
  what->set_raycastTarget(false);
  // Words of another language may be longer: they shrink to fit.
  what->set_resizeTextMaxSize(what->fontSize());
  what->set_resizeTextMinSize(20);
  what->set_resizeTextForBestFit(true);
  button->onClick().AddListener([o = online] {
    const Ref<platform::Transform> screen = o->transform()->Find(kRoleScreenName);
    if (screen == nullptr) return;
    menu_sound::PlayOneShot(cfg::kClickSound);
    // A new public match: a friend match of before does not count.
    app::ProtectedPrefs::SetString(std::string(cfg::kFriendMatchKey), std::string(config::matchmaker::kOff));
    if (o->menuGroup != nullptr) {
      o->menuGroup->set_alpha(0);
      o->menuGroup->set_blocksRaycasts(false);
    }
    const Ref<HintDelayScreen> roles = screen->GetComponent<HintDelayScreen>();
    roles->offerHosting = true;
    screen->gameObject()->SetActive(true);
  });
}

// Whether a scene of that name can be loaded.
bool SceneInBuild(std::string_view name) {
  for (int i = 0; i < platform::SceneManager::sceneCountInBuildSettings(); ++i)
    if (platform::SceneManager::GetSceneNameByBuildIndex(i) == name) return true;
  return false;
}

// Until the mode menu opens it, the online menu is hidden and lets taps
// through to the mode buttons below it. A lobby button is offered only where
// the lobby scene is there to enter.
void LayOutOnlineMenu(const Ref<OnlineMenuScreen>& online) {
  if (auto own = online->gameObject()->GetComponent<platform::CanvasGroup>()) own->set_blocksRaycasts(false);
  if (online->menuGroup != nullptr) {
    online->menuGroup->set_alpha(0);
    online->menuGroup->set_blocksRaycasts(false);
  }
  if (online->lobbyButton == nullptr || SceneInBuild(config::lobby::kLobbyScene)) return;
  online->lobbyButton->gameObject()->SetActive(false);
  const Ref<platform::Transform> group = online->lobbyButton->transform()->parent();
  if (auto what = group->Find("LobbyWhat")) what->gameObject()->SetActive(false);
  // In the lobby's place: hosting a match, or joining one another person
  // hosts, on the role screen.
  AddHostOrJoin(online);
}

// Held upright (the menu's canvas is then 1080 units wide) the online
// menu's choices stand one above the other, each with its words under it,
// and the friend panel is a column: making a code above typing one.
void LayOutOnlineMenuUpright(const Ref<GameObject>& canvas, const Ref<OnlineMenuScreen>& online) {
  const auto layout = ui::OrientedLayoutOf(canvas);
  const Ref<platform::Transform> root = online->transform();
  auto put = [&](std::string_view path, platform::Vector2 at, platform::Vector2 size) {
    if (const Ref<platform::Transform> t = root->Find(path)) layout->PlaceUpright(t->gameObject(), {{0.5f, 0.5f}, at, size});
  };
  // Without the lobby the two choices left and the close button draw
  // closer together.
  // The role screen's way in takes the lobby's place when there is none.
  const bool lobby = (online->lobbyButton != nullptr && online->lobbyButton->gameObject()->activeSelf()) ||
                     root->Find(std::string("Menu/") + std::string(kHostOrJoinButtonName)) != nullptr;
  const float lift = lobby ? 0.0f : -120.0f;
  put("Menu/Heading", {0, 760}, {1000, 100});
  put("Menu/QuickMatch", {0, 480 + lift}, {190, 120});
  put("Menu/QuickMatchWhat", {0, 290 + lift}, {960, 80});
  put("Menu/FriendMatch", {0, 60 + lift}, {400, 200});
  put("Menu/FriendMatchWhat", {0, -100 + lift}, {960, 80});
  put("Menu/Lobby", {0, -320}, {400, 200});
  put("Menu/LobbyWhat", {0, -480}, {960, 80});
  put(std::string("Menu/") + std::string(kHostOrJoinButtonName), {0, -320}, {400, 200});
  put("Menu/HostOrJoinWhat", {0, -480}, {960, 80});
  put("Menu/Close", {0, lobby ? -720.0f : -420.0f}, {320, 110});
  if (const Ref<platform::Transform> panel = root->Find("FriendPanel"))
    layout->ResizeUpright(panel->gameObject(), {1000, 1180});
  put("FriendPanel/Heading", {0, 490}, {940, 90});
  put("FriendPanel/CreateWhat", {0, 360}, {900, 90});
  put("FriendPanel/Create", {0, 240}, {420, 120});
  put("FriendPanel/JoinWhat", {0, 70}, {900, 90});
  put("FriendPanel/Code", {0, -50}, {420, 90});
  put("FriendPanel/Join", {0, -170}, {420, 110});
  put("FriendPanel/Back", {0, -450}, {300, 100});
  layout->Apply();
}

}  // namespace

void BuildMenuScene() {
  AddMenuCamera();
  AddMusicEmitters();
  Ref<GameObject> canvas = AddCanvas(kMenuCanvasName);
  Ref<GameObject> backdrop = UiObject("Backdrop", canvas, {0, 0}, {1920, 1080});
  Stretch(backdrop);
  auto backdropImage = backdrop->AddComponent<platform::Image>();
  backdropImage->set_raycastTarget(false);
  // Its colour is in its picture, so the tints the menu gives it (white for
  // the picture as it is, black to darken) keep it a backdrop.
  {
    auto texture = platform::Texture2D::New(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, platform::Color(0.16f, 0.22f, 0.36f, 1));
    backdropImage->set_sprite(platform::Sprite::Create(texture, platform::Rect(0, 0, 4, 4), {0.5f, 0.5f}));
  }
  Ref<GameObject> container = UiObject(cfg::kMenuPanelContainerName, canvas, {0, 0}, {1920, 1080});
  container->AddComponent<platform::CanvasGroup>();  // hidden while parked behind the online menu
  Ref<GameObject> controllerObject = UiObject(kMenuControllerName, canvas);
  auto menu = controllerObject->AddComponent<MainMenuController>();
  menu->backdrop = Rect(backdrop);

  // The banners come to rest 100 units below where they are made.
  auto banner = [&](std::string_view name, platform::Vector2 at, platform::Vector2 size, std::string_view text,
                    int fontSize, std::string_view phrase) {
    Ref<GameObject> go = UiObject(name, container, at, size);
    go->AddComponent<platform::CanvasGroup>();
    auto image = go->AddComponent<platform::Image>();
    ui::theme::StylePanel(image, platform::Color(0.55f, 0.2f, 0.25f, 1));
    image->set_raycastTarget(false);
    Localize(UiLabel("Text", go, {}, size, text, fontSize), phrase);
    return Rect(go);
  };
  menu->bannerOne = banner("BannerOne", {0, 480}, {1100, 130}, "How do you want to play?", 60, "modes.question");
  // The second banner overshoots its rest by a tenth of its rise (100
  // units) as it comes in: the players button above it stands clear of that.
  menu->bannerTwo = banner("BannerTwo", {0, -275}, {1100, 80}, "Tap a choice to begin", 36, "modes.begin");
  // The three mode buttons, each in a colour of its own, with its name and
  // what it leads to.
  struct Mode {
    std::string_view name, caption, what, phrase;
    platform::Vector2 at;
    platform::Color colour;
  };
  const Mode modes[] = {
      {kLeftModeButtonName, "Online match", "Play someone on another device", "modes.online", {-560, 70}, {0.45f, 0.68f, 0.95f, 1}},
      {kCentreModeButtonName, "Local match", "Play on this device: a friend or the computer", "modes.localMatch", {0, 70},
       {0.93f, 0.78f, 0.35f, 1}},
      {kRightModeButtonName, "Challenge map", "Win stages to unlock new cards", "modes.map", {560, 70}, {0.55f, 0.85f, 0.5f, 1}},
  };
  Ref<platform::RectTransform> modeRects[3];
  for (int i = 0; i < 3; ++i) {
    Ref<platform::Button> button = UiButton(modes[i].name, container, modes[i].at, {480, 420}, modes[i].caption, 56);
    button->GetComponent<platform::Image>()->set_color(modes[i].colour);
    if (auto caption = button->transform()->Find("Caption")) {
      auto rect = caption.As<platform::RectTransform>();
      rect->set_anchorMin({0, 0.5f});
      rect->set_anchorMax({1, 1});
    }
    Ref<GameObject> what = UiObject("What", button->gameObject(), {0, -110}, {420, 180});
    auto words = what->AddComponent<platform::Text>();
    words->set_raycastTarget(false);
    words->set_text(std::string(modes[i].what));
    words->set_fontSize(34);
    words->set_alignment(platform::TextAnchor::MiddleCenter);
    words->set_color(kDarkText);
    LocalizeCaption(button, std::string(modes[i].phrase) + ".name");
    Localize(words, std::string(modes[i].phrase) + ".what");
    modeRects[i] = Rect(button->gameObject());
  }
  menu->leftModeButton = modeRects[0];
  menu->centreModeButton = modeRects[1];
  menu->rightModeButton = modeRects[2];
  // Under the local match: the set-up of two or three players on this
  // device, each a person or the computer, with names, colours and cards.
  Ref<platform::Button> players =
      UiButton(kPlayersButtonName, container, {0, -190}, {600, 70}, "Two or three players...", 36);
  LocalizeCaption(players, "modes.players");
  // In the bottom-right corner: the analysis board, where a position is set
  // up by hand and the computer's view of it shown.
  Ref<platform::Button> analysis = UiButton(kAnalysisButtonName, canvas, {-200, 75}, {340, 90}, "Analysis board", 36);
  PinTo(analysis->gameObject(), {1, 0});
  LocalizeCaption(analysis, "modes.analysis");
  analysis->onClick().AddListener([m = menu] { m->OnAnalysisButton(); });
  players->onClick().AddListener([m = menu] { m->OnPlayersButton(); });

  // Back (while a choice opens) in the top-left corner, home (back to the title) in the top-right.
  Ref<platform::Button> cancel = UiButton(kCancelButtonName, canvas, {120, -75}, {200, 100}, "Back");
  PinTo(cancel->gameObject(), {0, 1});
  LocalizeCaption(cancel, "menu.back");
  menu->cancelGroup = cancel->gameObject()->AddComponent<platform::CanvasGroup>();
  Ref<platform::Button> home = UiButton(kHomeButtonName, canvas, {-120, -75}, {200, 100}, "Home");
  PinTo(home->gameObject(), {1, 1});
  LocalizeCaption(home, "menu.home");
  home->gameObject()->AddComponent<platform::CanvasGroup>();
  menu->homeButton = home;
  // The tutorial switch of the local match button, under the mode buttons.
  Ref<GameObject> info = UiObject("InfoGroup", canvas, {0, -482}, {900, 90});
  menu->infoGroup = info->AddComponent<platform::CanvasGroup>();
  menu->infoGroup->set_alpha(0);
  Ref<GameObject> toggleObject = UiObject(kGuidedToggleName, info, {0, 0}, {900, 90});
  // A plate under the whole row, so a tap anywhere on it switches it.
  ui::theme::StylePanel(toggleObject->AddComponent<platform::Image>(), platform::Color(0.1f, 0.12f, 0.2f, 0.85f));
  auto box = UiObject("Box", toggleObject, {-400, 0}, {70, 70})->AddComponent<platform::Image>();
  box->set_color(kLightText);
  auto check = UiObject("Checkmark", box->gameObject(), {}, {46, 46})->AddComponent<platform::Image>();
  check->set_color(platform::Color(0.2f, 0.6f, 0.3f, 1));
  check->set_raycastTarget(false);
  auto toggleLabel = UiLabel("Label", toggleObject, {50, 0}, {780, 80}, "Tutorial: learn the game in a guided match", 34);
  toggleLabel->set_alignment(platform::TextAnchor::MiddleLeft);
  Localize(toggleLabel, "modes.tutorial");
  menu->optionToggle = toggleObject->AddComponent<platform::Toggle>();
  menu->optionToggle->set_targetGraphic(box);
  menu->optionToggle->set_graphic(check);
  menu->optionToggle->SetIsOnWithoutNotify(false);
  toggleObject->SetActive(false);
  Ref<GameObject> userGroup = UiObject("PlayerButtons", canvas, {120, 75}, {200, 100});
  PinTo(userGroup, {0, 0});
  menu->platformUserGroup = userGroup->AddComponent<platform::CanvasGroup>();
  // Held upright the canvas is 1080 units wide and 1920 high: the three
  // choices stack down the middle, the local match's players button under
  // it, and the analysis board moves to the foot's middle. Placed before the
  // menu starts, so its banners and choices come to rest there.
  {
    const auto layout = ui::OrientedLayoutOf(canvas);
    const platform::Vector2 mode{400, 380};
    // The question comes to rest 100 units below its place, between the
    // home button in the top-right corner (25 to 125 units down) and the
    // first choice, so that neither covers it.
    layout->PlaceUpright(menu->bannerOne->gameObject(), {{0.5f, 0.5f}, {0, 880}, {1000, 90}});
    layout->PlaceUpright(modeRects[0]->gameObject(), {{0.5f, 0.5f}, {0, 540}, mode});
    layout->PlaceUpright(modeRects[1]->gameObject(), {{0.5f, 0.5f}, {0, 148}, mode});
    layout->PlaceUpright(players->gameObject(), {{0.5f, 0.5f}, {0, -89}, {600, 70}});
    layout->PlaceUpright(modeRects[2]->gameObject(), {{0.5f, 0.5f}, {0, -326}, mode});
    for (const auto& rect : modeRects)
      if (const auto what = rect->Find("What")) layout->PlaceUpright(what->gameObject(), {{0.5f, 0.5f}, {0, -100}, {420, 170}});
    // Here the banners fade in where they rest and the choices slide in
    // along their rows (the menu's intro), so the narrow gaps between the
    // rows stay clear all the while.
    layout->PlaceUpright(menu->bannerTwo->gameObject(), {{0.5f, 0.5f}, {0, -597}, {1000, 80}});
    layout->PlaceUpright(info, {{0.5f, 0.5f}, {0, -797}, {900, 90}});
    layout->PlaceUpright(analysis->gameObject(), {{0.5f, 0.0f}, {0, 60}, {340, 90}});
    layout->Apply();
  }
  auto loading = [&](std::string_view name) {
    Ref<GameObject> go = UiObject(name, canvas, {}, {1920, 1080});
    Stretch(go);
    auto image = go->AddComponent<platform::Image>();
    image->set_color(platform::Color(0.05f, 0.05f, 0.08f, 1));
    image->set_raycastTarget(false);
    Localize(UiLabel("Text", go, {}, {900, 100}, "Loading...", 48), "menu.loading");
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
  LayOutOnlineMenuUpright(canvas, online);
  BuildRoleScreen(online->gameObject())->gameObject()->SetActive(false);

  // Drawn last, so that a tap lands on it first while it is a target.
  auto blockerObject = UiObject(cfg::kInputBlockerName, canvas, {}, {1920, 1080});
  Stretch(blockerObject);
  auto blocker = blockerObject->AddComponent<platform::Image>();
  blocker->set_raycastTarget(false);
  blocker->set_color(platform::Color(0, 0, 0, 0));
  // The online menu stands above the blocker: while it is open the blocker
  // shields the mode menu beneath it, not the online menu's own buttons.
  online->transform()->SetAsLastSibling();
}

Ref<HintDelayScreen> BuildRoleScreen(const Ref<GameObject>& parent) {
  Ref<GameObject> root = UiObject(kRoleScreenName, parent, {}, {1920, 1080});
  root->SetActive(false);  // wakes once wired, also outside a scene load
  // Laid out in the units of its canvas, which scales with the screen.
  auto screen = root->AddComponent<HintDelayScreen>();
  screen->clientButton = UiButton("JoinButton", root, {-400, -755.6991f}, {320, 140}, "Join a match");
  screen->hostButton = UiButton("HostButton", root, {400, -755.6991f}, {320, 140}, "Host a match");
  // The screen places the role buttons by their height from its top edge.
  for (const Ref<platform::Button>& role : {screen->clientButton, screen->hostButton}) {
    const Ref<platform::RectTransform> rect = role->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0.5f, 1.0f});
    rect->set_anchorMax({0.5f, 1.0f});
  }
  // What the choice is, for a person who meets it for the first time.
  Ref<platform::Text> heading = UiLabel("RoleHeading", root, {0, 330}, {1400, 100}, "Host a match, or join one", 60);
  Ref<platform::Text> how = UiLabel("RoleHow", root, {0, 200}, {1400, 130},
                                    "One of you hosts: the host makes the match and waits. The other joins it.", 36);
  for (const Ref<platform::Text>& text : {heading, how}) text->set_raycastTarget(false);
  screen->firstReturnButton = UiButton("LeaveButton", root, {-820, 460}, {200, 100}, "Leave");
  screen->secondReturnButton = UiButton("BackButton", root, {820, 460}, {200, 100}, "Back");
  // Held upright the canvas is 1080 units wide: the ways back come in from
  // the sides to its top corners (the role buttons draw together as the
  // screen wakes).
  Ref<platform::Transform> top = parent != nullptr ? parent->transform() : nullptr;
  while (top != nullptr && top->GetComponent<platform::CanvasScaler>() == nullptr) top = top->parent();
  if (top != nullptr) {
    const auto layout = ui::OrientedLayoutOf(top->gameObject());
    layout->PlaceUpright(screen->firstReturnButton->gameObject(), {{0.5f, 0.5f}, {-390, 860}, {200, 100}});
    layout->PlaceUpright(screen->secondReturnButton->gameObject(), {{0.5f, 0.5f}, {390, 860}, {200, 100}});
    layout->PlaceUpright(heading->gameObject(), {{0.5f, 0.5f}, {0, 560}, {1000, 100}});
    layout->PlaceUpright(how->gameObject(), {{0.5f, 0.5f}, {0, 380}, {980, 180}});
    layout->Apply();
  }
  Ref<GameObject> popup = UiObject("RolePopup", root, {}, {1000, 600});
  screen->popupGroup = popup->AddComponent<platform::CanvasGroup>();
  screen->popupGroup->set_alpha(0);
  screen->popupGroup->set_blocksRaycasts(false);
  screen->popupCloseButton = UiButton("RolePopupClose", popup, {380, 240}, {160, 90}, "Close");
  UiObject("RolePopupBody", popup, {}, {900, 500});
  Ref<GameObject> hint = UiObject("RoleHint", root, {0, -300}, {900, 120});
  screen->hintGroup = hint->AddComponent<platform::CanvasGroup>();
  UiLabel("Text", hint, {}, {900, 120}, "Choose a button below to go on", 36)->set_raycastTarget(false);
  root->SetActive(true);
  return screen;
}

Ref<VariantChoiceScreen> BuildVariantChoiceScreen() {
  Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasName);
  if (canvas == nullptr) canvas = AddCanvas(cfg::kCanvasName);
  Ref<GameObject> slide = UiObject("SetupSlide", canvas, {}, {1920, 1080});
  Ref<GameObject> root = UiObject(cfg::kVariantScreenName, canvas, {}, {1920, 1080});
  root->SetActive(false);  // wakes once wired, also outside a scene load
  // Laid out for a 1920 by 1080 screen: on a canvas that does not scale with
  // the screen, scaled here to fit the screen whole.
  const auto scaler = canvas->GetComponent<platform::CanvasScaler>();
  const bool canvasScales =
      scaler != nullptr && scaler->uiScaleMode() == platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  const float fit = canvasScales ? 1.0f : FitToScreen();
  for (const Ref<GameObject>& object : {slide, root}) object->transform()->set_localScale({fit, fit, 1.0f});
  root->AddComponent<platform::CanvasGroup>();
  auto screen = root->AddComponent<VariantChoiceScreen>();
  screen->slidePanel = slide;
  screen->leaveButton = UiButton("VariantLeave", root, {-820, 460}, {200, 100}, "Leave");
  // The way out stays shown and usable while the screen itself is hidden
  // (on the device that sets the cards up, under it): every pre-match
  // screen has a Leave.
  {
    auto own = screen->leaveButton->gameObject()->AddComponent<platform::CanvasGroup>();
    own->set_ignoreParentGroups(true);
  }
  // On a scaled canvas the screen fills it, and the leave button keeps to
  // the top-left corner, as the set-up beneath it keeps to the top edge: on a
  // taller screen it would otherwise come down over the player's card.
  if (canvasScales) {
    Stretch(root);
    PinTo(screen->leaveButton->gameObject(), {0.0f, 1.0f});
    if (auto rect = screen->leaveButton->gameObject()->transform().As<platform::RectTransform>())
      rect->set_anchoredPosition({-820.0f + 960.0f, 460.0f - 540.0f});
  }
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
  screen->firstCardText = UiLabel("FirstText", choice, {-300, -340}, {400, 120}, "", kSmallTextSize);
  screen->secondCardText = UiLabel("SecondText", choice, {300, -340}, {400, 120}, "", kSmallTextSize);
  screen->firstBadge = UiObject("FirstBadge", choice, {-450, 250}, {80, 80})->AddComponent<platform::Image>();
  screen->secondBadge = UiObject("SecondBadge", choice, {150, 250}, {80, 80})->AddComponent<platform::Image>();
  screen->confirmButton = UiButton("ConfirmChoice", choice, {0, -460}, {300, 100}, "Confirm");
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
  pair->firstNameLabel = UiLabel("FirstName", panel, {-400, 300}, {400, 60}, "");
  pair->secondNameLabel = UiLabel("SecondName", panel, {400, 300}, {400, 60}, "");
  pair->firstTextLabel = UiLabel("FirstText", panel, {-400, -300}, {400, 120}, "", kSmallTextSize);
  pair->secondTextLabel = UiLabel("SecondText", panel, {400, -300}, {400, 120}, "", kSmallTextSize);
  for (const Ref<platform::Image>& image : {pair->firstImage, pair->secondImage}) image->set_raycastTarget(false);
  root->SetActive(true);
  return screen;
}

void RegisterMenuScene() {
  platform::SceneManager::RegisterScene(std::string(kMenuSceneName), [] { BuildMenuScene(); });
}

}  // namespace game::scenes
