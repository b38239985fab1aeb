#include "game/menu/online_menu/online_menu_screen.h"

#include <algorithm>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/controller/end_of_match_config.h"
#include "game/online/online_config.h"
#include "game/panels/friend_match_panel.h"
#include "game/panels/message_popup.h"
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

void SetOnline(std::string_view key, std::string_view value) { app::ProtectedPrefsCopy::SetString(S(key), S(value)); }

// The spark and ambient effects: each removes itself after a while, so the
// menu's endless spawns never pile up.
class SelfRemovingEffect : public platform::MonoBehaviour {
 public:
  float lifetime = 1.0f;
  void Start() override { Destroy(gameObject(), lifetime); }
};

Ref<GameObject> Part(const Ref<GameObject>& parent, const std::string& name) {
  auto child = GameObject::NewUI(name);
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

Ref<platform::Button> ButtonPart(const Ref<GameObject>& parent, const std::string& name, const std::string& label) {
  auto object = Part(parent, name);
  auto button = object->AddComponent<platform::Button>();
  button->set_targetGraphic(object->AddComponent<platform::Image>());
  Part(object, S(on::kQuickMatchLabelName))->AddComponent<platform::Text>()->set_text(label);
  return button;
}

}  // namespace

OnlineMenuScreen::OnlineMenuScreen()
    : quickMatchText(on::kQuickMatchText[0]),
      cancelSearchText(on::kCancelSearchText[0]),
      opponentLeftText(on::kOpponentLeftText[0]),
      noConnectionText(on::kNoConnectionText[0]) {}

bool OnlineMenuScreen::SearchInBackground() {
  const std::string key = S(mm::kMenuReturnKey);
  return platform::PlayerPrefs::HasKey(key) && platform::PlayerPrefs::GetString(key) == on::kOn;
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
    if (const Ref<platform::Transform> label = quickMatchButton->transform()->Find(on::kQuickMatchLabelName)) {
      if (const Ref<platform::Text> text = label->GetComponent<platform::Text>())
        text->set_text(SearchInBackground() ? cancelSearchText : quickMatchText);
    }
  }
}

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
  if (const Ref<GameObject> popup = overlays::MessagePopupObject()) Destroy(popup);
  SetOnline(mm::kFindRequestKey, mm::kFindRequested);
  SetOnline(config::kPrivateMatchKey, on::kOff);
  platform::SceneManager::LoadScene(S(mm::kPreMatchScene));
}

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
  if (GameObject::Find(on::kBusyNoticeName) == nullptr) {
    if (const Ref<GameObject> notice = overlays::InstantiateUnder(on::kBusyNoticePrefab, overlays::FirstCanvasObject()))
      notice->set_name(S(on::kBusyNoticeName));
  }
}

void OnlineMenuScreen::OnLobbyClicked() {
  overlays::Click();
  for (std::size_t i = 0; i < on::kGameModeFlags.size(); ++i)
    SetOnline(on::kGameModeFlags[i], i == 0 ? on::kTrueText : on::kFalseText);
  namespace lb = config::lobby;
  for (int k = 1; k <= on::kLobbySlots; ++k) {
    const std::string slot = S(lb::kEntryPrefix) + std::to_string(k);
    for (std::string_view suffix : {lb::kNameSuffix, lb::kIdSuffix, lb::kSizeSuffix}) SetOnline(slot + S(suffix), "");
  }
  platform::SceneManager::LoadScene(S(lb::kLobbyScene));
}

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
  if (app::ProtectedPrefsCopy::GetString(S(config::kOpponentLeftKey)) != config::kSwitchOn) return;
  SetOnline(config::kOpponentLeftKey, on::kOff);
  if (overlays::MessagePopupObject() == nullptr) ShowMessagePopup(opponentLeftText, true);
}

void OnlineMenuScreen::StartWithIndex(int instant) {
  if (menuGraphic != nullptr) menuGraphic->set_raycastTarget(false);
  StartCoroutine(OpenRoutine(instant));
}

