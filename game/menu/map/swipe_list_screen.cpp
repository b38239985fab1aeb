/*
 * Runs the scrolling node map. On start it covers the screen, reads the stored outcome of the last
 * stage, then FocusMap picks a node and moves the content there, or tours newly reachable nodes.
 * Scrolling stays off until that movement ends; from then on Update holds the content between a
 * fixed lower limit and one set by the furthest node reached. The stored preferences carry state
 * between scenes, while the pending-result flag carries it from StartRoutine to FocusMap. Other
 * methods zoom into a node and back, leave for the menu and show notices.
 */
#include "game/menu/map/swipe_list_screen.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "app/protected_prefs.h"
#include "app/refill_service.h"
#include "classlib/text.h"
#include "game/controller/game_manager.h"
#include "game/menu/map/card_detail_screen.h"
#include "game/menu/map/item_state_screen.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_names.h"
#include "game/menu/map/screen_data_asset.h"
#include "game/effects/message_popup.h"
#include "game/names/scene_names.h"
#include "game/panels/reward_effects.h"
#include "game/records/setup_entry.h"
#include "platform/core/core.h"
#include "platform/core/prefs.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = map_config;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;
using platform::WaitForSeconds;

namespace {

std::string S(std::string_view v) { return std::string(v); }

bool SoundOn() { return platform::PlayerPrefs::GetString(S(cfg::kSoundSwitchKey)) == cfg::kSwitchOn; }

Ref<platform::RectTransform> RectOf(const Ref<GameObject>& o) {
  return o != nullptr ? o->GetComponent<platform::RectTransform>() : nullptr;
}

Ref<platform::CanvasGroup> GroupOf(std::string_view name) {
  const Ref<GameObject> o = GameObject::Find(name);
  return o != nullptr ? o->GetComponent<platform::CanvasGroup>() : nullptr;
}

// Null for an empty name, an absent object or one that is no node, so callers need a single check.
Ref<ItemStateScreen> NodeNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  const Ref<GameObject> o = GameObject::Find(name);
  return o != nullptr ? o->GetComponent<ItemStateScreen>() : nullptr;
}

Ref<ItemStateScreen> StartNode() { return NodeNamed(S(cfg::kStartNodeName)); }

// A node without a rect falls back to its local position.
float AnchoredY(const ItemStateScreen& node) {
  const Ref<platform::RectTransform> r = node.GetComponent<platform::RectTransform>();
  return r != nullptr ? r->anchoredPosition().y : node.transform()->localPosition().y;
}

bool IsSpecialNode(const ItemStateScreen& node) {
  const std::string& name = node.gameObject()->name();
  if (name == cfg::kStartNodeName) return true;
  for (std::string_view special : cfg::kSpecialNodeNames)
    if (name == special) return true;
  return false;
}

// The sibling index of the node's section, or -1 when the node stands
// outside any section.
int SectionIndexOf(const ItemStateScreen& node) {
  const Ref<platform::Transform> section = node.transform()->parent();
  return section != nullptr ? section->GetSiblingIndex() : -1;
}

// Valid indices start at 1 because the offset table is read at index - 1; a child at index 0
// counts as outside.
bool InSections(const ItemStateScreen& node) {
  const int index = SectionIndexOf(node);
  return index >= 1 && index <= static_cast<int>(cfg::kSectionOffsets.size());
}

}  // namespace

// The height is raised to at least 1 so that a zero-sized screen does not divide by zero.
float SwipeListScreen::ScreenRatio() {
  return static_cast<float>(platform::Screen::width()) / static_cast<float>(std::max(1, platform::Screen::height()));
}

int SwipeListScreen::LastPlayedLevel() {
  const std::string stage = app::ProtectedPrefs::GetString(S(cfg::kCurrentStageKey));
  // Also keeps back() off an empty string, where it is undefined.
  if (stage.empty()) return 0;
  const char last = stage.back();
  // A stage key always ends in its index; anything else is read as stage 0
  // rather than failing the map's start.
  if (last < '0' || last > '9') {
    platform::Debug::LogWarning("The current stage does not end in a digit: " + stage);
    return 0;
  }
  return last - '0';
}

