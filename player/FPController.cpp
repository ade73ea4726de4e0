#include "player/FPController.h"

#include <algorithm>
#include <cmath>

#include "editing/AddDelCubes.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/runtime/ActionArgs.h"
#include "player/MyInput.h"
#include "player/TouchArea.h"
#include "world/GameCore.h"
#include "world/GlobalVars.h"

namespace by {

namespace {
bool Running() { return GlobalVars::gamestate == GlobalVars::GAME_RUNNING; }
// The unit rotation pointing the same way: the camera's target is kept unnormalised.
Quaternion Unit(const Quaternion& q) {
  const float len = glm::length(q);
  return len > 0.0f ? q / len : QuaternionIdentity();
}
constexpr float kFallOutY = -10.0f;
constexpr float kLandSoundAirTime = 0.35f;  // seconds airborne before a landing sounds
constexpr float kPushFactor = 0.1f;
// Auto-jump: a step's face counts when it is at most this far ahead of the capsule and
// faces the walk within 60 degrees (walking along a wall or away from it jumps nothing).
constexpr float kStepReach = 0.3f;
constexpr float kStepFacing = 0.5f;
// One block and a little: the lift that takes the capsule's foot over a one-block step.
constexpr float kStepRise = 1.05f;
// The probes are a little thinner than the capsule, so a surface the capsule rests against
// is not one they start inside (a cast ignores what it starts inside).
constexpr float kProbeShrink = 0.9f;
}  // namespace

// ---- set-up and the frame ----------------------------------------------------------

void FPController::Awake() {
  RegisterAction("SetPose", [this](const std::string& arg) {
    ActionArgs a(arg, "X Y Z YAW PITCH");
    a.Count(5);
    const float pitch = a.Float(4);
    if (pitch < MinimumX || pitch > MaximumX) a.Fail("PITCH outside the camera's range");
    SetPose(Vector3(a.Float(0), a.Float(1), a.Float(2)), a.Float(3), pitch);
  });
}

void FPController::SetPose(const Vector3& position, float yaw, float pitch) {
  Transform* t = transform();
  t->SetPosition(position);
  m_CharacterTargetRot = Euler(0.0f, yaw, 0.0f);
  t->localRotation = m_CharacterTargetRot;
  m_CameraTargetRot = Euler(pitch, 0.0f, 0.0f);
  Camera* cam = m_Camera.get() ? m_Camera.get() : Camera::main();
  if (cam) cam->transform()->localRotation = m_CameraTargetRot;
  m_MoveDir = Vector3(0.0f);
}

void FPController::Start() {
  fly_mode = false;
  m_CharacterController = gameObject()->GetComponent<CharacterController>();
  m_Camera = Camera::main();
  m_CharacterTargetRot = transform()->localRotation;
  if (Camera* cam = m_Camera.get()) m_CameraTargetRot = cam->transform()->localRotation;
  const float chunk_height = GameCore::instance ? static_cast<float>(GameCore::instance->chunk_y_size) : 0.0f;
  v_shifty = Vector3(0.0f, chunk_height, 0.0f);
}

void FPController::Update() {
  if (!Running()) return;
  FallOutRescue();
  if (Camera* cam = m_Camera.get()) LookRotation(transform(), cam->transform());
  if (!fly_mode) GroundTransitions(grounded());
}

void FPController::FixedUpdate() {
  if (!Running()) return;
  LatchJump();
  float speed = 0.0f;
  GetInput(speed);
  const float dt = Time::fixedDeltaTime;
  if (fly_mode) {
    FlyStep(speed);
  } else {
    AutoJump(grounded());
    CharacterController* cc = m_CharacterController.get();
    RaycastHit hit;
    // The ground under the capsule, to walk along slopes instead of into them.
    const bool on_ground = cc && Physics::SphereCast(transform()->position(), cc->radius, Vector3(0, -1, 0),
                                                     hit, cc->height / 2.0f, false);
    WalkStep(speed, grounded(), on_ground ? &hit.normal : nullptr, Physics::gravity, dt);
  }
  if (CharacterController* cc = m_CharacterController.get()) m_CollisionFlags = cc->Move(m_MoveDir * dt);
}

void FPController::FlyMode(bool flymode) { fly_mode = flymode; }

bool FPController::grounded() const {
  const CharacterController* cc = m_CharacterController.get();
  return cc && cc->isGrounded();
}

Camera* FPController::camera() const { return m_Camera.get(); }
CharacterController* FPController::characterController() const { return m_CharacterController.get(); }

// ---- look --------------------------------------------------------------------------

void FPController::LookRotation(Transform* character, Transform* camera) {
  TouchArea* area = TouchArea::instance;
  if (!area || !character || !camera) return;
  const float yaw = area->delta_pos.x * XSensitivity;
  const float pitch = area->delta_pos.y * YSensitivity;
  m_CharacterTargetRot = m_CharacterTargetRot * Euler(0.0f, yaw, 0.0f);
  if (clampVerticalRotation) {
    // The pitch is turned and clamped as an angle: turning the rotation first would wrap a
    // drag of more than a quarter turn in one frame (a long frame, a wild flick) past
    // straight down round to straight up before the clamp could stop it.
    m_CameraTargetRot = PitchedBy(m_CameraTargetRot, -pitch);
  } else {
    m_CameraTargetRot = m_CameraTargetRot * Euler(-pitch, 0.0f, 0.0f);
  }
  if (smooth) {
    const float t = smoothTime * Time::deltaTime;
    character->localRotation = Slerp(character->localRotation, Unit(m_CharacterTargetRot), t);
    camera->localRotation = Slerp(camera->localRotation, Unit(m_CameraTargetRot), t);
  } else {
    character->localRotation = Unit(m_CharacterTargetRot);
    camera->localRotation = Unit(m_CameraTargetRot);
  }
}

Quaternion FPController::ClampRotationAroundXAxis(Quaternion q) const { return PitchedBy(q, 0.0f); }

Quaternion FPController::PitchedBy(Quaternion q, float degrees) const {
  // A half turn has w = 0; a hair off it keeps the division finite, so a wild drag can
  // never poison the camera with NaNs.
  if (q.w == 0.0f) q.w = 1e-20f;
  q.x /= q.w;
  q.y /= q.w;
  q.z /= q.w;
  q.w = 1.0f;
  float angle = 2.0f * Rad2Deg * std::atan(q.x) + degrees;
  // NaN or infinity from a broken drag delta: keep the pitch the view has.
  if (!std::isfinite(angle)) angle = 2.0f * Rad2Deg * std::atan(q.x);
  angle = Clamp(angle, MinimumX, MaximumX);
  q.x = std::tan(0.5f * Deg2Rad * angle);
  return q;
}

// ---- input and movement -------------------------------------------------------------

void FPController::GetInput(float& speed) {
  // The on-screen run toggle runs too; with m_IsWalking false the player always runs.
  const bool run_toggled = MyInput::instance && MyInput::instance->RunToggled();
  speed = (m_IsWalking && !run_toggled) ? m_WalkSpeed : m_RunSpeed;
  m_Input = Vector3(MyInput::my_steering_h, MyInput::my_steering_up_down, MyInput::my_steering_v);
  // Diagonal input is no faster than straight input.
  if (glm::dot(m_Input, m_Input) > 1.0f) m_Input = glm::normalize(m_Input);
}

void FPController::LatchJump() {
  // The held jump input is taken anew each step; a request already set (the vehicle exit)
  // stays until a grounded step uses it or an airborne step drops it.
  if (!fly_mode && !m_Jump) m_Jump = MyInput::jump;
}

void FPController::FlyStep(float speed) {
  const Transform* t = transform();
  const Vector3 desired = t->forward() * m_Input.z + t->right() * m_Input.x + t->up() * m_Input.y;
  m_MoveDir = desired * speed;
}

void FPController::WalkStep(float speed, bool is_grounded, const Vector3* ground_normal,
                            const Vector3& gravity, float dt) {
  const Transform* t = transform();
  Vector3 desired = t->forward() * m_Input.z + t->right() * m_Input.x;
  if (ground_normal) desired -= *ground_normal * glm::dot(desired, *ground_normal);
  const float len = glm::length(desired);
  desired = len > 0.0f ? desired / len : Vector3(0.0f);
  m_MoveDir.x = desired.x * speed;
  m_MoveDir.z = desired.z * speed;
  if (is_grounded) {
    m_MoveDir.y = -m_StickToGroundForce;
    if (m_Jump) {
      m_MoveDir.y = m_JumpSpeed;
      m_Jump = false;
      m_Jumping = true;
      for (const ActionBinding& b : on_jump) b.Invoke();
    }
  } else {
    m_MoveDir += gravity * m_GravityMultiplier * dt;
    // A jump pressed in the air is dropped, not kept for the landing.
    m_Jump = false;
  }
}

void FPController::AutoJump(bool is_grounded) {
  if (!auto_jump || fly_mode || m_Jump || m_Jumping || !is_grounded) return;
  if (AddDelCubes::instance && AddDelCubes::instance->in_car) return;  // the vehicle walks, not the player
  const Transform* t = transform();
  Vector3 dir = t->forward() * m_Input.z + t->right() * m_Input.x;
  dir.y = 0.0f;
  const float len = glm::length(dir);
  if (!(len > 1e-3f) || !StepAhead(dir / len)) return;
  m_Jump = true;
  ++auto_jumps;
}

bool FPController::StepAhead(const Vector3& dir) const {
  const CharacterController* cc = m_CharacterController.get();
  if (!cc) return false;
  // The upright capsule as the controller moves it.
  const Transform* t = transform();
  const Vector3 scale = glm::abs(t->lossyScale());
  const float r = std::max(1e-3f, cc->radius * std::max(scale.x, scale.z));
  const float h = std::max(cc->height * scale.y, 2.0f * r);
  const Vector3 centre = t->position() + t->rotation() * (cc->center * scale);
  const float feet = centre.y - h / 2.0f;
  const float pr = kProbeShrink * r;
  RaycastHit hit;
  // Something just ahead at knee height, above what the capsule steps onto by itself.
  const Vector3 knee(centre.x, feet + cc->stepOffset * scale.y + pr, centre.z);
  if (!Physics::SphereCast(knee, pr, dir, hit, (r - pr) + kStepReach)) return false;
  const Vector3 face(hit.normal.x, 0.0f, hit.normal.z);
  if (!(glm::length(face) > 1e-3f) || -glm::dot(glm::normalize(face), dir) < kStepFacing) return false;
  // As far as the capsule goes to stand wholly on the step: past its face by its width.
  const float travel = hit.distance + pr + r;
  // Room over the head to rise by a block.
  const Vector3 head(centre.x, centre.y + h / 2.0f - r, centre.z);
  if (Physics::SphereCast(head, pr, Vector3(0.0f, 1.0f, 0.0f), hit, kStepRise)) return false;
  // Nothing ahead of the lifted capsule from its foot to its head: a second block of a
  // wall, or one over the step that leaves no head room, stops the climb. The spheres
  // overlap, so no block slips between them; each starts where the rise above has swept
  // clear, so none starts inside something it should meet.
  const float span = h - 2.0f * r;
  const int gaps = std::max(1, static_cast<int>(std::ceil(span / pr)));
  for (int i = 0; i <= gaps; ++i) {
    const Vector3 from(centre.x, feet + r + kStepRise + span * static_cast<float>(i) / gaps, centre.z);
    if (Physics::SphereCast(from, pr, dir, hit, travel)) return false;
  }
  return true;
}

void FPController::GroundTransitions(bool is_grounded) {
  if (!m_PreviouslyGrounded && is_grounded) {  // landing
    // A step down a single block is no landing worth a sound; a jump or a real fall is.
    if (m_Jumping || m_AirTime > kLandSoundAirTime)
      for (const ActionBinding& b : on_land) b.Invoke();
    m_MoveDir.y = 0.0f;
    m_Jumping = false;
  }
  if (!is_grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0.0f;  // walked off an edge
  m_PreviouslyGrounded = is_grounded;
  m_AirTime = is_grounded ? 0.0f : m_AirTime + Time::deltaTime;
}

void FPController::FallOutRescue() {
  Transform* t = transform();
  if (t->position().y < kFallOutY) t->SetPosition(t->position() + v_shifty);
}

// ---- pushing bodies -----------------------------------------------------------------

bool FPController::PushesBody(CollisionFlags previous_move, bool has_body, bool kinematic) {
  if (previous_move == CollisionFlags::Below) return false;  // standing on it
  return has_body && !kinematic;
}

void FPController::OnControllerColliderHit(const ControllerColliderHit& hit) {
  Rigidbody* body = hit.rigidbody;
  if (!PushesBody(m_CollisionFlags, body != nullptr, body && body->isKinematic)) return;
  const CharacterController* cc = m_CharacterController.get();
  const Vector3 velocity = cc ? cc->velocity() : Vector3(0.0f);
  body->AddForceAtPosition(velocity * kPushFactor, hit.point, ForceMode::Impulse);
}

}  // namespace by
