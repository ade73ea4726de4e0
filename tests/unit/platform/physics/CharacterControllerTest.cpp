// The capsule controller on block terrain: walking, stepping, walls, landing, ceilings,
// sliding, corners, long falls, and the hit callback.
#include "platform/physics/CharacterController.h"

#include <cmath>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Runtime.h"
#include "tests/unit/platform/physics/BlockMesh.h"

namespace by {
namespace {

using Cell = std::tuple<int, int, int>;

// Records every hit the controller reports and optionally pushes bodies it meets.
class HitRecorder : public BehaviourOf<HitRecorder> {
  BY_BEHAVIOUR(HitRecorder)
 public:
  // Grows over the whole life of the player and is not cleared between moves, so back() is the
  // latest hit.
  std::vector<ControllerColliderHit> hits;
  // Impulse given per hit along the move direction; 0 records without pushing.
  float push = 0.0f;
  void OnControllerColliderHit(const ControllerColliderHit& h) override {
    hits.push_back(h);
    if (push > 0 && h.rigidbody && !h.rigidbody->isKinematic)
      h.rigidbody->AddForceAtPosition(h.moveDirection * push, h.point, ForceMode::Impulse);
  }
};

// Builds a fresh physics world for each test. Most tests then call Move or SimpleMove directly,
// without running a frame, so they set the time step by hand.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    RT().AddService<PhysicsService>();
    // Walk scales speeds by this, and the reported velocity is the distance moved divided by it,
    // so it needs a value before the first move.
    Time::deltaTime = 0.02f;
  }
  void TearDown() override { Runtime::Reset(); }

  // A 20 x 20 floor of blocks (top at y = 1) plus the given extra blocks.
  void MakeWorld(const std::set<Cell>& extra = {}) {
    GameObject* go = RT().CreateObject("0 0");
    go->tag = "Chunk";
    // The predicate refers to extra, which is fine because the mesh is built before the call
    // returns. Extra cells outside 20 x 10 x 20 are never asked for and add nothing.
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetMesh(test::BuildBlockMesh(
        [&](int x, int y, int z) { return y == 0 || extra.count({x, y, z}) != 0; }, {0, 0, 0}, {20, 10, 20}));
  }

  // A player-sized capsule whose object position is its feet.
  CharacterController* MakePlayer(Vector3 feet, float step_offset = 0.3f) {
    GameObject* go = RT().CreateObject("player");
    go->transform.localPosition = feet;
    auto* cc = go->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    // Half the height, which puts the bottom of the capsule at the object's position.
    cc->center = Vector3(0, 0.9f, 0);
    cc->stepOffset = step_offset;
    // Points at the newest player's recorder. The object belongs to the runtime, so the pointer is
    // good only until that player is destroyed or the runtime is reset.
    recorder = go->AddComponent<HitRecorder>();
    return cc;
  }

  // n physics steps of walking at `speed` units per second with a downward stick.
  CollisionFlags Walk(CharacterController* cc, Vector3 speed, int n, float stick = 2.0f) {
    // Returns the flags of the last move alone, or None when n is 0. speed.y is ignored; the stick
    // replaces it, pressing down 2 * 0.02 = 0.04 per step by default so that ground contact is
    // found again.
    CollisionFlags f = CollisionFlags::None;
    for (int i = 0; i < n; ++i) f = cc->Move(Vector3(speed.x, -stick, speed.z) * Time::deltaTime);
    return f;
  }
  HitRecorder* recorder = nullptr;
};

TEST_F(ControllerTest, WalksAcrossAFloorSmoothlyAndStaysGrounded) {
  MakeWorld();
  CharacterController* cc = MakePlayer({2.5f, 1.01f, 2.5f});
  Walk(cc, {0, 0, 0}, 1);
  ASSERT_TRUE(cc->isGrounded());
  float y0 = cc->transform()->position().y;
  for (int i = 0; i < 200; ++i) {
    // Moves (0.03, -0.02, 0.04) per step, which over 0.02 s is a velocity of 1.5 in x and 2 in z.
    // After 200 steps the player is at (8.5, 10.5), still well inside the floor.
    CollisionFlags f = cc->Move(Vector3(3.0f, -2.0f, 4.0f) * 0.02f / 2.0f);
    ASSERT_EQ(f, CollisionFlags::Below) << "step " << i;  // seams between quads catch nothing
    ASSERT_NEAR(cc->transform()->position().y, y0, 1e-3f) << "step " << i;
  }
  Vector3 p = cc->transform()->position();
  EXPECT_NEAR(p.x, 2.5f + 200 * 0.03f, 1e-3f);
  EXPECT_NEAR(p.z, 2.5f + 200 * 0.04f, 1e-3f);
  EXPECT_NEAR(cc->velocity().x, 1.5f, 1e-2f);
  EXPECT_NEAR(cc->velocity().z, 2.0f, 1e-2f);
}

