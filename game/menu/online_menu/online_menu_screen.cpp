/*
 * Runs the online menu: it opens and closes the screen, sends the player to a quick match, the
 * friend panel or the lobby, and shows the notices that go with them. The buttons leave their
 * requests in the protected store and then load a scene, so what is written before the load is
 * what the next scene finds. Fades and repeating effects run as coroutines beside the click
 * handlers. RegisterPrefabs must have run before a notice, effect or popup is wanted, and Build
 * makes the whole menu in code, switching it on only when each reference is set.
 */
#include "game/menu/online_menu/online_menu_screen.h"

#include <algorithm>

#include "app/pref_names.h"
#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/names/end_of_match_config.h"
#include "game/names/online_config.h"
#include "game/panels/friend_match_panel.h"
#include "game/effects/message_popup.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "game/menu/map/map_widgets.h"
#include "game/menu/main_menu/main_menu_controller.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/math.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace on = overlays::online;
namespace mm = config::matchmaker;
using platform::CanvasGroup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view text) { return std::string(text); }

// Runs once while the program's statics are set up; the bool exists only to make that happen.
// StartCoroutine finds these routines by the exact text, so a name changed here must change at its
// call too. The other routines are started directly and need no entry.
const bool kRegistered = [] {
  using O = OnlineMenuScreen;
  platform::MonoBehaviour::RegisterCoroutine<O>("CloseRoutine", &O::CloseRoutine);
  platform::MonoBehaviour::RegisterCoroutine<O>("OpenFriendPanelRoutine", &O::OpenFriendPanelRoutine);
  platform::MonoBehaviour::RegisterCoroutine<O>("ShowPendingRewardsRoutine", &O::ShowPendingRewardsRoutine);
  return true;
}();

// 0 the first language, 1 the second, -1 any other.
int LanguageIndex() {
  const std::string& language = app::Localization::CurrentLanguage();
  if (language == overlays::kFirstLanguage) return 0;
  if (language == overlays::kSecondLanguage) return 1;
  return -1;
}

// Writes to ProtectedPrefsCopy, the store that Update and the role check below read as well. The
// progress meter and the reward notices go through ProtectedPrefs instead, so the two must not be
// swapped.
void SetOnline(std::string_view key, std::string_view value) { app::ProtectedPrefsCopy::SetString(S(key), S(value)); }

// The spark and ambient effects: each removes itself after a while, so the
// menu's endless spawns never pile up.
class SelfRemovingEffect : public platform::MonoBehaviour {
 public:
  // Read only in Start, so the prefab makers below can set it right after adding the component.
  float lifetime = 1.0f;
  void Start() override { Destroy(gameObject(), lifetime); }
};

// Shows a field's placeholder only while nothing is typed in it.
class PlaceholderWhileEmpty : public platform::MonoBehaviour {
 public:
  Ref<platform::InputField> field;
  void Update() override {
    if (field != nullptr && field->placeholder() != nullptr) field->placeholder()->set_enabled(field->text().empty());
  }
};

// Passing false to SetParent keeps the child's local placement, so position and size are in the
// parent's own units. Without a size the part is 100 by 100, which matters only until Stretch is
// called on it.
Ref<GameObject> Part(const Ref<GameObject>& parent, const std::string& name, platform::Vector2 at = {},
                     platform::Vector2 size = {100, 100}) {
  auto child = GameObject::NewUI(name);
  child->transform()->SetParent(parent->transform(), false);
  if (const auto rect = child->GetComponent<platform::RectTransform>()) {
    rect->set_anchoredPosition(at);
    rect->set_sizeDelta(size);
  }
  return child;
}

// Anchors on opposite corners with no size difference make the object fill its parent and follow
// its size. The object must have a RectTransform, as the parts made by Part do.
void Stretch(const Ref<GameObject>& object) {
  const auto rect = object->GetComponent<platform::RectTransform>();
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 1});
  rect->set_anchoredPosition({0, 0});
  rect->set_sizeDelta({0, 0});
}

constexpr platform::Color kDarkWords{0.10f, 0.09f, 0.14f, 1.0f};
constexpr platform::Color kLightWords{0.97f, 0.96f, 0.92f, 1.0f};

Ref<platform::Text> Words(const Ref<GameObject>& parent, const std::string& name, platform::Vector2 at,
                          platform::Vector2 size, const std::string& text, int fontSize,
                          platform::Color colour = kLightWords) {
  auto label = Part(parent, name, at, size)->AddComponent<platform::Text>();
  // Words take no taps, so a label lying over a control does not block it.
  label->set_raycastTarget(false);
  label->set_text(text);
  label->set_fontSize(fontSize);
  label->set_alignment(platform::TextAnchor::MiddleCenter);
  label->set_color(colour);
  return label;
}

