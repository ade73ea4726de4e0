#include "player/Steering.h"

namespace by {

SteeringValues ResolveSteering(const SteeringButtonsHeld& b, const SteeringKeysHeld& k,
                               int side_modifier) {
  SteeringValues s;
  // The order of these lines is the priority rule: a later line wins on its axis.
  if (b.right) s.h = 1;
  if (b.left) s.h = -1;
  if (b.backward) s.v = -1;
  if (b.forward) s.v = 1;
  if (b.up) s.up_down = 1;
  if (b.down) s.up_down = -1;
  s.jump = b.jump;

  if (k.space) s.jump = true;
  if (k.w) s.v = 1;
  if (k.s) s.v = -1;
  if (k.d) s.h = 1;
  if (k.a) s.h = -1;
  if (k.r) s.up_down = 1;
  if (k.f) s.up_down = -1;

  if (s.h != 0.0f) s.h *= static_cast<float>(side_modifier);  // no -0 in the dump
  return s;
}

}  // namespace by
