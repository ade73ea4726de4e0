// Rigid bodies: impulses and continuous forces, gravity switch, kinematic bodies, pose
// write-back, and boxes resting and sliding on block meshes.
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/runtime/Runtime.h"
#include "tests/unit/platform/physics/BlockMesh.h"

namespace by {
namespace {

class RigidbodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    physics = RT().AddService<PhysicsService>();
  }
  void TearDown() override { Runtime::Reset(); }
  Rigidbody* MakeBox(Vector3 pos, float mass = 2.0f, Vector3 size = Vector3(1.0f)) {
    GameObject* go = RT().CreateObject("box");
    go->transform.localPosition = pos;
    go->AddComponent<BoxCollider>()->size = size;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = mass;
    return rb;
  }
  void MakeFloor() {
    GameObject* go = RT().CreateObject("0 0");
    go->AddComponent<MeshCollider>()->SetMesh(
        test::BuildBlockMesh([](int, int y, int) { return y == 0; }, {0, 0, 0}, {20, 1, 20}));
  }
  void Steps(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) physics->PhysicsStep(dt);
  }
  PhysicsService* physics = nullptr;
};

TEST_F(RigidbodyTest, ImpulseChangesVelocityAtOnceAndForceByFDtOverMPerStep) {
  Rigidbody* rb = MakeBox({0, 10, 0}, 2.0f);
  rb->useGravity = false;
  rb->AddForce(Vector3(4, 0, 0), ForceMode::Impulse);
  EXPECT_NEAR(glm::length(rb->velocity() - Vector3(2, 0, 0)), 0.0f, 1e-5f);
  rb->AddForce(Vector3(0, 0, 1), ForceMode::VelocityChange);
  EXPECT_NEAR(glm::length(rb->velocity() - Vector3(2, 0, 1)), 0.0f, 1e-5f);

  // A continuous force lasts one step: 10 N on 2 kg for 0.02 s adds 0.1 m/s.
  rb->SetVelocity(Vector3(0.0f));
  rb->AddForce(Vector3(0, 0, 10));
  EXPECT_EQ(rb->velocity(), Vector3(0.0f));  // nothing before the step
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 0.1f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 0.1f, 1e-5f);  // and nothing after it
  // The body wrote its pose back to its transform.
  EXPECT_NEAR(rb->transform()->position().z, 0.004f, 1e-5f);
}

TEST_F(RigidbodyTest, ForceAtAPointAlsoTurnsTheBody) {
  Rigidbody* rb = MakeBox({0, 10, 0}, 1.0f);
  rb->useGravity = false;
  rb->angularDrag = 0.0f;
  // Pushing +z at the +x face of a unit cube: linear F dt / m, and a turn by (r x F) dt / I.
  rb->AddForceAtPosition(Vector3(0, 0, 50), Vector3(0.5f, 10, 0));
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
  Vector3 w = rb->angularVelocity();
  // (0.5, 0, 0) x (0, 0, 50) = (0, -25, 0); a unit cube of 1 kg has I = 1/6.
  EXPECT_NEAR(w.y, -25.0f * 0.02f * 6.0f, 0.05f);
  EXPECT_NEAR(w.x, 0.0f, 1e-4f);
  EXPECT_NEAR(w.z, 0.0f, 1e-4f);
  // An impulse through the centre does not turn it further.
  Vector3 before = rb->angularVelocity();
  rb->AddForceAtPosition(Vector3(1, 0, 0), rb->worldCenterOfMass(), ForceMode::Impulse);
  EXPECT_NEAR(glm::length(rb->angularVelocity() - before), 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, GravitySwitchKinematicFlagAndControllerOwnedBodies) {
  Rigidbody* falls = MakeBox({0, 10, 0});
  Rigidbody* floats = MakeBox({3, 10, 0});
  floats->useGravity = false;
  Rigidbody* kinematic = MakeBox({6, 10, 0});
  kinematic->isKinematic = true;
  // A body on an object with a character controller follows the controller, not forces.
  GameObject* npc = RT().CreateObject("npc");
  npc->transform.localPosition = Vector3(9, 10, 0);
  npc->AddComponent<CharacterController>();
  Rigidbody* owned = npc->AddComponent<Rigidbody>();
  Steps(50);
  EXPECT_NEAR(falls->transform()->position().y, 10.0f + 0.5f * Physics::gravity.y * 1.0f, 0.15f);
  EXPECT_NEAR(falls->velocity().y, Physics::gravity.y, 1e-3f);
  EXPECT_EQ(floats->transform()->position(), Vector3(3, 10, 0));
  EXPECT_EQ(kinematic->transform()->position(), Vector3(6, 10, 0));
  EXPECT_EQ(owned->transform()->position(), Vector3(9, 10, 0));
  // Even with its controller switched off (a ridden vehicle), it stays where code puts it.
  npc->GetComponent<CharacterController>()->enabled = false;
  owned->AddForce(Vector3(0, 0, 5), ForceMode::Impulse);
  Steps(10);
  EXPECT_EQ(owned->transform()->position(), Vector3(9, 10, 0));
  // Switched back on, gravity acts from the next step.
  floats->useGravity = true;
  Steps(1);
  EXPECT_LT(floats->transform()->position().y, 10.0f);
  // Code moves a kinematic body; moving a dynamic body's transform teleports it.
  kinematic->transform()->localPosition = Vector3(6, 20, 0);
  falls->transform()->localPosition = Vector3(0, 30, 0);
  Steps(1);
  EXPECT_EQ(kinematic->transform()->position(), Vector3(6, 20, 0));
  EXPECT_NEAR(falls->transform()->position().y, 30.0f, 0.3f);
}

TEST_F(RigidbodyTest, BoxRestsOnBlockFloorWithoutJitter) {
  MakeFloor();
  Rigidbody* rb = MakeBox({5.5f, 3.0f, 5.5f}, 1.0f, Vector3(0.8f));
  Steps(150);
  Vector3 rest = rb->transform()->position();
  EXPECT_NEAR(rest.y, 1.4f, 0.02f);
  EXPECT_NEAR(rest.x, 5.5f, 1e-3f);  // it landed flat: no kick from one corner
  EXPECT_NEAR(rest.z, 5.5f, 1e-3f);
  EXPECT_LT(glm::length(rb->velocity()), 0.02f);
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    ASSERT_NEAR(rb->transform()->position().y, rest.y, 2e-3f) << "step " << i;
  }
}