// A node outside the sections borrows the start node's offset, and the first offset is the last
// resort. The recursion goes one level at most, since it is entered only with a start node that is
// inside a section.
float SwipeListScreen::SectionOffsetOf(const ItemStateScreen& node) {
  if (!InSections(node)) {
    const Ref<ItemStateScreen> start = StartNode();
    if (start == nullptr || start.get() == &node || !InSections(*start)) return cfg::kSectionOffsets[0];
    return SectionOffsetOf(*start);
  }
  return cfg::kSectionOffsets[static_cast<std::size_t>(SectionIndexOf(node) - 1)];
}

// The content moves opposite to the node: one at height 300 needs the section offset minus 300. If
// it is special and the screen is wider than 1.34, another 440 comes off, giving the offset minus
// 740. A 4:3 screen, at 1.333, stays below that limit.
float SwipeListScreen::TargetYOf(const ItemStateScreen& node) {
  const float extra = IsSpecialNode(node) && ScreenRatio() > 1.34f ? -440.0f : 0.0f;
  return SectionOffsetOf(node) - AnchoredY(node) + extra;
}

void SwipeListScreen::Start() { StartCoroutine(StartRoutine()); }

platform::IEnumerator SwipeListScreen::StartRoutine() {
  tourNodes.clear();
  // The cover stays opaque for the half second in which the content is put at its first position.
  if (introCover != nullptr) introCover->set_alpha(1.0f);
  if (const Ref<platform::RectTransform> content = RectOf(mapContent)) content->set_anchoredPosition({0.0f, -11520.0f});
  co_yield WaitForSeconds(0.5f);
  if (introCover != nullptr) LeanTween::alphaCanvas(introCover, 0.0f, 1.0f);
  const std::string openKey = S(cfg::kOpenNodeKey);
  if (!app::ProtectedPrefs::HasKey(openKey)) app::ProtectedPrefs::SetString(openKey, "");
  const std::string open = app::ProtectedPrefs::GetString(openKey);
  const std::string resultKey = S(cfg::kStageResultKey);
  if (!open.empty()) {
    const Ref<ItemStateScreen> node = NodeNamed(open);
    // A stored 1 is a fresh result to show. It is set back to 0 at once, so the next visit to the
    // map does not show it again.
    if (app::ProtectedPrefs::HasKey(resultKey) && app::ProtectedPrefs::GetInt(resultKey) == 1 &&
        app::ProtectedPrefs::HasKey(S(cfg::kCurrentStageKey))) {
      resultPending = true;
      app::ProtectedPrefs::SetInt(resultKey, 0);
      if (node != nullptr) {
        // Reopens the node at the stage just played.
        node->OpenDetail(ItemStateScreen::PlayedStageIndex());
        platform::Debug::Log("Result of " + open + ": stages " +
                             std::to_string(node->nodeData != nullptr ? node->nodeData->StageCount() : 0) +
                             ", stage " + std::to_string(ItemStateScreen::PlayedStageIndex()));
      } else {
        platform::Debug::LogWarning("The opened node is not on the map: " + open);
      }
    } else if (app::ProtectedPrefs::HasKey(resultKey)) {
      // Reached when the result is not a fresh 1 or no current stage is stored; here a card may be
      // earned without opening the detail screen.
      if (node != nullptr && node->nodeData != nullptr && cardList != nullptr) {
        const int count = node->nodeData->StageCount();
        // The earning stage is the last but one: index 1 of three, index 0 of two. Any other count
        // gives -1, which earns nothing; 0 cannot serve as that mark because it is a valid index.
        const int required = count == 3 ? 1 : count == 2 ? 0 : -1;
        // Only a stage stored as won earns the card: coming back from a lost
        // reward stage earns nothing.
        const std::string played = app::ProtectedPrefs::GetString(S(cfg::kCurrentStageKey));
        if (required >= 0 && ItemStateScreen::PlayedStageIndex() == required &&
            app::ProtectedPrefs::GetInt(played) == 2) {
          // Both sides of each comparison go through the same matching form and upper-casing, so
          // differences in case do not prevent a match.
          const std::string card = classlib::ToUpperInvariant(map_names::MatchForm(node->nodeData->card));
          // The marker is written only if the card list holds this card in the earnable pack, and
          // the first match ends the search.
          for (const SetupEntry& entry : cardList->entries) {
            if (classlib::ToUpperInvariant(map_names::MatchForm(entry.pack)) !=
                    classlib::ToUpperInvariant(S(cfg::kEarnablePack)) ||
                classlib::ToUpperInvariant(map_names::MatchForm(entry.name)) != card)
              continue;
            platform::Debug::Log("Card earned: " + entry.name);
            app::ProtectedPrefs::SetString(map_names::EarnedMarkerKey(node->nodeData->card), S(cfg::kTrueText));
            break;
          }
        }
      }
    }
  }
  // Comes after the branches above because they tell a missing key from a stored 0.
  if (!app::ProtectedPrefs::HasKey(resultKey)) app::ProtectedPrefs::SetInt(resultKey, 0);
  co_yield WaitForSeconds(0.1f);
  FocusMap();
  co_yield nullptr;
}