Ref<GameObject> Plate(const Ref<GameObject>& parent, const std::string& name, platform::Vector2 at,
                      platform::Vector2 size, platform::Color colour) {
  auto plate = Part(parent, name, at, size);
  plate->AddComponent<platform::Image>()->set_color(colour);
  return plate;
}

// A button with a coloured face and its caption on a child label over the whole face.
Ref<platform::Button> ButtonPart(const Ref<GameObject>& parent, const std::string& name, const std::string& label,
                                 platform::Vector2 at = {}, platform::Vector2 size = {320, 110},
                                 platform::Color face = {0.93f, 0.78f, 0.35f, 1}, int fontSize = 40) {
  auto object = Part(parent, name, at, size);
  auto button = object->AddComponent<platform::Button>();
  auto image = object->AddComponent<platform::Image>();
  image->set_color(face);
  button->set_targetGraphic(image);
  // Each button's caption carries the name that Start looks up to set the quick-match text; with
  // another name here that button would stay without words.
  auto caption = Part(object, S(on::kQuickMatchLabelName));
  Stretch(caption);
  auto text = caption->AddComponent<platform::Text>();
  text->set_raycastTarget(false);
  text->set_text(label);
  text->set_fontSize(fontSize);
  text->set_alignment(platform::TextAnchor::MiddleCenter);
  text->set_color(kDarkWords);
  return button;
}

}  // namespace

// The texts at index 0 are in place from the beginning and remain for a language that is neither
// of the two.
OnlineMenuScreen::OnlineMenuScreen()
    : quickMatchText(on::kQuickMatchText[0]),
      cancelSearchText(on::kCancelSearchText[0]),
      opponentLeftText(on::kOpponentLeftText[0]),
      noConnectionText(on::kNoConnectionText[0]) {}

// True only when the key exists in the plain preferences and holds the true text. The quick-match
// button then stops the search instead of starting one, and the friend button shows the busy
// notice.
bool OnlineMenuScreen::SearchInBackground() {
  const std::string key = S(mm::kMenuReturnKey);
  return platform::PlayerPrefs::HasKey(key) && app::prefs::IsOn(platform::PlayerPrefs::GetString(key), app::prefs::kTrue);
}

bool OnlineMenuScreen::Offline() const {
  return platform::Application::internetReachability() == platform::NetworkReachability::NotReachable;
}

void OnlineMenuScreen::Start() {
  const int language = LanguageIndex();
  if (language >= 0) {
    opponentLeftText = S(on::kOpponentLeftText[language]);
    noConnectionText = S(on::kNoConnectionText[language]);
  }
  // All three groups start unseen; OpenRoutine brings the menu and progress in, and
  // OpenFriendPanelRoutine the shade.
  for (const Ref<CanvasGroup>& g : {menuGroup, overlayGroup, progressGroup}) {
    if (g != nullptr) g->set_alpha(0.0f);
  }
  if (menuGraphic != nullptr) menuGraphic->set_raycastTarget(false);
  StartCoroutine(FriendSparkRoutine());
  StartCoroutine(AmbientEffectRoutine());
  StartCoroutine(PulseRoutine());
  if (language >= 0) {
    quickMatchText = S(on::kQuickMatchText[language]);
    cancelSearchText = S(on::kCancelSearchText[language]);
  }
  if (quickMatchButton != nullptr) {
    // Build leaves this caption empty, so its words come from here. They are chosen once, by
    // whether a search was running when the screen started.
    if (const Ref<platform::Transform> label = quickMatchButton->transform()->Find(on::kQuickMatchLabelName)) {
      if (const Ref<platform::Text> text = label->GetComponent<platform::Text>())
        text->set_text(SearchInBackground() ? cancelSearchText : quickMatchText);
    }
  }
}

// Each listener added here is taken off again in OnDisable, so switching the screen off and on
// does not make one press count twice. Build keeps the screen inactive until the buttons are set,
// as a button that is null here would get no listener.
void OnlineMenuScreen::OnEnable() {
  if (closeButton != nullptr) closeButton->onClick().AddListener(this, &OnlineMenuScreen::OnCloseClicked);
  if (quickMatchButton != nullptr) quickMatchButton->onClick().AddListener(this, &OnlineMenuScreen::OnQuickMatchClicked);
  if (friendButton != nullptr) friendButton->onClick().AddListener(this, &OnlineMenuScreen::OnFriendMatchClicked);
  if (lobbyButton != nullptr) lobbyButton->onClick().AddListener(this, &OnlineMenuScreen::OnLobbyClicked);
}