TEST_F(ControllerTest, StepsUpOntoOneBlockOnlyWhenTheStepOffsetAllows) {
  struct Case {
    float step_offset;
    bool climbs;
  } cases[] = {{1.1f, true}, {0.3f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step_offset);
    // Each case needs its own world, so the fixture's setup is repeated here.
    Runtime::Reset();
    RT().AddService<PhysicsService>();
    Time::deltaTime = 0.02f;
    std::set<Cell> row;
    // A ledge one block high from x = 8 onward, with its top at y = 2.
    for (int x = 8; x < 20; ++x)
      for (int z = 0; z < 20; ++z) row.insert({x, 1, z});
    MakeWorld(row);
    CharacterController* cc = MakePlayer({5.5f, 1.0f, 5.5f}, c.step_offset);
    Walk(cc, {0, 0, 0}, 2);
    Walk(cc, {4, 0, 0}, 100);
    Vector3 p = cc->transform()->position();
    if (c.climbs) {
      EXPECT_GT(p.x, 9.5f);
      EXPECT_NEAR(p.y, 2.0f, 0.02f);
      EXPECT_TRUE(cc->isGrounded());
    } else {
      // Stopped with the capsule's side against the face at x = 8, one radius short of it.
      EXPECT_NEAR(p.x, 8.0f - 0.4f, 0.02f);
      EXPECT_NEAR(p.y, 1.0f, 0.02f);
      EXPECT_TRUE(Has(cc->collisionFlags(), CollisionFlags::Sides));
    }
  }
}

TEST_F(ControllerTest, TwoBlockWallBlocksWithSidesAndZeroVelocityIntoIt) {
  std::set<Cell> wall;
  for (int z = 0; z < 20; ++z) wall.insert({8, 1, z}), wall.insert({8, 2, z});
  MakeWorld(wall);
  // The step offset clears one block but not two, so the wall has to stop the player.
  CharacterController* cc = MakePlayer({5.5f, 1.0f, 5.5f}, 1.1f);
  Walk(cc, {0, 0, 0}, 2);
  Walk(cc, {5, 0, 0}, 60);
  Vector3 before = cc->transform()->position();
  CollisionFlags f = Walk(cc, {5, 0, 0}, 1);
  EXPECT_TRUE(Has(f, CollisionFlags::Sides));
  EXPECT_TRUE(Has(f, CollisionFlags::Below));
  EXPECT_NEAR(before.x, 8.0f - 0.4f, 0.02f);
  // Exact comparison: a blocked move must not creep or bounce, even by a rounding error.
  EXPECT_EQ(cc->transform()->position(), before);  // pressing on changes nothing
  EXPECT_EQ(cc->velocity(), Vector3(0.0f));
  EXPECT_FALSE(recorder->hits.empty());
  // The normal points out of the wall towards the player, and the wall is reported after any floor
  // contact in the move.
  EXPECT_NEAR(recorder->hits.back().normal.x, -1.0f, 1e-3f);
}

