// The camera in the left-handed frame: rays through screen points, projection of world
// points back to pixels, and which camera is the main one. No GL.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"

namespace by {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Screen::width = 800;
    Screen::height = 600;
    GameObject* go = RT().CreateObject("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<Camera>();
    cam->nearClipPlane = 0.5f;
  }
  Camera* cam = nullptr;
};

void ExpectVec(Vector3 got, Vector3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(CameraTest, ScreenPointRaysInLeftHandedFrame) {
  struct Case {
    Vector3 pos;
    Vector3 euler;  // camera rotation
  };
  const Case cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{3, 2, -5}, {0, 90, 0}}, {{-1, 4, 2}, {30, 200, 0}}};
  for (const Case& c : cases) {
    cam->transform()->SetPosition(c.pos);
    cam->transform()->SetEulerAngles(c.euler);
    Vector3 fwd = cam->transform()->forward(), right = cam->transform()->right(), up = cam->transform()->up();
    // The centre ray is the camera's forward and starts on the near plane.
    Ray centre = cam->ScreenPointToRay({400, 300});
    ExpectVec(centre.direction, fwd);
    ExpectVec(centre.origin, c.pos + fwd * 0.5f);
    // Right of centre bends toward the camera's right, above centre toward its up.
    Ray r = cam->ScreenPointToRay({700, 300});
    EXPECT_GT(glm::dot(r.direction, right), 0.3f);
    EXPECT_NEAR(glm::dot(r.direction, up), 0.0f, 1e-4f);
    Ray u = cam->ScreenPointToRay({400, 550});
    EXPECT_GT(glm::dot(u.direction, up), 0.3f);
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
  }
  // Unturned camera: right of centre is +x, (0, 0) is the bottom-left corner (-x, -y).
  cam->transform()->SetPosition({0, 0, 0});
  cam->transform()->SetRotation(QuaternionIdentity());
  EXPECT_GT(cam->ScreenPointToRay({700, 300}).direction.x, 0.3f);
  Ray corner = cam->ScreenPointToRay({0, 0});
  EXPECT_LT(corner.direction.x, 0.0f);
  EXPECT_LT(corner.direction.y, 0.0f);
  EXPECT_GT(corner.direction.z, 0.0f);
  // The vertical field of view spans the screen's height.
  Ray top = cam->ScreenPointToRay({400, 600});
  EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * Rad2Deg, cam->fieldOfView / 2, 1e-3f);
}

TEST_F(CameraTest, WorldToScreenPointInvertsTheRay) {
  cam->transform()->SetPosition({2, 1, -3});
  cam->transform()->SetEulerAngles({20, 35, 0});
  const Vector2 pixels[] = {{400, 300}, {10, 590}, {795, 5}, {123.5f, 456.25f}};
  for (Vector2 px : pixels) {
    Ray r = cam->ScreenPointToRay(px);
    Vector3 s = cam->WorldToScreenPoint(r.GetPoint(7.0f));
    EXPECT_NEAR(s.x, px.x, 1e-2f);
    EXPECT_NEAR(s.y, px.y, 1e-2f);
  }
  // z is the distance in front of the camera along its forward axis.
  Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 12.0f;
  EXPECT_NEAR(cam->WorldToScreenPoint(ahead).z, 12.0f, 1e-3f);
  Vector3 behind = cam->transform()->position() - cam->transform()->forward() * 4.0f;
  EXPECT_LT(cam->WorldToScreenPoint(behind).z, 0.0f);
}

TEST_F(CameraTest, MainIsFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), cam);
  GameObject* other = RT().CreateObject("Other");
  Camera* untagged = other->AddComponent<Camera>();
  cam->enabled = false;
  EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never main";
  other->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), untagged);
  other->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  cam->enabled = true;
  EXPECT_EQ(Camera::main(), cam);
}

TEST_F(CameraTest, FogDefaultsFollowFarClip) {
  cam->farClipPlane = 200;
  EXPECT_FLOAT_EQ(cam->FogEndDistance(), 200);
  EXPECT_FLOAT_EQ(cam->FogStartDistance(), 110);
  cam->fogStart = 30;
  cam->fogEnd = 90;
  EXPECT_FLOAT_EQ(cam->FogStartDistance(), 30);
  EXPECT_FLOAT_EQ(cam->FogEndDistance(), 90);
}

}  // namespace
}  // namespace by
