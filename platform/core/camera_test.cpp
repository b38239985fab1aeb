#include "platform/core/camera.h"

#include <gtest/gtest.h>

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
  Ref<Camera> MakeMain() {
    auto go = GameObject::New("Main Camera");
    go->set_tag("MainCamera");
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, MainCameraProjectsBothWays) {
  EXPECT_TRUE(Camera::main() == nullptr);
  Screen::SetResolution(1920, 1080);
  auto cam = MakeMain();
  EXPECT_TRUE(Camera::main() == cam);
  EXPECT_NEAR(cam->aspect(), 1920.0f / 1080.0f, 1e-5);
  cam->transform()->set_position({0, 0, -10});
  const Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_EQ(s, Vector3(960, 540, 10));
  const Vector3 back = cam->ScreenToWorldPoint({1500, 200, 10});
  const Vector3 again = cam->WorldToScreenPoint(back);
  EXPECT_NEAR(again.x, 1500, 1e-2);
  EXPECT_NEAR(again.y, 200, 1e-2);
  EXPECT_EQ(cam->ScreenToViewportPoint({960, 270, 0}), Vector3(0.5f, 0.25f, 0));
  const Ray r = cam->ScreenPointToRay({960, 540, 0});
  EXPECT_EQ(r.direction, Vector3::forward());

  cam->set_orthographic(true);
  cam->set_orthographicSize(5);
  EXPECT_EQ(cam->WorldToViewportPoint({0, 5, 0}), Vector3(0.5f, 1, 10));
  EXPECT_EQ(cam->ScreenPointToRay({960, 1080, 0}).origin.y, 5);
  cam->set_enabled(false);
  EXPECT_TRUE(Camera::main() == nullptr);
}

TEST_F(CameraTest, RaycastsHitTheNearestEnabledColliderInTheMask) {
  auto box = GameObject::New("box");
  box->AddComponent<BoxCollider>()->set_size({2, 2, 2});
  box->transform()->set_position({0, 0, 10});
  auto ball = GameObject::New("ball");
  ball->AddComponent<SphereCollider>()->set_radius(1);
  ball->transform()->set_position({0, 0, 5});
  ball->set_layer(9);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, Vector3::forward()), hit));
  EXPECT_TRUE(hit.gameObject() == ball);
  EXPECT_NEAR(hit.distance, 4, 1e-4);
  EXPECT_EQ(hit.normal, Vector3::back());
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, Vector3::forward()), hit, 100, 1 << 0));
  EXPECT_TRUE(hit.gameObject() == box);
  EXPECT_NEAR(hit.distance, 9, 1e-4);
  EXPECT_EQ(hit.point, Vector3(0, 0, 9));
  EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, Vector3::forward())).size(), 2u);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, Vector3::forward()), hit, 3.0f));

  // Rotated and scaled boxes, rays from inside, disabled colliders.
  box->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
  box->transform()->set_localScale({2, 1, 1});
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, Vector3::forward()), hit, 100, 1 << 0));
  EXPECT_LT(hit.distance, 9);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, Vector3::forward()), hit, 100, 1 << 0));
  box->GetComponent<BoxCollider>()->set_enabled(false);
  ball->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, Vector3::forward())));
}

}  // namespace
}  // namespace platform
