// A triangle mesh kept CPU-side: vertices, texture coordinates, triangles, computed normals
// and bounds. The renderer uploads it (and re-uploads after a lost context); colliders read
// it. Main thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/render/ResourceVersion.h"
#include "platform/runtime/Math.h"

namespace by {

// Storage of mesh data: a std::vector whose resize leaves new elements unset (they are
// written right after, and meshes are rebuilt all the time: zero-filling first would cost
// as much again as writing). Everything else is std::vector's.
template <class T>
struct MeshAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = MeshAllocator<U>;
  };
  MeshAllocator() = default;
  template <class U>
  MeshAllocator(const MeshAllocator<U>&) noexcept {}
  // Value-initialisation (resize, the count constructor) makes the bytes and nothing more:
  // mesh element types are plain numbers.
  template <class U>
  void construct(U*) noexcept {
    static_assert(std::is_trivially_destructible_v<U> && std::is_standard_layout_v<U>);
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
template <class T>
using MeshBuffer = std::vector<T, MeshAllocator<T>>;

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
  MeshBuffer<Vector3> vertices;
  MeshBuffer<Vector2> uv;
  MeshBuffer<int> triangles;  // three vertex indices per triangle
  MeshBuffer<Vector3> normals;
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

  // The triangles drawn: all of `triangles`, or the subset set here (faces that can never be
  // seen left out, e.g. behind a loaded neighbour). Colliders always use `triangles`.
  // NOTE: a new subset bumps drawVersion() only, so colliders are not rebuilt.
  const MeshBuffer<int>& DrawTriangles() const { return has_draw_subset_ ? draw_subset_ : triangles; }
  void SetDrawSubset(MeshBuffer<int>&& subset);
  void ClearDrawSubset();
  bool hasDrawSubset() const { return has_draw_subset_; }
  // Changes whenever the drawn triangles do (a new version() or a new subset).
  uint64_t drawVersion() const { return std::max(version_, draw_version_); }

 private:
  uint64_t version_ = NextResourceVersion();
  uint64_t draw_version_ = 0;
  bool has_draw_subset_ = false;
  MeshBuffer<int> draw_subset_;
};

}  // namespace by
