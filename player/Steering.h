// The steering table: which held on-screen buttons and keys give which steering values.
// Pure; MyInput calls it once per frame with what it polled. Any thread.
#pragma once

namespace by {

// The on-screen steering buttons held this frame.
struct SteeringButtonsHeld {
  bool right = false, left = false, backward = false, forward = false;
  bool up = false, down = false, jump = false;
};

// The steering keys held this frame: Space, W, S, D, A, R, F.
struct SteeringKeysHeld {
  bool space = false, w = false, s = false, d = false, a = false, r = false, f = false;
};

struct SteeringValues {
  float h = 0.0f;        // right +1, left -1, after the side multiplier
  float v = 0.0f;        // forward +1, backward -1
  float up_down = 0.0f;  // up +1, down -1
  bool jump = false;
};

// Buttons first, then keys, each later entry overriding the earlier ones on its axis: so
// left beats right, forward beats backward, down beats up; S beats W, A beats D, F beats R;
// a key beats the button of its axis. `side_modifier` (1 or -1) multiplies the sideways value
// last, keys included, so a mirrored panel steers the way its buttons now sit.
SteeringValues ResolveSteering(const SteeringButtonsHeld& buttons, const SteeringKeysHeld& keys,
                               int side_modifier);

}  // namespace by
