/*
 * Drives a map node from its stored state to its look, its paths and its detail screen.
 * StartRoutine finds the scene parts and loads the state, waits for the end of the frame, then
 * applies the look, opens successors and builds the dots. A node with openAtStart begins the path
 * reveal, which passes from node to node as the dots run out. Taps go through the cover's raycast
 * flag, not through the state number. The protected settings carry the state between visits, and
 * the map screen's resultPending together with the stored stage result decides whether an opening
 * is animated.
 */
#include "game/menu/map/item_state_screen.h"

#include <cmath>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/controller/game_manager.h"
#include "game/menu/map/card_detail_screen.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_names.h"
#include "game/menu/map/map_widgets.h"
#include "game/menu/map/screen_data_asset.h"
#include "game/menu/map/swipe_list_screen.h"
#include "game/records/setup_entry.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"
#include "platform/core/prefs.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = map_config;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

namespace {

std::string S(std::string_view v) { return std::string(v); }

bool SoundOn() { return platform::PlayerPrefs::GetString(S(cfg::kSoundSwitchKey)) == cfg::kSwitchOn; }

Ref<platform::StudioEventEmitter> EmitterOf(std::string_view name) {
  const Ref<GameObject> o = GameObject::Find(name);
  return o != nullptr ? o->GetComponent<platform::StudioEventEmitter>() : nullptr;
}

Ref<SwipeListScreen> FindMapScreen() {
  const Ref<GameObject> o = GameObject::Find(cfg::kMapObjectName);
  return o != nullptr ? o->GetComponent<SwipeListScreen>() : nullptr;
}

// An empty name gives null without a search, which covers a key that consists of the suffix alone.
Ref<ItemStateScreen> NodeNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  const Ref<GameObject> o = GameObject::Find(name);
  return o != nullptr ? o->GetComponent<ItemStateScreen>() : nullptr;
}

// The node named by the node-key setting (the key less its 6-character
// suffix), when there is one.
Ref<ItemStateScreen> LastPlayedNode() {
  const std::string key = app::ProtectedPrefs::GetString(S(cfg::kNodeKeySetting));
  if (key.size() <= cfg::kNodeKeySuffix.size() - 1) return nullptr;
  return NodeNamed(key.substr(0, key.size() - cfg::kNodeKeySuffix.size()));
}

// Reads the stored value of the node's last stage, or -1 when there is no stage or nothing is
// stored. Stages count from 0, so a node with three stages reads the key that ends in 2. The key
// starts with the name CreateDetail gives the detail screen.
int StoredLastLevel(const ItemStateScreen& node) {
  if (node.nodeData == nullptr || node.nodeData->StageCount() == 0) return -1;
  const std::string key = node.gameObject()->name() + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) +
                          std::to_string(node.nodeData->StageCount() - 1);
  return app::ProtectedPrefs::GetIntOrDefault(key, -1);
}

}  // namespace

// ---- state, look, successors and paths ----

std::string ItemStateScreen::StateKey() const { return gameObject()->name() + S(cfg::kNodeKeySuffix); }

int ItemStateScreen::PlayedStageIndex() { return SwipeListScreen::LastPlayedLevel(); }

// Brings the stored state into the state field and writes defaults where nothing is stored. It
// must run before anything that reads state, including the looks and paths of neighbouring nodes.
void ItemStateScreen::LoadState() {
  const std::string key = StateKey();
  const std::string firstKey = S(cfg::kFirstNodeName) + S(cfg::kNodeKeySuffix);
  // The first node is raised to 1 even when a 0 is stored, so it cannot stay locked, whatever
  // openAtStart says. A stored 1 or 2 is left alone.
  if (key == firstKey && (!app::ProtectedPrefs::HasKey(key) || app::ProtectedPrefs::GetInt(key) == 0)) {
    app::ProtectedPrefs::SetInt(key, 1);
    // The first visit gives the volumes their defaults, but keeps levels a
    // person already chose (on the title or in a match).
    for (std::string_view volume : {cfg::kSoundVolumeKey, cfg::kMusicVolumeKey})
      if (!app::ProtectedPrefs::HasKey(S(volume))) app::ProtectedPrefs::SetFloat(S(volume), 1.0f);
  }
  const std::string second = S(cfg::kSecondChallengeKey);
  if (!app::ProtectedPrefs::HasKey(second) || app::ProtectedPrefs::GetInt(second) == 0)
    app::ProtectedPrefs::SetInt(second, 1);
  if (!app::ProtectedPrefs::HasKey(key)) app::ProtectedPrefs::SetInt(key, openAtStart ? 1 : 0);
  state = app::ProtectedPrefs::GetInt(key);
}

