// The collision of a chunk: exactly the triangles of its main mesh (every opaque cube's faces
// toward see-through cells or out of the grid, every transparent cube's and model block's
// unit box, every model block's mesh), made on demand from a compact copy of the block grid
// instead of from the mesh. Making one costs a pass over the grid's columns; each query
// makes only the triangles in its box, and rays walk the cell walls they cross. Made by
// Chunk::RebuildMesh with the mesher's inputs, immutable after; main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/TriangleSource.h"
#include "platform/runtime/WideBits.h"
#include "world/ChunkMesher.h"

namespace by {

class ChunkCollision final : public TriangleSource {
 public:
  // The collision of the grid as the mesher would mesh it with these inputs now (the model
  // meshes as they are now).
  static std::shared_ptr<const ChunkCollision> Make(const ChunkGridView& grid, const MeshingInputs& in);

  bool Empty() const override { return empty_; }
  // The cells that hold a face or a box, and the model meshes' bounds.
  Vector3 BoundsMin() const override { return lo_; }
  Vector3 BoundsMax() const override { return hi_; }
  void VisitTriangles(const Vector3& lo, const Vector3& hi, TriangleVisitor& visit) const override;
  bool Raycast(const Vector3& origin, const Vector3& dir, float max_t, float& t_hit, Vector3& normal,
               int& triangle) const override;
  bool TriangleNormal(int id, Vector3& normal) const override;
  size_t MemoryBytes() const override;

  // A model block's mesh as the main mesh draws it: its sound triangles, its vertices
  // turned for each rotation code (relative to the cell's corner) and their bounds.
  struct Model {
    std::vector<int> triangles;
    std::array<std::vector<Vector3>, 4> pos;
    std::array<Vector3, 4> lo, hi;
  };

 private:
  using Bits = wide::Bits;
  // One column's cells, bit y = cell y.
  struct Column {
    Bits opaque, see, box;  // box: transparent cubes and model blocks (whole unit boxes)
  };
  // A model block: its cell (column * 128 + y), its model and rotation code.
  struct ModelCell {
    uint32_t key;
    uint8_t model, rot;
  };
  static constexpr int kColumnCells = 128;

  // Visible faces of column (x, z)'s opaque cells, one mask per face.
  void Faces(int x, int z, Bits f[6]) const;
  bool SeeAt(int x, int y, int z) const;  // out of the grid reads as see-through
  int Id(uint32_t cell_key, int local) const;
  bool Corners(int id, Vector3& p0, Vector3& p1, Vector3& p2) const;
  // The model cells whose columns have x in [x0, x1].
  const ModelCell* ModelsFrom(int x0) const;
  const ModelCell* ModelsTo(int x1) const;

  int sx_ = 0, sy_ = 0, sz_ = 0;
  std::vector<Column> cols_;        // at x * sz + z
  std::vector<ModelCell> models_;   // by key
  std::array<std::shared_ptr<const Model>, 4> shapes_;  // by model-set position
  int stride_ = 12;                 // triangle ids per cell: 12 box faces, then model triangles
  int reach_ = 0;                   // whole cells a model mesh may reach past its own
  Vector3 lo_{0.0f}, hi_{0.0f};
  bool empty_ = true;
};

}  // namespace by