void OnlineMenuScreen::OnDisable() {
  if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &OnlineMenuScreen::OnCloseClicked);
  if (quickMatchButton != nullptr) quickMatchButton->onClick().RemoveListener(this, &OnlineMenuScreen::OnQuickMatchClicked);
  if (friendButton != nullptr) friendButton->onClick().RemoveListener(this, &OnlineMenuScreen::OnFriendMatchClicked);
  if (lobbyButton != nullptr) lobbyButton->onClick().RemoveListener(this, &OnlineMenuScreen::OnLobbyClicked);
}

// A press has four ways to end: offline before the click gives the notice prefab, offline just
// after it gives the popup, a running search is told to stop, and otherwise a new search is
// requested and the pre-match scene loaded. The connection is tested twice because it can drop in
// between.
void OnlineMenuScreen::OnQuickMatchClicked() {
  if (Offline()) {
    overlays::InstantiateUnder(on::kNoConnectionPrefab, overlays::FirstCanvasObject());
    return;
  }
  overlays::Click();
  if (Offline()) {
    platform::Debug::Log("The connection went away before the quick match");
    if (overlays::MessagePopupObject() == nullptr) ShowMessagePopup(noConnectionText, true);
    return;
  }
  if (SearchInBackground()) {
    // The running search ends; the menu stays.
    SetOnline(config::kOnlineMatchStateKey, config::kMatchStateEndNow);
    return;
  }
  // A popup still open belongs to this menu and is removed before the scene changes.
  if (const Ref<GameObject> popup = overlays::MessagePopupObject()) Destroy(popup);
  SetOnline(mm::kFindRequestKey, mm::kFindRequested);
  // Switches the friend match off, so an earlier friend match does not mark this search as
  // private.
  SetOnline(config::kPrivateMatchKey, on::kOff);
  // The finder decides the role by the list. (Written only when a role is
  // stored: each write to the store draws from the shared random stream.)
  if (!app::ProtectedPrefsCopy::GetString(S(mm::kAskedRoleKey)).empty()) SetOnline(mm::kAskedRoleKey, "");
  platform::SceneManager::LoadScene(S(mm::kPreMatchScene));
}

// The friend panel opens only when online and with no search running. During a search the press
// shows a notice instead and leaves the search alone.
void OnlineMenuScreen::OnFriendMatchClicked() {
  if (Offline()) {
    overlays::InstantiateUnder(on::kNoConnectionPrefab, overlays::FirstCanvasObject());
    return;
  }
  overlays::Click();
  if (!SearchInBackground()) {
    if (!Offline()) {
      if (const Ref<GameObject> popup = overlays::MessagePopupObject()) Destroy(popup);
      StartCoroutine(S("OpenFriendPanelRoutine"));
    } else {
      platform::Debug::Log("The connection went away before the friend match");
      if (overlays::MessagePopupObject() == nullptr) ShowMessagePopup(noConnectionText, true);
    }
    return;
  }
  // The copy is given the name looked for here, so further presses find the notice already up and
  // add no second one.
  if (GameObject::Find(on::kBusyNoticeName) == nullptr) {
    if (const Ref<GameObject> notice = overlays::InstantiateUnder(on::kBusyNoticePrefab, overlays::FirstCanvasObject()))
      notice->set_name(S(on::kBusyNoticeName));
  }
}

void OnlineMenuScreen::OnLobbyClicked() {
  overlays::Click();
  // Exactly one mode flag is left on, the first; the rest are written as false, whatever mode was
  // chosen before.
  for (std::size_t i = 0; i < on::kGameModeFlags.size(); ++i)
    SetOnline(on::kGameModeFlags[i], i == 0 ? on::kTrueText : on::kFalseText);
  namespace lb = config::lobby;
  // Slots are numbered from 1 up to and including kLobbySlots. Name, id and size of each are
  // emptied so that the lobby does not begin with entries from an earlier visit.
  for (int k = 1; k <= on::kLobbySlots; ++k) {
    const std::string slot = S(lb::kEntryPrefix) + std::to_string(k);
    for (std::string_view suffix : {lb::kNameSuffix, lb::kIdSuffix, lb::kSizeSuffix}) SetOnline(slot + S(suffix), "");
  }
  platform::SceneManager::LoadScene(S(lb::kLobbyScene));
}