// Chooses the node to show, sets the scroll limit and starts the movement. The last visited node
// wins; with no name stored, the lowest node in state 1 is taken, and otherwise the start node.
void SwipeListScreen::FocusMap() {
  const float ratio = ScreenRatio();
  const float base = ratio <= 1.34f ? 160.0f : -270.0f;
  const std::vector<Ref<ItemStateScreen>> nodes = platform::Object::FindObjectsOfType<ItemStateScreen>();
  const Ref<ItemStateScreen> start = StartNode();
  // A stored name that names no node of the map (a node since removed)
  // falls back to the start node.
  const std::string lastName = app::ProtectedPrefs::GetString(S(cfg::kLastNodeKey));
  const Ref<ItemStateScreen> last = NodeNamed(lastName);
  if (!lastName.empty() && last == nullptr) platform::Debug::LogWarning("The last node is not on the map: " + lastName);
  Ref<ItemStateScreen> focus = last != nullptr ? last : start;
  const Ref<platform::RectTransform> content = RectOf(mapContent);
  // Jumps to the right section first, so the animated move below covers only the rest of the way.
  if (content != nullptr && focus != nullptr) content->set_anchoredPosition({0.0f, base + SectionOffsetOf(*focus)});
  Ref<ItemStateScreen> lowest = start;
  Ref<ItemStateScreen> furthest = start;
  for (const Ref<ItemStateScreen>& n : nodes) {
    const float y = n->transform()->position().y;
    // The search begins at the start node, so a node standing above it is not picked. On equal
    // heights the later one wins.
    if (n->state == 1 && (lowest == nullptr || y <= lowest->transform()->position().y)) {
      lowest = n;
      // A stored name, even one no longer on the map, keeps the choice made above.
      if (lastName.empty()) focus = n;
    }
    if ((n->state == 1 || n->state == 2) && (furthest == nullptr || y >= furthest->transform()->position().y))
      furthest = n;
  }
  if (furthest != nullptr) {
    // The limit is read at the index itself, one entry past the node's own offset at index - 1. A
    // furthest node in section 3 therefore allows scrolling up to entry 3, while its own section
    // uses entry 2. A node without a section, at -1, is clamped to 0.
    const int index = std::clamp(SectionIndexOf(*furthest), 0, 7);
    scrollLimit = cfg::kSectionOffsets[static_cast<std::size_t>(index)];
    platform::Debug::Log("Furthest node: " + furthest->gameObject()->name());
  }
  tourNodes.clear();
  // The tour is for a fresh result at stage index 0 of a node still on the map.
  if (resultPending && last != nullptr && ItemStateScreen::PlayedStageIndex() == 0) {
    std::vector<Ref<ItemStateScreen>> collected;
    for (const Ref<ItemStateScreen>& child : last->successors) {
      // Leaves successors that are still covered and not yet in state 2.
      if (child == nullptr || child == last || child->state == 2 || !child->IsCovered()) continue;
      collected.push_back(child);
    }
    // Lowest first, so the tour climbs the map; equal heights keep the order of the successor
    // list.
    std::stable_sort(collected.begin(), collected.end(), [](const auto& a, const auto& b) {
      return a->transform()->position().y < b->transform()->position().y;
    });
    tourNodes = collected;
    if (content != nullptr) content->set_anchoredPosition({0.0f, base + SectionOffsetOf(*last)});
    // The slower move applies when a fresh result leaves no node to tour.
    focusDuration = 2.0f;
  } else {
    focusDuration = 0.5f;
  }
  if (!tourNodes.empty()) {
    StartCoroutine(TourRoutine());
    // The tour moves the content and enables scrolling itself; going on would start a second move
    // on the same content.
    return;
  }
  if (content != nullptr && focus != nullptr) {
    LeanTween::moveY(content, TargetYOf(*focus), focusDuration).setEaseInOutQuad();
    Ref<SwipeListScreen> self(this);
    // Waits exactly as long as the move, as the clamp in Update would otherwise work against it.
    // The reference is tested because the screen may be gone by then.
    LeanTween::delayedCall(focusDuration, [self] {
      if (self != nullptr) self->EnableScrolling();
    });
  } else {
    EnableScrolling();
  }
}