void ItemStateScreen::Awake() { LinkPredecessors(); }

// Enters this node in the predecessors of each successor. The search for an existing entry keeps
// the list free of duplicates when a successor is listed twice or the method runs again.
// ApplyStateLook depends on these lists to tell whether a node was already open by another way.
void ItemStateScreen::LinkPredecessors() {
  for (const Ref<ItemStateScreen>& s : successors) {
    if (s == nullptr) continue;
    bool known = false;
    for (const Ref<ItemStateScreen>& p : s->predecessors) known = known || p.get() == this;
    if (!known) s->predecessors.push_back(Ref<ItemStateScreen>(this));
  }
}

// Adds or removes the tap handler on the buttons below this node. OnEnable and OnDisable call it
// in pairs, so that switching the node off and on does not leave two handlers that answer one tap.
void ItemStateScreen::SetButtonsListening(bool on) {
  for (const Ref<platform::Button>& b : gameObject()->GetComponentsInChildren<platform::Button>(false)) {
    if (on) {
      b->onClick().AddListener(this, &ItemStateScreen::OnNodeClicked);
    } else {
      b->onClick().RemoveListener(this, &ItemStateScreen::OnNodeClicked);
    }
  }
}

void ItemStateScreen::OnEnable() { SetButtonsListening(true); }
void ItemStateScreen::OnDisable() { SetButtonsListening(false); }

void ItemStateScreen::Start() { StartCoroutine(StartRoutine()); }

void ItemStateScreen::Update() { ReleaseFadedCover(); }

// Alpha and raycasts change together: a cover that is invisible but still blocks raycasts would
// make OnNodeClicked treat the node as closed.
void ItemStateScreen::ShowOpen() {
  if (openLook != nullptr) openLook->set_alpha(1.0f);
  if (cover != nullptr) {
    cover->set_alpha(0.0f);
    cover->set_blocksRaycasts(false);
  }
}

void ItemStateScreen::ShowCovered() {
  if (openLook != nullptr) openLook->set_alpha(0.0f);
  if (cover != nullptr) {
    cover->set_alpha(1.0f);
    cover->set_blocksRaycasts(true);
  }
}

// Sets the groups from state. For state 1 it also decides whether the node is shown open at once
// or stays covered until its unlock animation. It may run more than once for a node, as
// OpenSuccessors calls it besides StartRoutine.
void ItemStateScreen::ApplyStateLook() {
  if (verbose) platform::Debug::Log("Node " + StateKey() + " state " + std::to_string(state));
  if (state == 2) {
    ShowOpen();
    // Being done is not enough for the mark: the last stage must have 2 stored as well, and
    // DeferCompletedMark must not have claimed the mark for its later fade.
    if (!markDeferred && StoredLastLevel(*this) == 2 && completedMark != nullptr) completedMark->set_alpha(1.0f);
  } else if (state == 0) {
    ShowCovered();
  } else if (state == 1) {
    if (openLook != nullptr) openLook->set_alpha(1.0f);
    const bool holderFlag = mapScreen != nullptr && mapScreen->resultPending;
    const bool newCompletion = app::ProtectedPrefs::GetIntOrDefault(S(cfg::kStageResultKey), 0) == 1;
    // Without a fresh result there is nothing to animate, so the node simply shows open. The same
    // holds when the last played level is not 0.
    if (SwipeListScreen::LastPlayedLevel() != 0 || (!holderFlag && !newCompletion)) {
      ShowOpen();
    } else if (const Ref<ItemStateScreen> last = LastPlayedNode()) {
      for (const Ref<ItemStateScreen>& s : last->successors) {
        if (s.get() != this) continue;
        // Another predecessor that is already done means this node was open before the last
        // completion, so it gets no second unlock animation.
        bool openedBefore = false;
        for (const Ref<ItemStateScreen>& p : predecessors)
          openedBefore = openedBefore || (p != nullptr && p != last && p->state == 2);
        if (openedBefore) break;
        platform::Debug::Log("Node opened by the last completion: " + gameObject()->name());
        ShowCovered();
        revealPending = true;
        // A node with successors leaves revealPending set, and PathRevealRoutine plays the
        // animation at its first dot. A node without successors has no paths and so no such
        // routine, which is why the animation starts here.
        if (!successors.empty()) break;
        if (SwipeListScreen::LastPlayedLevel() != 0 || !revealPending) {
          ShowOpen();
        } else {
          revealPending = false;
          StartCoroutine(UnlockAnimationRoutine());
        }
        break;
      }
    }
  }
  // Comes last so that it overrides whatever look the state has just chosen.
  if (keepCovered) {
    if (openLook != nullptr) openLook->set_alpha(0.0f);
    if (cover != nullptr) cover->set_alpha(1.0f);
  }
}

