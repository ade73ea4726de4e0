// The first-person controller on the player object: turns the view from the touch area's
// drag delta every frame (yaw on the player, pitch on its child camera), handles ground
// transitions and the fall-out rescue, and every physics step turns MyInput's steering
// values into walking, jumping, falling or flying moves of the capsule controller, pushing
// the loose bodies it runs into; with auto-jump on, walking into a one-block step climbs it.
// Acts only while the game is running. Main thread.
#pragma once

#include <vector>

#include "platform/physics/Physics.h"
#include "platform/runtime/Runtime.h"

namespace by {

class Camera;
class CharacterController;

class FPController : public BehaviourOf<FPController> {
  BY_BEHAVIOUR(FPController)
 public:
  // ---- movement values the scene sets -----------------------------------------------
  bool m_IsWalking = true;  // walk speed when true, run speed when false
  float m_WalkSpeed = 0.0f;  // units per second
  float m_RunSpeed = 0.0f;
  float m_JumpSpeed = 0.0f;  // upward speed at take-off
  // Downward speed kept while grounded, so the capsule follows slopes and steps down.
  float m_StickToGroundForce = 0.0f;
  // Factor on the world's gravity while airborne.
  float m_GravityMultiplier = 0.0f;

  // A jump is requested for the next grounded physics step (input, or the vehicle exit).
  bool m_Jump = false;
  // A jump is under way: set at take-off, cleared on landing.
  bool m_Jumping = false;

  // ---- look ------------------------------------------------------------------------
  float XSensitivity = 2.0f;  // degrees of yaw per pixel of horizontal drag delta
  float YSensitivity = 2.0f;  // degrees of pitch per pixel of vertical drag delta
  bool clampVerticalRotation = true;
  float MinimumX = -90.0f;  // lowest pitch, degrees
  float MaximumX = 90.0f;
  // Ease the rotations towards their targets at smoothTime x frame time per frame.
  bool smooth = false;
  float smoothTime = 5.0f;
  // Target local rotations of the player object (yaw) and of the camera (pitch). The
  // camera's stays unnormalised after the clamp; the camera gets its unit rotation.
  Quaternion m_CharacterTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
  Quaternion m_CameraTargetRot{1.0f, 0.0f, 0.0f, 0.0f};

  // Scene wiring run at take-off and on landing from a jump or a fall (the sounds).
  std::vector<ActionBinding> on_jump;
  std::vector<ActionBinding> on_land;

  // Flying instead of walking. Set-up always starts walking.
  bool fly_mode = false;

  // Walking into a one-block step with room above it climbs it by itself (a jump), as
  // touch players expect. The options set it (preference "auto_jump").
  bool auto_jump = false;
  // Jumps auto-jump has taken since the scene started.
  int auto_jumps = 0;

  // Switches between flying and walking (the fly toggle calls it).
  void FlyMode(bool flymode);
  // Fills m_Input from MyInput's steering values and gives this step's speed.
  void GetInput(float& speed);
  // The look step for the given player and camera transforms.
  void LookRotation(Transform* character, Transform* camera);
  // `q` with its rotation about x clamped to [MinimumX, MaximumX] degrees (w comes back 1).
  Quaternion ClampRotationAroundXAxis(Quaternion q) const;
  // `q` with `degrees` added to its rotation about x as an angle, then clamped as above, so
  // no turn of any size wraps past straight up or down.
  Quaternion PitchedBy(Quaternion q, float degrees) const;

  // ---- the steps, each callable on its own ------------------------------------------
  // Lifts the player by one chunk height once it has fallen below y = -10.
  void FallOutRescue();
  // Landing and walking off an edge, from the capsule's grounded state.
  void GroundTransitions(bool grounded);
  // Walking only: takes the held jump input unless a request is already waiting.
  void LatchJump();
  // Fly mode: m_MoveDir along the player's own axes at `speed`; no gravity, no inertia.
  void FlyStep(float speed);
  // Walk mode: m_MoveDir from the input projected on the ground (when `ground_normal` is
  // given), then jump, stick-to-ground or gravity over `dt`.
  void WalkStep(float speed, bool grounded, const Vector3* ground_normal, const Vector3& gravity,
                float dt);
  // Walking only: requests a jump when auto_jump is on, the player walks on the ground (not
  // jumping, not driving) and StepAhead finds a step in the walking direction.
  void AutoJump(bool grounded);
  // Whether walking along `dir` (horizontal, unit length) now meets a step the capsule
  // cannot walk onto but can jump onto: something just ahead at knee height, nothing ahead
  // of the lifted capsule, and room over the player's head to rise by one block.
  bool StepAhead(const Vector3& dir) const;
  // A body touched during a move is pushed unless the previous move touched below only
  // (standing on it), it has no body, or the body is kinematic.
  static bool PushesBody(CollisionFlags previous_move, bool has_body, bool kinematic);

  // ---- what the dump and the tests read ---------------------------------------------
  bool grounded() const;  // the capsule's last move touched below
  const Vector3& input() const { return m_Input; }
  const Vector3& moveDir() const { return m_MoveDir; }
  CollisionFlags collisionFlags() const { return m_CollisionFlags; }
  Camera* camera() const;
  CharacterController* characterController() const;
  const Vector3& shift() const { return v_shifty; }

  // Registers "SetPose" ("X Y Z YAW PITCH"): puts the player there, facing YAW with the
  // camera at PITCH (degrees, positive looks down), targets included so the look keeps them.
  void Awake() override;
  void SetPose(const Vector3& position, float yaw, float pitch);
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override;

 private:
  Ref<Camera> m_Camera;
  Vector3 m_Input{0.0f};    // x sideways, y up/down, z forward
  Vector3 m_MoveDir{0.0f};  // current velocity of the capsule, units per second
  Ref<CharacterController> m_CharacterController;
  CollisionFlags m_CollisionFlags = CollisionFlags::None;  // of the last capsule move
  bool m_PreviouslyGrounded = false;
  float m_AirTime = 0.0f;  // seconds since the capsule last touched ground
  Vector3 v_shifty{0.0f};  // (0, chunk height, 0): the fall-out lift
};

}  // namespace by