platform::IEnumerator SwipeListScreen::TourRoutine() {
  co_yield WaitForSeconds(0.25f);
  // Works on a copy, since the member list may be refilled while the routine is suspended.
  const std::vector<Ref<ItemStateScreen>> nodes = tourNodes;
  for (const Ref<ItemStateScreen>& node : nodes) {
    if (node == nullptr) continue;
    if (const Ref<platform::RectTransform> content = RectOf(mapContent))
      LeanTween::moveY(content, TargetYOf(*node), 1.75f).setEaseInOutQuad();
    // Equal to the length of the move, so the moves never overlap: two nodes take 0.25 + 2 * 1.75
    // = 3.75 seconds.
    co_yield WaitForSeconds(1.75f);
  }
  scrollEnabled = true;
}

void SwipeListScreen::Update() {
  const float ratio = ScreenRatio();
  const float lower = ratio <= 1.34f ? -10180.0f : -10610.0f;
  const float upper = scrollLimit + 160.0f;
  const Ref<platform::RectTransform> content = RectOf(mapContent);
  if (content == nullptr) return;
  float y = content->anchoredPosition().y;
  if (scrollEnabled) {
    // std::clamp needs its upper bound to be no less than the lower. With a scroll limit of -10900
    // the upper bound would be -10740, below -10180, so both become -10180 and the map stands
    // still.
    y = std::clamp(y, lower, std::max(lower, upper));
    content->set_anchoredPosition({0.0f, y});
  }
  // Inertia is off at and beyond the limits, so leftover speed does not keep pushing against the
  // clamp.
  if (scrollRect != nullptr) scrollRect->set_inertia(lower < y && y < upper);
}

