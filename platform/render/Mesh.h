// A triangle mesh kept CPU-side: vertices, texture coordinates, triangles, computed normals
// and bounds, or (chunk meshes) packed block vertices. The renderer uploads it (and
// re-uploads after a lost context); colliders read it. Main thread.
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

// One corner of a block face in a chunk mesh, as the GPU reads it (eight bytes): a whole
// number position in the chunk plus an offset by number, the face's normal by number, and
// the tile edges its texture coordinates sit on. The scene shaders and Unpacked() decode
// it to exactly the floats a float mesh of the same faces holds.
struct BlockVertex {
  uint8_t x, y, z;
  uint8_t code;  // bits 0-2: normal (BLOCK_NORMALS), bits 3-4: offset (BLOCK_OFFSETS)
  uint8_t u, v;  // tile edges: 2 * tile for its near edge, 2 * tile + 1 for its far edge
  uint8_t unused[2];
};
static_assert(sizeof(BlockVertex) == 8);
inline constexpr float BLOCK_NORMALS[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
// Water surfaces sit 0.9 above their cell, plants' planes across the middle.
inline constexpr float BLOCK_OFFSETS[4][3] = {{0, 0, 0}, {0, 0.9f, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}};
// Texture coordinate of a tile edge with `tiles` tiles per atlas row: inset by 0.0005
// into the tile. The one formula for block meshes' texture coordinates.
inline float TileEdge(int edge, int tiles) {
  const float w = 1.0f / static_cast<float>(tiles);
  const float t0 = static_cast<float>(edge >> 1) * w;
  return (edge & 1) ? t0 + w - 0.0005f : t0 + 0.0005f;
}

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

  // A block mesh holds block_vertices only (vertices, uv, normals, triangles stay empty):
  // every four make a quad drawn as the triangles (n, n + 2, n + 1), (n, n + 3, n + 2).
  MeshBuffer<BlockVertex> block_vertices;
  bool blocks = false;
  int block_tiles = 16;  // tiles per atlas row the edges count in
  // Set by an owner that can make the mesh again (a chunk from its grid): once the GL
  // backend has uploaded it, the CPU data goes (ReleaseCpuData). After a lost context the
  // owner must build it anew; a released mesh has nothing to upload and draws nothing.
  bool release_after_upload = false;
  void ReleaseCpuData();
  bool released() const { return released_; }

  size_t vertexCount() const { return blocks || released_ ? block_count_ : vertices.size(); }
  // Indexes of all triangles (three per triangle).
  size_t indexCount() const { return blocks || released_ ? block_count_ / 4 * 6 : triangles.size(); }
  // The vertex count of a block mesh, once its block_vertices are written (or changed size).
  void SetBlockCount(size_t n) { block_count_ = n; }
  // A float copy: a block mesh decoded (vertices, uv, normals, triangles, bounds), any
  // other mesh as it is (empty once released). Tests and tools; colliders of block meshes.
  Mesh Unpacked(bool positions_only = false) const;
  // Bytes the CPU side holds now (buffers' capacities).
  size_t CpuBytes() const;

  // Vertex normals from the triangles (each triangle's visible side is where
  // (p1 - p0) x (p2 - p0) points).
  void RecalculateNormals();
  void RecalculateBounds();
  void Clear();
  // Bumped on every change the renderer must upload again. Versions come from one
  // process-wide counter, so a new mesh at a freed mesh's address never matches its version.
  uint64_t version() const { return version_; }
  void MarkChanged() { version_ = NextResourceVersion(); }
  int triangleCount() const { return static_cast<int>(indexCount() / 3); }

  // The triangles drawn: all of them, less the quads hidden here (faces that can never be
  // seen, e.g. behind a loaded neighbour). Colliders always use every triangle.
  // NOTE: hiding bumps drawVersion() only, so colliders are not rebuilt.
  // Each entry is the first of six indexes (two triangles) left out, ascending.
  void SetHiddenQuads(std::vector<uint32_t>&& first_indexes);
  const std::vector<uint32_t>& hiddenQuads() const { return hidden_; }
  size_t drawIndexCount() const { return indexCount() - 6 * hidden_.size(); }
  // The drawn indexes, three per triangle (worked out on each call; empty once released).
  MeshBuffer<int> DrawTriangles() const;
  // Changes whenever the drawn triangles do (a new version() or new hidden quads).
  uint64_t drawVersion() const { return std::max(version_, draw_version_); }

 private:
  uint64_t version_ = NextResourceVersion();
  uint64_t draw_version_ = 0;
  std::vector<uint32_t> hidden_;
  size_t block_count_ = 0;
  bool released_ = false;
};

}  // namespace by
