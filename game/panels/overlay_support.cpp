/*
 * Looks up shared scene objects, reads the stored sound settings and styles widgets. The lookups
 * by name run afresh on each call and give null when the object or its component is absent, so
 * callers must test the result. The functions in look ignore a null object. Words and Face add the
 * components they lack and reuse those they find, so they can be applied again to the same widget.
 */
#include "game/panels/overlay_support.h"


#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/panels/overlay_panels_config.h"
#include "match/game_match.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "game/ui/theme.h"
#include "game/model/seat_state.h"

namespace game::overlays {

using platform::GameObject;
using platform::Ref;

namespace {
std::string S(std::string_view text) { return std::string(text); }
}  // namespace

Ref<GameManager> FindController() {
  const Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
  return object != nullptr ? object->GetComponent<GameManager>() : nullptr;
}

Ref<GameObject> FindCanvas() { return GameObject::Find(kCanvasName); }

bool SoundOn() {
  using C = app::AppManagerConfig;
  // The switch is stored as text: an exact match with the on text means on, and any other value
  // means off.
  return app::ProtectedPrefs::Store().Backend().GetString(S(C::SoundSwitchKey)) == C::BoolTrueText;
}

void Click() { GameManager::PlaySoundOneShot(S(kClickSound)); }

platform::StudioEventEmitter* Emitter(std::string_view objectName) {
  const Ref<GameObject> object = GameObject::Find(objectName);
  if (object == nullptr) return nullptr;
  const Ref<platform::StudioEventEmitter> emitter = object->GetComponent<platform::StudioEventEmitter>();
  return emitter.get();
}

float MusicVolume() {
  return app::ProtectedPrefs::GetFloatOrDefault(S(app::AppManagerConfig::MusicVolumeKey), 1.0f);
}

Ref<GameObject> MessagePopupObject() { return GameObject::Find(kMessagePopupName); }

Ref<GameObject> InstantiateUnder(std::string_view prefabPath, const Ref<GameObject>& parent) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(prefabPath));
  if (prefab == nullptr || parent == nullptr) {
    platform::Debug::LogWarning("Cannot show \"" + S(prefabPath) + "\": " +
                                (prefab == nullptr ? "no such prefab" : "no parent object"));
    return nullptr;
  }
  // False keeps the prefab's local placement, now relative to the new parent, instead of
  // preserving its world position.
  return platform::Object::Instantiate(prefab, parent->transform(), false);
}

Ref<GameObject> FirstCanvasObject() {
  const Ref<platform::Canvas> canvas = platform::Object::FindObjectOfType<platform::Canvas>();
  return canvas != nullptr ? canvas->gameObject() : nullptr;
}

bool MapMode() {
  // A controller in the scene decides alone, even when its flag differs from the stored one.
  if (const Ref<GameManager> gm = FindController()) return gm->Seats().reportEligible;
  return app::prefs::ModeFlagOn(app::ProtectedPrefs::GetString(S(kMapModeKey)));
}

namespace look {

void Place(const Ref<GameObject>& object, platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size) {
  if (object == nullptr) return;
  const Ref<platform::RectTransform> rect = object->GetComponent<platform::RectTransform>();
  if (rect == nullptr) return;
  // With both anchors on one point, sizeDelta is the object's real size. Anchor {0.5, 0} with
  // position {0, 40} sets the middle of its bottom edge 40 units above the middle of the parent's
  // bottom edge.
  rect->set_anchorMin(anchor);
  rect->set_anchorMax(anchor);
  rect->set_pivot(anchor);
  rect->set_sizeDelta(size);
  rect->set_anchoredPosition(position);
}

void Fill(const Ref<GameObject>& object) {
  if (object == nullptr) return;
  const Ref<platform::RectTransform> rect = object->GetComponent<platform::RectTransform>();
  if (rect == nullptr) return;
  rect->set_anchorMin({0.0f, 0.0f});
  rect->set_anchorMax({1.0f, 1.0f});
  rect->set_pivot({0.5f, 0.5f});
  // The anchors span the parent, so sizeDelta is the difference from the parent's size; zero keeps
  // the two equal, also when the parent is resized.
  rect->set_sizeDelta({0.0f, 0.0f});
  rect->set_anchoredPosition({0.0f, 0.0f});
}

Ref<platform::Text> Words(const Ref<GameObject>& object, const std::string& text, int size, platform::Color colour) {
  if (object == nullptr) return nullptr;
  Ref<platform::Text> words = object->GetComponent<platform::Text>();
  if (words == nullptr) words = object->AddComponent<platform::Text>();
  // Overwrites any earlier placement of the object, so a caller that wants another rectangle must
  // call Place afterwards.
  Fill(object);
  words->set_text(text);
  words->set_fontSize(size);
  words->set_color(colour);
  words->set_alignment(platform::TextAnchor::MiddleCenter);
  // Keeps the words from catching taps meant for the button beneath them.
  words->set_raycastTarget(false);
  return words;
}

void Face(const Ref<platform::Button>& button, platform::Color face, const std::string& caption, int size) {
  if (button == nullptr) return;
  const Ref<GameObject> object = button->gameObject();
  Ref<platform::Image> image = object->GetComponent<platform::Image>();
  if (image == nullptr) image = object->AddComponent<platform::Image>();
  image->set_color(face);
  // A target graphic that is already assigned is kept, even if it is not this image.
  if (button->targetGraphic() == nullptr) button->set_targetGraphic(image);
  Ref<GameObject> label;
  // Looking for the child first lets a second call change the caption instead of stacking another
  // label on the button.
  if (const Ref<platform::Transform> t = object->transform()->Find("Label")) label = t->gameObject();
  if (label == nullptr) {
    label = GameObject::NewUI("Label");
    label->transform()->SetParent(object->transform(), false);
  }
  Words(label, caption, size);
  // The theme's rounded face, which shows hover, press and out of use.
  ui::theme::StyleButton(button);
}

}  // namespace look

}  // namespace game::overlays