TEST_F(ControllerTest, LandsWithBelowAndBumpsACeilingWithAbove) {
  MakeWorld({{5, 6, 5}});
  CharacterController* cc = MakePlayer({2.5f, 4.0f, 2.5f});
  CollisionFlags f = CollisionFlags::None;
  int steps = 0;
  // The fall is 3 units at 0.2 per step, about 15 steps. The limit of 100 ends the loop if the
  // ground is never found.
  while (!cc->isGrounded() && steps < 100) {
    f = cc->Move(Vector3(0, -0.2f, 0));
    ++steps;
  }
  EXPECT_EQ(f, CollisionFlags::Below);
  EXPECT_NEAR(cc->transform()->position().y, 1.0f, 0.02f);
  EXPECT_GT(steps, 10);

  // Under the block at (5, 6, 5): a jump stops with the head just below y = 6.
  cc->transform()->localPosition = Vector3(5.5f, 1.0f, 5.5f);
  // Asks for 5 units, but the head at 2.8 has only 3.2 to go before the underside at y = 6.
  f = cc->Move(Vector3(0, 5.0f, 0));
  EXPECT_EQ(f, CollisionFlags::Above);
  EXPECT_NEAR(cc->transform()->position().y + 1.8f, 6.0f, 0.02f);
  EXPECT_FALSE(cc->isGrounded());
}

TEST_F(ControllerTest, SlidesAlongAWallAt45DegreesAndStopsInACorner) {
  std::set<Cell> walls;
  for (int z = 0; z < 20; ++z)
    for (int y = 1; y <= 3; ++y) walls.insert({10, y, z});
  for (int x = 0; x < 20; ++x)
    for (int y = 1; y <= 3; ++y) walls.insert({x, y, 15});
  MakeWorld(walls);
  CharacterController* cc = MakePlayer({9.0f, 1.0f, 5.5f});
  Walk(cc, {0, 0, 0}, 2);
  Walk(cc, {2, 0, 0}, 30);  // against the wall
  Vector3 a = cc->transform()->position();
  float s = 4.0f / std::sqrt(2.0f);
  // Speed 4 split evenly over x and z, about 2.83 each. The x part is blocked, and 25 steps of z
  // give about 1.41 units.
  CollisionFlags f = Walk(cc, {s, 0, s}, 25);
  Vector3 b = cc->transform()->position();
  EXPECT_TRUE(Has(f, CollisionFlags::Sides));
  EXPECT_NEAR(b.x, a.x, 1e-4f);
  EXPECT_NEAR(b.z - a.z, 25 * s * 0.02f, 0.01f);  // the along-wall part of the move survives
  EXPECT_NEAR(cc->velocity().z, s, 0.05f);
  // Into the corner: it settles and then does not move at all.
  Walk(cc, {s, 0, s}, 200);
  Vector3 c = cc->transform()->position();
  EXPECT_NEAR(c.x, 10.0f - 0.4f, 0.02f);
  EXPECT_NEAR(c.z, 15.0f - 0.4f, 0.02f);
  for (int i = 0; i < 20; ++i) {
    Walk(cc, {s, 0, s}, 1);
    ASSERT_EQ(cc->transform()->position(), c) << "jitter at step " << i;
  }
  EXPECT_EQ(cc->velocity(), Vector3(0.0f));
}

TEST_F(ControllerTest, ClimbsAStaircaseOneBlockAtATime) {
  std::set<Cell> stairs;
  for (int x = 8; x < 20; ++x)
    for (int z = 0; z < 20; ++z)
      for (int y = 1; y <= std::min(x - 7, 4); ++y) stairs.insert({x, y, z});
  MakeWorld(stairs);
  CharacterController* cc = MakePlayer({5.5f, 1.0f, 5.5f}, 1.1f);
  Walk(cc, {0, 0, 0}, 2);
  Walk(cc, {4, 0, 1}, 150);
  Vector3 p = cc->transform()->position();
  EXPECT_GT(p.x, 12.0f);
  EXPECT_NEAR(p.y, 5.0f, 0.02f);
  EXPECT_TRUE(cc->isGrounded());
}

