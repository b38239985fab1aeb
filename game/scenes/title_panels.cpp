#include "game/scenes/title_panels.h"

#include <array>
#include <string>

#include "game/panels/settings_screen.h"
#include "game/panels/title_panels_config.h"
#include "game/scenes/menu_screens_common.h"
#include "game/ui/layout.h"
#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"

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

// Words that take no taps, centred in their rectangle.
Ref<platform::Text> Words(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Vector2 size,
                          std::string_view text, Color color) {
  Ref<platform::Text> t = Ui(parent, name, at, size)->AddComponent<platform::Text>();
  t->set_raycastTarget(false);
  t->set_text(S(text));
  t->set_fontSize(40);
  t->set_alignment(platform::TextAnchor::MiddleCenter);
  t->set_color(color);
  return t;
}

const Color kDark(0.1f, 0.09f, 0.14f, 1.0f);
const Color kLight(0.97f, 0.96f, 0.92f, 1.0f);

Ref<platform::Button> MakeButton(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Color color,
                                 std::string_view caption) {
  Ref<GameObject> o = Ui(parent, name, at, {360, 110});
  Ref<platform::Button> b = o->AddComponent<platform::Button>();
  b->set_targetGraphic(Picture(o, color));
  Words(o, "Caption", {0, 0}, {340, 100}, caption, kDark);
  return b;
}

// What each card-group toggle chooses, in the order of the keys.
constexpr std::array<std::string_view, 5> kCardGroupCaptions = {"Base cards", "Extended cards", "Special cards",
                                                                "Flagged cards", "Draw an allowed pair"};
constexpr std::array<std::string_view, 3> kModeCaptions = {"Local match", "Against the computer", "Records"};
constexpr std::array<std::string_view, 5> kCardGroupPhrases = {"settings.baseCards", "settings.extendedCards",
                                                               "settings.specialCards", "settings.flaggedCards",
                                                               "settings.pairDraw"};
// The reminders switch's caption and the text it stores when off (only its
// on text is read).
constexpr std::string_view kRemindersCaption = "Reminders: kept on this device (this desktop shows none)";
constexpr std::string_view kRemindersOffText = "off";
constexpr std::array<std::string_view, 3> kModePhrases = {"modes.local", "modes.computer", "modes.records"};

}  // namespace

