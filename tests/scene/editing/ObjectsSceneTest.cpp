// Objects, villagers and the tractor in the real game scene on the flat centre (walking
// surface y = 19): placing them at the crosshair, the context buttons, talking, pushing,
// driving, a new world while driving, the aim cursor, and holding still over missing ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editing/AimCursor.h"
#include "editing/BodyHold.h"
#include "editing/ObjectManager.h"
#include "editing/Talk.h"
#include "editing/Vehicle.h"
#include "editing/Wander.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"
#include "ui/SmallControls.h"

using namespace by;
using namespace by::test;

namespace {

class ObjectsSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartFlatWorld();
    ui->SetPanel("pnl_running");
    FramesUntilChunks(13);
    om = ObjectManager::instance;
    ASSERT_NE(om, nullptr);
    fp = player->GetComponent<FPController>();
    cc = player->GetComponent<CharacterController>();
    ASSERT_NE(fp, nullptr);
    Pose({0.5f, 19.92f, 0.5f}, 0, 0);
    Frames(2);
  }
  // The player standing at `p` (capsule centre), facing `yaw`, looking `pitch` down.
  void Pose(Vector3 p, float yaw, float pitch) { fp->SetPose(p, yaw, pitch); }
  int Number(const std::string& name) const {
    for (size_t i = 0; i < om->standalone_objects.size(); ++i)
      if (om->standalone_objects[i]->name == name) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no template " << name;
    return 0;
  }
  GameObject* Spawn(const std::string& name, Vector3 at, bool adjust = true) {
    return om->Spawn(Number(name), at, QuaternionIdentity(), adjust);
  }
  struct Shown {
    bool push, talk, get_in, get_out;
    bool operator==(const Shown&) const = default;
  };
  Shown Buttons() const {
    auto on = [](const Ref<GameObject>& b) { return b && b->activeSelf(); };
    return {on(edits->btn_push), on(edits->btn_talk), on(edits->btn_get_in_car), on(edits->btn_get_out_car)};
  }
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (FadeTextAlpha* f : FindObjectsOfType<FadeTextAlpha>())
      if (Text* t = f->gameObject()->GetComponent<Text>()) out.push_back(t->text);
    return out;
  }
  // Enters the tractor standing 3 ahead of a player at the origin cell.
  GameObject* EnterTractor() {
    GameObject* t = Spawn("tractor", {0.5f, 19, 3.5f});
    EXPECT_NE(t, nullptr);
    Pose({0.5f, 19.92f, 0.5f}, 0, 10);
    edits->GetInCar();
    EXPECT_TRUE(edits->in_car);
    return t;
  }

  ObjectManager* om = nullptr;
  FPController* fp = nullptr;
  CharacterController* cc = nullptr;
};

TEST_F(ObjectsSceneTest, EveryTemplateIsTaggedAndNumberedWithItsIcon) {
  ASSERT_GE(om->standalone_objects.size(), 12u);
  int npcs = 0, vehicles = 0, pushable = 0;
  for (size_t i = 0; i < om->standalone_objects.size(); ++i) {
    GameObject* t = om->standalone_objects[i].get();
    SCOPED_TRACE(t->name);
    EXPECT_EQ(t->tag, "NPC");
    auto* so = t->GetComponent<StandaloneObject>();
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->block_index, static_cast<int>(i) + 1);
    EXPECT_TRUE(so->img) << "inventory icon";
    // Every collider on the root, so the aimed object carries the behaviours.
    std::vector<Collider*> all;
    t->GetComponentsInChildren(all, true);
    for (Collider* c : all) EXPECT_EQ(c->gameObject(), t);
    EXPECT_FALSE(all.empty());
    if (auto* talk = t->GetComponent<Talk>()) {
      ++npcs;
      EXPECT_GE(talk->sayings.size(), 5u);
    }
    if (auto* v = t->GetComponent<Vehicle>()) {
      ++vehicles;
      EXPECT_TRUE(v->drive_position);
      EXPECT_NE(t->GetComponent<Wander>(), nullptr);
    }
    if (t->GetComponent<Rigidbody>() && !t->GetComponent<Wander>()) ++pushable;
  }
  EXPECT_EQ(npcs, 3);
  EXPECT_EQ(vehicles, 1);
  EXPECT_GE(pushable, 6);
}