// Zooms the map in on a node. The name is taken by value because the routine outlives the call.
platform::IEnumerator SwipeListScreen::FocusNodeRoutine(std::string nodeName) {
  // Blocks input before anything moves.
  if (zoomGroup != nullptr) zoomGroup->set_blocksRaycasts(true);
  Vector2 pivot{0.5f, 0.5f};
  if (const Ref<GameObject> node = GameObject::Find(nodeName)) {
    const Vector3 p = node->transform()->position();
    if (const Ref<platform::Camera> camera = platform::Camera::main()) {
      const Vector3 v = camera->ScreenToViewportPoint({p.x, p.y + 50.0f, p.z});
      // Viewport and pivot both run from 0 to 1, so a point three quarters across the screen gives
      // a pivot x of 0.75. Clamping keeps the pivot on the map for a node off screen.
      pivot = {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
    }
  }
  // Has to precede the scaling, which grows the map around its pivot.
  if (const Ref<platform::RectTransform> own = GetComponent<platform::RectTransform>()) own->set_pivot(pivot);
  LeanTween::scale(gameObject(), {5.0f, 5.0f, 5.0f}, 0.5f).setEaseInQuad();
  co_yield WaitForSeconds(0.25f);
  for (std::size_t k = 0; k < 2; ++k)
    if (const Ref<platform::CanvasGroup> g = GroupOf(cfg::kOverlayNames[k])) LeanTween::alphaCanvas(g, 0.0f, 0.25f);
  if (const Ref<platform::CanvasGroup> g = GroupOf(cfg::kOverlayNames[2])) g->set_blocksRaycasts(true);
  if (blinkGroup != nullptr) {
    LeanTween::alphaCanvas(blinkGroup, 0.0f, 0.25f);
    // Starts 0.25 seconds after the fade-out ends and is still running when this routine finishes.
    LeanTween::alphaCanvas(blinkGroup, 1.0f, 0.25f).setDelay(0.5f);
  }
  if (zoomGroup != nullptr) LeanTween::alphaCanvas(zoomGroup, 1.0f, 0.25f);
  co_yield WaitForSeconds(0.25f);
  co_yield nullptr;
}

// Undoes the zoom. The pivot is centred and input released only after the full 1.5 seconds, so the
// map shrinks around the point it grew from and cannot be clicked on the way.
platform::IEnumerator SwipeListScreen::ResumeMapRoutine() {
  LeanTween::scale(gameObject(), Vector3::one(), 1.5f).setEaseInOutQuad();
  if (zoomGroup != nullptr) LeanTween::alphaCanvas(zoomGroup, 0.0f, 1.0f);
  if (const Ref<platform::CanvasGroup> g = GroupOf(cfg::kOverlayNames[0]))
    LeanTween::alphaCanvas(g, 1.0f, 1.0f).setEaseOutQuad();
  co_yield WaitForSeconds(1.5f);
  if (zoomGroup != nullptr) zoomGroup->set_blocksRaycasts(false);
  if (const Ref<platform::RectTransform> own = GetComponent<platform::RectTransform>()) own->set_pivot({0.5f, 0.5f});
  co_yield nullptr;
}

void SwipeListScreen::OnBackClicked() {
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  if (detailOpen) {
    if (const Ref<CardDetailScreen> detail = platform::Object::FindObjectOfType<CardDetailScreen>()) detail->Close();
    // With the detail open, back only closes it and the map scene stays.
    return;
  }
  platform::SceneManager::LoadScene(S(scenes::kMenuSceneName));
  // With sound off, no emitter is stopped or started.
  if (!SoundOn()) return;
  for (std::string_view name : {cfg::kMapMusicName, cfg::kSecondMapMusicName, cfg::kMatchMusicName}) {
    const Ref<GameObject> o = GameObject::Find(name);
    const Ref<platform::StudioEventEmitter> e = o != nullptr ? o->GetComponent<platform::StudioEventEmitter>() : nullptr;
    if (e == nullptr) continue;
    // Resets the map parameter before this music stops.
    if (name == cfg::kMapMusicName) e->SetParameter(S(cfg::kMapParameter), 0.0f);
    e->Stop();
  }
  if (const Ref<GameObject> menu = GameObject::Find(cfg::kMenuMusicName)) {
    if (const Ref<platform::StudioEventEmitter> e = menu->GetComponent<platform::StudioEventEmitter>()) {
      PlayEmitterIfStopped(e);
      e->EventInstance().setVolume(app::ProtectedPrefs::GetFloatOrDefault(S(cfg::kMusicVolumeKey), 1.0f));
      platform::Debug::Log("Menu music back");
    }
  }
}

void SwipeListScreen::PlayEmitterIfStopped(const Ref<platform::StudioEventEmitter>& emitter) {
  if (emitter == nullptr) return;
  // Calling Play on running music could start it over, so it is left alone.
  if (!emitter->IsPlaying()) emitter->Play();
}

void SwipeListScreen::ShowNotice(const std::string& cardName) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kRewardNoticePrefab));
  if (prefab == nullptr) return;
  // Placed beside this object and not under it, so the map's zoom does not scale the notice.
  const Ref<GameObject> notice = Instantiate(prefab, transform()->parent(), false);
  if (const Ref<LanguageScaledLabel> label = notice->GetComponentInChildren<LanguageScaledLabel>()) label->ShowCardNotice(cardName);
}

