// A triangle mesh kept CPU-side: vertices, texture coordinates, triangles, computed normals
// and bounds. The renderer uploads it (and re-uploads after a lost context); colliders read
// it. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/ResourceVersion.h"
#include "platform/runtime/Math.h"

namespace by {

struct Bounds {
  Vector3 min{0.0f};
  Vector3 max{0.0f};
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
};

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vector3 GetPoint(float d) const { return origin + direction * d; }
};

class Mesh {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;  // three vertex indices per triangle
  std::vector<Vector3> normals;
  std::vector<Vector4> colors;  // optional per-vertex colour (empty = white)
  Bounds bounds;

  // Vertex normals from the triangles (each triangle's visible side is where
  // (p1 - p0) x (p2 - p0) points).
  void RecalculateNormals();
  void RecalculateBounds();
  void Clear();
  // Bumped on every change the renderer must upload again. Versions come from one
  // process-wide counter, so a new mesh at a freed mesh's address never matches its version.
  uint64_t version() const { return version_; }
  void MarkChanged() { version_ = NextResourceVersion(); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

 private:
  uint64_t version_ = NextResourceVersion();
};

}  // namespace by
