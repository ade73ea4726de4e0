#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "player/FPController.h"
#include "tests/unit/player/PlayerTestScene.h"
#include "world/GameCore.h"

using namespace by;
using namespace by::test;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The angle of the rotation about x that `q` holds, in degrees (q may be unnormalised).
float PitchOf(const Quaternion& q) { return 2.0f * Rad2Deg * std::atan2(q.x, q.w); }

// A player with its camera as a child and a touch area; no capsule, so the look and the
// steps run on their own.
class FPControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    ResetPlayerStatics();
    player = RT().CreateObject("Player");
    fp = player->AddComponent<FPController>();
    fp->m_WalkSpeed = 4.5f;
    fp->m_RunSpeed = 8.0f;
    fp->m_JumpSpeed = 7.0f;
    fp->m_StickToGroundForce = 10.0f;
    fp->m_GravityMultiplier = 2.0f;
    GameObject* cam = RT().CreateObject("Main Camera", player);
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    area = RT().CreateObject("TouchArea")->AddComponent<TouchArea>();
    RT().Frame(0.02f);
    GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
  }
  void TearDown() override { GlobalVars::gamestate = GlobalVars::GAME_READY; }
  Transform* camera() { return &fp->camera()->gameObject()->transform; }

  GameObject* player = nullptr;
  FPController* fp = nullptr;
  TouchArea* area = nullptr;
};

}  // namespace

TEST_F(FPControllerTest, SetUpTakesTheCurrentRotationsAndTheCamera) {
  Runtime::Reset();
  GameObject* p = RT().CreateObject("Player");
  p->transform.localRotation = Euler(0, 30, 0);
  auto* c = p->AddComponent<FPController>();
  c->fly_mode = true;
  GameObject* cam = RT().CreateObject("Main Camera", p);
  cam->tag = "MainCamera";
  cam->transform.localRotation = Euler(10, 0, 0);
  Camera* camera = cam->AddComponent<Camera>();
  RT().Frame(0.02f);
  EXPECT_FALSE(c->fly_mode) << "always starts walking";
  EXPECT_EQ(c->camera(), camera);
  EXPECT_EQ(c->m_CharacterTargetRot, Euler(0, 30, 0));
  EXPECT_EQ(c->m_CameraTargetRot, Euler(10, 0, 0));
}

TEST_F(FPControllerTest, LookTurnsByDeltaTimesSensitivityInEachFrame) {
  struct Row {
    const char* what;
    Vector2 delta;
    float sensitivity;
    int frames;
    float yaw, pitch;  // expected euler read-back of player y and camera x
  };
  const std::vector<Row> rows = {
      {"drag right turns right", {10, 0}, 2, 3, 60, 0},
      {"drag left turns left", {-5, 0}, 2, 1, 350, 0},
      {"drag up tilts up", {0, 5}, 2, 2, 0, 340},
      {"drag down tilts down", {0, -4}, 1.5f, 3, 0, 18},
      {"the clamp stops at straight up", {0, 50}, 2, 4, 0, 270},
      {"the clamp stops at straight down", {0, -50}, 2, 4, 0, 90},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fp->m_CharacterTargetRot = fp->m_CameraTargetRot = QuaternionIdentity();
    fp->XSensitivity = fp->YSensitivity = r.sensitivity;
    for (int i = 0; i < r.frames; ++i) {
      area->delta_pos = r.delta;  // what the finger moved in each frame
      RT().Frame(0.02f);
    }
    EXPECT_NEAR(player->transform.localEulerAngles().y, r.yaw, 1e-3f);
    EXPECT_NEAR(camera()->localEulerAngles().x, r.pitch, 1e-3f);
    EXPECT_NEAR(glm::length(camera()->localRotation), 1.0f, 1e-5f) << "the camera gets a unit rotation";
  }
  // The clamped target is kept as it came out of the clamp: w = 1.
  EXPECT_EQ(fp->m_CameraTargetRot.w, 1.0f);
  EXPECT_NEAR(fp->m_CameraTargetRot.x, 1.0f, 1e-6f);
}

