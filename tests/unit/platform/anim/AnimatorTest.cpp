#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/runtime/Runtime.h"

using namespace by;

namespace {

// Signed turn (degrees) of `t` away from `rest`, and how much of it is about anything but x.
struct Turn {
  float about_x;
  float off_axis;
};
Turn TurnFrom(const Quaternion& rest, const Quaternion& now) {
  Quaternion d = glm::inverse(rest) * now;
  if (d.w < 0) d = -d;
  float angle = 2.0f * std::atan2(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), d.w) * Rad2Deg;
  float sign = d.x < 0 ? -1.0f : 1.0f;
  return {sign * angle, 2.0f * std::sqrt(d.y * d.y + d.z * d.z) * Rad2Deg};
}

// A box NPC: legs and arms below a body, the animator on the root; limbs start tilted so a
// rest pose that is not the identity shows.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    root = RT().CreateObject("npc");
    anim = root->AddComponent<Animator>();
    body = RT().CreateObject("body", root);
    body->transform.localPosition = {0, 1.0f, 0};
    for (const char* n : {"leg_l", "leg_r"}) Limb(n, root, {0, 0.6f, 0});
    for (const char* n : {"arm_l", "arm_r"}) Limb(n, body, {0, 0.5f, 0});  // nested under body
    wheel = RT().CreateObject("wheel_front", root);
    wheel->transform.localRotation = Euler(0, 90, 0);
    RT().Frame(dt);  // start: rest poses captured
  }
  GameObject* Limb(const char* name, GameObject* parent, Vector3 pos) {
    GameObject* g = RT().CreateObject(name, parent);
    g->transform.localPosition = pos;
    g->transform.localRotation = Euler(0, 0, 10);
    return g;
  }
  // Legs hang from the root, arms from the body.
  Transform& Part(const char* name) const {
    Transform* t = root->transform.Find(name);
    return t ? *t : *body->transform.Find(name);
  }
  float Swing(const char* name) const {
    return TurnFrom(Euler(0, 0, 10), Part(name).localRotation).about_x;
  }
  void Walk(float speed, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
      anim->SetFloat("speed", speed);  // as a wandering NPC does every frame
      RT().Frame(dt);
    }
  }

  const float dt = 1.0f / 50;
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  GameObject* wheel = nullptr;
  Animator* anim = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, FloatParametersAreKeptByName) {
  EXPECT_EQ(anim->GetFloat("speed"), 0.0f) << "never set reads 0";
  anim->SetFloat("speed", 2.5f);
  anim->SetFloat("Speed", 7.0f);  // names are case-sensitive
  anim->SetFloat("speed", 1.25f);
  EXPECT_EQ(anim->GetFloat("speed"), 1.25f);
  EXPECT_EQ(anim->GetFloat("Speed"), 7.0f);
  EXPECT_EQ(anim->GetFloat("other"), 0.0f);
}

TEST_F(AnimatorTest, WalkingSwingsLimbsOppositeAboutTheirOwnXAxis) {
  float widest = 0.0f;
  bool moved_both_ways = false;
  float first_sign = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Walk(anim->full_speed, dt);
    float l = Swing("leg_l");
    EXPECT_NEAR(Swing("leg_r"), -l, 1e-2f);
    EXPECT_NEAR(Swing("arm_l"), -l * anim->arm_swing_ratio, 1e-2f) << "an arm swings against its leg";
    EXPECT_NEAR(Swing("arm_r"), l * anim->arm_swing_ratio, 1e-2f);
    EXPECT_LT(TurnFrom(Euler(0, 0, 10), Part("leg_l").localRotation).off_axis, 1e-2f);
    EXPECT_LE(std::fabs(l), anim->swing_degrees + 1e-3f);
    widest = std::max(widest, std::fabs(l));
    if (std::fabs(l) > 5) {
      if (first_sign == 0) first_sign = l;
      if (l * first_sign < 0) moved_both_ways = true;
    }
    // Legs keep their place: only the turn changes.
    EXPECT_FLOAT_EQ(Part("leg_l").localPosition.y, 0.6f);
  }
  EXPECT_GT(widest, 0.9f * anim->swing_degrees) << "full speed gives a full stride";
  EXPECT_TRUE(moved_both_ways);
  // The body rises as the legs pass and never sinks below its rest height.
  float y = body->transform.localPosition.y;
  EXPECT_GE(y, 1.0f);
  EXPECT_LE(y, 1.0f + anim->bob_height + 1e-5f);
}

