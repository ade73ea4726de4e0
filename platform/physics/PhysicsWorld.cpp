/*
 * Keeps a Bullet world and the scene in agreement. Registered components get proxies; Sync then
 * reads flags, shapes and poses from the scene, colliders first, because SyncCollider decides
 * which body a shape is part of and SyncBody builds the compound from those parts. Solid shapes
 * without a body get an object of their own. Step syncs, applies forces, advances Bullet and
 * writes dynamic poses back to the transforms. The recorded written pose tells a later sync
 * whether other code moved the object, and structure_version_ tells when cached links between
 * colliders and bodies are stale.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/CharacterController.h"

namespace by {

namespace {

// Bodies resting on a chunk mesh must not catch on the edges between its triangles: a
// contact with a mesh triangle takes the triangle's own face normal when it is close to it.
bool FixInternalEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                     const btCollisionObjectWrapper* w1, int, int i1) {
  // Returns whether w is a mesh, not whether the normal changed. The type is read from the
  // object's root shape, since the wrapper of a mesh contact holds a single triangle.
  auto fix = [&](const btCollisionObjectWrapper* w, int index, float sign) {
    const btCollisionShape* root = w->getCollisionObject()->getCollisionShape();
    if (!root || root->getShapeType() != FAST_CONCAVE_MESH_PROXYTYPE) return false;
    Vector3 face;
    if (!static_cast<const MeshShape*>(root)->FaceNormal(index, face)) return true;
    btVector3 n = w->getCollisionObject()->getWorldTransform().getBasis() * ToBt(face) * sign;
    // A dot product above 0.5 means less than 60 degrees apart. A contact farther off the face
    // keeps its own normal.
    if (n.dot(cp.m_normalWorldOnB) > 0.5f) cp.m_normalWorldOnB = n;
    return true;
  };
  // normalWorldOnB points from B toward A: the face normal when the mesh is B.
  if (!fix(w1, i1, 1.0f)) fix(w0, i0, -1.0f);
  return false;
}

Vector3 AbsScale(const Transform* t) { return glm::abs(t->lossyScale()); }

// The volume of the bounding box, not of the shape: a sphere of radius 1 weighs in as 8. The lower
// bound keeps the weight above zero for very thin shapes.
float ShapeVolume(const btCollisionShape* s) {
  btVector3 lo, hi;
  s->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 e = hi - lo;
  return std::max(1e-6f, e.x() * e.y() * e.z());
}

// Compared per component. A quaternion and its negative count as different although they are the
// same rotation, which at worst places a body again where it is.
bool Near(const Vector3& a, const Vector3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-5f))); }
bool Near(const Quaternion& a, const Quaternion& b) {
  return glm::all(glm::lessThan(glm::abs(Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)), Vector4(1e-6f)));
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
  // The world keeps plain pointers to these four objects, so they are created before it and, by
  // member order, destroyed after it.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        config_.get());
  dynamics_->setGravity(ToBt(Physics::gravity));
  // Boxes against mesh triangles: clip faces for whole contact patches.
  dynamics_->getDispatchInfo().m_enableSatConvex = true;
  // This hook is global to Bullet, not per world; it is called for contacts where an object
  // carries the custom material flag, which SetStandalone gives to meshes.
  gContactAddedCallback = &FixInternalEdge;
}

PhysicsWorld::~PhysicsWorld() {
  // Objects leave the world before their shapes are freed, and the components' links are cleared
  // so that a component outliving the world does not reach into it.
  for (auto& b : bodies_) {
    if (b->in_world) dynamics_->removeRigidBody(b->body.get());
    b->rb->proxy_.p = nullptr;
    b->rb->world_.p = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->in_world) dynamics_->removeCollisionObject(c->object.get());
    c->collider->proxy_.p = nullptr;
    c->collider->world_.p = nullptr;
  }
  bodies_.clear();
  colliders_.clear();
}

// ---- registration ------------------------------------------------------------------

void PhysicsWorld::Register(Collider* c) {
  if (c->proxy_.p) return;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = c;
  // Decided once, here; it later selects kinematic flags and keeps the collider out of compounds.
  p->is_controller = dynamic_cast<CharacterController*>(c) != nullptr;
  c->proxy_.p = p.get();
  c->world_.p = this;
  // Components and parts lists hold raw pointers to the proxy. It lives behind a unique_ptr, so
  // its address survives growth of the vector.
  colliders_.push_back(std::move(p));
  ++structure_version_;
}

void PhysicsWorld::Unregister(Collider* c) {
  ColliderProxy* p = c->proxy_.p;
  c->proxy_.p = nullptr;
  c->world_.p = nullptr;
  if (!p) return;
  if (p->body) {
    auto& v = p->body->parts;
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
    // Makes the next SyncBody build the compound without this part.
    p->body->parts_dirty = true;
  }
  if (p->in_world) {
    dynamics_->removeCollisionObject(p->object.get());
    // Sleeping bodies that rested on this collider would otherwise stay hanging in the air.
    WakeAll();
  }
  RetireShape(*p);
  ++structure_version_;
  // Destroys the proxy, so it has to come after the last use of p.
  std::erase_if(colliders_, [p](const std::unique_ptr<ColliderProxy>& q) { return q.get() == p; });
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->proxy_.p) return;
  auto b = std::make_unique<BodyProxy>();
  b->rb = rb;
  // A rigid body needs some shape from the start, before its colliders are known. The mass is kept
  // above zero because Bullet takes zero as immovable. These are starting values: parts_dirty
  // begins true, so the first SyncBody sets the real ones and adds the body to the world.
  b->placeholder = std::make_unique<btSphereShape>(0.05f);
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb->mass, 1e-6f), nullptr, b->placeholder.get(),
                                                btVector3(1, 1, 1) * 0.001f);
  b->body = std::make_unique<btRigidBody>(info);
  Transform* t = rb->transform();
  b->body->setWorldTransform(btTransform(ToBt(t->rotation()), ToBt(t->position())));
  b->body->setUserPointer(b.get());
  rb->proxy_.p = b.get();
  rb->world_.p = this;
  bodies_.push_back(std::move(b));
  ++structure_version_;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  BodyProxy* b = rb->proxy_.p;
  rb->proxy_.p = nullptr;
  rb->world_.p = nullptr;
  if (!b) return;
  if (b->in_world) dynamics_->removeRigidBody(b->body.get());
  // With body cleared, the next SyncCollider gives a solid part an object of its own. The cached
  // attached pointer is looked up again before use, because the version changes below.
  for (ColliderProxy* p : b->parts) p->body = nullptr;
  ++structure_version_;
  std::erase_if(bodies_, [b](const std::unique_ptr<BodyProxy>& q) { return q.get() == b; });
}

// ---- sync from the scene -------------------------------------------------------------

void PhysicsWorld::Sync() {
  // Runs before the other loops, so that a body switched on or off raises the version in time for
  // the lookups that depend on it.
  for (auto& b : bodies_) {
    Rigidbody* rb = b->rb;
    bool active = rb->isActiveAndEnabled();
    if (active != b->active) {
      b->active = active;
      ++structure_version_;
    }
  }
  for (auto& b : bodies_) {
    // The component lookup is repeated only after a structural change, which registering or
    // unregistering a controller also is.
    if (b->driven_version == structure_version_) continue;
    b->driven_version = structure_version_;
    // A controller's object moves only by its controller (or by code), even while the
    // controller is switched off, as a ridden vehicle's is.
    bool driven = b->rb->gameObject()->GetComponent<CharacterController>() != nullptr;
    if (driven != b->driven) {
      b->driven = driven;
      b->parts_dirty = true;
    }
  }
  for (auto& c : colliders_) SyncCollider(*c);
  for (auto& b : bodies_) SyncBody(*b);
}

// The collider goes first, as it may join or leave a body. A body it has just left is rebuilt by
// the next full Sync.
void PhysicsWorld::SyncOne(Collider* c) {
  if (ColliderProxy* p = c->proxy_.p) {
    SyncCollider(*p);
    if (p->body) SyncBody(*p->body);
  }
}

// Leaves shape, grid and mesh null. The grid is the same object as the shape, so the unique_ptr
// must let go of it before the pool takes it over.
void PhysicsWorld::RetireShape(ColliderProxy& p) {
  if (p.grid) {
    // Mesh shapes are rebuilt in place or handed to the next chunk: fresh memory costs
    // more than building into memory already touched.
    p.shape.release();
    p.grid->Release();
    // At most four grids wait for reuse; a further one is deleted.
    if (grid_pool_.size() < 4) grid_pool_.emplace_back(p.grid);
    else delete p.grid;
  }
  p.shape.reset();
  p.grid = nullptr;
  p.mesh = nullptr;
}

// Takes one of three ways: a triangle source, a grid over mesh buffers, or a primitive. The
// description and scale are recorded even when no shape results, so that SyncCollider need not try
// again at every sync.
void PhysicsWorld::BuildShape(ColliderProxy& p, const ColliderShape& s, const Vector3& scale) {
  if (s.kind == ColliderShape::Mesh && s.source && !s.source->Empty()) {
    // Nothing to build: the source makes the triangles each query asks for.
    RetireShape(p);
    auto shape = std::make_unique<TriangleSourceShape>(s.source);
    shape->setLocalScaling(ToBt(scale));
    p.mesh = shape.get();
    p.shape = std::move(shape);
    p.built = s;
    p.built_scale = scale;
    p.local_offset = Vector3(0.0f);
    return;
  }
  if (s.kind == ColliderShape::Mesh && !s.source && s.mesh && s.mesh->triangles.size() >= 3) {
    // A collider that already has a grid rebuilds it in place; otherwise the old shape is retired
    // and a grid comes from the pool or is newly made.
    if (!p.grid) {
      RetireShape(p);
      std::unique_ptr<TriangleGridShape> grid;
      if (!grid_pool_.empty()) {
        grid = std::move(grid_pool_.back());
        grid_pool_.pop_back();
      } else {
        grid = std::make_unique<TriangleGridShape>();
      }
      p.grid = grid.get();
      p.mesh = grid.get();
      p.shape = std::move(grid);
    }
    p.grid->Build(std::shared_ptr<const Mesh>(s.mesh));
    p.grid->setLocalScaling(ToBt(scale));
    p.built = s;
    p.built_scale = scale;
    // No offset, unlike the primitives: a mesh is placed by the object's own pose, and center is
    // not applied.
    p.local_offset = Vector3(0.0f);
    return;
  }
  RetireShape(p);
  p.built = s;
  p.built_scale = scale;
  p.local_offset = s.center * scale;
  switch (s.kind) {
    case ColliderShape::Box: {
      Vector3 h = glm::max(glm::abs(s.size * scale) * 0.5f, Vector3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // A quarter of the thinnest half extent, at most 0.04: 0.05 gives 0.0125, 1 gives 0.04. The
      // margin lies inside the box, so a thin box needs a small one to keep a core.
      box->setMargin(std::min(0.04f, 0.25f * std::min(h.x, std::min(h.y, h.z))));
      // Face clipping against mesh triangles gives a whole contact patch at once, so a box
      // lands flat instead of on one corner.
      box->initializePolyhedralFeatures();
      p.shape = std::move(box);
      break;
    }
    case ColliderShape::Sphere:
      // A sphere cannot be stretched, so the largest axis of the scale sets its radius.
      p.shape = std::make_unique<btSphereShape>(std::max(1e-4f, s.radius * std::max(scale.x, std::max(scale.y, scale.z))));
      break;
    case ColliderShape::Capsule: {
      float r = std::max(1e-4f, s.radius * std::max(scale.x, scale.z));
      // The height includes both caps while Bullet wants the straight part alone. Radius 0.5 and
      // height 2 give 1; a height of 0.6 is first raised to 1 and gives 0, a plain sphere.
      float h = std::max(s.height * scale.y, 2.0f * r);
      p.shape = std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
      break;
    }
    case ColliderShape::Mesh:  // an empty mesh: nothing to collide with
      p.local_offset = Vector3(0.0f);
      break;
  }
}

// Adds or removes the collider's own object, and does nothing when it is already as wanted. The
// object is kept after removal, and shape and pose are set again on each add because both may have
// changed meanwhile.
void PhysicsWorld::SetStandalone(ColliderProxy& p, bool want) {
  if (want && !p.in_world) {
    if (!p.object) p.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = p.object.get();
    o->setCollisionShape(p.shape.get());
    o->setWorldTransform(p.world);
    o->setUserPointer(&p);
    int flags = p.is_controller ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Without this flag Bullet would not call FixInternalEdge for contacts with the mesh.
    if (p.mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o->setCollisionFlags(flags);
    if (p.is_controller) o->setActivationState(DISABLE_DEACTIVATION);
    int group = p.is_controller ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter;
    // Clears the static and kinematic bits, so these objects are not paired with each other, only
    // with other groups such as dynamic bodies.
    int mask = btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);
    dynamics_->addCollisionObject(o, group, mask);
    p.in_world = true;
    WakeAll();
  } else if (!want && p.in_world) {
    dynamics_->removeCollisionObject(p.object.get());
    p.in_world = false;
    WakeAll();
  }
}

void PhysicsWorld::SyncCollider(ColliderProxy& p) {
  Collider* c = p.collider;
  Transform* t = c->transform();
  bool active = c->isActiveAndEnabled();
  bool rebuilt = false;
  if (active) {
    ColliderShape s = c->Shape();
    Vector3 scale = AbsScale(t);
    // The last test catches a new proxy, which has no shape and a zero scale, even if its
    // description equals the defaults.
    if (!(s == p.built) || scale != p.built_scale || (!p.shape && p.built_scale == Vector3(0.0f))) {
      // The object must leave the world before its shape is replaced; the SetStandalone call
      // further down adds it again with the new one.
      if (p.in_world) SetStandalone(p, false);
      BuildShape(p, s, scale);
      rebuilt = true;
    }
  }
  active = active && p.shape;
  p.active = active;

  // The search for the attached body is repeated only when bodies or colliders changed or the
  // object has a new parent.
  if (p.attached_version != structure_version_ || p.parent_seen != t->parent()) {
    Rigidbody* rb = c->attachedRigidbody();
    p.attached = rb ? rb->proxy_.p : nullptr;
    p.attached_version = structure_version_;
    p.parent_seen = t->parent();
  }
  BodyProxy* nb = nullptr;
  // Triggers, controllers and meshes never join a compound, nor does anything join a body that is
  // inactive or driven by a controller.
  if (active && !c->isTrigger && !p.is_controller && !p.mesh && p.attached && p.attached->active &&
      !p.attached->driven)
    nb = p.attached;
  // A rebuilt shape rejoins even the same body, because the compound still points to the old
  // shape.
  if (nb != p.body || (rebuilt && nb)) {
    if (p.body) {
      auto& v = p.body->parts;
      v.erase(std::remove(v.begin(), v.end(), &p), v.end());
      p.body->parts_dirty = true;
    }
    if (nb) {
      nb->parts.push_back(&p);
      nb->parts_dirty = true;
    }
    p.body = nb;
  }

  if (!active) {
    SetStandalone(p, false);
    p.has_aabb = false;
    return;
  }
  Vector3 pos = t->position();
  Quaternion rot = t->rotation();
  btTransform w(ToBt(rot), ToBt(pos + rot * p.local_offset));
  // An exact comparison: an object at rest costs no new bounds and wakes nobody.
  bool moved = !(w == p.world);
  p.world = w;
  if (moved || rebuilt || !p.has_aabb) {
    btVector3 lo, hi;
    p.shape->getAabb(w, lo, hi);
    p.aabb_min = FromBt(lo);
    p.aabb_max = FromBt(hi);
    p.has_aabb = true;
  }
  // A trigger gets no object, so the simulation ignores it, but it stays active with valid bounds
  // for the shape queries.
  SetStandalone(p, !p.body && !c->isTrigger);
  if (p.in_world && moved) {
    p.object->setWorldTransform(w);
    dynamics_->updateSingleAabb(p.object.get());
    // Controllers are left out, as one walking about would keep all bodies from sleeping.
    if (!p.is_controller) WakeAll();
  }
}

void PhysicsWorld::UpdatePose(Collider* c) {
  if (ColliderProxy* p = c->proxy_.p) SyncCollider(*p);
}

void PhysicsWorld::RebuildCompound(BodyProxy& b) {
  Rigidbody* rb = b.rb;
  btRigidBody* body = b.body.get();
  // Shape and mass are changed outside the world; SyncBody adds the body again afterwards.
  if (b.in_world) {
    dynamics_->removeRigidBody(body);
    b.in_world = false;
  }
  Transform* t = rb->transform();
  btTransform obj(ToBt(t->rotation()), ToBt(t->position()));
  btTransform inv = obj.inverse();
  // The centre of mass is the volume-weighted centre of the colliders.
  Vector3 com(0.0f);
  float vol = 0.0f;
  for (ColliderProxy* p : b.parts) {
    float v = ShapeVolume(p->shape.get());
    // Part centres are weighted in the object's frame: volume 8 at x = 0 and volume 2 at x = 5 put
    // the centre at x = 1.
    com += FromBt((inv * p->world).getOrigin()) * v;
    vol += v;
  }
  if (vol > 0) com /= vol;
  b.com = com;
  b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
  // Bullet takes the origin of a body's shape as its centre of mass, so the children are shifted
  // by -com and the body's pose by +com to match.
  btTransform shift(btQuaternion::getIdentity(), ToBt(-com));
  for (ColliderProxy* p : b.parts) b.compound->addChildShape(shift * (inv * p->world), p->shape.get());
  btCollisionShape* shape = b.parts.empty() ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.compound.get();
  float mass = rb->isKinematic ? 0.0f : std::max(rb->mass, 1e-6f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (b.parts.empty())
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    else
      b.compound->calculateLocalInertia(mass, inertia);
  }
  // Saved so that a dynamic body whose colliders or mass change in flight keeps moving.
  btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
  body->setCollisionShape(shape);
  body->setMassProps(mass, inertia);
  body->updateInertiaTensor();
  body->setAngularFactor(rb->freezeRotation ? 0.0f : 1.0f);
  // Both flags are cleared first, so a body that is no longer kinematic, or has gained colliders,
  // does not keep the old ones.
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rb->isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body->setCollisionFlags(flags);
  // Forced, since the plain setter cannot lead a body out of DISABLE_DEACTIVATION when it stops
  // being kinematic.
  body->forceActivationState(rb->isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body->setDeactivationTime(0);
  body->setWorldTransform(obj * btTransform(btQuaternion::getIdentity(), ToBt(com)));
  body->setInterpolationWorldTransform(body->getWorldTransform());
  if (!rb->isKinematic) {
    body->setLinearVelocity(v);
    body->setAngularVelocity(rb->freezeRotation ? btVector3(0, 0, 0) : w);
  }
  b.built_mass = rb->mass;
  b.built_kinematic = rb->isKinematic;
  b.built_freeze = rb->freezeRotation;
  b.parts_dirty = false;
  // Makes SyncBody place the body again, now with the new centre of mass.
  b.has_written = false;
}

void PhysicsWorld::SyncBody(BodyProxy& b) {
  Rigidbody* rb = b.rb;
  if (b.parts_dirty || rb->mass != b.built_mass || rb->isKinematic != b.built_kinematic ||
      rb->freezeRotation != b.built_freeze)
    RebuildCompound(b);
  bool want = b.active && !b.driven;
  btRigidBody* body = b.body.get();
  Transform* t = rb->transform();
  Vector3 pos = t->position();
  Quaternion rot = t->rotation();
  // Sets the interpolation pose as well, so the jump is not taken for motion, and records the
  // transform's pose as the one the body now agrees with.
  auto place = [&] {
    btTransform w = btTransform(ToBt(rot), ToBt(pos)) * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
    body->setWorldTransform(w);
    body->setInterpolationWorldTransform(w);
    if (b.in_world) dynamics_->updateSingleAabb(body);
    b.written_pos = pos;
    b.written_rot = rot;
    b.has_written = true;
  };
  if (!want) {
    if (b.in_world) {
      dynamics_->removeRigidBody(body);
      b.in_world = false;
    }
    // A body the controller drives keeps its pose.
    if (!b.has_written || !Near(pos, b.written_pos) || !Near(rot, b.written_rot)) place();
    return;
  }
  // Placed before it is added, so it enters the broadphase at its current pose.
  if (!b.in_world) {
    place();
    dynamics_->addRigidBody(body);
    b.in_world = true;
    body->activate(true);
  } else if (rb->isKinematic || !b.has_written || !Near(pos, b.written_pos) || !Near(rot, b.written_rot)) {
    // Code moved the object since the last step: the body is teleported there.
    place();
    body->activate(true);
  }
}

void PhysicsWorld::WakeAll() {
  for (auto& b : bodies_)
    if (b->in_world && !b->rb->isKinematic) b->body->activate(true);
}

// ---- the step --------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  // Comes first so that the step runs on current shapes and poses.
  Sync();
  const btVector3 g = ToBt(Physics::gravity);
  dynamics_->setGravity(g);
  for (auto& b : bodies_) {
    btRigidBody* body = b->body.get();
    if (b->in_world && !b->rb->isKinematic) {
      // World gravity is set before this loop because setting it overwrites the gravity of bodies,
      // including those with useGravity off.
      body->setGravity(b->rb->useGravity ? g : btVector3(0, 0, 0));
      // Only a real force wakes the body; waking it for zero would keep it from ever sleeping.
      if (b->pending_force != Vector3(0.0f) || b->pending_torque != Vector3(0.0f)) {
        body->applyCentralForce(ToBt(b->pending_force));
        body->applyTorque(ToBt(b->pending_torque));
        body->activate(true);
      }
    }
    // Cleared for kinematic and absent bodies too, so that forces do not pile up until they become
    // dynamic.
    b->pending_force = b->pending_torque = Vector3(0.0f);
  }
  // With zero substeps Bullet advances once by exactly dt, without its own time accumulator.
  dynamics_->stepSimulation(dt, 0, dt);
  for (auto& b : bodies_) {
    if (!b->in_world || b->rb->isKinematic) continue;
    btRigidBody* body = b->body.get();
    Rigidbody* rb = b->rb;
    // A drag of 2 at dt 0.02 leaves 0.96 of the speed. The lower bound of 0 keeps a large drag
    // from reversing the motion.
    if (rb->drag > 0) body->setLinearVelocity(body->getLinearVelocity() * std::max(0.0f, 1.0f - dt * rb->drag));
    if (rb->angularDrag > 0)
      body->setAngularVelocity(body->getAngularVelocity() * std::max(0.0f, 1.0f - dt * rb->angularDrag));
    const btTransform& w = body->getWorldTransform();
    Quaternion rot = FromBt(w.getRotation());
    Transform* t = rb->transform();
    t->SetRotation(rot);
    // Bullet's pose is that of the centre of mass; taking off the rotated com gives the object's
    // own position.
    t->SetPosition(FromBt(w.getOrigin()) - rot * b->com);
    // Read back from the transform rather than taken from Bullet, so that rounding on the way
    // through a parent is not mistaken for a move by code at the next sync.
    b->written_pos = t->position();
    b->written_rot = t->rotation();
    b->has_written = true;
  }
}

}  // namespace by
