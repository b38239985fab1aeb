#include "game/scenes/title_scene.h"

#include "app/localization/localization.h"
#include "app/manager/app_links.h"
#include "app/manager/app_manager_config.h"
#include "game/panels/quit_panel.h"
#include "platform/core/input.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/menu/title/page_addresses.h"
#include "game/menu/title/preferences_notice.h"
#include "game/menu/title/sound_settings_panel.h"
#include "game/menu/title/title_screen.h"
#include "game/scenes/menu_screens_common.h"
#include "game/scenes/scene_names.h"
#include "game/scenes/screen_canvas.h"
#include "game/scenes/title_panels.h"
#include "game/scores/offline_queue.h"
#include "platform/core/device.h"
#include "game/panels/settings_screen.h"
#include "game/panels/title_panels_config.h"
#include "app/protected_prefs.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace game::scenes {

namespace cfg = menu_config;
using platform::GameObject;
using platform::Ref;

namespace {

// Escape on the title, once its intro is over and no panel is open, asks
// whether to leave the game: the quit panel slides in with its question and
// two buttons, leave and stay.
class QuitOnEscape : public platform::MonoBehaviour {
 public:
  Ref<GameObject> canvas;

  void Update() override {
    if (!platform::Input::GetKeyDown(platform::KeyCode::Escape)) return;
    if (!TitleScreen::introReady || SoundSettingsPanel::anyOpen || SettingsScreen::IsOpen) return;
    if (GameObject::Find(app::AppManagerConfig::QuitPanelName) != nullptr) return;
    Ref<GameObject> panelObject =
        UiObject(app::AppManagerConfig::QuitPanelName, canvas, {0, 800}, {1000, 440});
    panelObject->AddComponent<platform::CanvasGroup>();
    panelObject->AddComponent<platform::Image>()->set_color(platform::Color(0.12f, 0.13f, 0.2f, 0.97f));
    auto panel = panelObject->AddComponent<QuitPanel>();
    UiLabel(quit_panel_config::kMessageChildName, panelObject, {0, 80}, {940, 160}, "", 52);
    auto leave = UiButton(kQuitLeaveButtonName, panelObject, {-220, -120}, {360, 110}, "Leave", 44);
    auto stay = UiButton(kQuitStayButtonName, panelObject, {220, -120}, {360, 110}, "Stay", 44);
    LocalizeCaption(leave, "quit.leave");
    LocalizeCaption(stay, "quit.stay");
    leave->onClick().AddListener([panel] { panel->Quit(); });
    stay->onClick().AddListener([panel] { panel->Cancel(); });
    panel->PopInChild(app::Localization::GetTranslationText("quit.question", "Leave the game?"));
  }
};

}  // namespace

