// Pure mesh building for chunks: turns a block grid, the block sets of one build, the tile
// rows and the model meshes into the main (opaque, transparent and model blocks; also the
// collision mesh), water and plant meshes. Called by Chunk::RebuildMesh and benchmarks;
// touches no scene object. Main thread (no shared state besides the model cache).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/runtime/Math.h"
#include "world/BlockCatalogue.h"

namespace by {

// A chunk's cells: ids and rotation codes, one byte each, at (x * size_z + z) * size_y + y,
// so a column is contiguous from the bottom up. size_y is at most MAX_GRID_HEIGHT.
struct ChunkGridView {
  const uint8_t* ids = nullptr;
  const uint8_t* rots = nullptr;
  int size_x = 0, size_y = 0, size_z = 0;
  // Every cell at this height or above is empty (id 0) in every column; -1 when not known.
  // Lets a build skip the empty sky above the ground.
  int filled_height = -1;
};
inline constexpr int MAX_GRID_HEIGHT = 128;
// The water surface is drawn this far above the base of the top water cell of a stretch.
inline constexpr float WATER_SURFACE_Y = 0.9f;

// How each block id is drawn in one build.
enum class CellKind : uint8_t { Empty, Opaque, Transparent, Model, Water, Plant };

struct MeshingSets {
  std::array<CellKind, 256> kind{};
  // Faces of an opaque cube toward these blocks are drawn.
  std::array<bool, 256> see_through{};
  // Position in the model set (chair, table, fence, books), for Model cells.
  std::array<int8_t, 256> model_index{};
  uint8_t water = 0;

  // Derives the cell kinds of every id from the transparent set, the see-through set,
  // the plant ids and the model set (model set position i draws model mesh i).
  static MeshingSets Make(const std::vector<uint8_t>& transparent,
                          const std::vector<uint8_t>& see_through_set,
                          const std::vector<uint8_t>& plants, const std::vector<uint8_t>& models,
                          uint8_t water_id);
};

// What a build reads besides the grid.
struct MeshingInputs {
  const MeshingSets* sets = nullptr;
  const std::vector<TileRow>* uvtables = nullptr;  // an id without a row draws tile (0, 0)
  int uvsize = 16;
  // Model meshes in model-set order; a missing or null one draws only the cell's box.
  const std::vector<std::shared_ptr<Mesh>>* models = nullptr;
};

// An opaque cube's face on one of the chunk's four sides, as the main mesh holds it: the
// first of its six triangle indexes, its cell and the face (0: -z, 1: +z, 4: +x, 5: -x).
struct BorderQuad {
  uint32_t first_index;
  uint8_t y, face;
  uint16_t along;  // the cell's x for faces 0 and 1, its z for faces 4 and 5
};

struct ChunkMeshes {
  std::shared_ptr<Mesh> main, water, plants;
  // The main mesh's opaque faces on the chunk's sides, in mesh order: what a loaded
  // neighbour may hide.
  MeshBuffer<BorderQuad> border;
};

// Face-turn table: face k of a cube with rotation code r shows the tile
// (row[FACE_TURN[r][2k]], row[FACE_TURN[r][2k + 1]]).
extern const int FACE_TURN[4][12];

// Corners of a cube's six faces (-z, +z, top, bottom, +x, -x) relative to the cell's corner,
// in the order they go to a quad (whose triangles are corners 0, 2, 1 and 0, 3, 2); each is
// seen from outside the cell. And the faces' outward normals.
extern const Vector3 FACE_CORNERS[6][4];
extern const Vector3 FACE_NORMALS[6];

// A model block's mesh vertex v where the main mesh puts it for rotation code rot, relative
// to the cell's corner: turned upright and about y, on the cell's floor centre.
Vector3 ModelVertexInCell(const Vector3& v, int rot);

// Appends one quad: four corners, the tile (uvx, uvy) inset by 0.0005 from its edges, and
// the triangles (n, n + 2, n + 1), (n, n + 3, n + 2) with n = v_count.
void AddQuad(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& v3, int uvx,
             int uvy, int v_count, std::vector<Vector3>& temp_verts, std::vector<Vector2>& temp_uvs,
             std::vector<int>& temp_trangles, int uvsize);

// `point` turned about `pivot` by Euler angles in degrees (z first, then x, then y, about
// the fixed world axes).
Vector3 RotatePointAroundPivot(const Vector3& point, const Vector3& pivot, const Vector3& angles);

class ChunkMesher {
 public:
  // Builds three new meshes with normals and bounds. Every cell is drawn as its kind says;
  // cells outside the grid read as empty, so the chunk's outer faces are always drawn.
  static ChunkMeshes Build(const ChunkGridView& grid, const MeshingInputs& in);
};

}  // namespace by
