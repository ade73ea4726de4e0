#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Time.h"

namespace by {

ColliderShape CharacterController::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  return s;
}

namespace {

struct Touch {
  Collider* collider;
  Vector3 point, normal;
  float move_length;
};

// One move's working state: the capsule, what it may meet, and what it touched.
struct Mover {
  PhysicsWorld& world;
  btCapsuleShape& shape;
  std::function<bool(const ColliderProxy&)> accept;
  float gap;           // clearance kept from surfaces
  float walkable_cos;  // cos(slope limit)
  Vector3 start;       // capsule centre when the move began

  // Moves p by delta up to the first contact, keeping `gap` from the surface; returns
  // whether it hit, and in `used` the part of delta that was travelled. A capsule already
  // closer than half the gap is eased back out along the surface normal; one within the
  // gap stays put, so pressing against a wall changes nothing at all.
  bool SweepMove(Vector3& p, const Vector3& delta, SweepHit* hit_out, std::vector<Touch>& touches,
                 float* used = nullptr) {
    if (used) *used = 1.0f;
    float len = glm::length(delta);
    if (len < 1e-7f) return false;
    Vector3 dir = delta / len;
    SweepHit hit;
    if (!world.Sweep(shape, btTransform(btQuaternion::getIdentity(), ToBt(p)), delta, accept, hit)) {
      p += delta;
      return false;
    }
    float travel = hit.fraction * len;
    float facing = std::max(-glm::dot(dir, hit.normal), 0.0f);
    float plane_dist = travel * facing;
    float go = 0.0f;
    if (plane_dist >= gap)
      go = travel - gap / facing;
    else if (plane_dist < 0.5f * gap)
      p += hit.normal * (gap - plane_dist);
    p += dir * go;
    if (used) *used = go / len;
    touches.push_back({hit.proxy->collider, hit.point, hit.normal, glm::length(p - start)});
    if (hit_out) *hit_out = hit;
    return true;
  }

