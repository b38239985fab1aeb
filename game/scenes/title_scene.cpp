#include "game/scenes/title_scene.h"

#include "app/manager/app_links.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/menu/title/preferences_notice.h"
#include "game/menu/title/sound_settings_panel.h"
#include "game/menu/title/title_screen.h"
#include "game/scenes/menu_screens_common.h"
#include "game/scenes/scene_names.h"
#include "game/scores/offline_queue.h"
#include "game/panels/settings_screen.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace game::scenes {

namespace cfg = menu_config;
using platform::GameObject;
using platform::Ref;

void BuildTitleScene() {
  // Results kept while the score service was down go out at the start.
  scores::OfflineRequestQueue::ResendKeptAtStart();
  AddMenuCamera();
  AddMusicEmitters();
  Ref<GameObject> canvas = AddCanvas(kTitleCanvasName);
  Ref<GameObject> screenObject = UiObject(cfg::kTitleScreenName, canvas, {0, 0}, {1920, 1080});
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

  Ref<GameObject> panelA = UiObject("PanelA", screenObject, {-600, 380}, {500, 200});
  panelA->AddComponent<platform::CanvasGroup>();
  screen->panelGroupA = panelA;
  Ref<GameObject> panelB = UiObject("PanelB", screenObject, {600, 380}, {500, 200});
  screen->panelGroupB = panelB->AddComponent<platform::CanvasGroup>();

  screen->menuButtonA = UiButton("MenuButtonA", panelA, {0, 0})->gameObject();
  screen->menuButtonB = UiButton("MenuButtonB", panelB, {-120, 0})->gameObject();
  screen->menuButtonC = UiButton("MenuButtonC", panelB, {120, 0})->gameObject();
  screen->narrowScaledObject = UiObject("Logo", screenObject, {0, 250}, {900, 300});
  screen->popupA = UiButton(kTitlePopupAName, screenObject, {-250, -300}, {400, 200})->gameObject();
  screen->popupB = UiButton(kTitlePopupBName, screenObject, {250, -300}, {400, 200})->gameObject();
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
  splashObject->AddComponent<platform::CanvasGroup>();
  Ref<GameObject> splashBack = UiObject("SplashBack", splashObject, {}, {1920, 1080});
  splashBack->AddComponent<platform::CanvasGroup>();
  // The splash is only seen: a tap goes through it to the buttons.
  auto splashBackImage = splashBack->AddComponent<platform::Image>();
  splashBackImage->set_color(platform::Color(0.02f, 0.02f, 0.04f, 1));
  splashBackImage->set_raycastTarget(false);
  Ref<GameObject> splashLogo = UiObject("SplashLogo", splashObject, {}, {800, 400});
  splashLogo->AddComponent<platform::CanvasGroup>();
  auto splashLogoImage = splashLogo->AddComponent<platform::Image>();
  splashLogoImage->set_color(platform::Color(0.9f, 0.9f, 0.95f, 1));
  splashLogoImage->set_raycastTarget(false);
  screen->splash = splashObject;

  screen->settingsScreen = UiObject(kSettingsScreenName, canvas)->AddComponent<SettingsScreen>();
  AddSoundSettingsPanel(canvas);

  // Last, so it lies over everything: the word about damaged settings, a
  // card that closes when tapped (it hides itself when there is nothing to say).
  // It has an overlay canvas of its own, one unit a screen pixel.
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  Ref<GameObject> noticeCanvas = GameObject::NewUI("PreferencesNoticeCanvas");
  auto overlay = noticeCanvas->AddComponent<platform::Canvas>();
  overlay->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  overlay->set_sortingOrder(100);
  auto noticeRoot = noticeCanvas->GetComponent<platform::RectTransform>();
  noticeRoot->set_sizeDelta({w, h});
  noticeRoot->set_anchoredPosition({w / 2, h / 2});
  Ref<GameObject> noticeObject =
      UiObject(preferences_notice_config::kObjectName, noticeCanvas, {0, 0}, {w * 0.7f, h * 0.4f});
  auto noticeImage = noticeObject->AddComponent<platform::Image>();
  noticeImage->set_color(platform::Color(0.15f, 0.15f, 0.2f, 0.95f));
  auto notice = noticeObject->AddComponent<PreferencesNotice>();
  notice->closeButton = noticeObject->AddComponent<platform::Button>();
  notice->closeButton->set_targetGraphic(noticeImage);
  Ref<GameObject> noticeText = UiObject("PreferencesNoticeText", noticeObject, {0, 0}, {w * 0.66f, h * 0.36f});
  notice->label = noticeText->AddComponent<platform::Text>();
  notice->label->set_raycastTarget(false);
}

void RegisterTitleScene() {
  platform::SceneManager::RegisterScene(std::string(kTitleSceneName), [] { BuildTitleScene(); });
  app::MenuLink link = app::GetMenuLink();
  link.titleIntroFinished = [] { return TitleScreen::introReady; };
  link.anyMenuPanelOpen = [] { return SoundSettingsPanel::anyOpen || SettingsScreen::IsOpen; };
  app::SetMenuLink(std::move(link));
}

}  // namespace game::scenes
