#include "platform/core/camera.h"

#include <gtest/gtest.h>

#include <cmath>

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

  // Of colliders at the same distance, the single ray gives the first of the
  // full list.
  std::vector<Ref<GameObject>> twins;
  for (const char* name : {"near", "twin a", "twin b", "far"}) {
    twins.push_back(GameObject::New(name));
    twins.back()->AddComponent<BoxCollider>()->set_size({2, 2, 2});
  }
  twins[0]->transform()->set_position({0, 0, 30});  // made first, but behind the twins
  twins[1]->transform()->set_position({0, 0, 20});
  twins[2]->transform()->set_position({0, 0, 20});
  twins[3]->transform()->set_position({0, 0, 40});
  const Ray ray({0, 0, 0}, Vector3::forward());
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_TRUE(hit.gameObject() == twins[1]);
  EXPECT_TRUE(Physics::RaycastAll(ray).front().gameObject() == twins[1]);
  EXPECT_FALSE(Physics::Raycast(ray, hit, 18.0f));
}


TEST_F(CameraTest, PerspectiveFollowsTheFieldOfViewTurnAndViewportRect) {
  Screen::SetResolution(1920, 1080);
  auto cam = MakeMain();
  cam->transform()->set_position({0, 0, -10});
  // At distance d the view is 2 d tan(fov / 2) high and `aspect` times as wide.
  cam->set_fieldOfView(90);
  const float halfWidth = 10 * 1920.0f / 1080.0f;
  Vector3 s = cam->WorldToScreenPoint({halfWidth, 10, 0});
  EXPECT_NEAR(s.x, 1920, 1e-2);
  EXPECT_NEAR(s.y, 1080, 1e-2);
  EXPECT_NEAR(s.z, 10, 1e-5);
  s = cam->WorldToScreenPoint({-halfWidth / 2, -5, 10});  // twice as far: a quarter of the way in
  EXPECT_NEAR(s.x, 960 - 960 * 0.25f, 1e-2);
  EXPECT_NEAR(s.y, 540 - 540 * 0.25f, 1e-2);
  cam->set_fieldOfView(60);
  s = cam->WorldToScreenPoint({0, 10 * std::tan(30 * Mathf::Deg2Rad), 0});
  EXPECT_NEAR(s.y, 1080, 1e-2);
  // A ray through a corner passes through the corner of the view at any depth.
  const Ray corner = cam->ScreenPointToRay({1920, 1080, 0});
  const Vector3 far = corner.GetPoint(100);
  const Vector3 back = cam->WorldToScreenPoint(far);
  EXPECT_NEAR(back.x, 1920, 1e-1);
  EXPECT_NEAR(back.y, 1080, 1e-1);

  // Looking straight down from above.
  cam->transform()->set_position({0, 10, 0});
  cam->transform()->set_rotation(Quaternion::Euler(90, 0, 0));
  s = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 960, 1e-2);
  EXPECT_NEAR(s.y, 540, 1e-2);
  EXPECT_NEAR(s.z, 10, 1e-4);
  const Ray down = cam->ScreenPointToRay({960, 540, 0});
  EXPECT_NEAR(down.direction.y, -1, 1e-5);
  // The camera's up is world forward: a step along z moves up the screen.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 1}).y, 540 + 540 / (10 * std::tan(30 * Mathf::Deg2Rad)), 1e-1);

  // A camera on the right half of the screen: its own aspect and pixels.
  cam->set_rect({0.5f, 0, 0.5f, 1});
  EXPECT_NEAR(cam->aspect(), 960.0f / 1080.0f, 1e-5);
  EXPECT_EQ(cam->pixelWidth(), 960);
  s = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 1440, 1e-2);
  EXPECT_EQ(cam->ScreenToViewportPoint({1440, 540, 0}), Vector3(0.5f, 0.5f, 0));
}

}  // namespace
}  // namespace platform
