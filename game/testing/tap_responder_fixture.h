#pragma once
// A small scene for the tappable decorations: a main camera looking at a box
// at the origin with a collider and a renderer, and a finger that presses it
// through the camera for a given time and lets go; an interface button that
// covers the same point when a test asks for one.
#include <string>

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game::testing {

class TapResponderFixture {
 public:
  TapResponderFixture() {
    auto cameraObject = platform::GameObject::New("TapCamera");
    cameraObject->set_tag("MainCamera");
    cameraObject->transform()->set_position({0, 0, -10});
    camera = cameraObject->AddComponent<platform::Camera>();
    target = platform::GameObject::New("Tappable");
    target->AddComponent<platform::BoxCollider>()->set_size({2, 2, 2});
    target->AddComponent<platform::MeshFilter>()->set_sharedMesh(platform::Mesh::Box({2, 2, 2}));
    renderer = target->AddComponent<platform::MeshRenderer>();
    renderer->set_sharedMaterial(platform::Material::New());
    SetSound(true);
  }
  static void SetSound(bool on) {
    using C = app::AppManagerConfig;
    app::ProtectedPrefs::Store().Backend().SetString(std::string(C::SoundSwitchKey),
                                                     std::string(on ? C::BoolTrueText : C::BoolFalseText));
  }
  platform::Vector2 Point() const {
    const platform::Vector3 p = camera->WorldToScreenPoint(platform::Vector3::zero());
    return {p.x, p.y};
  }
  // Presses the box, holds it for `seconds` of 10 ms frames, lets go, and
  // steps one more frame.
  void Press(float seconds) {
    platform::Input::InjectMousePosition(Point());
    platform::Input::InjectMouseButton(0, true);
    platform::Engine::Step(0.01f);
    for (float held = 0.01f; held + 0.005f < seconds; held += 0.01f) platform::Engine::Step(0.01f);
    platform::Input::InjectMouseButton(0, false);
    platform::Engine::Step(0.01f);
  }
  // An interface button over the box's point (the taps then reach it first).
  void CoverWithButton() {
    auto canvas = platform::GameObject::NewUI("TapCanvas");
    canvas->AddComponent<platform::Canvas>();
    auto button = platform::GameObject::NewUI("Cover");
    button->transform()->SetParent(canvas->transform());
    auto rect = button->GetComponent<platform::RectTransform>();
    rect->set_position({Point().x, Point().y, 0});
    rect->set_sizeDelta({400, 400});
    button->AddComponent<platform::Image>();
    button->AddComponent<platform::Button>();
  }
  void Run(float seconds) {
    for (float t = 0; t + 0.005f < seconds; t += 0.01f) platform::Engine::Step(0.01f);
  }

  platform::testing::ScopedEngine engine;
  platform::Ref<platform::Camera> camera;
  platform::Ref<platform::GameObject> target;
  platform::Ref<platform::MeshRenderer> renderer;
};

}  // namespace game::testing