// The main menu is told at once, while CloseRoutine is still fading this one out. An open popup is
// closed through its own handler rather than destroyed.
void OnlineMenuScreen::OnCloseClicked() {
  if (menuGraphic != nullptr) menuGraphic->set_raycastTarget(true);
  overlays::Click();
  if (const Ref<GameObject> popup = overlays::MessagePopupObject()) {
    if (const Ref<MessagePopup> p = popup->GetComponent<MessagePopup>()) p->OnCloseClicked();
  }
  StartCoroutine(S("CloseRoutine"));
  if (mainMenu != nullptr) {
    mainMenu->SetOnlineMenuOpen(false);
    mainMenu->ReturnFromOnlineMenu();
  }
}

void OnlineMenuScreen::Update() {
  if (!app::prefs::IsOn(app::ProtectedPrefsCopy::GetString(S(config::kOpponentLeftKey)), config::kSwitchOn)) return;
  // The flag is cleared before the message is shown, so one departure gives one message and not
  // one each frame. It is cleared even when another popup is up, and then this message is not
  // shown later.
  SetOnline(config::kOpponentLeftKey, on::kOff);
  if (overlays::MessagePopupObject() == nullptr) ShowMessagePopup(opponentLeftText, true);
}

// Opens the menu: 0 fades it in, and any other value shows it at once. The backdrop graphic stops
// taking taps here and takes them again from OnCloseClicked.
void OnlineMenuScreen::StartWithIndex(int instant) {
  if (menuGraphic != nullptr) menuGraphic->set_raycastTarget(false);
  StartCoroutine(OpenRoutine(instant));
}

// Makes a copy of the popup prefab, hangs it on the canvas, sizes it, wires its close button and
// hands it the text. Callers first check that no popup is up, since nothing here prevents a
// second. Without the prefab the text only goes to the log.
void OnlineMenuScreen::ShowMessagePopup(const std::string& text, bool placed) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(overlays::kMessagePopupPrefab));
  if (prefab == nullptr) {
    platform::Debug::LogWarning("No message popup to show: " + text);
    return;
  }
  const Ref<GameObject> popup = Instantiate(prefab);
  popup->set_name(S(overlays::kMessagePopupName));
  // Over everything on the canvas this menu is drawn on (or one of that name).
  Ref<platform::Transform> canvas = transform()->root();
  // The topmost parent may be a plain object without a canvas, and a popup under it would not be
  // drawn; then the canvas is looked up by name.
  if (canvas == nullptr || canvas->GetComponent<platform::Canvas>() == nullptr) {
    if (const Ref<GameObject> named = GameObject::Find(on::kMenuCanvasName)) canvas = named->transform();
  }
  if (canvas != nullptr) popup->transform()->SetParent(canvas, false);
  popup->transform()->set_localScale({2.0f, 2.0f, 2.0f});
  if (placed) {
    if (const Ref<platform::RectTransform> r = popup->GetComponent<platform::RectTransform>()) {
      // With the prefab's anchors at the top centre, the root now spans from 75 to 25 units below
      // the top, 50 high and 0 wide. The 440 by 150 it was made with no longer counts, but its
      // children have sizes of their own and keep them.
      r->set_offsetMin({0.0f, -75.0f});
      r->set_offsetMax({0.0f, -25.0f});
    }
    const platform::Vector3 at = popup->transform()->localPosition();
    popup->transform()->set_localPosition({at.x, at.y, 0.0f});
  }
  if (const Ref<MessagePopup> p = popup->GetComponent<MessagePopup>()) {
    // The prefab's maker attaches no handler to this button, so it is done for each copy. The name
    // must match the one given in RegisterPrefabs.
    if (const Ref<platform::Transform> close = popup->transform()->Find("MessageClose"))
      if (const Ref<platform::Button> b = close->GetComponent<platform::Button>())
        b->onClick().AddListener(p.get(), &MessagePopup::OnCloseClicked);
    p->ShowMessage(text, placed);
  }
}