TEST_F(RigidbodyTest, BoxSlidesOverQuadSeamsWithoutHoppingOrTripping) {
  struct Case {
    const char* name;
    float speed, size;
    int chunks;  // side by side along x, each keeping its side faces where they meet
    float start_x;
    int steps;
    float past_x;
  } cases[] = {
      {"fast over one chunk's seams", 20.0f, 1.0f, 1, 2.5f, 100, 30.0f},
      {"across the faces between two chunks", 9.0f, 0.8f, 2, 15.5f, 50, 20.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    physics = RT().AddService<PhysicsService>();
    const int width = 40 / c.chunks;
    for (int k = 0; k < c.chunks; ++k) {
      GameObject* chunk = RT().CreateObject("chunk");
      chunk->transform.localPosition = Vector3(static_cast<float>(width * k), 0, 0);
      chunk->AddComponent<MeshCollider>()->SetMesh(
          test::BuildBlockMesh([](int, int y, int) { return y == 0; }, {0, 0, 0}, {width, 1, 40}));
    }
    Rigidbody* rb = MakeBox({c.start_x, 1.01f + c.size / 2, 2.5f}, 1.0f, Vector3(c.size));
    Steps(30);
    rb->SetVelocity(Vector3(c.speed, 0, c.speed * 0.75f));
    float max_up = 0.0f, max_tilt = 0.0f;
    for (int i = 0; i < c.steps; ++i) {
      Steps(1);
      max_up = std::max(max_up, rb->velocity().y);
      Vector3 up = rb->transform()->up();
      max_tilt = std::max(max_tilt, std::acos(std::clamp(up.y, -1.0f, 1.0f)) * Rad2Deg);
    }
    EXPECT_LT(max_up, 0.1f);
    EXPECT_LT(max_tilt, 2.0f);
    EXPECT_NEAR(rb->transform()->position().y, 1.0f + c.size / 2, 0.01f);
    EXPECT_GT(rb->transform()->position().x, c.past_x);
  }
}

TEST_F(RigidbodyTest, TemplateCopiesGetTheirOwnBodies) {
  GameObject* tpl = RT().CreateTemplate("crate");
  tpl->AddComponent<BoxCollider>();
  tpl->AddComponent<Rigidbody>()->mass = 3.0f;
  GameObject* a = Instantiate(tpl, Vector3(0, 5, 0), QuaternionIdentity());
  GameObject* b = Instantiate(tpl, Vector3(5, 5, 0), QuaternionIdentity());
  a->GetComponent<Rigidbody>()->AddForce(Vector3(3, 0, 0), ForceMode::Impulse);
  EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity().x, 1.0f, 1e-5f);
  EXPECT_EQ(b->GetComponent<Rigidbody>()->velocity(), Vector3(0.0f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{5, 5, -5}, {0, 0, 1}}, 10.0f, hit));
  EXPECT_EQ(hit.gameObject(), b);
  EXPECT_EQ(hit.rigidbody(), b->GetComponent<Rigidbody>());
  Steps(10);
  EXPECT_LT(a->transform.position().y, 5.0f);
  EXPECT_GT(a->transform.position().x, 0.1f);
}

}  // namespace
}  // namespace by
