#include "platform/physics/PhysicsService.h"

#include "platform/physics/PhysicsWorld.h"

namespace by {

PhysicsService::PhysicsService() : world_(std::make_unique<PhysicsWorld>()) {}
PhysicsService::~PhysicsService() = default;

void PhysicsService::PhysicsStep(float dt) { world_->Step(dt); }

PhysicsService& PhysicsService::Instance() {
  Runtime& rt = Runtime::Get();
  if (auto* s = rt.GetService<PhysicsService>()) return *s;
  return *rt.AddService<PhysicsService>();
}

}  // namespace by
