// Test and benchmark helper: a chunk-like mesh of unit blocks, one quad per exposed face,
// wound so that (p1 - p0) x (p2 - p0) points out of the block, as the chunk mesher does.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/render/Mesh.h"

namespace by::test {

// Cells in [lo, hi) for which `solid` is true become blocks; cells outside count as empty.
inline std::shared_ptr<Mesh> BuildBlockMesh(const std::function<bool(int, int, int)>& solid, Vector3Int lo,
                                            Vector3Int hi) {
  auto mesh = std::make_shared<Mesh>();
  auto filled = [&](int x, int y, int z) {
    return x >= lo.x && y >= lo.y && z >= lo.z && x < hi.x && y < hi.y && z < hi.z && solid(x, y, z);
  };
  auto quad = [&](Vector3 v0, Vector3 v1, Vector3 v2, Vector3 v3) {
    int n = static_cast<int>(mesh->vertices.size());
    for (const Vector3& v : {v0, v1, v2, v3}) mesh->vertices.push_back(v);
    for (int i : {n, n + 2, n + 1, n, n + 3, n + 2}) mesh->triangles.push_back(i);
  };
  for (int x = lo.x; x < hi.x; ++x)
    for (int z = lo.z; z < hi.z; ++z)
      for (int y = lo.y; y < hi.y; ++y) {
        if (!filled(x, y, z)) continue;
        float X = static_cast<float>(x), Y = static_cast<float>(y), Z = static_cast<float>(z);
        if (!filled(x, y, z - 1)) quad({X, Y, Z}, {X + 1, Y, Z}, {X + 1, Y + 1, Z}, {X, Y + 1, Z});
        if (!filled(x, y, z + 1))
          quad({X + 1, Y, Z + 1}, {X, Y, Z + 1}, {X, Y + 1, Z + 1}, {X + 1, Y + 1, Z + 1});
        if (!filled(x, y + 1, z))
          quad({X, Y + 1, Z}, {X + 1, Y + 1, Z}, {X + 1, Y + 1, Z + 1}, {X, Y + 1, Z + 1});
        if (!filled(x, y - 1, z)) quad({X, Y, Z + 1}, {X + 1, Y, Z + 1}, {X + 1, Y, Z}, {X, Y, Z});
        if (!filled(x + 1, y, z))
          quad({X + 1, Y, Z}, {X + 1, Y, Z + 1}, {X + 1, Y + 1, Z + 1}, {X + 1, Y + 1, Z});
        if (!filled(x - 1, y, z)) quad({X, Y, Z + 1}, {X, Y, Z}, {X, Y + 1, Z}, {X, Y + 1, Z + 1});
      }
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// A terrain-chunk-like mesh: a 25 x 25 heightfield of blocks with rolling hills.
inline std::shared_ptr<Mesh> BuildTerrainChunkMesh(int seed = 0) {
  auto height = [seed](int x, int z) {
    double s = 0.37 * (x + seed) , t = 0.29 * (z - seed);
    return 40 + static_cast<int>(std::lround(5.0 * std::sin(s) + 4.0 * std::cos(t) + 2.0 * std::sin(s + t)));
  };
  return BuildBlockMesh([&](int x, int y, int z) { return y < height(x, z); }, {0, 0, 0}, {25, 100, 25});
}

// Closest front-face hit by scanning every triangle (and the unit normal of the face hit).
inline bool ScanRay(const Mesh& m, Vector3 scale, Vector3 o, Vector3 d, float max_t, float& best,
                    Vector3* normal = nullptr) {
  best = INFINITY;
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    Vector3 p0 = m.vertices[static_cast<size_t>(m.triangles[i])] * scale;
    Vector3 p1 = m.vertices[static_cast<size_t>(m.triangles[i + 1])] * scale;
    Vector3 p2 = m.vertices[static_cast<size_t>(m.triangles[i + 2])] * scale;
    Vector3 n = glm::cross(p1 - p0, p2 - p0);
    float dn = glm::dot(d, n);
    if (dn >= 0) continue;  // back face or parallel
    float t = glm::dot(p0 - o, n) / dn;
    if (t < 0 || t > max_t) continue;
    Vector3 p = o + d * t;
    // Inside test by the three edge normals (a small margin on the edges).
    Vector3 c0 = glm::cross(p1 - p0, p - p0), c1 = glm::cross(p2 - p1, p - p1), c2 = glm::cross(p0 - p2, p - p2);
    float tol = -1e-5f * glm::dot(n, n);
    if (glm::dot(c0, n) < tol || glm::dot(c1, n) < tol || glm::dot(c2, n) < tol) continue;
    if (t < best && normal) *normal = glm::normalize(n);
    best = std::min(best, t);
  }
  return best < INFINITY;
}

}  // namespace by::test