TEST_F(ObjectsSceneTest, ButtonVisibilityTable) {
  using B = AddDelCubes::ContextButtons;
  struct Case {
    bool object, body, talk, vehicle, driving;
    B shown;
  } cases[] = {
      {false, false, false, false, false, {false, false, false, false}},
      {true, false, false, false, false, {false, false, false, false}},   // fixed furniture
      {true, true, false, false, false, {true, false, false, false}},     // a loose body
      {false, true, false, false, false, {false, false, false, false}},   // a body that is no object
      {true, true, true, false, false, {false, true, false, false}},      // one that talks is not pushed
      {true, false, true, true, false, {false, true, true, false}},       // talks and can be ridden
      {true, false, false, true, true, {false, false, false, true}},      // never a second vehicle
      {false, false, false, false, true, {false, false, false, true}},    // leaving, whatever is aimed
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddDelCubes::ButtonsFor(c.object, c.body, c.talk, c.vehicle, c.driving), c.shown)
        << c.object << c.body << c.talk << c.vehicle << c.driving;
}

TEST_F(ObjectsSceneTest, ButtonsFollowWhatTheCrosshairAimsAt) {
  Pose({0.5f, 19.92f, 0.5f}, 0, -60);  // the sky
  Frame();
  EXPECT_EQ(Buttons(), (Shown{false, false, false, false}));

  ASSERT_NE(Spawn("crate", {0.5f, 19, 3.5f}), nullptr);
  Pose({0.5f, 19.92f, 0.5f}, 0, 20);
  Frame();
  EXPECT_EQ(Buttons(), (Shown{true, false, false, false}));

  ASSERT_NE(Spawn("farmer", {8.5f, 19, 3.5f}), nullptr);
  Pose({8.5f, 19.92f, 0.5f}, 0, 0);
  Frame();
  EXPECT_EQ(Buttons(), (Shown{false, true, false, false})) << "the farmer has a body but talks";

  EnterTractor();
  Frame();
  EXPECT_EQ(Buttons(), (Shown{false, false, false, true}));
}