// Opens the locked successors once this node's state, or its value under the second key, is 2.
// Successors at 1 or 2 are skipped, so their stored progress is not set back.
void ItemStateScreen::OpenSuccessors() {
  if (successors.empty()) return;
  if (state != 2 && app::ProtectedPrefs::GetInt(gameObject()->name() + S(cfg::kSecondNodeKeySuffix)) != 2) return;
  for (const Ref<ItemStateScreen>& s : successors) {
    if (s == nullptr || s->state != 0) continue;
    // The new state is stored first because StartRoutine reads it back through LoadState; the
    // other way round the successor would load 0 again.
    app::ProtectedPrefs::SetInt(s->StateKey(), 1);
    StartCoroutine(s->StartRoutine());
    s->ApplyStateLook();
  }
}

// Places dots along the line to each successor and sorts them into pathDots. A locked node draws
// none. Successors must have their state loaded by now, since it selects the dot prefab.
void ItemStateScreen::BuildPathDots() {
  if (successors.empty()) return;
  // One list per successor is made up front, so that index j still matches when a path is skipped
  // and stays empty.
  pathDots.assign(successors.size(), {});
  constexpr float kSpacing = 0.05f;
  const float width = static_cast<float>(std::max(1, platform::Screen::width()));
  for (std::size_t j = 0; j < successors.size(); ++j) {
    const Ref<ItemStateScreen>& s = successors[j];
    if (state == 0 || s == nullptr) continue;
    if (verbose) platform::Debug::Log("Paths of " + gameObject()->name() + " to state " + std::to_string(s->state));
    const Vector3 a = transform()->position();
    const Vector3 b = s->transform()->position();
    const float d = (a - b).magnitude();
    // The count grows with distance and shrinks with screen width. A distance of 520 on a width of
    // 1000 gives 520 / 0.05 / 1000 = 10.4, rounded up to 11 dots.
    const int n = static_cast<int>(std::ceil(d / kSpacing * (1.0f / width)));
    dotCountMax = std::max(dotCountMax, n);
    const Ref<GameObject> prefab =
        platform::Resources::Load<GameObject>(S(s->state == 0 ? cfg::kDotPrefabLocked : cfg::kDotPrefabOpen));
    if (prefab == nullptr) continue;
    const float angle = std::atan2(a.y - b.y, a.x - b.x);
    for (int k = 0; k < n; ++k) {
      const Ref<GameObject> dot = Instantiate(prefab, transform()->parent(), false);
      // First siblings are drawn first, which puts the dots behind the nodes that share this
      // parent.
      dot->transform()->SetAsFirstSibling();
      // Dividing by n + 1 keeps dots off both nodes: with 11 dots, t runs from 1/12 to 11/12.
      const float t = static_cast<float>(k + 1) / static_cast<float>(n + 1);
      const float r = 20.0f * platform::Mathf::PerlinNoise(0.15f * static_cast<float>(k), 0.15f * static_cast<float>(k));
      // Moves the dot at right angles to the path, by adding a quarter turn to its angle. For a
      // path along the x axis with a to the right of b, the angle is 0 and the shift is (0, r).
      // The small noise steps make neighbouring dots shift by similar amounts, so the path bends
      // instead of jittering.
      const Vector3 shift{r * std::cos(angle + 1.5707964f), r * std::sin(angle + 1.5707964f), 0.0f};
      dot->transform()->set_position(Vector3::Lerp(a, b, t) + shift);
      if (const Ref<PopInElement> e = dot->GetComponent<PopInElement>()) {
        e->set_ownerNode(Ref<ItemStateScreen>(this));
        pathDots[j].push_back(e);
      }
    }
  }
  // Other nodes wait until a predecessor's PathRevealRoutine reaches them.
  if (openAtStart) StartPathReveal(&pathDots);
}

