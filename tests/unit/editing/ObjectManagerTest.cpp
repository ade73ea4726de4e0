// The object templates and Spawn: numbering, isStandalone, the limit (which destroyed copies
// do not give back) with its capped messages, the placement adjustments and the yaw table.
#include "editing/ObjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "world/GameCore.h"

using namespace by;

namespace {

class ObjectManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    Runtime::Reset();
    // No message template: ShowMessage writes its words to the log, where tests count them.
    GameObject* game = RT().CreateObject("Game");
    core = game->AddComponent<GameCore>();
    GameCore::instance = core;
    player = RT().CreateObject("Player");
    core->player = player;
  }
  void TearDown() override {
    GameCore::instance = nullptr;
    ObjectManager::instance = nullptr;
    Runtime::Reset();
    Log::Clear();
  }

  // A template; `mesh_size` gives it a root mesh of that size centred on its origin.
  GameObject* Template(const std::string& name, bool npc, Vector3 mesh_size = Vector3(0.0f)) {
    GameObject* t = RT().CreateTemplate(name);
    t->tag = "NPC";
    t->AddComponent<StandaloneObject>()->npc = npc;
    if (mesh_size != Vector3(0.0f)) {
      auto m = std::make_shared<Mesh>();
      m->vertices = {-mesh_size * 0.5f, mesh_size * 0.5f, Vector3(0.0f)};
      m->triangles = {0, 1, 2};
      m->RecalculateBounds();
      t->AddComponent<MeshFilter>()->mesh = m;
    }
    return t;
  }
  // The manager with its scene values set before its creation runs, as in a scene.
  ObjectManager* Manager(std::initializer_list<GameObject*> templates, int limit = 100) {
    GameObject* tpl = RT().CreateTemplate("Objects");
    auto* om = tpl->AddComponent<ObjectManager>();
    for (GameObject* t : templates) om->standalone_objects.push_back(t);
    om->objects_limit = limit;
    GameObject* go = Instantiate(tpl);
    go->name = "Objects";
    return go->GetComponent<ObjectManager>();
  }
  static int LogCount(const std::string& line) {
    const auto& l = Log::Lines();
    return static_cast<int>(std::count(l.begin(), l.end(), line));
  }

  GameCore* core = nullptr;
  GameObject* player = nullptr;
};

TEST_F(ObjectManagerTest, TemplatesAreNumberedFromOneAndOnlyThoseNumbersAreStandalone) {
  GameObject* a = Template("a", false);
  GameObject* b = Template("b", true);
  GameObject* c = Template("c", false);
  ObjectManager* om = Manager({a, b, c});
  EXPECT_EQ(ObjectManager::instance, om);
  EXPECT_EQ(a->GetComponent<StandaloneObject>()->block_index, 1);
  EXPECT_EQ(b->GetComponent<StandaloneObject>()->block_index, 2);
  EXPECT_EQ(c->GetComponent<StandaloneObject>()->block_index, 3);
  for (int n : {-1, 0, 4, 100}) EXPECT_FALSE(om->isStandalone(n)) << n;
  for (int n : {1, 2, 3}) EXPECT_TRUE(om->isStandalone(n)) << n;
  // A copy carries its number.
  GameObject* copy = om->Spawn(2, Vector3(1, 2, 3), QuaternionIdentity(), false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<StandaloneObject>()->block_index, 2);
  EXPECT_EQ(copy->tag, "NPC");
}

TEST_F(ObjectManagerTest, UnknownNumberMakesNothingAndSaysNothing) {
  ObjectManager* om = Manager({Template("a", false)});
  EXPECT_EQ(om->Spawn(0, Vector3(0.0f), QuaternionIdentity(), true), nullptr);
  EXPECT_EQ(om->Spawn(2, Vector3(0.0f), QuaternionIdentity(), true), nullptr);
  EXPECT_EQ(om->objects_num, 0);
  EXPECT_EQ(LogCount(ObjectManager::kLimitMessage), 0);
}

