// Ray and sphere casts against block meshes and primitive colliders.
#include "platform/physics/Physics.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/runtime/Runtime.h"
#include "tests/unit/platform/physics/BlockMesh.h"

namespace by {
namespace {

Vector3Int Floor(const Vector3& v) {
  return Vector3Int(static_cast<int>(std::floor(v.x)), static_cast<int>(std::floor(v.y)),
                    static_cast<int>(std::floor(v.z)));
}

class PhysicsQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    RT().AddService<PhysicsService>();
  }
  void TearDown() override { Runtime::Reset(); }

  // A 10 x 10 floor at y = 0 and one block on it at (5, 1, 5), as a chunk at `origin`.
  GameObject* MakeChunk(Vector3 origin = Vector3(0.0f)) {
    GameObject* go = RT().CreateObject("0 0");
    go->tag = "Chunk";
    go->transform.localPosition = origin;
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetMesh(test::BuildBlockMesh([](int x, int y, int z) { return y == 0 || (x == 5 && y == 1 && z == 5); },
                                     {0, 0, 0}, {10, 3, 10}));
    return go;
  }
};

TEST_F(PhysicsQueryTest, RayOnBlockMeshGivesFaceNormalAndTheCellsInFrontAndBehind) {
  GameObject* chunk = MakeChunk();
  struct Case {
    Vector3 origin, dir;
    Vector3 normal;
    Vector3Int hit_cell, add_cell;
    float distance;
  } cases[] = {
      {{2.5f, 5.0f, 2.5f}, {0, -1, 0}, {0, 1, 0}, {2, 0, 2}, {2, 1, 2}, 4.0f},       // floor top
      {{5.5f, 5.0f, 5.5f}, {0, -1, 0}, {0, 1, 0}, {5, 1, 5}, {5, 2, 5}, 3.0f},       // block top
      {{2.0f, 1.5f, 5.5f}, {1, 0, 0}, {-1, 0, 0}, {5, 1, 5}, {4, 1, 5}, 3.0f},       // block -x side
      {{5.5f, 1.5f, 9.0f}, {0, 0, -1}, {0, 0, 1}, {5, 1, 5}, {5, 1, 6}, 3.0f},       // block +z side
      {{3.5f, -2.0f, 3.5f}, {0, 1, 0}, {0, -1, 0}, {3, 0, 3}, {3, -1, 3}, 2.0f},     // floor from below
      {{7.0f, 1.5f, 5.5f}, {-1, 0, 0}, {1, 0, 0}, {5, 1, 5}, {6, 1, 5}, 1.0f},       // block +x side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ray from " << c.origin.x << "," << c.origin.y << "," << c.origin.z);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{c.origin, c.dir}, 100.0f, hit));
    EXPECT_EQ(hit.collider->gameObject(), chunk);
    EXPECT_EQ(hit.gameObject()->tag, "Chunk");
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_EQ(Floor(hit.point - hit.normal * 0.5f), c.hit_cell);
    EXPECT_EQ(Floor(hit.point + hit.normal * 0.5f), c.add_cell);
  }
}

TEST_F(PhysicsQueryTest, RayMeetsTheMeshWhereItsObjectIsAndOnlyVisibleSides) {
  MakeChunk(Vector3(25.0f, 0.0f, -50.0f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{27.5f, 5.0f, -47.5f}, {0, -1, 0}}, 100.0f, hit));
  EXPECT_EQ(Floor(hit.point - hit.normal * 0.5f), Vector3Int(27, 0, -48));
  // From inside the block every face is seen from behind: nothing is hit.
  EXPECT_FALSE(Physics::Raycast(Ray{{30.5f, 1.5f, -44.5f}, {1, 0, 0}}, 100.0f, hit));
  // Out of reach.
  EXPECT_FALSE(Physics::Raycast(Ray{{27.5f, 5.0f, -47.5f}, {0, -1, 0}}, 3.9f, hit));
  // Where the chunk used to be there is nothing.
  EXPECT_FALSE(Physics::Raycast(Ray{{2.5f, 5.0f, 2.5f}, {0, -1, 0}}, 100.0f, hit));
}

TEST_F(PhysicsQueryTest, ReplacedMeshIsWhatRaysMeet) {
  GameObject* chunk = MakeChunk();
  auto* mc = chunk->GetComponent<MeshCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{5.5f, 5.0f, 5.5f}, {0, -1, 0}}, 100.0f, hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-5f);
  // The block is deleted: the rebuilt mesh has a hole where it stood.
  mc->SetMesh(test::BuildBlockMesh([](int, int y, int) { return y == 0; }, {0, 0, 0}, {10, 3, 10}));
  ASSERT_TRUE(Physics::Raycast(Ray{{5.5f, 5.0f, 5.5f}, {0, -1, 0}}, 100.0f, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
  // Disabled, then the object deactivated: neither is hit; enabled again, it is.
  mc->enabled = false;
  EXPECT_FALSE(Physics::Raycast(Ray{{5.5f, 5.0f, 5.5f}, {0, -1, 0}}, 100.0f, hit));
  mc->enabled = true;
  chunk->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Ray{{5.5f, 5.0f, 5.5f}, {0, -1, 0}}, 100.0f, hit));
  chunk->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(Ray{{5.5f, 5.0f, 5.5f}, {0, -1, 0}}, 100.0f, hit));
  DestroyImmediate(chunk);
  EXPECT_FALSE(Physics::Raycast(Ray{{5.5f, 5.0f, 5.5f}, {0, -1, 0}}, 100.0f, hit));
}

