// The first-person controller on a real capsule in a real physics world: walking, jumping
// onto a block, and what it pushes.
#include <gtest/gtest.h>

#include "editing/AddDelCubes.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "player/FPController.h"
#include "tests/unit/player/PlayerTestScene.h"

using namespace by;
using namespace by::test;

namespace {

class FPControllerPhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    ResetPlayerStatics();
    RT().AddService<PhysicsService>();
    Physics::gravity = Vector3(0, -9.81f, 0);
    Box({0, -0.5f, 0}, {40, 1, 40});  // the ground: its top is y = 0
    player = RT().CreateObject("Player");
    player->transform.localPosition = {0.5f, 1.0f, 0.5f};
    cc = player->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    fp = player->AddComponent<FPController>();
    fp->m_WalkSpeed = 4.5f;
    fp->m_RunSpeed = 8.0f;
    fp->m_JumpSpeed = 7.0f;
    fp->m_StickToGroundForce = 10.0f;
    fp->m_GravityMultiplier = 2.0f;
  }
  void TearDown() override {
    GlobalVars::gamestate = GlobalVars::GAME_READY;
    Runtime::Reset();
  }
  GameObject* Box(Vector3 centre, Vector3 size) {
    GameObject* go = RT().CreateObject("box");
    go->transform.localPosition = centre;
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
  // Runs the game until the capsule stands on what is under it.
  void Settle() {
    GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
    for (int i = 0; i < 30; ++i) RT().Frame(0.02f);
    ASSERT_TRUE(fp->grounded());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) RT().Frame(0.02f);
  }

  GameObject* player = nullptr;
  CharacterController* cc = nullptr;
  FPController* fp = nullptr;
};

}  // namespace

TEST_F(FPControllerPhysicsTest, NothingMovesOutsideTheRunningGame) {
  Frames(20);
  EXPECT_EQ(player->transform.position(), Vector3(0.5f, 1.0f, 0.5f)) << "no gravity either";
}

TEST_F(FPControllerPhysicsTest, WalksForwardAtWalkSpeedOnTheGround) {
  Settle();
  const Vector3 start = player->transform.position();
  MyInput::my_steering_v = 1;
  Frames(50);  // one second
  const Vector3 moved = player->transform.position() - start;
  EXPECT_NEAR(moved.z, 4.5f, 0.15f);
  EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
  EXPECT_NEAR(moved.y, 0.0f, 0.02f);
  EXPECT_TRUE(fp->grounded());
  MyInput::my_steering_v = 0;
  Frames(2);
  const Vector3 stopped = player->transform.position();
  Frames(10);
  EXPECT_NEAR(glm::length(player->transform.position() - stopped), 0.0f, 1e-3f) << "no sliding on";
}

TEST_F(FPControllerPhysicsTest, AJumpClearsOneBlockAndLandsOnIt) {
  Box({0.5f, 0.5f, 2.5f}, {1, 1, 1});  // one block two cells ahead
  Settle();
  // Walking into it only: the block stops the player.
  MyInput::my_steering_v = 1;
  Frames(40);
  EXPECT_LT(player->transform.position().z, 2.0f - 0.4f + 0.01f);
  EXPECT_LT(player->transform.position().y, 1.0f);

  // A tap of jump while walking on: up and onto the block.
  MyInput::jump = true;
  Frames(1);
  MyInput::jump = false;
  EXPECT_TRUE(fp->m_Jumping);
  // Over the block: let go of forward and come down on it.
  for (int i = 0; i < 60 && player->transform.position().z < 2.5f; ++i) Frames(1);
  MyInput::my_steering_v = 0;
  Frames(40);
  EXPECT_TRUE(fp->grounded());
  EXPECT_FALSE(fp->m_Jumping);
  EXPECT_NEAR(player->transform.position().y, 1.0f + 0.9f, 0.1f) << "standing on the block";
}

TEST_F(FPControllerPhysicsTest, FlyingUpAndStoppingInTheAir) {
  Settle();
  fp->FlyMode(true);
  MyInput::my_steering_up_down = 1;
  Frames(50);
  EXPECT_NEAR(player->transform.position().y, 1.0f - cc->skinWidth / 8 + 4.5f, 0.2f);
  MyInput::my_steering_up_down = 0;
  const float y = player->transform.position().y;
  Frames(25);
  EXPECT_NEAR(player->transform.position().y, y, 1e-4f) << "no gravity while flying";
  // Back to walking: it falls.
  fp->FlyMode(false);
  Frames(25);
  EXPECT_LT(player->transform.position().y, y - 1.0f);
}

TEST_F(FPControllerPhysicsTest, PushesABodyItRunsIntoInTheAir) {
  // A light loose crate ahead, too tall to jump onto; the player jumps at it, so the move
  // before the contact touched nothing below.
  GameObject* crate = Box({0.5f, 1.0f, 2.5f}, {1, 2, 1});
  crate->AddComponent<Rigidbody>()->mass = 0.2f;
  Settle();
  MyInput::my_steering_v = 1;
  MyInput::jump = true;
  Frames(1);
  MyInput::jump = false;
  Frames(20);
  MyInput::my_steering_v = 0;
  Frames(20);
  EXPECT_GT(crate->transform.position().z, 2.6f) << "pushed forward";
}

