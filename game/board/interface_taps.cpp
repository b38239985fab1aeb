#include "game/board/interface_taps.h"

#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

bool IsPointerHandler(platform::Component* c) {
  return dynamic_cast<platform::IPointerDownHandler*>(c) != nullptr ||
         dynamic_cast<platform::IPointerClickHandler*>(c) != nullptr;
}

// A handler that would act on a tap: enabled, and interactable where it is a
// selectable (a greyed-out button takes no tap, so it shields nothing).
bool TakesTaps(platform::Component* c) {
  if (!IsPointerHandler(c)) return false;
  if (auto* b = dynamic_cast<platform::Behaviour*>(c); b != nullptr && !b->isActiveAndEnabled()) return false;
  if (auto* s = dynamic_cast<platform::Selectable*>(c); s != nullptr && !s->IsInteractable()) return false;
  return true;
}

}  // namespace

bool InterfaceTakesTapAt(platform::Vector2 screenPoint) {
  const std::vector<platform::RaycastResult> hits = platform::EventSystem::current()->RaycastAll(screenPoint);
  if (hits.empty() || hits.front().gameObject == nullptr) return false;
  // The press goes to the topmost hit and bubbles up to the nearest object
  // with a pointer handler, as the event system sends it.
  for (platform::Ref<platform::Transform> t = hits.front().gameObject->transform(); t != nullptr; t = t->parent()) {
    const platform::Ref<platform::GameObject> go = t->gameObject();
    if (go == nullptr) break;
    bool handler = false;
    for (const auto& c : go->components()) {
      if (!IsPointerHandler(c.get())) continue;
      handler = true;
      if (TakesTaps(c.get())) return true;
    }
    if (handler) return false;
  }
  return false;
}

bool InterfaceTakesPointerTap() {
  if (platform::Input::touchCount() > 0) return InterfaceTakesTapAt(platform::Input::GetTouch(0).position);
  const platform::Vector3 mouse = platform::Input::mousePosition();
  return InterfaceTakesTapAt({mouse.x, mouse.y});
}

}  // namespace game