TEST_F(FPControllerTest, AHugeDragInOneFrameStopsAtTheLimitInsteadOfWrappingOver) {
  // The game's look speed: 110 degrees for a drag over the height of a 720 px screen.
  fp->XSensitivity = fp->YSensitivity = 110.0f / 720.0f;
  struct Row {
    const char* what;
    float start;      // pitch, degrees (positive looks down)
    float drag_y;     // pixels in one frame (positive is up)
    float forward_y;  // of the camera afterwards: -1 straight down, +1 straight up
  };
  const std::vector<Row> rows = {
      {"700 px down while looking down", 90, -700, -1},
      {"700 px down from level", 0, -700, -1},
      {"700 px down while looking half down", 45, -700, -1},
      {"700 px up while looking up", -90, 700, 1},
      {"700 px up from level", 0, 700, 1},
      {"2000 px down while looking a little up", -10, -2000, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fp->m_CameraTargetRot = fp->ClampRotationAroundXAxis(Euler(r.start, 0, 0));
    area->delta_pos = {0, r.drag_y};
    RT().Frame(0.02f);
    const Vector3 forward = camera()->rotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(forward.y, r.forward_y, 1e-4f);
    EXPECT_NEAR(PitchOf(fp->m_CameraTargetRot), -90.0f * r.forward_y, 1e-3f);
    // A frame without movement leaves the view where it stopped.
    RT().Frame(0.02f);
    EXPECT_NEAR((camera()->rotation() * Vector3(0, 0, 1)).y, r.forward_y, 1e-4f);
  }
}

TEST_F(FPControllerTest, WithoutTheClampADragTiltsPastVertical) {
  fp->clampVerticalRotation = false;
  area->delta_pos = {0, 50};  // 100 degrees up in one frame
  RT().Frame(0.02f);
  const Vector3 forward = camera()->rotation() * Vector3(0, 0, 1);
  EXPECT_GT(forward.y, 0.9f);
  EXPECT_LT(forward.z, -0.1f) << "over the top, looking backwards";
  EXPECT_NEAR(PitchOf(fp->m_CameraTargetRot), -100.0f, 1e-3f);
}

TEST_F(FPControllerTest, ClampHoldsThePitchInItsLimits) {
  struct Row {
    const char* what;
    Quaternion q;
    float pitch;
  };
  const std::vector<Row> rows = {
      {"inside the limits", Euler(30, 0, 0), 30},
      {"past straight down", Euler(120, 0, 0), 90},
      {"past straight up", Euler(-135, 0, 0), -90},
      {"an unnormalised rotation", Euler(-40, 0, 0) * 3.0f, -40},
      {"the same rotation with negative w", -Euler(20, 0, 0), 20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Quaternion c = fp->ClampRotationAroundXAxis(r.q);
    EXPECT_EQ(c.w, 1.0f);
    EXPECT_NEAR(PitchOf(c), r.pitch, 1e-3f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 0.0f);
  }
  fp->MinimumX = -30;
  fp->MaximumX = 10;
  EXPECT_NEAR(PitchOf(fp->ClampRotationAroundXAxis(Euler(45, 0, 0))), 10, 1e-3f);
  EXPECT_NEAR(PitchOf(fp->ClampRotationAroundXAxis(Euler(-45, 0, 0))), -30, 1e-3f);
  // A half turn (w = 0) still gives a finite, clamped pitch.
  fp->MinimumX = -90;
  fp->MaximumX = 90;
  const Quaternion half(0.0f, 1.0f, 0.0f, 0.0f);
  const Quaternion c = fp->ClampRotationAroundXAxis(half);
  EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
  EXPECT_NEAR(PitchOf(c), 90, 1e-3f);
}

TEST_F(FPControllerTest, SmoothLookEasesTowardsTheTarget) {
  fp->smooth = true;
  fp->smoothTime = 5;
  area->delta_pos = {10, 0};  // 20 degrees of yaw per frame on the target
  RT().Frame(0.02f);          // eases a tenth of the way
  EXPECT_NEAR(player->transform.localEulerAngles().y, 2.0f, 1e-3f);
  EXPECT_NEAR(EulerAngles(fp->m_CharacterTargetRot).y, 20.0f, 1e-3f);
}

TEST_F(FPControllerTest, NoLookWithoutATouchAreaOrOutsideTheRunningGame) {
  area->delta_pos = {10, 10};
  GlobalVars::gamestate = GlobalVars::GAME_READY;
  RT().Frame(0.02f);
  EXPECT_EQ(player->transform.localRotation, QuaternionIdentity());
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
  DestroyImmediate(area->gameObject());
  RT().Frame(0.02f);
  EXPECT_EQ(player->transform.localRotation, QuaternionIdentity());
  EXPECT_EQ(fp->m_CharacterTargetRot, QuaternionIdentity());
}

TEST_F(FPControllerTest, InputIsNormalisedOnlyBeyondUnitLength) {
  struct Row {
    const char* what;
    float h, v, up_down;
    Vector3 input;
  };
  const float d2 = 1.0f / std::sqrt(2.0f), d3 = 1.0f / std::sqrt(3.0f);
  const std::vector<Row> rows = {
      {"nothing", 0, 0, 0, {0, 0, 0}},
      {"forward", 0, 1, 0, {0, 0, 1}},
      {"left", -1, 0, 0, {-1, 0, 0}},
      {"forward and right", 1, 1, 0, {d2, 0, d2}},
      {"forward and up, also when walking", 0, 1, 1, {0, d2, d2}},
      {"all three", -1, -1, 1, {-d3, d3, -d3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MyInput::my_steering_h = r.h;
    MyInput::my_steering_v = r.v;
    MyInput::my_steering_up_down = r.up_down;
    float speed = 0;
    fp->GetInput(speed);
    ExpectVec(fp->input(), r.input, 1e-6f);
    EXPECT_EQ(speed, 4.5f);
  }
}

TEST_F(FPControllerTest, SpeedIsWalkUnlessRunning) {
  PrefsFolder prefs;
  Input::Reset();
  SteeringScene s;
  RT().Frame(0.02f);
  float speed = 0;
  fp->GetInput(speed);
  EXPECT_EQ(speed, 4.5f);
  s.run->is_pressed = true;  // the run toggle
  fp->GetInput(speed);
  EXPECT_EQ(speed, 8.0f);
  s.run->is_pressed = false;
  fp->m_IsWalking = false;
  fp->GetInput(speed);
  EXPECT_EQ(speed, 8.0f);
}

TEST_F(FPControllerTest, JumpIsLatchedForAGroundedStepAndLostInTheAir) {
  const float g = -9.81f, dt = 0.02f;
  const Vector3 gravity(0, g, 0);

  // Pressed in the air: dropped, not kept for the landing.
  MyInput::jump = true;
  fp->LatchJump();
  fp->WalkStep(4.5f, /*grounded=*/false, nullptr, gravity, dt);
  EXPECT_FALSE(fp->m_Jump);
  EXPECT_FALSE(fp->m_Jumping);
  MyInput::jump = false;
  fp->LatchJump();
  fp->GroundTransitions(true);
  fp->WalkStep(4.5f, true, nullptr, gravity, dt);
  EXPECT_FALSE(fp->m_Jumping);
  EXPECT_EQ(fp->moveDir().y, -10.0f) << "stuck to the ground";

  // Held on the ground: take-off at jump speed.
  MyInput::jump = true;
  fp->LatchJump();
  fp->WalkStep(4.5f, true, nullptr, gravity, dt);
  EXPECT_EQ(fp->moveDir().y, 7.0f);
  EXPECT_TRUE(fp->m_Jumping);
  EXPECT_FALSE(fp->m_Jump);
  // Airborne: gravity times the multiplier; leaving the ground while jumping keeps the speed.
  fp->GroundTransitions(false);
  fp->LatchJump();
  fp->WalkStep(4.5f, false, nullptr, gravity, dt);
  EXPECT_NEAR(fp->moveDir().y, 7.0f + g * 2.0f * dt, 1e-5f);
  EXPECT_TRUE(fp->m_Jumping);
  // Landing clears the jump; the jump still held jumps again at once.
  fp->GroundTransitions(true);
  EXPECT_FALSE(fp->m_Jumping);
  EXPECT_EQ(fp->moveDir().y, 0.0f);
  fp->LatchJump();
  fp->WalkStep(4.5f, true, nullptr, gravity, dt);
  EXPECT_EQ(fp->moveDir().y, 7.0f);

  // A request set by someone else (the vehicle exit) waits for the grounded step.
  MyInput::jump = false;
  fp->GroundTransitions(true);
  fp->m_Jump = true;
  fp->LatchJump();
  EXPECT_TRUE(fp->m_Jump);
  fp->WalkStep(4.5f, true, nullptr, gravity, dt);
  EXPECT_EQ(fp->moveDir().y, 7.0f);

  // Flying does not read the jump input.
  fp->m_Jump = false;
  fp->FlyMode(true);
  MyInput::jump = true;
  fp->LatchJump();
  EXPECT_FALSE(fp->m_Jump);
}

TEST_F(FPControllerTest, WalkingOffAnEdgeDropsTheStickSpeedButAJumpKeepsItsOwn) {
  fp->GroundTransitions(true);
  fp->WalkStep(4.5f, true, nullptr, Vector3(0, -9.81f, 0), 0.02f);
  ASSERT_EQ(fp->moveDir().y, -10.0f);
  fp->GroundTransitions(false);
  EXPECT_EQ(fp->moveDir().y, 0.0f) << "no sudden drop at the edge";
}

TEST_F(FPControllerTest, WalkFollowsTheYawAndTheGroundAtFullSpeed) {
  player->transform.localRotation = Euler(0, 90, 0);  // facing +x
  MyInput::my_steering_v = 1;
  MyInput::my_steering_up_down = 1;  // R held while walking: does not slow the walk
  float speed = 0;
  fp->GetInput(speed);
  fp->WalkStep(speed, true, nullptr, Vector3(0, -9.81f, 0), 0.02f);
  ExpectVec(fp->moveDir(), {4.5f, -10.0f, 0});

  // On a slope the direction follows the ground, still at full horizontal length 1 x speed.
  const Vector3 n = glm::normalize(Vector3(-1, 1, 0));
  fp->WalkStep(speed, true, &n, Vector3(0, -9.81f, 0), 0.02f);
  const float s = 4.5f / std::sqrt(2.0f);
  EXPECT_NEAR(fp->moveDir().x, s, 1e-4f);
  EXPECT_NEAR(fp->moveDir().z, 0.0f, 1e-4f);

  // Nothing held: no horizontal motion at all.
  MyInput::my_steering_v = MyInput::my_steering_up_down = 0;
  fp->GetInput(speed);
  fp->WalkStep(speed, true, &n, Vector3(0, -9.81f, 0), 0.02f);
  EXPECT_EQ(fp->moveDir().x, 0.0f);
  EXPECT_EQ(fp->moveDir().z, 0.0f);
}

TEST_F(FPControllerTest, FlyingMovesAlongThePlayersAxesAndStopsAtOnce) {
  player->transform.localRotation = Euler(0, 90, 0);  // facing +x, right is -z
  camera()->localRotation = Euler(-60, 0, 0);          // the camera pitch takes no part
  fp->FlyMode(true);
  struct Row {
    const char* what;
    float h, v, up_down;
    Vector3 move;
  };
  const float s = 4.5f / std::sqrt(2.0f);
  const std::vector<Row> rows = {
      {"forward", 0, 1, 0, {4.5f, 0, 0}},
      {"up, as fast as forward", 0, 0, 1, {0, 4.5f, 0}},
      {"down", 0, 0, -1, {0, -4.5f, 0}},
      {"right", 1, 0, 0, {0, 0, -4.5f}},
      {"forward and up", 0, 1, 1, {s, s, 0}},
      {"released: stops, no gravity", 0, 0, 0, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MyInput::my_steering_h = r.h;
    MyInput::my_steering_v = r.v;
    MyInput::my_steering_up_down = r.up_down;
    fp->FixedUpdate();
    ExpectVec(fp->moveDir(), r.move);
  }
}

TEST_F(FPControllerTest, FallingOutOfTheWorldLiftsByOneChunkHeight) {
  Runtime::Reset();
  GameCore* core = RT().CreateObject("Game")->AddComponent<GameCore>();
  core->chunk_y_size = 100;
  player = RT().CreateObject("Player");
  fp = player->AddComponent<FPController>();
  RT().Frame(0.02f);
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
  ExpectVec(fp->shift(), {0, 100, 0});

  struct Row {
    float y, after;
  };
  for (const Row& r : {Row{-10.5f, 89.5f}, Row{-10.0f, -10.0f}, Row{-250.0f, -150.0f}, Row{3.0f, 3.0f}}) {
    SCOPED_TRACE(r.y);
    player->transform.localPosition = {7.25f, r.y, -3.5f};
    fp->m_Jumping = true;
    RT().Frame(0.02f);
    ExpectVec(player->transform.position(), {7.25f, r.after, -3.5f});
  }
  // The lift keeps the fall going at its speed.
  fp->WalkStep(4.5f, false, nullptr, Vector3(0, -9.81f, 0), 1.0f);
  const Vector3 falling = fp->moveDir();
  player->transform.localPosition = {0, -12, 0};
  fp->FallOutRescue();
  EXPECT_EQ(player->transform.position().y, 88.0f);
  EXPECT_EQ(fp->moveDir(), falling);
  GameCore::instance = nullptr;
}

TEST_F(FPControllerTest, PushesABodyUnlessTheLastMoveTouchedBelowOnly) {
  using F = CollisionFlags;
  struct Row {
    const char* what;
    CollisionFlags previous;
    bool body, kinematic, pushes;
  };
  const std::vector<Row> rows = {
      {"walking into it", F::Sides, true, false, true},
      {"standing on it", F::Below, true, false, false},
      {"standing and touching a side", F::Below | F::Sides, true, false, true},
      {"below and above", F::Below | F::Above, true, false, true},
      {"in the air", F::None, true, false, true},
      {"a kinematic body", F::Sides, true, true, false},
      {"no body at all", F::Sides, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(FPController::PushesBody(r.previous, r.body, r.kinematic), r.pushes);
  }
}