TEST_F(FPControllerPhysicsTest, DoesNotPushTheBodyItStandsOn) {
  Runtime::Reset();
  ResetPlayerStatics();
  RT().AddService<PhysicsService>();
  Box({0, -0.5f, 0}, {40, 1, 40});
  // A wide loose raft on the ground, and the player standing on it walking forward.
  GameObject* raft = Box({0.5f, 0.25f, 0.5f}, {6, 0.5f, 6});
  raft->AddComponent<Rigidbody>()->mass = 1.0f;
  player = RT().CreateObject("Player");
  player->transform.localPosition = {0.5f, 1.5f, 0.5f};
  cc = player->AddComponent<CharacterController>();
  cc->radius = 0.4f;
  cc->height = 1.8f;
  fp = player->AddComponent<FPController>();
  fp->m_WalkSpeed = 4.5f;
  fp->m_JumpSpeed = 7.0f;
  fp->m_StickToGroundForce = 10.0f;
  fp->m_GravityMultiplier = 2.0f;
  Settle();
  const Vector3 raft_start = raft->transform.position();
  MyInput::my_steering_v = 1;
  Frames(25);
  MyInput::my_steering_v = 0;
  EXPECT_GT(player->transform.position().z, 1.5f) << "the player walked";
  EXPECT_NEAR(raft->transform.position().z, raft_start.z, 0.02f) << "the raft stayed";
  EXPECT_NEAR(raft->transform.position().x, raft_start.x, 0.02f);
}

// Auto-jump climbs a one-block step walked into, and nothing else: not a wall two blocks
// high, not a step with no head room over it or over the player, not a step beside or
// behind the player, nothing while driving, and nothing at all with the option off.
TEST_F(FPControllerPhysicsTest, AutoJumpClimbsAOneBlockStepAndNothingElse) {
  struct Case {
    const char* name;
    std::vector<std::pair<Vector3, Vector3>> boxes;  // centre, size
    bool on;
    float v, h;          // steering: forward, right
    bool climbs;
    bool driving = false;
  };
  // The player stands at (0.5, 0.5) on the ground; its capsule is 0.4 wide each way.
  const auto step = std::make_pair(Vector3(0.5f, 0.5f, 6.0f), Vector3(40, 1, 8));  // one high, z 2..10
  const Case cases[] = {
      {"a step ahead", {step}, true, 1, 0, true},
      {"a step ahead, walking diagonally", {step}, true, 1, 1, true},
      {"a step ahead, option off", {step}, false, 1, 0, false},
      {"a wall two blocks high", {{Vector3(0.5f, 1.0f, 6.0f), Vector3(40, 2, 8)}}, true, 1, 0, false},
      {"a block over the step, no room for the head", {step, {Vector3(0.5f, 2.5f, 6.0f), Vector3(40, 1, 8)}}, true, 1,
       0, false},
      {"a ceiling over the player, no room to rise", {step, {Vector3(0.5f, 2.5f, -3.0f), Vector3(40, 1, 10)}}, true, 1,
       0, false},
      {"a step beside the path", {{Vector3(3.0f, 0.5f, 0.5f), Vector3(4, 1, 40)}}, true, 1, 0, false},
      {"a step behind, walking away", {{Vector3(0.5f, 0.5f, -5.0f), Vector3(40, 1, 10)}}, true, 1, 0, false},
      {"a step behind, walking back into it", {{Vector3(0.5f, 0.5f, -5.0f), Vector3(40, 1, 10)}}, true, -1, 0, true},
      {"a step ahead, driving", {step}, true, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const auto& [centre, size] : c.boxes) Box(centre, size);
    fp->auto_jump = c.on;
    if (c.driving) {
      // The edits say the player sits in a vehicle (held still: no vehicle to lose).
      auto* edits = RT().CreateObject("Game")->AddComponent<AddDelCubes>();
      edits->in_car = true;
      edits->enabled = false;
    }
    Settle();
    const float ground_y = player->transform.position().y;
    MyInput::my_steering_v = c.v;
    MyInput::my_steering_h = c.h;
    Frames(75);  // a second and a half
    MyInput::my_steering_v = MyInput::my_steering_h = 0;
    Frames(40);
    EXPECT_TRUE(fp->grounded());
    const float rise = player->transform.position().y - ground_y;
    if (c.climbs) {
      EXPECT_NEAR(rise, 1.0f, 0.05f) << "standing on the step";
      EXPECT_GE(fp->auto_jumps, 1);
    } else {
      EXPECT_NEAR(rise, 0.0f, 0.05f) << "still on the ground";
      EXPECT_EQ(fp->auto_jumps, 0);
      EXPECT_FALSE(fp->m_Jumping);
    }
    TearDown();
  }
}