TEST_F(ObjectManagerTest, LimitCountsDestroyedCopiesToo) {
  ObjectManager* om = Manager({Template("a", false)}, 2);
  GameObject* first = om->Spawn(1, Vector3(0.0f), QuaternionIdentity(), false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(om->Spawn(1, Vector3(0.0f), QuaternionIdentity(), false), nullptr);
  EXPECT_EQ(om->Spawn(1, Vector3(0.0f), QuaternionIdentity(), false), nullptr);
  EXPECT_EQ(LogCount(ObjectManager::kLimitMessage), 1);
  // Erasing the world gives no room back.
  for (GameObject* n : RT().FindGameObjectsWithTag("NPC")) DestroyImmediate(n);
  EXPECT_EQ(om->Spawn(1, Vector3(0.0f), QuaternionIdentity(), false), nullptr);
  EXPECT_EQ(LogCount(ObjectManager::kLimitMessage), 2);
  EXPECT_EQ(om->objects_num, 2);
  EXPECT_EQ(RT().FindGameObjectsWithTag("NPC").size(), 0u);
}

TEST_F(ObjectManagerTest, AtMostTenLimitMessagesPerFrameAndTheRestAreCounted) {
  ObjectManager* om = Manager({Template("a", false)}, 0);
  for (int i = 0; i < 25; ++i) om->Spawn(1, Vector3(0.0f), QuaternionIdentity(), false);
  EXPECT_EQ(LogCount(ObjectManager::kLimitMessage), 10);
  RT().Frame(1.0f / 60.0f);
  EXPECT_EQ(LogCount("no more objects allowed: 15 more objects refused (limit 0)"), 1);
  // A new frame shows messages again.
  om->Spawn(1, Vector3(0.0f), QuaternionIdentity(), false);
  EXPECT_EQ(LogCount(ObjectManager::kLimitMessage), 11);
}

TEST_F(ObjectManagerTest, YawTableAtItsExactBoundaries) {
  struct Case {
    float yaw;
    float y;
  } cases[] = {
      {0, 180},     {44.99f, 180}, {45, 180},  {45.01f, 90}, {90, 90},   {134.99f, 90},
      {135, 180},   {135.01f, 0},  {180, 0},   {224.99f, 0}, {225, 180}, {225.01f, -90},
      {270, -90},   {314.99f, -90}, {315, 180}, {315.01f, 180}, {359.9f, 180},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectManager::RotationForYaw(c.yaw), Vector3(-90, c.y, 0)) << c.yaw;
}

TEST_F(ObjectManagerTest, PlacementAdjustments) {
  GameObject* thing = Template("thing", false, Vector3(0.6f, 0.4f, 1.0f));
  GameObject* npc = Template("npc", true, Vector3(0.6f, 0.4f, 1.0f));
  GameObject* bare = Template("bare", false);
  ObjectManager* om = Manager({thing, npc, bare});
  const Quaternion tilted = Euler(30, 40, 50);
  player->transform.SetEulerAngles({0, 90, 0});

  // An NPC stands 0.1 above the given point, upright, whatever rotation was passed.
  GameObject* n = om->Spawn(2, Vector3(3, 19, 4), tilted, true);
  ASSERT_NE(n, nullptr);
  EXPECT_NEAR(glm::distance(n->transform.position(), Vector3(3, 19.1f, 4)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::angle(n->transform.rotation() * glm::inverse(QuaternionIdentity())), 0.0f, 1e-4f);

  // Another object is raised by its root mesh's half-size and faces the player's quarter.
  GameObject* o = om->Spawn(1, Vector3(3.5f, 19, 4.5f), tilted, true);
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(glm::distance(o->transform.position(), Vector3(3.8f, 19.2f, 5.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::angle(o->transform.rotation() * glm::inverse(Euler(-90, 90, 0))), 0.0f, 1e-3f);

  // Without a root mesh nothing is added; the turn still follows the player.
  GameObject* b = om->Spawn(3, Vector3(3.5f, 19, 4.5f), tilted, true);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->transform.position(), Vector3(3.5f, 19, 4.5f));

  // Without the adjustments (loading a world) the pose stays as given.
  GameObject* l = om->Spawn(1, Vector3(7, 8, 9), tilted, false);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->transform.position(), Vector3(7, 8, 9));
  EXPECT_NEAR(glm::angle(l->transform.rotation() * glm::inverse(tilted)), 0.0f, 1e-4f);
  EXPECT_EQ(om->objects_num, 4);
}

TEST_F(ObjectManagerTest, SpawnActionChecksItsArguments) {
  Manager({Template("a", false)});
  std::string err;
  EXPECT_TRUE(RT().CallAction("Objects", "Spawn", "1 2 3 4 0 90 0 1", &err)) << err;
  EXPECT_TRUE(RT().CallAction("Objects", "Spawn", "1 2 3 4", &err)) << err;
  for (const char* bad : {"", "1 2 3", "9 2 3 4", "1 2 3 4 5", "1 2 3 4 0 0 0 2", "x 2 3 4", "1 2 3 4 0 0 0 1 1"}) {
    err.clear();
    EXPECT_FALSE(RT().CallAction("Objects", "Spawn", bad, &err)) << bad;
    EXPECT_NE(err.find("expected"), std::string::npos) << bad << ": " << err;
  }
}

}  // namespace