void BuildTitleScene() {
  // Results kept while the score service was down go out at the start.
  scores::OfflineRequestQueue::ResendKeptAtStart();
  AddMenuCamera();
  AddMusicEmitters();
  Ref<GameObject> canvas = AddCanvas(kTitleCanvasName);
  Ref<GameObject> screenObject = UiObject(cfg::kTitleScreenName, canvas, {0, 0}, {1920, 1080});
  Stretch(screenObject);  // over the whole screen, so its corners are the screen's
  auto screen = screenObject->AddComponent<TitleScreen>();

  for (int i = 0; i < TitleScreen::kLayerCount; ++i) {
    Ref<GameObject> layer = UiObject("Layer" + std::to_string(i + 1), screenObject, {}, {260, 180});
    auto image = layer->AddComponent<platform::Image>();
    image->set_raycastTarget(false);
    const float t = static_cast<float>(i) / TitleScreen::kLayerCount;
    image->set_color(platform::Color(0.3f + 0.5f * t, 0.5f, 0.9f - 0.5f * t, 1));
    screen->layers[i] = layer->transform().As<platform::RectTransform>();
  }
  Ref<GameObject> opening = UiObject("OpeningGroup", screenObject, {}, {1920, 1080});
  opening->AddComponent<platform::CanvasGroup>();
  UiObject("OpeningCore", opening);
  for (std::string_view half : {cfg::kFirstHalfName, cfg::kSecondHalfName}) {
    auto image = UiObject(half, opening, {}, {960, 1080})->AddComponent<platform::Image>();
    image->set_raycastTarget(false);
    image->set_color(platform::Color(0.1f, 0.12f, 0.2f, 1));
  }
  screen->openingGroup = opening->transform().As<platform::RectTransform>();
  Ref<GameObject> rising = UiObject("RisingPanel", screenObject, {0, -800}, {1600, 300});
  screen->risingPanel = rising->transform().As<platform::RectTransform>();

  Ref<GameObject> panelA = UiObject("PanelA", screenObject, {160, -75}, {260, 120});
  panelA->AddComponent<platform::CanvasGroup>();
  screen->panelGroupA = panelA;
  Ref<GameObject> panelB = UiObject("PanelB", screenObject, {-510, -75}, {540, 120});
  screen->panelGroupB = panelB->AddComponent<platform::CanvasGroup>();

  // The side buttons along the top: the help pages, the news and the card
  // guide, each opened in the browser.
  PinTo(panelA, {0, 1});
  PinTo(panelB, {1, 1});
  screen->menuButtonA = UiButton("MenuButtonA", panelA, {0, 0}, {240, 100}, "Help")->gameObject();
  screen->menuButtonB = UiButton("MenuButtonB", panelB, {-140, 0}, {260, 100}, "News")->gameObject();
  screen->menuButtonC = UiButton("MenuButtonC", panelB, {140, 0}, {260, 100}, "Card guide")->gameObject();
  LocalizeCaption(screen->menuButtonA->GetComponent<platform::Button>(), "title.help");
  LocalizeCaption(screen->menuButtonB->GetComponent<platform::Button>(), "title.news");
  LocalizeCaption(screen->menuButtonC->GetComponent<platform::Button>(), "title.cardGuide");
  // A page whose address this installation does not set has no button.
  for (const auto& [button, variable] :
       {std::pair{screen->menuButtonA, pages::kHelpVariable}, std::pair{screen->menuButtonB, pages::kNewsVariable},
        std::pair{screen->menuButtonC, pages::kCardGuideVariable}}) {
    const std::string address = pages::Address(variable);
    if (address.empty()) {
      button->SetActive(false);
      continue;
    }
    button->GetComponent<platform::Button>()->onClick().AddListener([address] {
      menu_sound::PlayOneShot(cfg::kClickSound);
      platform::Application::OpenURL(address);
    });
  }
  // The game's name on a plate that keeps it readable over the layers.
  screen->narrowScaledObject = UiObject("Logo", screenObject, {0, 200}, {1000, 320});
  auto plate = screen->narrowScaledObject->AddComponent<platform::Image>();
  plate->set_color(platform::Color(0.06f, 0.07f, 0.13f, 0.78f));
  plate->set_raycastTarget(false);
  UiLabel(kTitleTextName, screen->narrowScaledObject, {0, 30}, {960, 220}, kGameName, 190);
  Localize(UiLabel("Tagline", screen->narrowScaledObject, {0, -110}, {960, 60}, "Build high, climb first", 52),
           "title.tagline");
  screen->popupA = UiButton(kTitlePopupAName, screenObject, {-230, -320}, {400, 200}, "Play", 64)->gameObject();
  screen->popupB = UiButton(kTitlePopupBName, screenObject, {230, -320}, {400, 200}, "Records", 64)->gameObject();
  LocalizeCaption(screen->popupA->GetComponent<platform::Button>(), "title.play");
  LocalizeCaption(screen->popupB->GetComponent<platform::Button>(), "title.records");
  screen->popupB->GetComponent<platform::Image>()->set_color(platform::Color(0.55f, 0.78f, 0.93f, 1));
  // The cards the next match would draw under the card-group settings.
  auto drawn = UiButton(kCardSelectionButtonName, screenObject, {0, -475}, {460, 90}, "Drawn cards", kSmallTextSize);
  LocalizeCaption(drawn, "title.drawnCards");
  drawn->onClick().AddListener([] {
        menu_sound::PlayOneShot(cfg::kClickSound);
        platform::SceneManager::LoadScene(std::string(kCardSelectionSceneName));
      });
  // The play button leads to the mode menu.
  screen->popupA->GetComponent<platform::Button>()->onClick().AddListener([] {
    menu_sound::PlayOneShot(cfg::kClickSound);
    platform::SceneManager::LoadScene(std::string(kMenuSceneName));
  });
  for (auto* effect : {&screen->popEffectA, &screen->popEffectB}) {
    *effect = GameObject::New(effect == &screen->popEffectA ? "PopEffectA" : "PopEffectB");
    auto particles = (*effect)->AddComponent<platform::ParticleSystem>();
    particles->main().set_playOnAwake(false);
    particles->main().set_loop(false);
    particles->main().set_duration(1.0f);
  }

  Ref<GameObject> splashObject = UiObject("Splash", screenObject, {}, {1920, 1080});
  Stretch(splashObject);
  splashObject->AddComponent<platform::CanvasGroup>();
  Ref<GameObject> splashBack = UiObject("SplashBack", splashObject, {}, {1920, 1080});
  Stretch(splashBack);
  splashBack->AddComponent<platform::CanvasGroup>();
  // The splash only shows: it takes no taps from the buttons under it.
  auto splashBackImage = splashBack->AddComponent<platform::Image>();
  splashBackImage->set_color(platform::Color(0.02f, 0.02f, 0.04f, 1));
  splashBackImage->set_raycastTarget(false);
  Ref<GameObject> splashLogo = UiObject("SplashLogo", splashObject, {}, {800, 400});
  splashLogo->AddComponent<platform::CanvasGroup>();
  auto splashLogoImage = splashLogo->AddComponent<platform::Image>();
  splashLogoImage->set_color(platform::Color(0.9f, 0.9f, 0.95f, 1));
  splashLogoImage->set_raycastTarget(false);
  UiLabel("SplashName", splashLogo, {}, {760, 360}, kGameName, 160, kDarkText);
  screen->splash = splashObject;

  // The settings: a button beside the help opens the settings panel (the
  // card groups, the language and the records); its back button hands over
  // to the mode menu, which rests off screen until then.
  auto opener = UiButton(kSettingsOpenerName, panelA, {270, 0}, {240, 100}, "Settings");
  LocalizeCaption(opener, "title.settings");
  const TitlePanels panels = BuildTitlePanels(canvas, opener, nullptr);
  screen->settingsScreen = panels.settings;
  if (const auto menuRect = panels.modeMenu->GetComponent<platform::RectTransform>())
    menuRect->set_anchoredPosition({0, settings_config::kHiddenY});
  for (const auto& group : {panels.modeMenu->screenGroup, panels.modeMenu->panelGroup, panels.modeMenu->coverGroup}) {
    group->set_alpha(0.0f);
    group->set_blocksRaycasts(false);
  }
  // A card group switched on the panel is kept at once, not only when a
  // mode of the mode menu starts.
  for (std::string_view key : title_config::kCardGroupKeys)
    if (const auto toggle = CardGroupToggle(key))
      toggle->onValueChanged().AddListener([key = std::string(key)](bool on) {
        app::ProtectedPrefs::SetString(key, std::string(on ? title_config::kToggleOnText : title_config::kToggleOffText));
      });
  opener->onClick().AddListener([settings = panels.settings] {
    if (!SettingsScreen::IsOpen) settings->Open();
  });
  // The records button opens the records of past matches, as the settings' records action does.
  screen->popupB->GetComponent<platform::Button>()->onClick().AddListener(
      [settings = screen->settingsScreen] { settings->StartSecondScene(); });
  AddSoundSettingsPanel(canvas);
  if (const auto sound = GameObject::Find(kSoundOpenButtonName)) LocalizeCaption(sound->GetComponent<platform::Button>(), "title.sound");

  canvas->AddComponent<QuitOnEscape>()->canvas = canvas;

  // Last, so it lies over everything: the word about damaged settings, a
  // card that closes when tapped (it hides itself when there is nothing to say).
  // It has an overlay canvas of its own, scaled with the screen like the title's.
  Ref<GameObject> noticeCanvas = GameObject::NewUI("PreferencesNoticeCanvas");
  auto overlay = noticeCanvas->AddComponent<platform::Canvas>();
  overlay->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  overlay->set_sortingOrder(100);
  ScaleWithScreen(noticeCanvas);
  Ref<GameObject> noticeObject = UiObject(preferences_notice_config::kObjectName, noticeCanvas, {0, 0}, {1400, 440});
  auto noticeImage = noticeObject->AddComponent<platform::Image>();
  noticeImage->set_color(platform::Color(0.15f, 0.15f, 0.22f, 0.97f));
  auto notice = noticeObject->AddComponent<PreferencesNotice>();
  notice->closeButton = noticeObject->AddComponent<platform::Button>();
  notice->closeButton->set_targetGraphic(noticeImage);
  notice->label = UiLabel("PreferencesNoticeText", noticeObject, {0, 0}, {1320, 400}, "", 36);
  noticeCanvas->AddComponent<SaveProblemWatcher>()->notice = notice;
}

void RegisterTitleScene() {
  platform::SceneManager::RegisterScene(std::string(kTitleSceneName), [] { BuildTitleScene(); });
  app::MenuLink link = app::GetMenuLink();
  link.titleIntroFinished = [] { return TitleScreen::introReady; };
  link.anyMenuPanelOpen = [] {
    return SoundSettingsPanel::anyOpen || SettingsScreen::IsOpen ||
           GameObject::Find(app::AppManagerConfig::QuitPanelName) != nullptr;
  };
  app::SetMenuLink(std::move(link));
}

}  // namespace game::scenes