void SwipeListScreen::LogNodeNames() {
  std::string line;
  // The argument takes in inactive nodes too. A node named A adds "A state; A release; A stages; A
  // done; " to the single line.
  for (const Ref<ItemStateScreen>& n : GetComponentsInChildren<ItemStateScreen>(true)) {
    const std::string& name = n->gameObject()->name();
    line += name + " state; " + name + " release; " + name + " stages; " + name + " done; ";
  }
  platform::Debug::Log(line);
}

void SwipeListScreen::SpendRefillUnit() {
  const std::string key = app::RefillService::Settings().counterKey;
  // A missing counter counts as 10, so the first spend stores 9.
  const int n = app::ProtectedPrefs::GetIntOrDefault(key, 10);
  if (n <= 0) return;
  app::ProtectedPrefs::SetInt(key, n - 1);
  // Only the step from 15 to 14 stores the time; later spends keep that earlier stamp.
  if (n - 1 == 14)
    app::ProtectedPrefs::SetString(app::RefillService::Settings().startTimestampKey,
                                   app::RefillService::FormatTimestamp(std::chrono::system_clock::now()));
}

platform::IEnumerator SwipeListScreen::IdleRoutine() { co_yield nullptr; }

// Builds a message popup under the canvas, or without a parent if there is none. The text is a
// copy, so it stays valid while the routine is suspended.
platform::IEnumerator SwipeListScreen::ShowPopupRoutine(std::string text, bool placed) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kMessagePopupPrefab));
  const Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasObjectName);
  if (prefab != nullptr) {
    const Ref<GameObject> popup = Instantiate(prefab, canvas != nullptr ? canvas->transform() : nullptr, false);
    popup->transform()->set_localScale(Vector3::one());
    if (placed) {
      if (const Ref<platform::RectTransform> r = popup->GetComponent<platform::RectTransform>()) {
        // Offsets of -75 and -25 give a strip 50 high, provided the prefab's vertical anchors
        // coincide.
        r->set_offsetMin({0.0f, -75.0f});
        r->set_offsetMax({0.0f, -25.0f});
      }
      const Vector3 p = popup->transform()->localPosition();
      popup->transform()->set_localPosition({p.x, p.y, 0.0f});
    }
    if (const Ref<MessagePopup> m = popup->GetComponent<MessagePopup>()) {
      m->ShowMessage(text, placed);
      // A tap on the card sends it away.
      if (const Ref<platform::Button> b = popup->GetComponent<platform::Button>())
        b->onClick().AddListener(m.get(), &MessagePopup::OnCloseClicked);
    }
    // This child is optional; a prefab without it works as well.
    if (const Ref<platform::Transform> extra = popup->transform()->Find("Extra")) extra->gameObject()->SetActive(true);
  }
  co_yield nullptr;
}

}  // namespace game