  // Collide-and-slide along the ground plane; slopes within the limit are climbed.
  CollisionFlags Slide(Vector3& p, Vector3 motion, std::vector<Touch>& touches) {
    CollisionFlags flags = CollisionFlags::None;
    const Vector3 want = motion;
    Vector3 planes[3];
    int nplanes = 0;
    for (int iter = 0; iter < 4 && glm::length(motion) > 1e-6f; ++iter) {
      SweepHit hit;
      float used = 1.0f;
      if (!SweepMove(p, motion, &hit, touches, &used)) break;
      Vector3 rest = motion * (1.0f - std::clamp(used, 0.0f, 1.0f));
      Vector3 n = hit.normal;
      bool walkable = n.y >= walkable_cos - 1e-4f;
      if (walkable)
        flags |= CollisionFlags::Below;
      else if (n.y <= -walkable_cos)
        flags |= CollisionFlags::Above;
      else
        flags |= CollisionFlags::Sides;
      // Walls and steep faces slide sideways only, so they cannot be climbed.
      Vector3 sn = n;
      if (!walkable) {
        Vector3 h(n.x, 0.0f, n.z);
        if (glm::length(h) > 1e-4f) sn = glm::normalize(h);
      }
      rest -= sn * glm::dot(rest, sn);
      if (nplanes < 3) planes[nplanes++] = sn;
      // Into a corner: follow the crease of the last two planes, or stop.
      for (int i = 0; i + 1 < nplanes; ++i) {
        if (glm::dot(rest, planes[i]) < -1e-6f) {
          Vector3 crease = glm::cross(planes[i], sn);
          if (glm::length(crease) < 1e-5f || nplanes >= 3) {
            rest = Vector3(0.0f);
          } else {
            crease = glm::normalize(crease);
            rest = crease * glm::dot(rest, crease);
          }
          break;
        }
      }
      if (glm::dot(rest, want) <= 1e-9f) break;
      motion = rest;
    }
    return flags;
  }
};

float Horizontal(const Vector3& a, const Vector3& b) { return glm::length(Vector3(a.x - b.x, 0.0f, a.z - b.z)); }

}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
  PhysicsWorld* w = physicsWorld();
  if (!w || !isActiveAndEnabled()) return CollisionFlags::None;
  w->Sync();
  Transform* t = transform();
  Vector3 scale = glm::abs(t->lossyScale());
  float r = std::max(1e-3f, radius * std::max(scale.x, scale.z));
  float h = std::max(height * scale.y, 2.0f * r);
  btCapsuleShape shape(r, h - 2.0f * r);
  const Vector3 offset = t->rotation() * (center * scale);
  const Vector3 start_pos = t->position();
  GameObject* me = gameObject();
  Mover m{*w, shape, nullptr, std::clamp(skinWidth * 0.125f, 0.001f, 0.01f),
          std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * Deg2Rad), start_pos + offset};
  m.accept = [me](const ColliderProxy& q) {
    return !q.collider->isTrigger && !q.collider->transform()->IsChildOf(&me->transform);
  };
  const bool was_grounded = isGrounded();
  std::vector<Touch> touches;

  Vector3 p = m.start;
  // Out of anything the capsule was put into (by code or a moving body) first.
  p += w->Depenetrate(shape, btTransform(btQuaternion::getIdentity(), ToBt(p)), m.accept, m.gap * 0.5f);

  CollisionFlags flags = CollisionFlags::None;
  // Long moves go in pieces, each no longer than the radius along the ground and a unit
  // up or down, so each piece steps and slides on its own and a fast fall still meets
  // what its path passes (each sweep is exact at any length; the pieces keep the path).
  float len = glm::length(motion);
  float walk = glm::length(Vector3(motion.x, 0.0f, motion.z));
  int pieces = std::clamp(
      static_cast<int>(std::ceil(std::max(walk / std::max(r, 0.05f), std::fabs(motion.y)))), 1, 4096);
  Vector3 piece = motion / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    Vector3 hmove(piece.x, 0.0f, piece.z);
    float v = piece.y;
    if (v > 0 && m.SweepMove(p, Vector3(0, v, 0), nullptr, touches)) flags |= CollisionFlags::Above;
    if (glm::length(hmove) > 1e-7f) {
      Vector3 p0 = p;
      std::vector<Touch> ta;
      Vector3 pa = p0;
      CollisionFlags fa = m.Slide(pa, hmove, ta);
      bool taken_step = false;
      if (Has(fa, CollisionFlags::Sides) && stepOffset > 0 && (was_grounded || Has(flags, CollisionFlags::Below))) {
        // Try the same walk lifted by the step offset, then drop back onto what is there.
        std::vector<Touch> tb;
        Vector3 pb = p0;
        m.SweepMove(pb, Vector3(0, stepOffset * scale.y, 0), nullptr, tb);
        float lifted = pb.y - p0.y;
        if (lifted > 1e-4f) {
          CollisionFlags fb = m.Slide(pb, hmove, tb);
          SweepHit land;
          bool landed = m.SweepMove(pb, Vector3(0, -(lifted + 2.0f * m.gap), 0), &land, tb);
          if (landed && pb.y >= p0.y - 1e-4f && Horizontal(pb, p0) > Horizontal(pa, p0) + 1e-4f) {
            p = pb;
            flags |= (fb & (CollisionFlags::Sides | CollisionFlags::Above)) | CollisionFlags::Below;
            touches.insert(touches.end(), tb.begin(), tb.end());
            taken_step = true;
          }
        }
      }
      if (!taken_step) {
        p = pa;
        flags |= fa;
        touches.insert(touches.end(), ta.begin(), ta.end());
      }
    }
    if (v < 0) {
      // The probe reaches a little past the move: ground within the skin is still ground.
      Vector3 q = p;
      float probe = 2.0f * m.gap;
      SweepHit hit;
      if (m.SweepMove(q, Vector3(0, v - probe, 0), &hit, touches)) {
        flags |= CollisionFlags::Below;
        p.y = std::max(q.y, p.y + v);
      } else {
        p.y += v;
      }
    }
  }

  t->SetPosition(p - offset);
  w->UpdatePose(this);

  // Each collider touched is reported once, in the order first touched.
  Vector3 dir = len > 0 ? motion / len : Vector3(0.0f);
  std::vector<Touch> unique;
  for (const Touch& tc : touches)
    if (std::none_of(unique.begin(), unique.end(), [&](const Touch& u) { return u.collider == tc.collider; }))
      unique.push_back(tc);
  if (!unique.empty()) {
    std::vector<Ref<Collider>> colliders;
    for (const Touch& tc : unique) colliders.emplace_back(tc.collider);
    std::vector<Ref<Behaviour>> listeners;
    for (auto& b : me->behaviours()) listeners.emplace_back(b.get());
    Ref<CharacterController> self(this);
    for (size_t i = 0; i < unique.size(); ++i) {
      Collider* c = colliders[i].get();
      if (!c || !self) continue;
      ControllerColliderHit hit;
      hit.controller = this;
      hit.collider = c;
      hit.gameObject = c->gameObject();
      hit.rigidbody = c->attachedRigidbody();
      hit.point = unique[i].point;
      hit.normal = unique[i].normal;
      hit.moveDirection = dir;
      hit.moveLength = unique[i].move_length;
      for (auto& lr : listeners)
        if (Behaviour* b = lr.get(); b && b->isActiveAndEnabled()) b->OnControllerColliderHit(hit);
    }
    if (!self) return flags;
  }

  state_.flags = flags;
  float dt = Time::deltaTime;
  state_.velocity = dt > 0 ? (t->position() - start_pos) / dt : Vector3(0.0f);
  return flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
  float dt = Time::deltaTime;
  if (isGrounded()) state_.fall_speed = 0.0f;
  state_.fall_speed += Physics::gravity.y * dt;
  Move(Vector3(speed.x * dt, state_.fall_speed * dt, speed.z * dt));
  return isGrounded();
}

}  // namespace by