bool ItemStateScreen::HasCardFlag(bool second, const std::string& recordName) {
  const std::string key = second ? map_names::CompletedMarkerKey(recordName) : map_names::EarnedMarkerKey(recordName);
  return app::ProtectedPrefs::GetString(key) == cfg::kTrueText;
}

// Gives the node's image the achieved material when its card has both the earned and the completed
// marker. Names are compared in upper case.
void ItemStateScreen::ApplyAchievedLook() {
  if (mapScreen == nullptr || mapScreen->cardList == nullptr || nodeData == nullptr) return;
  const std::string wanted = map_names::DisplayForm(nodeData->card);
  for (const SetupEntry& entry : mapScreen->cardList->entries) {
    const std::string record = classlib::ToUpperInvariant(entry.name);
    // Two records are spelled differently from their cards, so for them the plain comparison is
    // replaced by one with the card's own word.
    bool matches = record == wanted;
    if (record == cfg::kPrismCardRecord) matches = wanted == classlib::ToUpperInvariant(S("Prism"));
    if (record == cfg::kDrillCardRecord) matches = wanted == classlib::ToUpperInvariant(S("Drill"));
    if (!matches) continue;
    if (HasCardFlag(false, entry.name) && HasCardFlag(true, entry.name)) {
      const Ref<platform::Material> m = platform::Resources::Load<platform::Material>(S(cfg::kAchievedMaterial));
      if (const Ref<platform::Image> image = GetComponent<platform::Image>()) image->set_material(m);
    }
  }
}

// The flag is set before the fade is scheduled, so an ApplyStateLook in the meantime does not
// bring the mark up early.
void ItemStateScreen::DeferCompletedMark() {
  markDeferred = true;
  if (completedMark != nullptr) completedMark->set_alpha(0.0f);
  StartCoroutine(DoneMarkRoutine());
}

bool ItemStateScreen::IsCovered() const { return cover != nullptr && cover->alpha() > 0.0f; }

// ---- selection, detail, reveal and unlock ----

namespace {
constexpr std::string_view kLockedPopupName = "LockedNodePopup";
}  // namespace

void ItemStateScreen::OnNodeClicked() {
  platform::Debug::Log("Node tapped: " + gameObject()->name());
  if (cover != nullptr && cover->blocksRaycasts()) {
    // A node still closed says how it opens (once, while its word is shown).
    if (platform::GameObject::Find(kLockedPopupName) == nullptr) {
      GameManager::PlaySoundOneShot(S(cfg::kClickSound));
      StartCoroutine(SwipeListScreen::ShowPopupRoutine(
          app::Localization::GetTranslationText("map.locked", "This place opens once you win the stages before it."),
          false));
      // The popup is looked up by its clone name right after the routine starts and then renamed.
      // The new name is what the check above finds, so further taps add no popup while this one
      // exists.
      if (const Ref<platform::GameObject> popup = platform::GameObject::Find("MessagePopup(Clone)"))
        popup->set_name(S(kLockedPopupName));
    }
    return;
  }
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  app::ProtectedPrefs::SetString(S(cfg::kOpenNodeKey), gameObject()->name());
  app::ProtectedPrefs::SetString(S(cfg::kLastNodeKey), gameObject()->name());
  if (SoundOn()) {
    if (const Ref<platform::StudioEventEmitter> e = EmitterOf(cfg::kMapMusicName)) {
      e->SetParameter(S(cfg::kMapParameter), 1.0f);
      platform::Debug::Log("Map music: detail on");
    }
  }
  StartCoroutine(OpenDetailAfterFocusRoutine(gameObject()->name()));
}

// Opens the detail screen without moving the map first, and passes resultStage on to it; a tap
// passes -1 instead.
void ItemStateScreen::OpenDetail(int resultStage) {
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  app::ProtectedPrefs::SetString(S(cfg::kLastNodeKey), gameObject()->name());
  app::ProtectedPrefs::SetString(S(cfg::kOpenNodeKey), gameObject()->name());
  if (SoundOn()) {
    if (const Ref<platform::StudioEventEmitter> e = EmitterOf(cfg::kMapMusicName)) {
      e->SetParameter(S(cfg::kMapParameter), 1.0f);
      platform::Debug::Log("Map music: detail on");
    }
  }
  StartCoroutine(OpenDetailRoutine(resultStage));
}