TEST_F(ObjectsSceneTest, PlacingOnTheGroundAndTheRefusedCellAtThePlayersFeet) {
  // 45 degrees down from a camera 20.62 high: the ground cell 2 ahead; the add cell above it.
  Pose({0.5f, 19.92f, 0.5f}, 90, 45);
  edits->AddItem(Number("crate"));
  std::vector<GameObject*> crates;
  for (GameObject* g : RT().FindGameObjectsWithTag("NPC")) crates.push_back(g);
  ASSERT_EQ(crates.size(), 1u);
  // Facing +x (yaw 90): the floor centre of cell (2, 19, 0), turned (-90, 90, 0).
  EXPECT_NEAR(glm::distance(crates[0]->transform.position(), Vector3(2.5f, 19, 0.5f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::angle(crates[0]->transform.rotation() * glm::inverse(Euler(-90, 90, 0))), 0.0f, 1e-3f);

  Pose({0.5f, 19.92f, 0.5f}, 0, 45);
  edits->AddItemNPC(Number("miner"));
  GameObject* miner = nullptr;
  for (GameObject* g : RT().FindGameObjectsWithTag("NPC"))
    if (g->name == "miner") miner = g;
  ASSERT_NE(miner, nullptr);
  EXPECT_NEAR(glm::distance(miner->transform.position(), Vector3(0, 19.1f, 2)), 0.0f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(miner->transform.up(), Vector3(0, 1, 0))), 1.0f, 1e-5f);

  // Straight down: the cell the player stands in is nearer than add_distance.
  const int before = om->objects_num;
  Pose({0.5f, 19.92f, 0.5f}, 0, 89);
  edits->AddItem(Number("crate"));
  edits->AddItemNPC(Number("miner"));
  EXPECT_EQ(om->objects_num, before);
}

TEST_F(ObjectsSceneTest, TheAimedAddOnAnObjectPlacesTheCurrentNumberAtTheCellCorner) {
  ASSERT_NE(Spawn("crate", {0.5f, 19, 3.5f}), nullptr);
  Pose({0.5f, 19.92f, 0.5f}, 0, 20);
  edits->current_block = Number("barrel");
  edits->AddCube();
  GameObject* barrel = nullptr;
  for (GameObject* g : RT().FindGameObjectsWithTag("NPC"))
    if (g->name == "barrel") barrel = g;
  ASSERT_NE(barrel, nullptr);
  // In front of the crate's face: cell (0, 19, 2), at its corner.
  EXPECT_NEAR(glm::distance(barrel->transform.position(), Vector3(0, 19, 2)), 0.0f, 1e-4f);
  EXPECT_TRUE(edits->changes.empty()) << "objects are not in the change log";
  // A number that is no object: nothing.
  edits->current_block = 200;
  const int before = om->objects_num;
  edits->AddCube();
  EXPECT_EQ(om->objects_num, before);
}

TEST_F(ObjectsSceneTest, TalkShowsASayingAndAnEmptyListShowsNothing) {
  GameObject* farmer = Spawn("farmer", {0.5f, 19, 3.5f});
  ASSERT_NE(farmer, nullptr);
  Pose({0.5f, 19.92f, 0.5f}, 0, 0);
  const size_t before = Messages().size();  // the new world's own message may still show
  edits->Talk();
  auto shown = Messages();
  ASSERT_EQ(shown.size(), before + 1);
  const auto& sayings = farmer->GetComponent<Talk>()->sayings;
  EXPECT_NE(std::find(sayings.begin(), sayings.end(), shown.back()), sayings.end()) << shown.back();

  farmer->GetComponent<Talk>()->sayings.clear();
  edits->Talk();
  EXPECT_EQ(Messages().size(), before + 1);
}

TEST_F(ObjectsSceneTest, PushMovesALooseObjectAlongTheView) {
  GameObject* crate = Spawn("crate", {0.5f, 19, 3.5f});
  ASSERT_NE(crate, nullptr);
  Frames(5);
  const Vector3 start = crate->transform.position();
  Pose({0.5f, 19.92f, 0.5f}, 0, 20);
  edits->AddForce();
  Frames(30);
  const Vector3 moved = crate->transform.position() - start;
  EXPECT_GT(moved.z, 0.2f);
  EXPECT_NEAR(moved.x, 0.0f, 0.05f);
  EXPECT_NEAR(moved.y, 0.0f, 0.05f);
}

TEST_F(ObjectsSceneTest, EnteringAndLeavingTheTractor) {
  GameObject* tractor = EnterTractor();
  auto* wander = tractor->GetComponent<Wander>();
  auto* own = tractor->GetComponent<CharacterController>();
  GameObject* seat = tractor->GetComponent<Vehicle>()->drive_position.get();
  EXPECT_EQ(edits->CurrentCar(), tractor->GetComponent<Vehicle>());
  EXPECT_TRUE(wander->mounted);
  EXPECT_FALSE(own->enabled);
  EXPECT_EQ(cc->center, Vector3(0, -0.78f, 0));
  EXPECT_EQ(tractor->transform.parent(), &player->transform);
  EXPECT_NEAR(glm::distance(player->transform.position(), seat->transform.position()), 0.0f, 1e-4f);

  // A mounted tractor moves only with the player: driving forward carries it along, facing
  // the way it stood (the player's look does not swing it back), its wheels turning.
  const Vector3 local = tractor->transform.localPosition;
  const Vector3 facing = tractor->transform.forward();
  Input::InjectKey(KeyCode::W, true);
  Frames(40);
  EXPECT_GT(tractor->GetComponent<Animator>()->GetFloat("speed"), 1.0f);
  EXPECT_NEAR(glm::dot(tractor->transform.forward(), facing), 1.0f, 1e-4f);
  Input::InjectKey(KeyCode::W, false);
  Frames(5);
  EXPECT_EQ(tractor->transform.localPosition, local);
  EXPECT_GT(glm::distance(tractor->transform.position(), Vector3(0.5f, 19, 3.5f)), 1.0f);

  // A second vehicle is refused while driving.
  Spawn("tractor", {12.5f, 19, 3.5f});
  Pose(player->transform.position(), 0, 10);
  EXPECT_FALSE(fp->m_Jump);
  edits->GetOutCar();
  EXPECT_FALSE(edits->in_car);
  EXPECT_EQ(edits->CurrentCar(), tractor->GetComponent<Vehicle>()) << "kept after leaving";
  EXPECT_EQ(cc->center, Vector3(0.0f));
  EXPECT_TRUE(fp->m_Jump);
  EXPECT_FALSE(wander->mounted);
  EXPECT_TRUE(own->enabled);
  EXPECT_EQ(tractor->transform.parent(), nullptr);

  // It wanders again from where it was left.
  const Vector3 left_at = tractor->transform.position();
  Frames(60);
  EXPECT_GT(glm::distance(tractor->transform.position(), left_at), 0.2f);

  // Leaving again does nothing.
  fp->m_Jump = false;
  edits->GetOutCar();
  EXPECT_FALSE(fp->m_Jump);
}

TEST_F(ObjectsSceneTest, GetInCarWhileDrivingIsRefused) {
  GameObject* first = EnterTractor();
  GameObject* second = Spawn("tractor", {0.5f, 19, 8.5f});
  ASSERT_NE(second, nullptr);
  // Aim at the second over the first's hood, however it is reached: nothing changes.
  edits->GetInCar();
  EXPECT_EQ(edits->CurrentCar(), first->GetComponent<Vehicle>());
  EXPECT_FALSE(second->GetComponent<Wander>()->mounted);
  EXPECT_EQ(second->transform.parent(), nullptr);
}

TEST_F(ObjectsSceneTest, AVehicleWithoutItsDrivingPositionIsNotEntered) {
  GameObject* t = Spawn("tractor", {0.5f, 19, 3.5f});
  t->GetComponent<Vehicle>()->drive_position = nullptr;
  const Vector3 before = player->transform.position();
  Pose(before, 0, 10);
  edits->GetInCar();
  EXPECT_FALSE(edits->in_car);
  EXPECT_EQ(edits->CurrentCar(), nullptr);
  EXPECT_FALSE(t->GetComponent<Wander>()->mounted);
  EXPECT_EQ(cc->center, Vector3(0.0f));
  EXPECT_EQ(player->transform.position(), before);
}

TEST_F(ObjectsSceneTest, AWorldModeWhileDrivingLeavesThePlayerOnFoot) {
  EnterTractor();
  StartFlatWorld();
  EXPECT_EQ(RT().FindGameObjectsWithTag("NPC").size(), 0u) << "the tractor went with the world";
  Frame();
  EXPECT_FALSE(edits->in_car);
  EXPECT_EQ(cc->center, Vector3(0.0f));
  EXPECT_FALSE(edits->btn_get_out_car->activeSelf());
  edits->GetOutCar();  // nothing left to leave: no crash, nothing changes
  EXPECT_FALSE(edits->in_car);
}

TEST_F(ObjectsSceneTest, TheCursorMarksBlocksOnlyAndRestsAtTheOriginOtherwise) {
  AimCursor* aim = FindObjectOfType<AimCursor>();
  ASSERT_NE(aim, nullptr);
  GameObject* cursor = aim->aim_object.get();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->GetComponent<Collider>(), nullptr);

  Pose({0.5f, 19.92f, 0.5f}, 0, 45);
  Frame();
  // The top block of the ground two cells ahead, marked at its centre.
  EXPECT_EQ(cursor->transform.position(), Vector3(0.5f, 18.5f, 2.5f));

  ASSERT_NE(Spawn("crate", {0.5f, 19, 2.5f}), nullptr);
  Pose({0.5f, 19.92f, 0.5f}, 0, 30);
  Frame();
  EXPECT_EQ(cursor->transform.position(), Vector3(0.0f)) << "aimed at an object";
  Pose({0.5f, 19.92f, 0.5f}, 0, -60);
  Frame();
  EXPECT_EQ(cursor->transform.position(), Vector3(0.0f)) << "aimed at nothing";
}