// Walking about rolling block terrain, at several frame rates, the feet never end up
// below the ground under the capsule and the walk never stalls.
TEST_F(ControllerTest, RoamsBlockTerrainWithoutSinkingOrStalling) {
  GameObject* go = RT().CreateObject("0 0");
  go->AddComponent<MeshCollider>()->SetMesh(test::BuildTerrainChunkMesh());
  for (float dt : {0.02f, 0.1f}) {
    SCOPED_TRACE(dt);
    Time::deltaTime = dt;
    RaycastHit ground;
    // Taken before the player exists, so the ray meets terrain and not the capsule.
    ASSERT_TRUE(Physics::Raycast(Ray{{12.5f, 200.0f, 12.5f}, {0, -1, 0}}, 500.0f, ground));
    CharacterController* cc = MakePlayer(ground.point + Vector3(0, 0.5f, 0), 1.1f);
    float travelled = 0.0f;
    for (int i = 0; i < 300; ++i) {
      float a = 0.5f * std::floor(i / 40.0f) + 0.3f;  // a new heading every 40 steps
      Vector3 before = cc->transform()->position();
      cc->SimpleMove(Vector3(std::cos(a), 0, std::sin(a)) * 4.0f);
      Vector3 p = cc->transform()->position();
      // Measured before the jump back to the middle below, so that jump does not count as walking.
      // Height changes are left out.
      travelled += glm::length(Vector3(p.x - before.x, 0, p.z - before.z));
      // Keep to the inside of the chunk.
      if (p.x < 3 || p.x > 22 || p.z < 3 || p.z > 22) cc->transform()->localPosition = Vector3(12.5f, p.y, 12.5f);
      RaycastHit under;  // from inside the capsule, which the ray then does not see
      // Read again because the player may just have been put back in the middle; p would be the
      // old place.
      Vector3 c = cc->transform()->position();
      ASSERT_TRUE(Physics::Raycast(Ray{{c.x, c.y + 1.0f, c.z}, {0, -1, 0}}, 500.0f, under)) << i;
      ASSERT_GE(c.y, under.point.y - 0.02f) << "sank at step " << i;
    }
    // At least half the unobstructed distance: 12 of 24 units at 0.02, 60 of 120 at 0.1. The rest
    // allows for climbing and blocked headings.
    EXPECT_GT(travelled, 300 * dt * 4.0f * 0.5f);
    // Removes the capsule so that the next pass's ground ray cannot hit it.
    DestroyImmediate(cc->gameObject());
  }
}

TEST_F(ControllerTest, NeverFallsThroughTheFloorWhateverTheStep) {
  MakeWorld();
  for (float dt : {0.02f, 0.1f, 0.3333f, 1.0f}) {
    SCOPED_TRACE(dt);
    CharacterController* cc = MakePlayer({3.5f, 60.0f, 3.5f});
    Time::deltaTime = dt;
    // Fall speed builds up from call to call, so a larger time step makes single moves longer and
    // harder to stop at the floor.
    for (int i = 0; i < 400 && !cc->isGrounded(); ++i) cc->SimpleMove(Vector3(0.0f));
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 1.0f, 0.02f);
    // One huge displacement straight down lands on the floor too.
    cc->transform()->localPosition = Vector3(3.5f, 50.0f, 3.5f);
    EXPECT_EQ(cc->Move(Vector3(0, -500.0f, 0)), CollisionFlags::Below);
    EXPECT_NEAR(cc->transform()->position().y, 1.0f, 0.02f);
    DestroyImmediate(cc->gameObject());
  }
}

TEST_F(ControllerTest, SimpleMoveAppliesGravityAndReportsGrounded) {
  MakeWorld();
  CharacterController* cc = MakePlayer({3.5f, 5.0f, 3.5f});
  EXPECT_FALSE(cc->SimpleMove(Vector3(0, 100, 0)));  // y of the speed is ignored
  EXPECT_LT(cc->transform()->position().y, 5.0f);
  // One step from rest gives gravity * 0.02, which also shows that the 100 passed as y had no
  // effect.
  EXPECT_NEAR(cc->velocity().y, Physics::gravity.y * 0.02f, 1e-3f);
  for (int i = 0; i < 200; ++i) cc->SimpleMove(Vector3(0.0f));
  EXPECT_TRUE(cc->isGrounded());
  // Walking keeps it grounded on flat ground, step after step.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(cc->SimpleMove(Vector3(2, 0, 0))) << i;
  EXPECT_NEAR(cc->velocity().x, 2.0f, 1e-3f);
}

