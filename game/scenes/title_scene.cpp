#include "game/scenes/title_scene.h"

#include "app/manager/app_links.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/menu/title/sound_settings_panel.h"
#include "game/menu/title/title_screen.h"
#include "game/scenes/menu_screens_common.h"
#include "game/scenes/scene_names.h"
#include "game/panels/settings_screen.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace game::scenes {

namespace cfg = menu_config;
using platform::GameObject;
using platform::Ref;

void BuildTitleScene() {
  AddMenuCamera();
  AddMusicEmitters();
  Ref<GameObject> canvas = AddCanvas(kTitleCanvasName);
  Ref<GameObject> screenObject = UiObject(cfg::kTitleScreenName, canvas, {0, 0}, {1920, 1080});
  auto screen = screenObject->AddComponent<TitleScreen>();

  for (int i = 0; i < TitleScreen::kLayerCount; ++i) {
    Ref<GameObject> layer = UiObject("Layer" + std::to_string(i + 1), screenObject, {}, {1920, 1080});
    layer->AddComponent<platform::Image>()->set_raycastTarget(false);
    screen->layers[i] = layer->transform().As<platform::RectTransform>();
  }
  Ref<GameObject> opening = UiObject("OpeningGroup", screenObject, {}, {1920, 1080});
  opening->AddComponent<platform::CanvasGroup>();
  UiObject("OpeningCore", opening)->AddComponent<platform::Image>()->set_raycastTarget(false);
  UiObject(cfg::kFirstHalfName, opening, {}, {960, 1080})->AddComponent<platform::Image>()->set_raycastTarget(false);
  UiObject(cfg::kSecondHalfName, opening, {}, {960, 1080})->AddComponent<platform::Image>()->set_raycastTarget(false);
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
  UiObject("SplashBack", splashObject, {}, {1920, 1080})->AddComponent<platform::CanvasGroup>();
  UiObject("SplashLogo", splashObject, {}, {800, 400})->AddComponent<platform::CanvasGroup>();
  screen->splash = splashObject;

  screen->settingsScreen = UiObject(kSettingsScreenName, canvas)->AddComponent<SettingsScreen>();
  AddSoundSettingsPanel(canvas);
}

void RegisterTitleScene() {
  platform::SceneManager::RegisterScene(std::string(kTitleSceneName), [] { BuildTitleScene(); });
  app::MenuLink link = app::GetMenuLink();
  link.titleIntroFinished = [] { return TitleScreen::introReady; };
  link.anyMenuPanelOpen = [] { return SoundSettingsPanel::anyOpen || SettingsScreen::IsOpen; };
  app::SetMenuLink(std::move(link));
}

}  // namespace game::scenes