// Builds the detail screen under the canvas and returns it, or null when the prefab is missing.
// Missing node data or fewer than three stages selects the two-stage prefab.
Ref<GameObject> ItemStateScreen::CreateDetail(int resultStage, bool fromMap) {
  const bool three = nodeData != nullptr && nodeData->StageCount() >= 3;
  const Ref<GameObject> prefab =
      platform::Resources::Load<GameObject>(S(three ? cfg::kDetailPrefabThree : cfg::kDetailPrefabTwo));
  const Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasObjectName);
  if (prefab == nullptr) {
    platform::Debug::LogError("The detail screen's prefab is missing");
    return nullptr;
  }
  const Ref<GameObject> detail = Instantiate(prefab, canvas != nullptr ? canvas->transform() : nullptr, false);
  detail->set_name(gameObject()->name() + S(cfg::kDetailSuffix));
  if (const Ref<CardDetailScreen> screen = detail->GetComponent<CardDetailScreen>())
    screen->Setup(nodeData, StateKey(), resultStage, fromMap);
  // Index 1 places the screen directly above the canvas's first child and below the rest.
  detail->transform()->SetSiblingIndex(1);
  return detail;
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// to the caller's temporary would dangle after the first wait.
platform::IEnumerator ItemStateScreen::OpenDetailAfterFocusRoutine(std::string nodeName) {
  if (mapScreen == nullptr) mapScreen = FindMapScreen();
  // Waits for the map to finish focusing before the detail screen is made. Without a map screen
  // the detail opens straight away.
  if (mapScreen != nullptr) co_yield mapScreen->StartCoroutine(mapScreen->FocusNodeRoutine(nodeName));
  const Ref<GameObject> detail = CreateDetail(-1, true);
  if (detail != nullptr) {
    if (const Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasObjectName))
      detail->transform()->SetParent(canvas->transform(), false);
    detail->transform()->SetSiblingIndex(1);
  }
  co_yield nullptr;
}

platform::IEnumerator ItemStateScreen::OpenDetailRoutine(int resultStage) {
  CreateDetail(resultStage, false);
  co_yield nullptr;
}

// Starts the reveal at most once, however many predecessors reach this node. Null keeps the dots
// the node built itself. With no dots nothing is marked as started, so a later call can still
// begin it.
void ItemStateScreen::StartPathReveal(const std::vector<std::vector<Ref<PopInElement>>>* paths) {
  if (paths != nullptr) pathDots = *paths;
  if (!pathDots.empty() && !revealStarted) {
    revealStarted = true;
    StartCoroutine(PathRevealRoutine());
  }
}

// Goes through the paths in rings, where ring i holds dot i of each path. When a path has no dot
// left, its child's reveal starts. With paths of 11 and 4 dots, the second child starts in ring 4
// and the first in ring 10, the last. Later rings call the second child again, which revealStarted
// makes harmless.
platform::IEnumerator ItemStateScreen::PathRevealRoutine() {
  co_yield platform::WaitForEndOfFrame();
  Ref<ItemStateScreen> lastSetUp;
  const std::string key = app::ProtectedPrefs::GetString(S(cfg::kNodeKeySetting));
  if (app::ProtectedPrefs::HasKey(S(cfg::kNodeKeySetting)) && key.size() > 5)
    lastSetUp = NodeNamed(key.substr(0, key.size() - cfg::kNodeKeySuffix.size()));
  // The paths as they are now: a child's reveal never changes this list.
  const std::vector<std::vector<Ref<PopInElement>>> paths = pathDots;
  const std::vector<Ref<ItemStateScreen>> children = successors;
  const int rings = dotCountMax;
  for (int i = 0; i < rings; ++i) {
    for (std::size_t j = 0; j < paths.size(); ++j) {
      const bool onPath = i < static_cast<int>(paths[j].size());
      Ref<PopInElement> dot = onPath ? paths[j][static_cast<std::size_t>(i)] : nullptr;
      if (dot != nullptr) {
        dot->set_animate(mapScreen != nullptr && mapScreen->resultPending);
        dot->StartCoroutine(dot->AnimateRoutine(dot));
      }
      const bool animated = (mapScreen != nullptr && mapScreen->resultPending) ||
                            app::ProtectedPrefs::GetIntOrDefault(S(cfg::kStageResultKey), 0) == 1;
      // Only a fresh result slows the reveal down. The wait belongs to each dot, so two qualifying
      // dots in a ring take 0.25 seconds. Otherwise the rings run through without a pause.
      if (dot != nullptr && PlayedStageIndex() == 0 && animated) {
        if (dot->onPath) {
          co_yield WaitForSeconds(0.125f);
        } else if (lastSetUp != nullptr && dot->ownerNode() == lastSetUp) {
          co_yield WaitForSeconds(0.125f);
        }
      }
      if (onPath && i != rings - 1) {
        if (PlayedStageIndex() == 0 && revealPending) {
          // Cleared before the animation starts, so the following dots do not start it again.
          revealPending = false;
          StartCoroutine(UnlockAnimationRoutine());
        } else if (cover != nullptr) {
          if (!keepCovered) cover->set_alpha(0.0f);
          cover->set_blocksRaycasts(false);
        }
      } else if (j < children.size() && children[j] != nullptr) {
        children[j]->StartPathReveal(nullptr);
      }
    }
  }
  co_yield nullptr;
}

