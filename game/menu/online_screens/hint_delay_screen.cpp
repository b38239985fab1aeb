/*
 * Runs the screen where a player takes the host or client role for online play or goes back to the
 * menu. OnEnable lays out the buttons and connects them, Update then decides each frame whether
 * the host button appears and when the hint fades in, and a button press ends in stored
 * preferences, a scene load or both. Those preferences are how the choice outlives this screen, so
 * they are written before the load. hintSuppressed is shared by nearly all the paths: once set, it
 * is not cleared here, and the hint can no longer start.
 */
#include "game/menu/online_screens/hint_delay_screen.h"

#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/menu/online_screens/variant_choice_screen.h"
#include "game/online/network_relay.h"
#include "game/ui/theme.h"
#include "platform/core/core.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = menu_config;
using platform::LeanTween;
using platform::Ref;

namespace {
std::string S(std::string_view v) { return std::string(v); }
constexpr float kButtonRow = -755.6991f;
}  // namespace

HintDelayScreen::HintDelayScreen() {
  // A function-local static is initialised once, so the routine is registered with the first
  // screen built and not again for later ones. The name lets callers start it by string.
  static const bool registered = [] {
    RegisterCoroutine<HintDelayScreen>("OpenPopupRoutine", &HintDelayScreen::OpenPopupRoutine);
    return true;
  }();
  (void)registered;
}

// Read from the preferences at each call, so Update follows a change made while the screen is
// open, whereas the button positions are only chosen in OnEnable.
bool HintDelayScreen::FriendMatch() const {
  return app::ProtectedPrefs::GetStringOrDefault(S(cfg::kFriendMatchKey), "") == cfg::kFriendMatchOn;
}

// The body is the group's second child, index 1. With fewer than two children the result is null,
// and both popup routines then skip the scaling but still fade and wait.
Ref<platform::RectTransform> HintDelayScreen::PopupBody() const {
  if (popupGroup == nullptr || popupGroup->transform()->childCount() < 2) return nullptr;
  return popupGroup->transform()->GetChild(1).As<platform::RectTransform>();
}

Ref<NetworkRelay> HintDelayScreen::FindLocalRelay() { return VariantChoiceScreen::FindLocalRelay(); }

void HintDelayScreen::OnEnable() {
  auto place = [](const Ref<platform::Button>& b, float x) {
    if (b == nullptr) return;
    if (auto rect = b->transform().As<platform::RectTransform>()) rect->set_anchoredPosition(platform::Vector2(x, kButtonRow));
  };
  // Hidden in both modes first. Outside a friend match Update may show it again; in a friend match
  // nothing here does, which is why the client button can take the centre.
  if (hostButton != nullptr) hostButton->gameObject()->SetActive(false);
  if (FriendMatch()) {
    hintSuppressed = true;
    place(clientButton, 0);
  } else {
    // Held upright the canvas is 1080 units wide: the two draw together.
    const float apart = ui::theme::Upright() ? 200.0f : 400.0f;
    // The pair is symmetric about x = 0: the client stands at -400 and the host at 400, or at -200
    // and 200 upright. The client keeps its offset even while the host button is hidden.
    place(clientButton, -apart);
    place(hostButton, apart);
  }
  if (hintGroup != nullptr) LeanTween::alphaCanvas(hintGroup, 0, 0);
  if (firstReturnButton != nullptr) firstReturnButton->onClick().AddListener(this, &HintDelayScreen::OnFirstReturnButton);
  if (secondReturnButton != nullptr) secondReturnButton->onClick().AddListener(this, &HintDelayScreen::OnSecondReturnButton);
  if (clientButton != nullptr) clientButton->onClick().AddListener(this, &HintDelayScreen::OnClientButton);
  if (popupCloseButton != nullptr) popupCloseButton->onClick().AddListener(this, &HintDelayScreen::OnPopupCloseButton);
  if (hostButton != nullptr) hostButton->onClick().AddListener(this, &HintDelayScreen::OnHostButton);
}

void HintDelayScreen::OnDisable() {
  if (clientButton != nullptr) clientButton->onClick().RemoveListener(this, &HintDelayScreen::OnClientButton);
  if (hostButton != nullptr) hostButton->onClick().RemoveListener(this, &HintDelayScreen::OnHostButton);
  if (popupCloseButton != nullptr) popupCloseButton->onClick().RemoveListener(this, &HintDelayScreen::OnPopupCloseButton);
}

void HintDelayScreen::Update() {
  if (!FriendMatch()) {
    Ref<platform::GameObject> carried = platform::GameObject::Find(cfg::kCarriedObjectSecond);
    // The activeSelf test keeps SetActive from being called again every frame once the button
    // shows.
    if (offerHosting && hostButton != nullptr && !hostButton->gameObject()->activeSelf())
      hostButton->gameObject()->SetActive(true);
    if (carried != nullptr && app::ProtectedPrefsCopy::GetString(S(cfg::kNetworkRoleKey)) == cfg::kHostRole) {
      if (hostButton != nullptr) hostButton->gameObject()->SetActive(true);
      // Marked while the screen is still open, because any button here may load another scene and
      // the object has to be exempt before that happens.
      platform::Object::DontDestroyOnLoad(carried);
    }
  }
  // Setting the flag in the same step makes the fade start only once. Time is added in the other
  // branch, so elapsed also goes on growing after the hint has been shown or suppressed.
  if (elapsed > cfg::kHintDelaySeconds && !hintSuppressed) {
    hintSuppressed = true;
    if (hintGroup != nullptr) {
      LeanTween::alphaCanvas(hintGroup, 1, 0.5f);
      hintGroup->set_blocksRaycasts(true);
    }
  } else {
    elapsed += platform::Time::deltaTime();
  }
}