TEST_F(ObjectsSceneTest, NothingBelowHoldsNPCsAndBodiesStillUntilGroundComes) {
  // Far outside the streamed chunks.
  GameObject* npc = Spawn("baker", {500, 33, 500});
  GameObject* crate = Spawn("crate", {510.5f, 33, 500.5f});
  ASSERT_NE(npc, nullptr);
  ASSERT_NE(crate, nullptr);
  const Vector3 npc_at = npc->transform.position(), crate_at = crate->transform.position();
  const Quaternion npc_turn = npc->transform.rotation();
  npc->GetComponent<Wander>()->SetHeading(180);
  Frames(60);
  EXPECT_EQ(npc->transform.position(), npc_at);
  EXPECT_EQ(npc->transform.rotation(), npc_turn) << "no turn either";
  EXPECT_FALSE(npc->GetComponent<Rigidbody>()->useGravity);
  EXPECT_NEAR(glm::distance(crate->transform.position(), crate_at), 0.0f, 1e-4f);
  EXPECT_FALSE(crate->GetComponent<Rigidbody>()->useGravity);
  EXPECT_TRUE(crate->GetComponent<BodyHold>()->held());

  // Ground under both: the crate falls onto it and the baker walks again.
  GameObject* floor = RT().CreateObject("floor");
  floor->transform.SetPosition({505, 30, 500});
  floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
  Frames(120);
  EXPECT_TRUE(crate->GetComponent<Rigidbody>()->useGravity);
  EXPECT_LT(crate->transform.position().y, 31.0f);
  EXPECT_TRUE(npc->GetComponent<Rigidbody>()->useGravity);
  EXPECT_LT(npc->transform.position().y, 31.0f);
}

}  // namespace
