#include "game/scenes/title_scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/localization/localization.h"
#include "app/manager/app_links.h"
#include "app/manager/app_manager_config.h"
#include "game/panels/quit_panel.h"
#include "platform/core/input.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/names/page_addresses.h"
#include "game/menu/title/preferences_notice.h"
#include "game/menu/title/sound_settings_panel.h"
#include "game/menu/title/title_screen.h"
#include "game/scenes/menu_screens_common.h"
#include "game/names/scene_names.h"
#include "game/scenes/screen_canvas.h"
#include "game/scenes/title_panels.h"
#include "game/ui/layout.h"
#include "game/ui/theme.h"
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
// A dim shade over the whole screen, under a question: the title's buttons
// show through it, out of reach until the question is answered.
Ref<GameObject> Shade(const Ref<GameObject>& canvas, std::string_view name) {
  Ref<GameObject> shade = UiObject(name, canvas, {0, 0}, {0, 0});
  Stretch(shade);
  shade->AddComponent<platform::Image>()->set_color(platform::Color(0.01f, 0.02f, 0.05f, 0.7f));
  return shade;
}

class QuitOnEscape : public platform::MonoBehaviour {
 public:
  Ref<GameObject> canvas;
  Ref<GameObject> shade;

  void Update() override {
    // The question's shade goes with it.
    if (shade != nullptr && GameObject::Find(app::AppManagerConfig::QuitPanelName) == nullptr) {
      platform::Object::Destroy(shade);
      shade = nullptr;
    }
    if (!platform::Input::GetKeyDown(platform::KeyCode::Escape)) return;
    if (!TitleScreen::introReady || SoundSettingsPanel::anyOpen || SettingsScreen::IsOpen) return;
    if (GameObject::Find(app::AppManagerConfig::QuitPanelName) != nullptr) return;
    shade = Shade(canvas, "QuitShade");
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

// Shows `shade` while `shown` is.
class ShadeWhileShown : public platform::MonoBehaviour {
 public:
  Ref<GameObject> shade;
  Ref<GameObject> shown;
  void LateUpdate() override {
    if (shade == nullptr) return;
    const bool on = shown != nullptr && shown->activeSelf();
    if (shade->activeSelf() != on) shade->SetActive(on);
  }
};

// A tap on the shade closes the notice over it.
class CloseNoticeOnTap : public platform::MonoBehaviour, public platform::IPointerClickHandler {
 public:
  Ref<PreferencesNotice> notice;
  void OnPointerClick(platform::PointerEventData&) override {
    if (notice != nullptr) notice->Close();
  }
};

// The sky behind the title: a vertical blend from a deep night blue at the
// top to a dusk blue at the foot.
Ref<platform::Sprite> SkySprite() {
  constexpr int kRows = 64;
  auto texture = platform::Texture2D::New(1, kRows);
  const platform::Color top{0.05f, 0.07f, 0.14f, 1}, foot{0.19f, 0.27f, 0.43f, 1};
  for (int y = 0; y < kRows; ++y) {
    const float k = static_cast<float>(y) / (kRows - 1);  // 0 at the foot
    texture->SetPixel(0, y, platform::Color::Lerp(foot, top, k));
  }
  texture->set_wrapMode(platform::TextureWrapMode::Clamp);  // no top row bled into the foot
  texture->Apply();
  return platform::Sprite::Create(texture, platform::Rect(0, 0, 1, kRows), {0.5f, 0.5f});
}

// A building block as the board shows them: a light top, a mid left side and
// a dark right side, with a fine rim, white so the image's colour tints it.
Ref<platform::Sprite> BlockSprite() {
  constexpr int kW = 64, kH = 70;
  auto texture = platform::Texture2D::New(kW, kH);
  const float cx = kW / 2.0f, topMid = kH - 16.0f;  // the top face's middle
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float dx = std::abs(px - cx) / cx;  // 0 in the middle, 1 at the sides
      // The top face: a rhombus 32 wide each way and 16 high each way.
      const bool top = std::abs(py - topMid) / 16.0f + dx <= 1.0f;
      // The sides hang under the rhombus's lower edges, 38 high.
      const float upper = topMid - 16.0f * (1.0f - dx);
      const bool side = !top && py <= upper && py >= upper - 38.0f && dx <= 1.0f;
      platform::Color c{0, 0, 0, 0};
      if (top) c = {1.0f, 1.0f, 1.0f, 1};
      else if (side) c = px < cx ? platform::Color{0.74f, 0.74f, 0.78f, 1} : platform::Color{0.52f, 0.52f, 0.58f, 1};
      // A darker rim where the faces meet and along the outline.
      if ((top || side) && (std::abs(px - cx) < 0.8f && !top)) c = {0.4f, 0.4f, 0.45f, 1};
      if (side && std::abs(py - upper) < 1.0f) c = {0.85f, 0.85f, 0.88f, 1};
      texture->SetPixel(x, y, c);
    }
  }
  texture->Apply();
  return platform::Sprite::Create(texture, platform::Rect(0, 0, kW, kH), {0.5f, 0.5f});
}