TitlePanels BuildTitlePanels(const Ref<GameObject>& canvas, const Ref<platform::Button>& opener,
                             const Ref<AspectLayoutHelper>& layoutHelper) {
  TitlePanels out;
  const Color grey(0.75f, 0.78f, 0.85f, 1.0f);

  // The mode menu: its buttons are the children 1 to 4, which the menu takes at start.
  Ref<GameObject> menuObject = Ui(canvas, tc::kModeMenuObjectName, {0, 0}, {1920, 1080});
  Ref<platform::CanvasGroup> menuPanel = menuObject->AddComponent<platform::CanvasGroup>();
  Ref<GameObject> menuBackdrop = Ui(menuObject, "ModeBackdrop", {0, 0}, {900, 700});
  Picture(menuBackdrop, Color(0.1f, 0.12f, 0.2f, 0.9f));
  Ref<platform::CanvasGroup> menuScreen = menuBackdrop->AddComponent<platform::CanvasGroup>();
  for (std::size_t i = 0; i < settings_config::kModeButtonNames.size(); ++i)
    LocalizeCaption(MakeButton(menuObject, settings_config::kModeButtonNames[i], {0, 220.0f - 150.0f * static_cast<float>(i)},
                               Color(0.45f, 0.75f + 0.08f * static_cast<float>(i), 0.5f, 1.0f), kModeCaptions[i]),
                    kModePhrases[i]);
  LocalizeCaption(MakeButton(menuObject, kSettingsButtonName, {0, -250}, grey, "Settings"), "title.settings");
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
  // A shade over the whole screen, whatever its shape, keeps the title's
  // buttons out of sight and out of reach while the panel is open; the
  // panel itself is opaque, so no word of the title shows through it.
  Ref<GameObject> settingsShade = Ui(settingsObject, "SettingsShade", {0, 0}, {8000, 8000});
  Picture(settingsShade, Color(0.02f, 0.03f, 0.06f, 0.8f));
  Ref<GameObject> settingsBackdrop = Ui(settingsObject, "SettingsBackdrop", {0, 0}, {1400, 900});
  Picture(settingsBackdrop, Color(0.15f, 0.15f, 0.22f, 1.0f));
  Ref<platform::CanvasGroup> settingsScreen = settingsBackdrop->AddComponent<platform::CanvasGroup>();
  // A row of the left column: a box that ticks, with its caption beside it.
  const auto switchRow = [&](std::string_view name, std::size_t row, bool on, std::string_view caption) {
    Ref<GameObject> t = Ui(settingsObject, name, {-400, 310.0f - 112.0f * static_cast<float>(row)}, {100, 100});
    Ref<platform::Image> box = Picture(t, Color(0.9f, 0.9f, 0.9f, 1.0f));
    Ref<GameObject> check = Ui(t, "Checkmark", {0, 0}, {64, 64});
    Ref<platform::Image> mark = Picture(check, Color(0.2f, 0.7f, 0.3f, 1.0f));
    mark->set_raycastTarget(false);
    Ref<platform::Toggle> toggle = t->AddComponent<platform::Toggle>();
    toggle->set_targetGraphic(box);
    toggle->set_graphic(mark);
    toggle->SetIsOnWithoutNotify(on);
    auto label = Words(t, "Label", {290, 0}, {460, 100}, caption, kLight);
    label->set_alignment(platform::TextAnchor::MiddleLeft);
    return std::pair{toggle, label};
  };
  for (std::size_t k = 0; k < tc::kCardGroupKeys.size(); ++k) {
    auto [toggle, label] = switchRow(tc::kCardGroupKeys[k], k, CardGroupStoredOn(tc::kCardGroupKeys[k]), kCardGroupCaptions[k]);
    Localize(label, kCardGroupPhrases[k]);
  }
  // The reminders: the weekly card and the refilled restarts. This desktop
  // has no notification service, so they are only kept in the data folder;
  // the caption says so.
  {
    const std::string key(app::AppManagerConfig::NotificationSwitchKey);
    auto [toggle, label] = switchRow(kRemindersToggleName, tc::kCardGroupKeys.size(),
                                     app::ProtectedPrefs::GetString(key) == app::AppManagerConfig::NotificationOnText,
                                     kRemindersCaption);
    label->set_fontSize(28);
    toggle->onValueChanged().AddListener([key](bool on) {
      app::ProtectedPrefs::SetString(key, on ? std::string(app::AppManagerConfig::NotificationOnText)
                                             : std::string(kRemindersOffText));
    });
  }
  Ref<SettingsScreen> settings = settingsObject->AddComponent<SettingsScreen>();
  settings->linkButton = MakeButton(settingsObject, kHelpLinkButtonName, {380, 300}, grey, "Card guide");
  settings->modeSceneButton = MakeButton(settingsObject, kModeSceneButtonName, {380, 160}, grey, "Challenge");
  settings->secondSceneButton = MakeButton(settingsObject, kRecordsButtonName, {380, 20}, grey, "Records");
  settings->backButton = MakeButton(settingsObject, kSettingsBackButtonName, {380, -120}, grey, "Back");
  settings->titleButton = MakeButton(settingsObject, kSettingsTitleButtonName, {380, -260}, grey, "Title");
  LocalizeCaption(settings->linkButton, "title.cardGuide");
  LocalizeCaption(settings->modeSceneButton, "settings.challenge");
  LocalizeCaption(settings->secondSceneButton, "title.records");
  LocalizeCaption(settings->backButton, "menu.back");
  LocalizeCaption(settings->titleButton, "settings.title");
  // The language, each named in its own words: a click switches every
  // shown text and is kept for the next start.
  Localize(Words(settingsObject, "LanguageLabel", {-450, -385}, {300, 100}, "Language", kLight), "settings.language");
  const std::array<std::pair<std::string_view, std::string_view>, 2> languages = {
      std::pair{kLanguageButtonNames[0], app::LocalizationConfig::BaseLanguage},
      std::pair{kLanguageButtonNames[1], app::LocalizationConfig::AlternateLanguage}};
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const auto [name, language] = languages[i];
    MakeButton(settingsObject, name, {-80.0f + 380.0f * static_cast<float>(i), -385}, grey,
               i == 0 ? "English" : "Deutsch")
        ->onClick()
        .AddListener([language = std::string(language)] {
          const Ref<GameObject> o = GameObject::Find(app::LocalizationConfig::ObjectName);
          if (const Ref<app::Localization> manager = o != nullptr ? o->GetComponent<app::Localization>() : nullptr)
            manager->SetLanguage(language);
          else
            app::Localization::SetCurrentLanguage(language);
        });
  }
  // Held upright (a canvas 1080 units wide) the panel is a column: the
  // card groups' switches on top, the buttons two by two under them, the
  // language under its label, and the card guide (when there is one) at the
  // foot. The panel itself slides; only its parts take their upright places.
  {
    const auto layout = ui::OrientedLayoutOf(canvas);
    layout->PlaceUpright(settingsBackdrop, {{0.5f, 0.5f}, {0, 0}, {1000, 1460}});
    for (std::size_t k = 0; k < tc::kCardGroupKeys.size(); ++k)
      if (const Ref<platform::Transform> t = settingsObject->transform()->Find(S(tc::kCardGroupKeys[k])))
        layout->PlaceUpright(t->gameObject(), {{0.5f, 0.5f}, {-340, 620.0f - 125.0f * static_cast<float>(k)}, {110, 110}});
    if (const Ref<platform::Transform> t = settingsObject->transform()->Find(S(kRemindersToggleName)))
      layout->PlaceUpright(t->gameObject(),
                           {{0.5f, 0.5f}, {-340, 620.0f - 125.0f * static_cast<float>(tc::kCardGroupKeys.size())}, {110, 110}});
    const Vector2 button{400, 110};
    layout->PlaceUpright(settings->modeSceneButton->gameObject(), {{0.5f, 0.5f}, {-220, -140}, button});
    layout->PlaceUpright(settings->secondSceneButton->gameObject(), {{0.5f, 0.5f}, {220, -140}, button});
    layout->PlaceUpright(settings->titleButton->gameObject(), {{0.5f, 0.5f}, {-220, -280}, button});
    layout->PlaceUpright(settings->backButton->gameObject(), {{0.5f, 0.5f}, {220, -280}, button});
    if (const Ref<platform::Transform> label = settingsObject->transform()->Find("LanguageLabel"))
      layout->PlaceUpright(label->gameObject(), {{0.5f, 0.5f}, {0, -400}, {600, 90}});
    for (std::size_t i = 0; i < kLanguageButtonNames.size(); ++i)
      if (const Ref<platform::Transform> t = settingsObject->transform()->Find(S(kLanguageButtonNames[i])))
        layout->PlaceUpright(t->gameObject(), {{0.5f, 0.5f}, {i == 0 ? -220.0f : 220.0f, -510}, button});
    layout->PlaceUpright(settings->linkButton->gameObject(), {{0.5f, 0.5f}, {0, -630}, button});
  }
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