// Role 0 is host and 1 is client. Any other value leaves the stored role as it was, yet still sets
// the online mode and loads the scene.
void HintDelayScreen::SelectRole(int role) {
  hintSuppressed = true;
  if (role == 1) app::ProtectedPrefs::SetString(S(cfg::kNetworkRoleKey), S(cfg::kClientRole));
  else if (role == 0) app::ProtectedPrefs::SetString(S(cfg::kNetworkRoleKey), S(cfg::kHostRole));
  app::ProtectedPrefs::SetString(S(cfg::kGameModeKey), S(cfg::kOnlineMode));
  // A new public match from the online menu: the match finder searches in
  // the role taken here (a host makes the match, a guest joins one).
  if (offerHosting && !FriendMatch() && (role == 0 || role == 1)) {
    app::ProtectedPrefs::SetString(S(config::matchmaker::kAskedRoleKey), S(role == 0 ? cfg::kHostRole : cfg::kClientRole));
    app::ProtectedPrefs::SetString(S(config::matchmaker::kFindRequestKey), S(config::matchmaker::kFindRequested));
  }
  platform::SceneManager::LoadScene(S(scenes::kOnlineSceneName));
}

void HintDelayScreen::OnFirstReturnButton() {
  hintSuppressed = true;
  menu_sound::PlayOneShot(cfg::kClickSound);
  // Only the first carried object counts here. While it exists the press just stores a leave
  // request and the screen stays open; without it the menu loads at once.
  if (platform::GameObject::Find(cfg::kCarriedObjectFirst) == nullptr) {
    platform::Debug::Log("Role screen: no online session, back to the menu");
    platform::SceneManager::LoadScene(S(scenes::kMenuSceneName));
    return;
  }
  app::ProtectedPrefs::SetString(S(cfg::kLeaveRequestKey), S(cfg::kLeaveRequested));
}

// Unlike the first return, this one loads the menu in every case, and either carried object counts
// as a session.
void HintDelayScreen::OnSecondReturnButton() {
  hintSuppressed = true;
  menu_sound::PlayOneShot(cfg::kClickSound);
  // The keep flag keeps a session: with none to keep it is not stored, so
  // that it does not stand in a later local match's way.
  const bool session = platform::GameObject::Find(cfg::kCarriedObjectFirst) != nullptr ||
                       platform::GameObject::Find(cfg::kCarriedObjectSecond) != nullptr;
  if (session) app::ProtectedPrefs::SetString(S(cfg::kKeepFlagKey), S(app::prefs::kTrue));
  platform::Debug::Log(session ? "Role screen: back to the menu, keeping the session" : "Role screen: back to the menu");
  platform::SceneManager::LoadScene(S(scenes::kMenuSceneName));
}

void HintDelayScreen::OnPopupCloseButton() { StartCoroutine(ClosePopupRoutine()); }

// The close button stays disabled until the popup has grown, so a closing run cannot be started
// from it while the opening tweens are still going.
platform::IEnumerator HintDelayScreen::OpenPopupRoutine() {
  hintSuppressed = true;
  if (popupCloseButton != nullptr) popupCloseButton->set_interactable(false);
  if (popupGroup != nullptr) LeanTween::alphaCanvas(popupGroup, 1, 0.25f);
  if (Ref<platform::RectTransform> body = PopupBody()) {
    // Scale starts from zero on each opening, whatever the last run left, and grows to 2, the
    // body's full size on this screen.
    body->set_localScale(platform::Vector3::zero());
    LeanTween::scale(body, platform::Vector3(2, 2, 2), 0.5f).setEaseOutBack();
  }
  // Matches the 0.5 s scale tween; the fade is already over after 0.25 s.
  co_yield platform::WaitForSeconds(0.5f);
  if (popupGroup != nullptr) popupGroup->set_blocksRaycasts(true);
  if (popupCloseButton != nullptr) popupCloseButton->set_interactable(true);
}

platform::IEnumerator HintDelayScreen::ClosePopupRoutine() {
  if (popupCloseButton != nullptr) popupCloseButton->set_interactable(false);
  if (popupGroup != nullptr) LeanTween::alphaCanvas(popupGroup, 0, 0.25f);
  if (Ref<platform::RectTransform> body = PopupBody())
    LeanTween::scale(body, platform::Vector3::zero(), 0.5f).setEaseInBack();
  co_yield platform::WaitForSeconds(0.5f);
  // Released only after the shrink, so the popup goes on catching clicks for the whole 0.5 s
  // although it is fully transparent after 0.25 s.
  if (popupGroup != nullptr) popupGroup->set_blocksRaycasts(false);
  if (popupCloseButton != nullptr) popupCloseButton->set_interactable(true);
}

platform::IEnumerator HintDelayScreen::WaitFrameRoutine() { co_yield nullptr; }

}  // namespace game