// The blocks' shades: stone, a few levels of it, and here and there a dome's
// blue or a worker's gold.
platform::Color BlockShade(int i) {
  static const platform::Color kShades[] = {
      {0.62f, 0.66f, 0.76f, 1}, {0.78f, 0.80f, 0.86f, 1}, {0.70f, 0.73f, 0.82f, 1}, {0.36f, 0.52f, 0.86f, 1},
      {0.84f, 0.85f, 0.90f, 1}, {0.66f, 0.70f, 0.80f, 1}, {0.92f, 0.74f, 0.34f, 1},
  };
  return kShades[static_cast<std::size_t>(i) % std::size(kShades)];
}

// The curtain that opens the title parts and then fades: once its halves
// stand well apart nothing of them is left at the screen's edges.
class CurtainFade : public platform::MonoBehaviour {
 public:
  Ref<platform::CanvasGroup> group;
  Ref<platform::RectTransform> half;
  void LateUpdate() override {
    if (group == nullptr || half == nullptr) return;
    const float apart = std::abs(half->anchoredPosition().x);
    group->set_alpha(std::clamp(1.0f - (apart - 500.0f) / 400.0f, 0.0f, 1.0f));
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

  // The backdrop: an evening sky, darker above, and over it the blocks that
  // fly in from depth, each a stone block seen from above and aside.
  Ref<GameObject> sky = UiObject("Sky", screenObject, {}, {1920, 1080});
  Stretch(sky);
  auto skyImage = sky->AddComponent<platform::Image>();
  skyImage->set_sprite(SkySprite());
  skyImage->set_raycastTarget(false);
  for (int i = 0; i < TitleScreen::kLayerCount; ++i) {
    const float t = static_cast<float>(i) / TitleScreen::kLayerCount;
    // Far blocks (the first) small, near ones larger.
    const float side = 120.0f + 90.0f * t;
    Ref<GameObject> layer = UiObject("Layer" + std::to_string(i + 1), screenObject, {}, {side, side * 1.1f});
    auto image = layer->AddComponent<platform::Image>();
    image->set_raycastTarget(false);
    image->set_sprite(BlockSprite());
    image->set_color(BlockShade(i));
    screen->layers[i] = layer->transform().As<platform::RectTransform>();
  }
  Ref<GameObject> opening = UiObject("OpeningGroup", screenObject, {}, {1920, 1080});
  opening->AddComponent<platform::CanvasGroup>();
  UiObject("OpeningCore", opening);
  Ref<GameObject> firstHalf;
  for (std::string_view half : {cfg::kFirstHalfName, cfg::kSecondHalfName}) {
    // Tall enough for an upright screen too.
    Ref<GameObject> halfObject = UiObject(half, opening, {}, {960, 2000});
    if (firstHalf == nullptr) firstHalf = halfObject;
    auto image = halfObject->AddComponent<platform::Image>();
    image->set_raycastTarget(false);
    image->set_color(ui::theme::kScreenBack);
  }
  auto curtain = opening->AddComponent<CurtainFade>();
  curtain->group = opening->GetComponent<platform::CanvasGroup>();
  curtain->half = firstHalf->transform().As<platform::RectTransform>();
  screen->openingGroup = opening->transform().As<platform::RectTransform>();
  Ref<GameObject> rising = UiObject("RisingPanel", screenObject, {0, -800}, {1600, 300});
  screen->risingPanel = rising->transform().As<platform::RectTransform>();

  Ref<GameObject> panelA = UiObject("PanelA", screenObject, {160, -75}, {260, 120});
  panelA->AddComponent<platform::CanvasGroup>();
  screen->helpSettingsPanel = panelA;
  Ref<GameObject> panelB = UiObject("PanelB", screenObject, {-510, -75}, {540, 120});
  screen->newsGuideGroup = panelB->AddComponent<platform::CanvasGroup>();

  // The side buttons along the top: the help pages, the news and the card
  // guide, each opened in the browser.
  PinTo(panelA, {0, 1});
  PinTo(panelB, {1, 1});
  screen->helpButton = UiButton("MenuButtonA", panelA, {0, 0}, {240, 100}, "Help")->gameObject();
  screen->newsButton = UiButton("MenuButtonB", panelB, {-140, 0}, {260, 100}, "News")->gameObject();
  screen->cardGuideButton = UiButton("MenuButtonC", panelB, {140, 0}, {260, 100}, "Card guide")->gameObject();
  LocalizeCaption(screen->helpButton->GetComponent<platform::Button>(), "title.help");
  LocalizeCaption(screen->newsButton->GetComponent<platform::Button>(), "title.news");
  LocalizeCaption(screen->cardGuideButton->GetComponent<platform::Button>(), "title.cardGuide");
  // A page whose address this installation does not set has no button.
  for (const auto& [button, variable] :
       {std::pair{screen->helpButton, pages::kHelpVariable}, std::pair{screen->newsButton, pages::kNewsVariable},
        std::pair{screen->cardGuideButton, pages::kCardGuideVariable}}) {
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
  ui::theme::StylePanel(plate, platform::Color(0.05f, 0.06f, 0.12f, 0.82f));
  plate->set_raycastTarget(false);
  auto name = UiLabel(kTitleTextName, screen->narrowScaledObject, {0, 36}, {960, 220}, kGameName, 190);
  name->set_fontStyle(platform::FontStyle::Bold);
  // A gold rule between the name and the tagline.
  auto rule = UiObject("Rule", screen->narrowScaledObject, {0, -78}, {420, 6})->AddComponent<platform::Image>();
  rule->set_color(ui::theme::kAccent);
  rule->set_raycastTarget(false);
  Localize(UiLabel("Tagline", screen->narrowScaledObject, {0, -120}, {960, 60}, "Build high, climb first", 48,
                   ui::theme::kTextMuted),
           "title.tagline");
  screen->titlePlayButton = UiButton(kTitlePlayButtonName, screenObject, {-230, -320}, {400, 200}, "Play", 64)->gameObject();
  screen->titleRecordsButton = UiButton(kTitleRecordsButtonName, screenObject, {230, -320}, {400, 200}, "Records", 64)->gameObject();
  LocalizeCaption(screen->titlePlayButton->GetComponent<platform::Button>(), "title.play");
  LocalizeCaption(screen->titleRecordsButton->GetComponent<platform::Button>(), "title.records");
  screen->titleRecordsButton->GetComponent<platform::Image>()->set_color(ui::theme::kSecondaryFace);
  // The cards the next match would draw under the card-group settings.
  auto drawn = UiButton(kCardSelectionButtonName, screenObject, {0, -475}, {460, 90}, "Drawn cards", kSmallTextSize);
  LocalizeCaption(drawn, "title.drawnCards");
  drawn->onClick().AddListener([] {
        menu_sound::PlayOneShot(cfg::kClickSound);
        platform::SceneManager::LoadScene(std::string(kCardSelectionSceneName));
      });
  // The play button leads to the mode menu.
  screen->titlePlayButton->GetComponent<platform::Button>()->onClick().AddListener([] {
    menu_sound::PlayOneShot(cfg::kClickSound);
    platform::SceneManager::LoadScene(std::string(kMenuSceneName));
  });
  for (auto* effect : {&screen->titlePlayButtonEffect, &screen->titleRecordsButtonEffect}) {
    *effect = GameObject::New(effect == &screen->titlePlayButtonEffect ? "PopEffectA" : "PopEffectB");
    auto particles = (*effect)->AddComponent<platform::ParticleSystem>();
    particles->main().set_playOnAwake(false);
    particles->main().set_loop(false);
    particles->main().set_duration(1.0f);
    // A short burst of small gold sparks where the button pops up.
    particles->main().set_startColor(platform::Color(1.0f, 0.82f, 0.35f, 0.9f));
    particles->main().set_startSize(0.12f);
    particles->main().set_startSpeed(2.5f);
    particles->main().set_startLifetime(0.9f);
    particles->emission().set_rateOverTimeMultiplier(30.0f);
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
  screen->titleRecordsButton->GetComponent<platform::Button>()->onClick().AddListener(
      [settings = screen->settingsScreen] { settings->StartSecondScene(); });
  // Held upright the canvas is 1080 units wide and 1920 high: the name, the
  // two main buttons and the drawn cards stack in a column down its middle,
  // and the page buttons step under the top row.
  const auto layout = ui::OrientedLayoutOf(canvas);
  layout->PlaceUpright(screen->narrowScaledObject, {{0.5f, 0.5f}, {0, 420}, {1000, 320}});
  layout->PlaceUpright(screen->titlePlayButton, {{0.5f, 0.5f}, {0, -20}, {600, 190}});
  layout->PlaceUpright(screen->titleRecordsButton, {{0.5f, 0.5f}, {0, -220}, {600, 190}});
  layout->PlaceUpright(drawn->gameObject(), {{0.5f, 0.5f}, {0, -400}, {480, 100}});
  layout->PlaceUpright(panelB, {{0.5f, 1.0f}, {0, -200}, {540, 120}});
  layout->Apply();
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
  noticeImage->set_color(platform::Color(0.15f, 0.15f, 0.22f, 1.0f));
  auto notice = noticeObject->AddComponent<PreferencesNotice>();
  notice->closeButton = noticeObject->AddComponent<platform::Button>();
  notice->closeButton->set_targetGraphic(noticeImage);
  notice->label = UiLabel("PreferencesNoticeText", noticeObject, {0, 0}, {1320, 400}, "", 36);
  noticeCanvas->AddComponent<SaveProblemWatcher>()->notice = notice;
  // Under the notice a shade, shown while it is; a tap on the shade closes
  // the notice as a tap on the notice does.
  Ref<GameObject> noticeShade = Shade(noticeCanvas, "PreferencesNoticeShade");
  noticeShade->transform()->SetSiblingIndex(0);
  noticeShade->AddComponent<CloseNoticeOnTap>()->notice = notice;
  auto follow = noticeCanvas->AddComponent<ShadeWhileShown>();
  follow->shade = noticeShade;
  follow->shown = noticeObject;
  // Held upright the notice takes most of the canvas's 1080 units of width.
  const auto noticeLayout = ui::OrientedLayoutOf(noticeCanvas);
  noticeLayout->PlaceUpright(noticeObject, {{0.5f, 0.5f}, {0, 0}, {1000, 620}});
  noticeLayout->PlaceUpright(notice->label->gameObject(), {{0.5f, 0.5f}, {0, 0}, {920, 580}});
  noticeLayout->Apply();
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