TEST_F(AnimatorTest, SwingGrowsWithSpeed) {
  struct Case {
    float speed;
    float amplitude;
  } cases[] = {{0.0f, 0.0f}, {0.375f, 0.25f}, {0.75f, 0.5f}, {1.5f, 1.0f}, {6.0f, 1.0f}, {-0.75f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Walk(c.speed, 3.0f);  // long enough to settle
    EXPECT_NEAR(anim->amplitude(), c.amplitude, 1e-3f);
  }
}

TEST_F(AnimatorTest, StoppingEasesEveryPartBackToItsRestPose) {
  Walk(1.5f, 1.13f);  // stop mid-stride
  ASSERT_GT(std::fabs(Swing("leg_l")), 5.0f);
  float before = std::fabs(Swing("leg_l"));
  for (int i = 0; i < 100; ++i) {
    Walk(0.0f, dt);
    float now = std::fabs(Swing("leg_l"));
    EXPECT_LE(now, before + 1e-4f) << "frame " << i << ": the leg only ever settles";
    EXPECT_LT(before - now, 0.2f * anim->swing_degrees) << "frame " << i << ": no snap";
    before = now;
  }
  for (const char* n : {"leg_l", "leg_r", "arm_l", "arm_r"}) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(TurnFrom(Euler(0, 0, 10), Part(n).localRotation).about_x, 0.0f, 0.01f);
  }
  EXPECT_NEAR(body->transform.localPosition.y, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, WheelsTurnByDistanceOverRadius) {
  anim->wheel_radius = 0.5f;
  Walk(2.0f, 1.0f);  // 2 units: 4 radians
  float want = 4.0f * Rad2Deg;  // 229.18 degrees
  Turn t = TurnFrom(Euler(0, 90, 0), wheel->transform.localRotation);
  // A turn past 180 reads back as the shorter way round.
  EXPECT_NEAR(t.about_x, want - 360.0f, 0.05f);
  EXPECT_LT(t.off_axis, 1e-2f);
  // A wheel does not return to a rest pose: standing still leaves it where it rolled to.
  Quaternion parked = wheel->transform.localRotation;
  Walk(0.0f, 1.0f);
  EXPECT_NEAR(std::fabs(glm::dot(parked, wheel->transform.localRotation)), 1.0f, 1e-6f);
}

TEST_F(AnimatorTest, CopiesAndNestedModelsMoveOnlyTheirOwnParts) {
  // A rider with its own animator sits on this model: its legs are not ours to swing.
  GameObject* rider = RT().CreateObject("rider", body);
  rider->AddComponent<Animator>();
  GameObject* rider_leg = RT().CreateObject("leg_l", rider);
  // A copy of the walking model binds its own limbs at its own start-up.
  GameObject* copy = Instantiate(root);
  anim->Rebind();
  RT().Frame(dt);
  Walk(1.5f, 0.5f);
  EXPECT_GT(std::fabs(Swing("leg_l")), 1.0f);
  EXPECT_NEAR(std::fabs(glm::dot(rider_leg->transform.localRotation, QuaternionIdentity())), 1.0f, 1e-6f);
  Transform* copy_leg = copy->transform.Find("leg_l");
  ASSERT_NE(copy_leg, nullptr);
  EXPECT_NE(copy_leg, &Part("leg_l"));
  EXPECT_NEAR(TurnFrom(Euler(0, 0, 10), copy_leg->localRotation).about_x, 0.0f, 1e-3f)
      << "the copy's speed was never set";
}