void OnlineMenuScreen::ShowMessagePopup(const std::string& text, bool placed) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(overlays::kMessagePopupPrefab));
  if (prefab == nullptr) {
    platform::Debug::LogWarning("No message popup to show: " + text);
    return;
  }
  const Ref<GameObject> popup = Instantiate(prefab);
  popup->set_name(S(overlays::kMessagePopupName));
  if (const Ref<GameObject> canvas = GameObject::Find(on::kMenuCanvasName)) popup->transform()->SetParent(canvas->transform());
  popup->transform()->set_localScale({2.0f, 2.0f, 2.0f});
  if (placed) {
    if (const Ref<platform::RectTransform> r = popup->GetComponent<platform::RectTransform>()) {
      r->set_offsetMin({0.0f, -75.0f});
      r->set_offsetMax({0.0f, -25.0f});
    }
    const platform::Vector3 at = popup->transform()->localPosition();
    popup->transform()->set_localPosition({at.x, at.y, 0.0f});
  }
  if (const Ref<MessagePopup> p = popup->GetComponent<MessagePopup>()) p->ShowMessage(text, placed);
}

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

platform::IEnumerator OnlineMenuScreen::FriendSparkRoutine() {
  if (friendButton != nullptr) overlays::InstantiateUnder(on::kFriendSparkPrefab, friendButton->gameObject());
  co_yield platform::WaitForSeconds(0.1f);
  StartCoroutine(FriendSparkRoutine());
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::AmbientEffectRoutine() {
  if (effectParent != nullptr) overlays::InstantiateUnder(on::kAmbientPrefab, effectParent);
  co_yield platform::WaitForSeconds(platform::Random::Range(0.1f, 1.0f));
  StartCoroutine(AmbientEffectRoutine());
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::OpenRoutine(int instant) {
  if (const Ref<CanvasGroup> own = GetComponent<CanvasGroup>()) own->set_blocksRaycasts(true);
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
  const float target = p * -on::kTrackLength;
  if (!instant) {
    const float t = platform::Mathf::Clamp(4.0f * p, 2.0f, 4.0f);
    if (progressTrack != nullptr) LeanTween::moveY(progressTrack, target, t).setEaseInOutQuad();
    StartCoroutine(FadeInProgressRoutine(t, 0.5f));
    co_yield platform::WaitForSeconds(t);
  } else {
    if (progressTrack != nullptr) LeanTween::moveY(progressTrack, target, 0.0f);
    StartCoroutine(FadeInProgressRoutine(0.0f, 0.0f));
  }
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::FadeInProgressRoutine(float delay, float duration) {
  co_yield platform::WaitForSeconds(delay);
  if (progressGroup != nullptr) LeanTween::alphaCanvas(progressGroup, 1.0f, duration);
  co_yield platform::WaitForSeconds(duration);
  if (progressGroup != nullptr) progressGroup->set_blocksRaycasts(true);
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::CloseRoutine() {
  if (menuGroup != nullptr) LeanTween::alphaCanvas(menuGroup, 0.0f, 0.5f);
  co_yield platform::WaitForSeconds(0.5f);
  if (menuGroup != nullptr) menuGroup->set_blocksRaycasts(false);
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::OpenFriendPanelRoutine() {
  if (overlayGroup != nullptr) {
    LeanTween::alphaCanvas(overlayGroup, 0.75f, 0.5f);
    overlayGroup->set_blocksRaycasts(true);
  }
  if (const Ref<CanvasGroup> own = GetComponent<CanvasGroup>()) own->set_blocksRaycasts(false);
  if (friendPanel != nullptr) friendPanel->SlideIn();
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuScreen::ShowPendingRewardsRoutine() {
  auto pending = [](std::string_view key) {
    return app::ProtectedPrefs::GetStringOrDefault(S(key), S(on::kFalseText)) == config::kNoticeFlag;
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

void OnlineMenuScreen::RegisterPrefabs() {
  auto notice = [](std::string_view path, std::string name) {
    platform::Resources::RegisterPrefab(S(path), [name] {
      auto root = GameObject::NewUI(name);
      root->AddComponent<platform::Text>();
      return root;
    });
  };
  notice(on::kNoConnectionPrefab, "NoConnection");
  notice(on::kBusyNoticePrefab, S(on::kBusyNoticeName));
  notice(on::kCreatorPrefab, "CodeShare");
  for (const auto& [path, life] : {std::pair{on::kFriendSparkPrefab, 0.6f}, std::pair{on::kAmbientPrefab, 2.0f}}) {
    platform::Resources::RegisterPrefab(S(path), [life = life] {
      auto effect = GameObject::NewUI("Spark");
      effect->AddComponent<SelfRemovingEffect>()->lifetime = life;
      return effect;
    });
  }
  platform::Resources::RegisterPrefab(S(on::kCountLabelPrefab), [] {
    auto root = GameObject::NewUI("RewardCount");
    root->AddComponent<CountLabel>();
    return root;
  });
  platform::Resources::RegisterPrefab(S(overlays::kMessagePopupPrefab), [] {
    auto root = GameObject::NewUI(S(overlays::kMessagePopupName));
    root->AddComponent<CanvasGroup>();
    Part(root, "Close")->AddComponent<platform::Button>();
    Part(root, "Message")->AddComponent<platform::Text>();
    root->AddComponent<MessagePopup>();
    return root;
  });
}

Ref<OnlineMenuScreen> OnlineMenuScreen::Build(const Ref<GameObject>& canvas, const Ref<MainMenuController>& mainMenu) {
  auto root = Part(canvas, "OnlineMenu");
  root->AddComponent<CanvasGroup>();
  root->SetActive(false);
  auto menu = root->AddComponent<OnlineMenuScreen>();
  menu->mainMenu = mainMenu;
  auto group = Part(root, "Menu");
  menu->menuGroup = group->AddComponent<CanvasGroup>();
  menu->quickMatchButton = ButtonPart(group, "QuickMatch", "");
  menu->friendButton = ButtonPart(group, "FriendMatch", "Play a friend");
  menu->lobbyButton = ButtonPart(group, "Lobby", "Lobby");
  menu->closeButton = ButtonPart(group, "Close", "Close");
  menu->effectParent = Part(group, "Effects");
  auto track = Part(group, "Progress");
  menu->progressGroup = track->AddComponent<CanvasGroup>();
  menu->progressTrack = Part(track, "Track")->GetComponent<platform::RectTransform>();
  menu->menuGraphic = Part(canvas, "MenuBackdrop")->AddComponent<platform::Image>();
  auto overlay = Part(root, "Overlay");
  menu->overlayGroup = overlay->AddComponent<CanvasGroup>();
  // The friend panel, out of view above the screen.
  auto panelObject = Part(root, "FriendPanel");
  panelObject->SetActive(false);
  auto panel = panelObject->AddComponent<FriendMatchPanel>();
  panelObject->GetComponent<platform::RectTransform>()->set_anchoredPosition({0.0f, 2900.0f});
  panel->onlineMenu = menu;
  panel->createButton = ButtonPart(panelObject, "Create", "New code");
  panel->codeInput = Part(panelObject, "Code")->AddComponent<platform::InputField>();
  panel->joinButton = ButtonPart(panelObject, "Join", "Join");
  panel->backButton = ButtonPart(panelObject, "Back", "Back");
  for (const char* name : {"Message", "Notice"}) {
    auto popup = Part(panelObject, name);
    auto g = popup->AddComponent<CanvasGroup>();
    g->set_alpha(0.0f);
    g->set_blocksRaycasts(false);
    auto label = Part(popup, "Text")->AddComponent<platform::Text>();
    Part(popup, "Box");
    auto ok = ButtonPart(popup, "Ok", "OK");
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
  panelObject->SetActive(true);
  root->SetActive(true);
  return menu;
}

}  // namespace game
