// The physics engine service: owns the Bullet world behind every collider, body and query,
// and steps it once per fixed step (Runtime::Frame, step 2). It comes with the engine's
// service list (platform/Engine.h); without it colliders join no world and queries hit
// nothing. Main thread.
#pragma once

#include <memory>

#include "platform/runtime/Runtime.h"

namespace by {

class PhysicsWorld;

class PhysicsService : public EngineService {
 public:
  PhysicsService();
  ~PhysicsService() override;
  const char* Name() const override { return "physics"; }
  // Colliders take their transforms, the world advances by dt, dynamic bodies write their
  // pose back to their transforms.
  void PhysicsStep(float dt) override;

  // The world of the runtime's physics service; nullptr when the runtime has none.
  static PhysicsWorld* CurrentWorld();
  PhysicsWorld& world() { return *world_; }

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace by