TEST_F(ControllerTest, HitCallbackReportsTheBodyAndPushingMovesIt) {
  MakeWorld();
  GameObject* crate = RT().CreateObject("crate");
  crate->transform.localPosition = Vector3(8.5f, 1.5f, 5.5f);
  crate->AddComponent<BoxCollider>();
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->mass = 2.0f;
  CharacterController* cc = MakePlayer({5.5f, 1.0f, 5.5f});
  recorder->push = 0.5f;
  Walk(cc, {0, 0, 0}, 2);
  for (int i = 0; i < 60; ++i) {
    cc->Move(Vector3(3.0f, -2.0f, 0) * 0.02f);
    // Move does not advance rigid bodies; the impulse shows as motion only once the physics step
    // runs. Each hit adds at most 0.5 / 2 = 0.25 units per second to the crate.
    RT().GetService<PhysicsService>()->PhysicsStep(0.02f);
  }
  // Ends on the latest hit with the crate. The pointer into hits stays valid because no move
  // follows that could grow the vector.
  const ControllerColliderHit* seen = nullptr;
  for (auto& h : recorder->hits)
    if (h.rigidbody == rb) seen = &h;
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->controller, cc);
  EXPECT_EQ(seen->gameObject, crate);
  EXPECT_EQ(seen->collider, crate->GetComponent<BoxCollider>());
  EXPECT_NEAR(seen->normal.x, -1.0f, 0.05f);
  // The direction is that of the whole requested move, including the downward part: (3, -2) has
  // length sqrt(13), so x is about 0.83.
  EXPECT_NEAR(seen->moveDirection.x, 3.0f / std::sqrt(13.0f), 1e-4f);
  EXPECT_GT(crate->transform.position().x, 8.6f);  // pushed along
  // The controller itself was never moved by the crate.
  EXPECT_LT(cc->transform()->position().x, crate->transform.position().x);
}

// Walks in every physics step, as the player controller does.
class Walker : public BehaviourOf<Walker> {
  BY_BEHAVIOUR(Walker)
 public:
  // Zero at first, so the walker just settles on the floor until a test sets it.
  Vector3 speed{0.0f};
  // Needs a CharacterController on the same object, as the lookup result is used directly.
  void FixedUpdate() override { gameObject()->GetComponent<CharacterController>()->SimpleMove(speed); }
};

TEST_F(ControllerTest, WalksInThePhysicsStepsOfTheFrame) {
  MakeWorld();
  CharacterController* cc = MakePlayer({3.5f, 1.0f, 3.5f});
  auto* w = cc->gameObject()->AddComponent<Walker>();
  RT().Frame(0.02f);
  RT().Frame(0.02f);
  ASSERT_TRUE(cc->isGrounded());
  Vector3 start = cc->transform()->position();
  w->speed = Vector3(0, 0, 3);
  RT().Frame(0.1f);  // five fixed steps
  // 0.1 s holds five steps of 0.02 s, each moving 0.06, for 0.3 in all.
  EXPECT_NEAR(cc->transform()->position().z - start.z, 5 * 0.02f * 3.0f, 1e-3f);
  EXPECT_NEAR(cc->transform()->position().y, start.y, 1e-3f);
  // Measured over one fixed step, not the frame: 0.06 / 0.02 = 3, where dividing by 0.1 would give
  // 0.6.
  EXPECT_NEAR(cc->velocity().z, 3.0f, 1e-3f);
}

TEST_F(ControllerTest, DisabledControllerNeitherMovesNorIsHit) {
  MakeWorld();
  CharacterController* cc = MakePlayer({3.5f, 1.0f, 3.5f});
  RaycastHit hit;
  // At y = 2 the ray runs above the floor and through the capsule, which spans y = 1 to 2.8, so
  // nothing else is in its way.
  ASSERT_TRUE(Physics::Raycast(Ray{{3.5f, 2.0f, 0.0f}, {0, 0, 1}}, 10.0f, hit));
  EXPECT_EQ(hit.collider, cc);
  cc->enabled = false;
  EXPECT_FALSE(Physics::Raycast(Ray{{3.5f, 2.0f, 0.0f}, {0, 0, 1}}, 10.0f, hit));
  // A disabled controller returns None and leaves the position exactly as it was.
  EXPECT_EQ(cc->Move(Vector3(1, 0, 0)), CollisionFlags::None);
  EXPECT_EQ(cc->transform()->position(), Vector3(3.5f, 1.0f, 3.5f));
  cc->enabled = true;
  EXPECT_TRUE(Physics::Raycast(Ray{{3.5f, 2.0f, 0.0f}, {0, 0, 1}}, 10.0f, hit));
}

}  // namespace
}  // namespace by
