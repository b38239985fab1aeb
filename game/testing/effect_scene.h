#pragma once
// A small board scene for the effect tests: a camera rig with the main
// camera in the match's standard view, the board with its pieces container,
// a host behaviour to start effects on, and workers and pieces with a model
// child that carries a renderer.
#include <cmath>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/testing.h"
#include "platform/render/render.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"

namespace game::testing {

class EffectHost : public platform::MonoBehaviour {};

struct EffectScene {
  platform::testing::ScopedEngine engine;
  platform::Ref<platform::GameObject> rig;
  platform::Ref<platform::Camera> camera;
  platform::Ref<platform::GameObject> board;
  platform::Ref<platform::GameObject> pieces;
  platform::Ref<EffectHost> host;

  EffectScene() {
    BoardEffects::ResetSharedFlags();
    effects::RegisterEffectLayers();
    platform::Screen::SetResolution(480, 320, false);
    rig = platform::GameObject::New(std::string(effects::kCameraRigName));
    rig->transform()->set_localEulerAngles({0, -75, 0});
    auto cameraObject = platform::GameObject::New("Main Camera");
    cameraObject->set_tag("MainCamera");
    cameraObject->transform()->SetParent(rig->transform(), false);
    camera = cameraObject->AddComponent<platform::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(9.0f);
    camera->set_backgroundColor({0.15f, 0.15f, 0.2f, 1});
    const platform::Quaternion look = platform::Quaternion::Euler({46.83f, 0, 0});
    cameraObject->transform()->set_localEulerAngles({46.83f, 0, 0});
    cameraObject->transform()->set_localPosition(look * platform::Vector3{0, 0, -40});
    board = platform::GameObject::New(std::string(effects::kBoardObjectName));
    pieces = platform::GameObject::New("BoardPieces");
    pieces->transform()->SetParent(board->transform(), false);
    host = platform::GameObject::New("Host")->AddComponent<EffectHost>();
    // The board's cells, so that a picture shows where things stand.
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        auto cell = Figure("Cell" + std::to_string(x) + "_" + std::to_string(y), {1.9f, 0.2f, 1.9f},
                           (x + y) % 2 == 0 ? platform::Color{0.35f, 0.55f, 0.35f, 1} : platform::Color{0.3f, 0.45f, 0.3f, 1});
        cell->transform()->SetParent(board->transform(), false);
        cell->transform()->set_localPosition({2.0f * x, -0.1f, 2.0f * y});
      }
    }
  }
  ~EffectScene() { BoardEffects::ResetSharedFlags(); }

  // An object with a renderer of the size and colour.
  static platform::Ref<platform::GameObject> Figure(const std::string& name, platform::Vector3 size,
                                                    platform::Color colour) {
    auto object = platform::GameObject::New(name);
    auto renderer = object->AddComponent<platform::MeshRenderer>();
    renderer->set_localBounds(platform::Bounds(platform::Vector3::zero(), size));
    auto material = platform::Material::New();
    material->set_color(colour);
    renderer->set_sharedMaterial(material);
    return object;
  }

  // A worker under the pieces container: the object with a first child
  // without a renderer and the model child after it.
  platform::Ref<platform::GameObject> Worker(const std::string& name, platform::Vector3 at) {
    auto worker = platform::GameObject::New(name);
    worker->set_layer(platform::LayerMask::NameToLayer(effects::kRestingLayerName));
    worker->transform()->SetParent(pieces->transform(), false);
    worker->transform()->set_position(at);
    platform::GameObject::New("Base")->transform()->SetParent(worker->transform(), false);
    auto model = Figure(name + "Model", {0.8f, 1.6f, 0.8f}, {0.9f, 0.3f, 0.2f, 1});
    model->transform()->SetParent(worker->transform(), false);
    model->transform()->set_localPosition({0, 0.8f, 0});
    return worker;
  }

  // A building piece (block or dome) under the pieces container, below the board.
  platform::Ref<platform::GameObject> Piece(const std::string& name, platform::Color colour) {
    auto piece = platform::GameObject::New(name);
    piece->set_layer(platform::LayerMask::NameToLayer(effects::kRestingLayerName));
    piece->transform()->SetParent(pieces->transform(), false);
    piece->transform()->set_position({0, -20, 0});
    auto model = Figure(name + "Model", {1.7f, 0.9f, 1.7f}, colour);
    model->transform()->SetParent(piece->transform(), false);
    return piece;
  }

  static void Frame() { platform::Engine::Step(); }
  static void RunFor(float seconds) {
    platform::Engine::RunFrames(static_cast<int>(std::lround(seconds * 60.0f)));
  }
  // Frames until the flag is true (at most `limit`), as seconds.
  template <class Flag>
  static float SecondsUntil(Flag done, float limit = 10.0f) {
    int frames = 0;
    while (!done() && frames < static_cast<int>(limit * 60)) {
      platform::Engine::Step();
      ++frames;
    }
    return static_cast<float>(frames) / 60.0f;
  }
};

}  // namespace game::testing
