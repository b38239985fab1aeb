#include "game/scenes/title_panels.h"

#include <string>

#include "game/panels/settings_screen.h"
#include "game/panels/title_panels_config.h"

namespace game::scenes {

namespace tc = title_config;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

std::string S(std::string_view v) { return std::string(v); }

Ref<GameObject> Ui(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Vector2 size) {
  Ref<GameObject> o = GameObject::NewUI(S(name));
  if (parent != nullptr) o->transform()->SetParent(parent->transform(), false);
  const Ref<platform::RectTransform> r = o->GetComponent<platform::RectTransform>();
  r->set_anchoredPosition(at);
  r->set_sizeDelta(size);
  return o;
}

Ref<platform::Image> Picture(const Ref<GameObject>& o, Color color) {
  Ref<platform::Image> image = o->AddComponent<platform::Image>();
  image->set_color(color);
  return image;
}

Ref<platform::Button> MakeButton(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Color color) {
  Ref<GameObject> o = Ui(parent, name, at, {360, 110});
  Ref<platform::Button> b = o->AddComponent<platform::Button>();
  b->set_targetGraphic(Picture(o, color));
  return b;
}

}  // namespace

TitlePanels BuildTitlePanels(const Ref<GameObject>& canvas, const Ref<platform::Button>& opener,
                             const Ref<AspectLayoutHelper>& layoutHelper) {
  TitlePanels out;
  const Color grey(0.35f, 0.35f, 0.4f, 1.0f);

  // The mode menu: its buttons are the children 1 to 4, which the menu takes at start.
  Ref<GameObject> menuObject = Ui(canvas, tc::kModeMenuObjectName, {0, 0}, {1920, 1080});
  Ref<platform::CanvasGroup> menuPanel = menuObject->AddComponent<platform::CanvasGroup>();
  Ref<GameObject> menuBackdrop = Ui(menuObject, "ModeBackdrop", {0, 0}, {900, 700});
  Picture(menuBackdrop, Color(0.1f, 0.12f, 0.2f, 0.9f));
  Ref<platform::CanvasGroup> menuScreen = menuBackdrop->AddComponent<platform::CanvasGroup>();
  for (std::size_t i = 0; i < settings_config::kModeButtonNames.size(); ++i)
    MakeButton(menuObject, settings_config::kModeButtonNames[i], {0, 220.0f - 150.0f * static_cast<float>(i)},
               Color(0.2f, 0.5f + 0.1f * static_cast<float>(i), 0.3f, 1.0f));
  MakeButton(menuObject, kSettingsButtonName, {0, -250}, grey);
  Ref<platform::CanvasGroup> menuCover = Ui(canvas, "ModeCover", {0, 0}, {10, 10})->AddComponent<platform::CanvasGroup>();
  out.modeMenu = menuObject->AddComponent<ModeMenuScreen>();
  out.modeMenu->screenGroup = menuScreen;
  out.modeMenu->coverGroup = menuCover;
  out.modeMenu->panelGroup = menuPanel;
  out.modeMenu->layoutHelper = layoutHelper;

  // The settings panel, resting off screen above.
  Ref<GameObject> settingsObject = Ui(canvas, tc::kSettingsObjectName, {0, settings_config::kHiddenY}, {1920, 1080});
  Ref<platform::CanvasGroup> settingsPanel = settingsObject->AddComponent<platform::CanvasGroup>();
  settingsPanel->set_alpha(0.0f);
  settingsPanel->set_blocksRaycasts(false);
  Ref<GameObject> settingsBackdrop = Ui(settingsObject, "SettingsBackdrop", {0, 0}, {1400, 900});
  Picture(settingsBackdrop, Color(0.15f, 0.15f, 0.22f, 0.95f));
  Ref<platform::CanvasGroup> settingsScreen = settingsBackdrop->AddComponent<platform::CanvasGroup>();
  for (std::size_t k = 0; k < tc::kCardGroupKeys.size(); ++k) {
    Ref<GameObject> t = Ui(settingsObject, tc::kCardGroupKeys[k], {-400, 300.0f - 130.0f * static_cast<float>(k)},
                           {110, 110});
    Ref<platform::Image> box = Picture(t, Color(0.9f, 0.9f, 0.9f, 1.0f));
    Ref<GameObject> check = Ui(t, "Checkmark", {0, 0}, {70, 70});
    Ref<platform::Image> mark = Picture(check, Color(0.2f, 0.7f, 0.3f, 1.0f));
    mark->set_raycastTarget(false);
    Ref<platform::Toggle> toggle = t->AddComponent<platform::Toggle>();
    toggle->set_targetGraphic(box);
    toggle->set_graphic(mark);
    toggle->SetIsOnWithoutNotify(CardGroupStoredOn(tc::kCardGroupKeys[k]));
  }
  Ref<SettingsScreen> settings = settingsObject->AddComponent<SettingsScreen>();
  settings->linkButton = MakeButton(settingsObject, kHelpLinkButtonName, {300, 300}, grey);
  settings->modeSceneButton = MakeButton(settingsObject, kModeSceneButtonName, {300, 160}, grey);
  settings->secondSceneButton = MakeButton(settingsObject, kRecordsButtonName, {300, 20}, grey);
  settings->backButton = MakeButton(settingsObject, kSettingsBackButtonName, {300, -120}, grey);
  settings->titleButton = MakeButton(settingsObject, kSettingsTitleButtonName, {300, -260}, grey);
  settings->screenGroup = settingsScreen;
  settings->coverGroup = Ui(canvas, "SettingsCover", {0, 0}, {10, 10})->AddComponent<platform::CanvasGroup>();
  settings->panelGroup = settingsPanel;
  settings->openerButton = opener;
  settings->layoutHelper = layoutHelper;
  settings->OnEnable();  // the buttons came after the component
  out.settings = settings;
  return out;
}

}  // namespace game::scenes