// The button swells from 2 to 2.0375 and back. Each wait is longer than its 0.75 second tween, so
// the two never pull at the scale together, and a full pulse takes 2.1 seconds. The routine then
// starts a fresh one and ends.
platform::IEnumerator OnlineMenuScreen::PulseRoutine() {
  if (quickMatchButton != nullptr)
    LeanTween::scale(quickMatchButton->gameObject(), platform::Vector3::one() * 2.0375f, 0.75f).setEaseInOutQuad();
  co_yield platform::WaitForSeconds(0.85f);
  if (quickMatchButton != nullptr)
    LeanTween::scale(quickMatchButton->gameObject(), platform::Vector3::one() * 2.0f, 0.75f).setEaseInOutQuad();
  co_yield platform::WaitForSeconds(1.25f);
  StartCoroutine(PulseRoutine());
  co_yield nullptr;
}

// A new spark every 0.1 seconds, each living 0.6, keeps about six on the button at a time.
platform::IEnumerator OnlineMenuScreen::FriendSparkRoutine() {
  if (friendButton != nullptr) overlays::InstantiateUnder(on::kFriendSparkPrefab, friendButton->gameObject());
  co_yield platform::WaitForSeconds(0.1f);
  StartCoroutine(FriendSparkRoutine());
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::AmbientEffectRoutine() {
  if (effectParent != nullptr) overlays::InstantiateUnder(on::kAmbientPrefab, effectParent);
  // The random gap keeps the effects from falling into a beat. With a life of 2 seconds and a gap
  // of at least 0.1, about twenty at most exist together.
  co_yield platform::WaitForSeconds(platform::Random::Range(0.1f, 1.0f));
  StartCoroutine(AmbientEffectRoutine());
  co_yield nullptr;
}

// Undoes what the earlier steps switched off: OpenFriendPanelRoutine stops the screen's own group
// and CloseRoutine stops the menu's, so both must be turned on here or a reopened menu would
// ignore taps. The shade gives up its taps for the same reason.
platform::IEnumerator OnlineMenuScreen::OpenRoutine(int instant) {
  if (const Ref<CanvasGroup> own = GetComponent<CanvasGroup>()) {
    own->set_blocksRaycasts(true);
    own->set_interactable(true);
  }
  if (menuGroup != nullptr) menuGroup->set_blocksRaycasts(true);
  if (overlayGroup != nullptr) overlayGroup->set_blocksRaycasts(false);
  if (mainMenu != nullptr) mainMenu->SetOnlineMenuOpen(true);
  StartCoroutine(ShowProgressRoutine(instant != 0));
  if (menuGroup != nullptr) {
    if (instant != 0) {
      menuGroup->set_alpha(1.0f);
    } else {
      LeanTween::alphaCanvas(menuGroup, 1.0f, 0.5f);
    }
  }
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::ShowProgressRoutine(bool instant) {
  const float p =
      platform::Mathf::Clamp01(app::ProtectedPrefs::GetFloatOrDefault(S(config::kMeterKey), 0.0f));
  // The meter is a share from 0 to 1 of the track's length, and the track moves the negative way:
  // at 0.5 it goes to minus half of kTrackLength.
  const float target = p * -on::kTrackLength;
  if (!instant) {
    // The move takes four seconds for a full meter and never less than two: a share of 0.75 takes
    // 3 seconds, and 0.25 would take 1 but is held at 2.
    const float t = platform::Mathf::Clamp(4.0f * p, 2.0f, 4.0f);
    if (progressTrack != nullptr) LeanTween::moveY(progressTrack, target, t).setEaseInOutQuad();
    // The fade waits for the same time as the move, so the progress display appears when the track
    // has arrived.
    StartCoroutine(FadeInProgressRoutine(t, 0.5f));
    co_yield platform::WaitForSeconds(t);
  } else {
    if (progressTrack != nullptr) LeanTween::moveY(progressTrack, target, 0.0f);
    StartCoroutine(FadeInProgressRoutine(0.0f, 0.0f));
  }
  co_yield nullptr;
}

// The group takes taps only after it is fully visible. With both times 0, as in the instant
// opening, only the routine's own yields lie between the steps.
platform::IEnumerator OnlineMenuScreen::FadeInProgressRoutine(float delay, float duration) {
  co_yield platform::WaitForSeconds(delay);
  if (progressGroup != nullptr) LeanTween::alphaCanvas(progressGroup, 1.0f, duration);
  co_yield platform::WaitForSeconds(duration);
  if (progressGroup != nullptr) progressGroup->set_blocksRaycasts(true);
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::CloseRoutine() {
  if (menuGroup != nullptr) LeanTween::alphaCanvas(menuGroup, 0.0f, 0.5f);
  // The menu keeps its hold on taps for the half second of the fade and lets go once it is
  // invisible.
  co_yield platform::WaitForSeconds(0.5f);
  if (menuGroup != nullptr) menuGroup->set_blocksRaycasts(false);
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::OpenFriendPanelRoutine() {
  if (overlayGroup != nullptr) {
    LeanTween::alphaCanvas(overlayGroup, 0.75f, 0.5f);
    // The shade's group ignores its parents, so it still catches taps after the screen's own group
    // is switched off just below.
    overlayGroup->set_blocksRaycasts(true);
  }
  // The menu under the panel neither takes taps nor counts as usable meanwhile.
  if (const Ref<CanvasGroup> own = GetComponent<CanvasGroup>()) {
    own->set_blocksRaycasts(false);
    own->set_interactable(false);
  }
  if (friendPanel != nullptr) friendPanel->SlideIn();
  co_yield nullptr;
}

// Shows one reward per run. A win notice comes first and gives 6, a loss notice gives 3; if both
// are pending, the loss stays stored for a later run. The notice is cleared before the label is
// made, so the same reward is not shown again.
platform::IEnumerator OnlineMenuScreen::ShowPendingRewardsRoutine() {
  auto pending = [](std::string_view key) {
    return app::prefs::IsOn(app::ProtectedPrefs::GetStringOrDefault(S(key), S(on::kFalseText)), config::kNoticeFlag);
  };
  int units = 0;
  if (pending(config::kWinNoticeKey)) {
    app::ProtectedPrefs::SetString(S(config::kWinNoticeKey), S(on::kFalseText));
    units = 6;
  } else if (pending(config::kLossNoticeKey)) {
    app::ProtectedPrefs::SetString(S(config::kLossNoticeKey), S(on::kFalseText));
    units = 3;
  }
  if (units != 0) {
    if (const Ref<GameObject> label = overlays::InstantiateUnder(on::kCountLabelPrefab, GameObject::Find(on::kMenuCanvasName))) {
      if (const Ref<CountLabel> count = label->GetComponent<CountLabel>()) count->SetCount(units);
    }
  }
  co_yield nullptr;
}

// Stores a maker function under each resource path; the objects themselves are made when a path is
// loaded. The paths are the same constants the handlers above use.
void OnlineMenuScreen::RegisterPrefabs() {
  // A short word near the bottom of the screen that goes away by itself and
  // takes no taps.
  auto notice = [](std::string_view path, std::string name, std::string text) {
    // Name and text are captured by copy because the maker runs long after this call has returned.
    platform::Resources::RegisterPrefab(S(path), [name, text] {
      auto root = GameObject::NewUI(name);
      const auto rect = root->GetComponent<platform::RectTransform>();
      rect->set_anchoredPosition({0, -250});
      rect->set_sizeDelta({1100, 110});
      // Only a notice with words gets the plate and the four-second life. The one registered with
      // an empty text stays until something else removes it.
      if (!text.empty()) {
        auto plate = Part(root, "Plate", {}, {1100, 110});
        auto image = plate->AddComponent<platform::Image>();
        image->set_color({0.1f, 0.1f, 0.15f, 0.9f});
        image->set_raycastTarget(false);
        root->AddComponent<SelfRemovingEffect>()->lifetime = 4.0f;
      }
      auto words = root->AddComponent<platform::Text>();
      words->set_raycastTarget(false);
      words->set_text(text);
      words->set_fontSize(36);
      words->set_alignment(platform::TextAnchor::MiddleCenter);
      words->set_color(kLightWords);
      return root;
    });
  };
  notice(on::kNoConnectionPrefab, "NoConnection", "No connection to the internet: connect, then try again.");
  notice(on::kBusyNoticePrefab, S(on::kBusyNoticeName), "A quick match search is still running: stop it first.");
  notice(on::kCreatorPrefab, "CodeShare", "");
  for (const auto& [path, life] : {std::pair{on::kFriendSparkPrefab, 0.6f}, std::pair{on::kAmbientPrefab, 2.0f}}) {
    // The life is copied into a capture of its own, as a structured binding cannot be captured
    // directly before C++20.
    platform::Resources::RegisterPrefab(S(path), [life = life] {
      auto effect = GameObject::NewUI("Spark");
      effect->AddComponent<SelfRemovingEffect>()->lifetime = life;
      return effect;
    });
  }
  platform::Resources::RegisterPrefab(S(on::kCountLabelPrefab), [] {
    auto root = GameObject::NewUI("RewardCount");
    // The label is made without a number; ShowPendingRewardsRoutine sets it on the copy.
    root->AddComponent<CountLabel>();
    return root;
  });
  // The message popup, shown at twice its made size from the top of the
  // screen: a shade over the screen (with the box of the words on it), the
  // words, and the button that closes it.
  platform::Resources::RegisterPrefab(S(overlays::kMessagePopupPrefab), [] {
    auto root = GameObject::NewUI(S(overlays::kMessagePopupName));
    const auto rect = root->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0.5f, 1.0f});
    rect->set_anchorMax({0.5f, 1.0f});
    rect->set_sizeDelta({440, 150});
    root->AddComponent<CanvasGroup>();
    // The shade is far larger than the screen so that it covers it at any shape and catches taps
    // beside the box.
    auto shade = Plate(root, "Shade", {}, {4000, 3000}, {0, 0, 0, 0.6f});
    // At the popup's scale of 2 this box appears as 880 by 300.
    auto box = Plate(shade, "Box", {}, {440, 150}, {0.95f, 0.93f, 0.86f, 1});
    box->GetComponent<platform::Image>()->set_raycastTarget(false);
    Words(root, "Message", {0, 22}, {420, 80}, "", 18, kDarkWords);
    ButtonPart(root, "MessageClose", "OK", {0, -45}, {120, 44}, {0.93f, 0.78f, 0.35f, 1}, 20);
    root->AddComponent<MessagePopup>();
    return root;
  });
}

// Builds the menu from the back to the front, as later siblings are drawn over earlier ones: the
// menu group, the shade, then the friend panel with its two dialogs. The returned screen is active
// but its groups are made invisible in Start, and StartWithIndex is what opens it.
Ref<OnlineMenuScreen> OnlineMenuScreen::Build(const Ref<GameObject>& canvas, const Ref<MainMenuController>& mainMenu) {
  // Laid out in units of a 1920 by 1080 screen, over the whole canvas.
  auto root = Part(canvas, "OnlineMenu");
  Stretch(root);
  root->AddComponent<CanvasGroup>();
  // Inactive while it is being built, so that OnEnable and Start run only after the buttons,
  // groups and panel are assigned.
  root->SetActive(false);
  auto menu = root->AddComponent<OnlineMenuScreen>();
  menu->mainMenu = mainMenu;
  auto group = Part(root, "Menu");
  Stretch(group);
  menu->menuGroup = group->AddComponent<CanvasGroup>();
  Words(group, "Heading", {0, 330}, {1200, 100}, "Play online", 64);
  // The quick-match button pulses at twice its size, so it is made at half of it.
  menu->quickMatchButton =
      ButtonPart(group, "QuickMatch", "", {-500, 40}, {190, 120}, {0.45f, 0.85f, 0.5f, 1}, 22);
  // Made at full size, unlike its neighbour: the quick-match button's 190 by 120 becomes 380 by
  // 240 at scale 2, close to the 400 by 240 used here.
  menu->friendButton = ButtonPart(group, "FriendMatch", "Play a friend", {0, 40}, {400, 240}, {0.45f, 0.68f, 0.95f, 1}, 44);
  menu->lobbyButton = ButtonPart(group, "Lobby", "Lobby", {500, 40}, {400, 240}, {0.93f, 0.78f, 0.35f, 1}, 44);
  Words(group, "QuickMatchWhat", {-500, -150}, {440, 90}, "Meet the next free player", 32);
  Words(group, "FriendMatchWhat", {0, -150}, {440, 90}, "Share a code, or type one", 32);
  Words(group, "LobbyWhat", {500, -150}, {440, 90}, "Pick one of the open matches", 32);
  menu->closeButton = ButtonPart(group, "Close", "Close", {0, -340}, {320, 110}, {0.85f, 0.55f, 0.5f, 1});
  // Holds the ambient effects, so they are drawn inside the menu group and fade with it.
  menu->effectParent = Part(group, "Effects");
  auto track = Part(group, "Progress");
  menu->progressGroup = track->AddComponent<CanvasGroup>();
  menu->progressTrack = Part(track, "Track")->GetComponent<platform::RectTransform>();
  // A graphic of no size: its raycast switch follows the menu without ever covering a control.
  auto backdrop = Part(canvas, "MenuBackdrop", {}, {0, 0});
  menu->menuGraphic = backdrop->AddComponent<platform::Image>();
  menu->menuGraphic->set_color({0, 0, 0, 0});
  auto overlay = Part(root, "Overlay");
  Stretch(overlay);
  // The shade behind the friend panel: while the panel is open it takes the
  // taps meant for the menu under it (whose own group then takes none).
  menu->overlayGroup = overlay->AddComponent<CanvasGroup>();
  menu->overlayGroup->set_blocksRaycasts(false);
  menu->overlayGroup->set_ignoreParentGroups(true);
  // The image is fully black; how dark the shade looks comes from its group's alpha, 0 at the
  // start and 0.75 with the panel open.
  overlay->AddComponent<platform::Image>()->set_color({0, 0, 0, 1});
  // The friend panel, out of view above the screen (and hidden until it slides in).
  auto panelObject = Part(root, "FriendPanel", {0.0f, 2900.0f}, {1200, 720});
  // Kept inactive on its own account as well, until its buttons and dialogs below are in place.
  panelObject->SetActive(false);
  auto panelGroup = panelObject->AddComponent<CanvasGroup>();
  panelGroup->set_alpha(0.0f);
  panelGroup->set_blocksRaycasts(false);
  // The menu takes no taps while the panel is open (its group says so); the
  // panel's own group decides for the panel.
  panelGroup->set_ignoreParentGroups(true);
  auto panelFace = panelObject->AddComponent<platform::Image>();
  panelFace->set_color({0.16f, 0.2f, 0.33f, 1});
  panelFace->set_raycastTarget(false);  // the shade under it takes the stray taps
  auto panel = panelObject->AddComponent<FriendMatchPanel>();
  // The panel and the menu refer to each other; the way back is set near the end of this function.
  panel->onlineMenu = menu;
  Words(panelObject, "Heading", {0, 280}, {1100, 90}, "Play a friend", 56);
  Words(panelObject, "CreateWhat", {-290, 150}, {520, 110}, "Start a match and give your friend its code", 32);
  Words(panelObject, "JoinWhat", {290, 150}, {520, 110}, "Type the six digits your friend gave you", 32);
  panel->createButton = ButtonPart(panelObject, "Create", "New code", {-290, 0}, {420, 120});
  auto codeObject = Plate(panelObject, "Code", {290, 20}, {420, 90}, kLightWords);
  panel->codeInput = codeObject->AddComponent<platform::InputField>();
  panel->codeInput->set_textComponent(Words(codeObject, "Typed", {}, {400, 80}, "", 40, kDarkWords));
  panel->codeInput->set_placeholder(
      Words(codeObject, "Placeholder", {}, {400, 80}, "Six digits", 36, {0.45f, 0.45f, 0.5f, 1}));
  // The field is set before the root becomes active, so the placeholder follows the typed text
  // from the first frame.
  codeObject->AddComponent<PlaceholderWhileEmpty>()->field = panel->codeInput;
  panel->joinButton = ButtonPart(panelObject, "Join", "Join", {290, -110}, {420, 110}, {0.45f, 0.85f, 0.5f, 1});
  panel->backButton = ButtonPart(panelObject, "Back", "Back", {0, -270}, {300, 100}, {0.85f, 0.55f, 0.5f, 1});
  // Two small dialogs over the panel: a shade, then the box that grows in
  // (to twice its made size) with its words and its OK button.
  for (const char* name : {"Message", "Notice"}) {
    auto popup = Part(panelObject, name);
    Stretch(popup);
    auto g = popup->AddComponent<CanvasGroup>();
    g->set_alpha(0.0f);
    g->set_blocksRaycasts(false);
    Plate(popup, "Shade", {}, {4000, 3000}, {0, 0, 0, 0.6f});  // over the whole screen
    auto box = Plate(popup, "Box", {}, {320, 170}, {0.95f, 0.93f, 0.86f, 1});
    box->GetComponent<platform::Image>()->set_raycastTarget(false);
    auto label = Words(box, "Text", {0, 30}, {300, 90}, "", 18, kDarkWords);
    auto ok = ButtonPart(box, std::string(name) + "Ok", "OK", {0, -52}, {120, 46}, {0.93f, 0.78f, 0.35f, 1}, 20);
    // The message dialog's label is handed to the panel, which can then change its words. The
    // notice always says the same, so its text is written here and only its group and button are
    // handed over.
    if (std::string(name) == "Message") {
      panel->messageGroup = g;
      panel->messageLabel = label;
      panel->messageOkButton = ok;
    } else {
      label->set_text("A code has six digits.");
      panel->noticeGroup = g;
      panel->noticeOkButton = ok;
    }
  }
  menu->friendPanel = panel;
  // The panel stays asleep under the inactive root even after this call; the root's own switch in
  // the next step wakes both together, with each reference already set.
  panelObject->SetActive(true);
  root->SetActive(true);
  return menu;
}

}  // namespace game
