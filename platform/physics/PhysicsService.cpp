/*
 * Ties the physics world's lifetime to the service, forwards steps to it and finds it through the
 * runtime for static callers.
 */
#include "platform/physics/PhysicsService.h"

#include "platform/physics/PhysicsWorld.h"

namespace by {

PhysicsService::PhysicsService() : world_(std::make_unique<PhysicsWorld>()) {}
PhysicsService::~PhysicsService() = default;

void PhysicsService::PhysicsStep(float dt) { world_->Step(dt); }

PhysicsWorld* PhysicsService::CurrentWorld() {
  PhysicsService* s = Runtime::Get().GetService<PhysicsService>();
  return s ? s->world_.get() : nullptr;
}

}  // namespace by