// A primitive at the origin and a wall box at z = 5 behind it.
TEST_F(PhysicsQueryTest, RayStartingInsideAColliderSkipsItAndHitsWhatIsBeyond) {
  GameObject* wall = RT().CreateObject("wall");
  wall->transform.localPosition = Vector3(0, 0, 5);
  wall->AddComponent<BoxCollider>()->size = Vector3(4, 4, 1);
  struct Case {
    const char* name;
    std::function<void(GameObject*)> add;
    float entry_from_outside;  // distance from (0, 0, -5) along +z
  } cases[] = {
      {"box", [](GameObject* g) { g->AddComponent<BoxCollider>()->size = Vector3(2, 2, 2); },
       5.0f - 1.0f / std::cos(30.0f * Deg2Rad)},
      {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 1.5f; }, 3.5f},
      {"capsule",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->radius = 0.5f;
         c->height = 3.0f;
       },
       4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* body = RT().CreateObject(c.name);
    body->transform.localRotation = Euler(0, 30, 0);
    c.add(body);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0.2f, 0}, {0, 0, 1}}, 100.0f, hit));
    EXPECT_EQ(hit.gameObject(), wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 0, -1)), 0.0f, 1e-5f);
    // From outside, the same collider is hit first.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 100.0f, hit));
    EXPECT_EQ(hit.gameObject(), body);
    EXPECT_NEAR(hit.distance, c.entry_from_outside, 1e-3f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-5f);
    DestroyImmediate(body);
  }
}

TEST_F(PhysicsQueryTest, TriggersAreSeenOnlyWhenAskedFor) {
  GameObject* trig = RT().CreateObject("trigger");
  auto* box = trig->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vector3(2.0f);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 100.0f, hit));
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 100.0f, hit, true));
  EXPECT_EQ(hit.gameObject(), trig);
  EXPECT_FALSE(Physics::SphereCast({0, 0, -5}, 0.5f, {0, 0, 1}, hit, 100.0f));
  ASSERT_TRUE(Physics::SphereCast({0, 0, -5}, 0.5f, {0, 0, 1}, hit, 100.0f, true));
  EXPECT_NEAR(hit.distance, 3.5f, 2e-3f);
}

TEST_F(PhysicsQueryTest, SphereCastIgnoresWhatItOverlapsAtItsStart) {
  GameObject* near_box = RT().CreateObject("near");
  near_box->AddComponent<BoxCollider>()->size = Vector3(2.0f);
  GameObject* far_box = RT().CreateObject("far");
  far_box->transform.localPosition = Vector3(0, 0, 6);
  far_box->AddComponent<BoxCollider>()->size = Vector3(2.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0.5f}, 0.5f, {0, 0, 1}, hit, 20.0f));
  EXPECT_EQ(hit.gameObject(), far_box);
  EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);  // sphere front at z = 5 when its centre is at 4.5
  EXPECT_NEAR(hit.point.z, 5.0f, 2e-3f);
  EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 0, -1)), 0.0f, 1e-3f);
  // Starting just clear of the near box, it is the one met (moving toward it).
  ASSERT_TRUE(Physics::SphereCast({0, 0, -3}, 0.5f, {0, 0, 1}, hit, 20.0f));
  EXPECT_EQ(hit.gameObject(), near_box);
  EXPECT_NEAR(hit.distance, 1.5f, 2e-3f);
}

TEST_F(PhysicsQueryTest, GroundCastDownOntoBlocksGivesTheUpNormal) {
  MakeChunk();
  struct Case {
    Vector3 origin;
    float distance;
  } cases[] = {{{2.5f, 2.0f, 2.5f}, 0.6f}, {{5.5f, 3.0f, 5.5f}, 0.6f}, {{7.5f, 1.9f, 2.5f}, 0.5f}};
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(c.origin, 0.4f, {0, -1, 0}, hit, 1.0f));
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  }
  // A sphere already sunk into the floor does not see the chunk at all.
  RaycastHit hit;
  EXPECT_FALSE(Physics::SphereCast({2.5f, 1.2f, 2.5f}, 0.4f, {0, -1, 0}, hit, 1.0f));
}

TEST(PhysicsLifeTest, CollidersComeAndGoWithTheirObjectsAndNeedTheService) {
  Runtime::Reset();
  // No service, no world: the collider joins nothing and a query hits nothing; the service
  // never adds itself behind the engine's list.
  RT().CreateObject("loose")->AddComponent<BoxCollider>();
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 10.0f, hit));
  EXPECT_EQ(RT().GetService<PhysicsService>(), nullptr);
  Runtime::Reset();
  RT().AddService<PhysicsService>();
  GameObject* tpl = RT().CreateTemplate("crate");
  tpl->tag = "Crate";
  tpl->AddComponent<BoxCollider>();
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 10.0f, hit));  // templates are not in the world
  GameObject* a = Instantiate(tpl, Vector3(0.0f), QuaternionIdentity());
  GameObject* b = Instantiate(tpl, Vector3(0, 0, 3), QuaternionIdentity());
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 10.0f, hit));
  EXPECT_EQ(hit.gameObject(), a);
  EXPECT_EQ(hit.gameObject()->tag, "Crate");
  Destroy(a);
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 10.0f, hit));
  EXPECT_EQ(hit.gameObject(), a);  // still there until the end of the frame
  RT().Frame(0.02f);
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 10.0f, hit));
  EXPECT_EQ(hit.gameObject(), b);
  // A collider follows its object, also as a child of a moved parent.
  GameObject* parent = RT().CreateObject("cart");
  b->transform.SetParent(&parent->transform);
  parent->transform.localPosition = Vector3(4, 0, 0);
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 10.0f, hit));
  ASSERT_TRUE(Physics::Raycast(Ray{{4, 0, -5}, {0, 0, 1}}, 10.0f, hit));
  EXPECT_EQ(hit.gameObject(), b);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
  Runtime::Reset();
}

}  // namespace
}  // namespace by
