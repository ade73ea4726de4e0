// The physics engine service: owns the Bullet world behind every collider, body and query,
// and steps it once per fixed step (Runtime::Frame, step 2). The app adds it to its service
// list; if none was added, the first collider or query adds one. Main thread.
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

  // The runtime's physics service, added on first use.
  static PhysicsService& Instance();
  PhysicsWorld& world() { return *world_; }

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace by
