#pragma once
// The few interface pieces the match scene's button rows and hint column are
// built from: a child interface object, and a tappable button with its face.
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "game/ui/theme.h"

namespace game::scenes {

// A new interface object named `name` under `parent`, keeping its layout.
inline platform::Ref<platform::GameObject> UiChild(const platform::Ref<platform::GameObject>& parent,
                                                   std::string_view name) {
  auto child = platform::GameObject::NewUI(std::string(name));
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

// A button of `size` anchored at `anchor` of its parent, with a rounded face
// of `colour` in the theme's look (lighter under the mouse, darker pressed,
// faint out of use).
inline platform::Ref<platform::Button> AddFacedButton(const platform::Ref<platform::GameObject>& object,
                                                      platform::Vector2 anchor, platform::Vector2 size,
                                                      platform::Color colour) {
  auto rect = object->GetComponent<platform::RectTransform>();
  rect->set_anchorMin(anchor);
  rect->set_anchorMax(anchor);
  rect->set_sizeDelta(size);
  auto face = object->AddComponent<platform::Image>();
  face->set_color(colour);
  auto button = object->AddComponent<platform::Button>();
  button->set_targetGraphic(face);
  ui::theme::StyleButton(button);
  return button;
}

}  // namespace game::scenes
