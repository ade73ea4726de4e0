// Two-dimensional gradient (Perlin) noise for terrain: deterministic (a fixed gradient table,
// no state), continuous, repeating every 256 units on each axis. Called by terrain
// generation about 1250 times per chunk; pure, any thread.
#pragma once

namespace by {

// Values within [0, 1] (up to rounding), 0.5 at every whole-number point, smooth in between;
// most values fall in about 0.2..0.8. Non-finite inputs read as 0.
float PerlinNoise(float x, float y);

}  // namespace by
