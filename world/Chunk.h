// One column of the world (size_x x 100 x size_z cells at its origin): its block grid, its
// terrain, the replay of the change log into it and its three meshes. Copied from the chunk
// template by the streamer; edited by the block edits. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/runtime/Object.h"
#include "world/ChunkCollision.h"
#include "world/ChunkMesher.h"

namespace by {

class Chunk : public BehaviourOf<Chunk> {
  BY_BEHAVIOUR(Chunk)
 public:
  // The grid is always this tall, whatever GameCore.chunk_y_size says.
  static constexpr int GRID_HEIGHT = 100;

  // The chunk origin (x_offset, 0, z_offset) and index (origin / size, truncating).
  Vector3 chunk_xyz{0.0f};
  Vector3 chunk_xyz_norm{0.0f};
  // Child objects that show the water and the plant meshes (set in the template).
  Ref<GameObject> water;
  Ref<GameObject> other_transparent;
  // Ids of the four plants, each once; filled by the first mesh build.
  std::vector<uint8_t> plant_blocks;

  // The meshes of the last build. Each build puts them on the MeshFilter of the chunk
  // object and of `water` and `other_transparent`, and the main mesh's triangles into the
  // chunk object's MeshCollider, where those components exist. Block meshes (Mesh::blocks)
  // let their CPU data go once uploaded; after a lost GL context they are built again
  // from the grid (RebuildAfterContextLoss).
  std::shared_ptr<Mesh> main_mesh, water_mesh, plant_mesh;
  // What the MeshCollider meets of main_mesh, made from the grid by the same build (so the
  // collider never reads the mesh's buffers); null when the chunk object has no collider.
  std::shared_ptr<const ChunkCollision> collision;
  // Every started chunk whose meshes let their CPU data go builds them again from its grid
  // (no replay of the log, no new collision). The render service calls it when the GL
  // context is lost.
  static void RebuildAfterContextLoss();
  // Called after every build, once the meshes are shown: for anything else that follows a
  // chunk's meshes (tests, tools).
  static inline std::function<void(Chunk&)> on_meshes_built;
  // Faces on the chunk's sides that a loaded neighbour's cell covers (not see-through) are
  // left out of what the main mesh draws; the collision mesh keeps them. Off for tests
  // that compare pictures with and without.
  static inline bool hide_covered_sides = true;
  // The main mesh's opaque faces on the chunk's sides, from the last build.
  MeshBuffer<BorderQuad> border_quads;
  // Works out again which side faces the neighbours cover now (after this chunk's build,
  // a neighbour's build, or a neighbour going: `gone`) and sets the main mesh's drawn subset.
  void UpdateCoveredSides(const Chunk* gone = nullptr);
  // Side faces left out of the drawn main mesh now.
  int covered_side_faces = 0;

  // Recent seconds a chunk's start-up takes (terrain, replay, meshes, collider), averaged
  // over the last few chunks; 0 before the first. The streamer sizes its steps by it.
  static inline float build_cost_secs = 0.0f;
  // Seconds of every chunk start-up so far (what streaming costs the frames).
  static inline double build_secs_total = 0.0;

  void Start() override;
  void OnDestroy() override;
  void RemapRefs(const std::unordered_map<const Object*, Object*>& copies) override;

  // Grid access; coordinates are cells in this chunk. Reads outside the grid give 0 and
  // writes there are dropped. NOTE: the setters do not rebuild the meshes; RebuildMesh does.
  uint8_t GetBlocks(int x, int y, int z) const;
  void SetBlocks(int x, int y, int z, int cube);  // keeps the low 8 bits
  uint8_t GetBlocksRot(int x, int y, int z) const;
  void SetBlocksRot(int x, int y, int z, int rot);  // keeps the low 8 bits
  // Steps the rotation code 0 -> 1 -> 2 -> 3 -> 0 (any code of 3 or more goes to 0).
  void BlockRotate(int x, int y, int z);

  // A new grid, every cell empty with rotation code 0 (the start-up does this first).
  void CreateBlocks();
  void GenerateChunkData();
  // One tree standing on the ground cell (x, y, z); cells outside the grid are dropped.
  void PlaceTree(int x, int y, int z);
  // Replays the change log entries of this chunk's origin, oldest first.
  void ApplyChanges();
  // Replays the log, then rebuilds the main, water and plant meshes from the whole grid.
  void RebuildMesh();
  // The three meshes (and, with `collision_too`, the collision) from the grid as it is
  // (no replay), not yet shown.
  void BuildMeshes(bool collision_too = true);

  static void AddQuad(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& v3,
                      int uvx, int uvy, int v_count, std::vector<Vector3>& temp_verts,
                      std::vector<Vector2>& temp_uvs, std::vector<int>& temp_trangles);
  static Vector3 RotatePointAroundPivot(const Vector3& point, const Vector3& pivot,
                                        const Vector3& angles) {
    return by::RotatePointAroundPivot(point, pivot, angles);
  }
  // "x z" in decimal with "-" for negatives: the chunk object's name for that origin.
  static std::string ChunkName(int x_offset, int z_offset);
  // The top cell of the generated column at world cell (wx, wz) of a world from `seed`,
  // before a flat centre: what the terrain noise gives it. `fraction`, when given, gets the
  // noise height's fraction (trees and plants grow on some).
  static int TerrainTop(int seed, int wx, int wz, float height_scale, float detail_scale, int base_y,
                        float* fraction = nullptr);
  // Whether a generated column with top cell `top` (clamped into the chunk's height) has
  // water above it.
  static bool WaterOver(int top, int size_y, int level_grass, int level_water);

  int SizeX() const { return size_x; }
  int SizeY() const { return size_y; }
  int SizeZ() const { return size_z; }
  int XOffset() const { return x_offset; }
  int ZOffset() const { return z_offset; }
  int Seed() const { return seed; }
  ChunkGridView Grid() const;
  // Bytes the grid holds (two per cell: id and rotation code).
  size_t GridBytes() const { return ids_.size() + rots_.size(); }

  // Start-up without a scene: copies the settings, takes (x_offset, z_offset) as origin,
  // makes the grid and the terrain, then builds the meshes. Used by Start and benchmarks.
  void StartAt(int x_origin, int z_origin);

 private:
  void ShowMeshes(bool collider_too = true);
  // The started chunk at origin (x, z), if any (not `except`).
  static Chunk* At(int x, int z, const Chunk* except = nullptr);
  void TellNeighbours(const Chunk* gone);
  const MeshingSets* sets_ = nullptr;  // of the last build
  size_t Index(int x, int y, int z) const {
    return (static_cast<size_t>(x) * size_z + z) * size_y + y;
  }
  bool Inside(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < size_x && y < size_y && z < size_z && !ids_.empty();
  }

  int size_x = 25, size_y = GRID_HEIGHT, size_z = 25;
  int x_offset = 0, z_offset = 0;
  float height_scale = 0, detail_scale = 1;
  int base_y = 0;
  // The block grid, one byte per cell for the id and one for the rotation code, at
  // (x * size_z + z) * size_y + y so a column is contiguous.
  std::vector<uint8_t> ids_, rots_;
  bool any_rot_ = false;  // some cell's rotation code was set to other than 0
  // Every cell at this height or above is empty: raised by every write of a block, never
  // lowered by a removal (so it may be higher than the highest block).
  int filled_height_ = 0;
  int seed = 0;
  int BLOCK_OAK_TRUNK = 0, BLOCK_LEAVES = 0, BLOCK_WATER = 0, BLOCK_WINDOW = 0;
};

}  // namespace by