// Also works before StartRoutine has found the cover: the flag stays set and ApplyStateLook then
// applies the covered look.
void ItemStateScreen::KeepCovered() {
  if (cover != nullptr) {
    if (openLook != nullptr) openLook->set_alpha(0.0f);
    cover->set_alpha(1.0f);
  }
  keepCovered = true;
}

void ItemStateScreen::PlayUnlockAnimation() { StartCoroutine(UnlockAnimationRoutine()); }

// Runs every frame, so code that fades the cover out by alpha alone still ends with a node that
// can be tapped. The small threshold allows for a fade that stops just short of 0.
void ItemStateScreen::ReleaseFadedCover() {
  if (cover != nullptr && cover->alpha() <= 0.001f) cover->set_blocksRaycasts(false);
}

platform::IEnumerator ItemStateScreen::StartRoutine() {
  mapScreen = FindMapScreen();
  if (const Ref<platform::Transform> content = transform()->Find(cfg::kContentChild)) {
    openLook = content->GetComponent<platform::CanvasGroup>();
    if (const Ref<platform::Transform> mark = transform()->Find(cfg::kDoneMarkChild))
      completedMark = mark->GetComponent<platform::CanvasGroup>();
  }
  // The cover is found by position, so it has to stay the node's first child.
  if (transform()->childCount() > 0) cover = transform()->GetChild(0)->GetComponent<platform::CanvasGroup>();
  // Loaded before the wait, so that nodes starting in the same frame know their states before one
  // of them looks at its neighbours.
  LoadState();
  co_yield platform::WaitForEndOfFrame();
  ApplyStateLook();
  // Successors are opened before the dots are built because the dot prefab depends on the
  // successor's state.
  OpenSuccessors();
  BuildPathDots();
  ApplyAchievedLook();
  co_yield nullptr;
}

// Only changes the look; the stored state was already raised by OpenSuccessors or LoadState.
platform::IEnumerator ItemStateScreen::UnlockAnimationRoutine() {
  platform::Debug::Log("Node unlocked: " + gameObject()->name());
  GameManager::PlaySoundOneShot(S(cfg::kUnlockSound));
  if (cover != nullptr) {
    cover->set_alpha(0.0f);
    cover->set_blocksRaycasts(false);
    if (const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kUnlockEffectPrefab))) {
      const Ref<GameObject> effect = Instantiate(prefab, cover->transform(), false);
      // Created under the cover to take its place, then moved out with its world position kept.
      // Left there, it would be invisible, as the cover group's alpha is now 0.
      effect->transform()->SetParent(transform()->parent(), true);
      effect->transform()->SetAsLastSibling();
    }
  }
  co_yield WaitForSeconds(1.0f);
  if (openLook != nullptr) {
    if (const Ref<platform::Transform> parent = openLook->transform()->parent()) {
      // The node grows from nothing to its scale of 0.7, with a slight overshoot from the easing.
      // The zero scale is set before the look becomes visible, so the full-size node does not
      // flash up.
      parent->set_localScale(Vector3::zero());
      LeanTween::scale(parent->gameObject(), {0.7f, 0.7f, 0.7f}, 0.5f).setEaseOutBack();
    }
    openLook->set_alpha(1.0f);
  }
  co_yield nullptr;
}

platform::IEnumerator ItemStateScreen::DoneMarkRoutine() {
  co_yield WaitForSeconds(3.0f);
  // The mark is checked after the wait, so one that StartRoutine finds during those three seconds
  // still fades in.
  if (completedMark != nullptr) LeanTween::alphaCanvas(completedMark, 1.0f, 0.25f);
  co_yield nullptr;
}

}  // namespace game
