#include "world/Chunk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "editing/AddDelCubes.h"
#include "editing/SingleBlocks.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/services/Noise.h"
#include "world/GameCore.h"

namespace by {

namespace {
// floor() without a library call (the baseline x86-64 build has no rounding instruction);
// values beyond int range (and NaN) are clamped first.
inline float FloorFast(float v) {
  if (!(v >= -1e9f)) v = -1e9f;
  if (!(v <= 1e9f)) v = 1e9f;
  float t = static_cast<float>(static_cast<int64_t>(v));
  return t > v ? t - 1.0f : t;
}
}  // namespace

namespace {
// Started chunks by origin, so neighbours are found without a search by name. Entries are
// handles: one whose object is gone (even without its destroy hook, as a runtime reset
// does) resolves to nothing, and any entry is checked against its origin before use.
std::unordered_map<uint64_t, Ref<Object>>& StartedChunks() {
  static std::unordered_map<uint64_t, Ref<Object>> chunks;
  return chunks;
}
uint64_t OriginKey(int x, int z) { return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z); }
}  // namespace

void Chunk::Start() {
  const auto t0 = std::chrono::steady_clock::now();
  Vector3 p = transform()->position();
  StartAt(FloorToInt(p.x), FloorToInt(p.z));
  const float took = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
  build_cost_secs = build_cost_secs <= 0.0f ? took : 0.75f * build_cost_secs + 0.25f * took;
  build_secs_total += took;
}

void Chunk::StartAt(int x_origin, int z_origin) {
  GameCore* core = GameCore::instance;
  if (!core) {
    Log::Write("chunk " + ChunkName(x_origin, z_origin) + ": no GameCore, left empty");
    return;
  }
  BLOCK_OAK_TRUNK = core->GetBlockIndex("trunk");
  BLOCK_LEAVES = core->GetBlockIndex("leaves");
  BLOCK_WATER = core->GetBlockIndex("water");
  BLOCK_WINDOW = core->GetBlockIndex("window");
  height_scale = core->height_scale;
  detail_scale = core->detail_scale;
  // A chunk narrower than one cell has no cells; keep the grid and the index division sane.
  size_x = std::max(1, core->chunk_x_size);
  size_z = std::max(1, core->chunk_z_size);
  x_offset = x_origin;
  z_offset = z_origin;
  base_y = core->base_y;
  if (gameObject()) gameObject()->name = ChunkName(x_offset, z_offset);
  chunk_xyz = Vector3(static_cast<float>(x_offset), 0.0f, static_cast<float>(z_offset));
  chunk_xyz_norm = Vector3(static_cast<float>(x_offset / size_x), 0.0f,
                           static_cast<float>(z_offset / size_z));
  CreateBlocks();
  StartedChunks()[OriginKey(x_offset, z_offset)] = this;
  seed = core->seed;
  GenerateChunkData();
  RebuildMesh();
}

void Chunk::RemapRefs(const std::unordered_map<const Object*, Object*>& copies) {
  RemapRef(water, copies);
  RemapRef(other_transparent, copies);
}

std::string Chunk::ChunkName(int x, int z) { return std::to_string(x) + " " + std::to_string(z); }

// ---- grid ---------------------------------------------------------------------------------

uint8_t Chunk::GetBlocks(int x, int y, int z) const {
  return Inside(x, y, z) ? ids_[Index(x, y, z)] : 0;
}

void Chunk::SetBlocks(int x, int y, int z, int cube) {
  if (!Inside(x, y, z)) return;
  ids_[Index(x, y, z)] = static_cast<uint8_t>(cube & 0xff);
  if ((cube & 0xff) != 0 && y >= filled_height_) filled_height_ = y + 1;
}

uint8_t Chunk::GetBlocksRot(int x, int y, int z) const {
  return Inside(x, y, z) ? rots_[Index(x, y, z)] : 0;
}

void Chunk::SetBlocksRot(int x, int y, int z, int rot) {
  if (!Inside(x, y, z)) return;
  rots_[Index(x, y, z)] = static_cast<uint8_t>(rot & 0xff);
  any_rot_ = any_rot_ || (rot & 0xff) != 0;
}

void Chunk::BlockRotate(int x, int y, int z) {
  if (!Inside(x, y, z)) return;
  uint8_t& r = rots_[Index(x, y, z)];
  r = r >= 3 ? 0 : static_cast<uint8_t>(r + 1);
  any_rot_ = any_rot_ || r != 0;
}

void Chunk::CreateBlocks() {
  size_t cells = static_cast<size_t>(size_x) * size_y * size_z;
  ids_.assign(cells, 0);
  rots_.assign(cells, 0);
  any_rot_ = false;
  filled_height_ = 0;
}

ChunkGridView Chunk::Grid() const {
  if (ids_.empty()) return {};
  return {ids_.data(), rots_.data(), size_x, size_y, size_z, filled_height_};
}

// ---- terrain ------------------------------------------------------------------------------

int Chunk::TerrainTop(int seed, int wx, int wz, float height_scale, float detail_scale, int base_y, float* fraction) {
  float a = static_cast<float>(wx + seed) / detail_scale;
  float b = static_cast<float>(seed + wz) / detail_scale;
  float h = PerlinNoise(a, b) * height_scale;
  float c = FloorFast(h);
  if (fraction) *fraction = h - c;
  // Far outside any sane height: clamp before it becomes an int, and add in 64 bits.
  int64_t t64 = static_cast<int64_t>(base_y) + static_cast<int64_t>(std::clamp(c, -1e6f, 1e6f));
  return static_cast<int>(std::clamp<int64_t>(t64, INT32_MIN, INT32_MAX));
}

bool Chunk::WaterOver(int top, int size_y, int level_grass, int level_water) {
  int k = std::clamp(top, 0, std::max(0, size_y - 1));
  // Sand is the top of every column below the grass line; water fills it up to the level.
  return k < level_grass && std::min(level_water - 1, size_y - 1) >= k + 1;
}

void Chunk::GenerateChunkData() {
  GameCore* core = GameCore::instance;
  if (!core || ids_.empty()) return;
  const uint8_t grass = core->GetBlockIndex("grass"), dirt_top = core->GetBlockIndex("dirt_top"),
                dirt = core->GetBlockIndex("dirt"), sand = core->GetBlockIndex("sand"),
                snow = core->GetBlockIndex("snow"), water_id = static_cast<uint8_t>(BLOCK_WATER);
  const uint8_t plants[4] = {core->GetBlockIndex("plant_1"), core->GetBlockIndex("plant_2"),
                             core->GetBlockIndex("plant_3"), core->GetBlockIndex("plant_4")};
  // The flat-centre test depends only on the chunk index, so whole chunks are flat.
  const bool flat = core->flat_center &&
                    std::sqrt(chunk_xyz_norm.x * chunk_xyz_norm.x + chunk_xyz_norm.z * chunk_xyz_norm.z) <
                        static_cast<float>(core->flat_center_size);
  const int level_snow = core->level_snow, level_grass = core->level_grass,
            level_water = core->level_water, flat_height = core->flat_center_height;

  for (int z = 0; z < size_z; ++z) {
    for (int x = 0; x < size_x; ++x) {
      float f = 0.0f;
      int t = TerrainTop(seed, x_offset + x, z_offset + z, height_scale, detail_scale, base_y, &f);
      bool tree = f > 0.0f && f <= 0.005f;
      if (flat) {
        t = flat_height;
        tree = false;
      }
      int k = t < size_y ? t : size_y - 1;
      if (k < 0) k = 0;

      uint8_t* col = &ids_[Index(x, 0, z)];
      if (k > level_snow) {
        col[k] = snow;
      } else if (k < level_grass) {
        col[k] = sand;
      } else {
        col[k] = grass;
        if (tree) PlaceTree(x, k, z);
        int plant = -1;
        if (f > 0.055f && f <= 0.06f) plant = 0;
        else if (f > 0.065f && f <= 0.07f) plant = 1;
        else if (f > 0.075f && f <= 0.08f) plant = 2;
        else if (f > 0.085f && f <= 0.09f) plant = 3;
        if (plant >= 0) SetBlocks(x, k + 1, z, plants[plant]);
      }
      if (k >= 1) {
        if (col[k] == grass) col[k] = dirt_top;
        std::memset(col + 1, dirt, static_cast<size_t>(k - 1));
      }
      filled_height_ = std::max(filled_height_, k + 1);
      if (col[k] == sand) {
        int last = std::min(level_water - 1, size_y - 1);
        if (last >= k + 1) {
          std::memset(col + k + 1, water_id, static_cast<size_t>(last - k));
          filled_height_ = std::max(filled_height_, last + 1);
        }
      }
    }
  }
}

void Chunk::PlaceTree(int x, int y, int z) {
  SetBlocks(x, y + 1, z, BLOCK_OAK_TRUNK);
  SetBlocks(x, y + 2, z, BLOCK_OAK_TRUNK);
  for (int dy = 3; dy <= 4; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) SetBlocks(x + dx, y + dy, z + dz, BLOCK_LEAVES);
  SetBlocks(x, y + 5, z, BLOCK_LEAVES);
}

// ---- change log replay --------------------------------------------------------------------

void Chunk::ApplyChanges() {
  // A scene-wide search, not AddDelCubes::instance: a static pointer can outlive its
  // object (a runtime reset runs no destroy hooks), a search cannot.
  AddDelCubes* edits = FindObjectOfType<AddDelCubes>();
  if (!edits) return;
  edits->changes.ForEachInChunk(Vector2(chunk_xyz.x, chunk_xyz.z), [this](const Change& c) {
    // Truncation toward zero; a cell outside the grid changes nothing. Values beyond int
    // range are outside the grid too.
    auto cell = [](float v) { return std::fabs(v) < 1e9f ? static_cast<int>(v) : -1; };
    int x = cell(c.pos.x), y = cell(c.pos.y), z = cell(c.pos.z);
    SetBlocks(x, y, z, c.block);
    SetBlocksRot(x, y, z, c.rot);
  });
}

// ---- meshes -------------------------------------------------------------------------------

namespace {

// The block sets depend only on the catalogue and the cached ids; keep the last derived
// tables while their inputs are unchanged.
const MeshingSets& SetsFor(const std::vector<uint8_t>& transparent, const std::vector<uint8_t>& see,
                           const std::vector<uint8_t>& plants, const std::vector<uint8_t>& models,
                           uint8_t water) {
  static std::vector<uint8_t> key;
  static MeshingSets sets;
  std::vector<uint8_t> k;
  k.reserve(transparent.size() + see.size() + plants.size() + models.size() + 5);
  for (auto* v : {&transparent, &see, &plants, &models}) {
    k.push_back(static_cast<uint8_t>(v->size()));
    k.insert(k.end(), v->begin(), v->end());
  }
  k.push_back(water);
  if (k != key) {
    sets = MeshingSets::Make(transparent, see, plants, models, water);
    key = std::move(k);
  }
  return sets;
}

}  // namespace

void Chunk::RebuildMesh() {
  ApplyChanges();
  BuildMeshes();
  ShowMeshes();
  if (on_meshes_built) on_meshes_built(*this);
}

void Chunk::BuildMeshes(bool collision_too) {
  GameCore* core = GameCore::instance;
  if (!core) return;
  auto id = [core](const char* name) { return core->GetBlockIndex(name); };
  const uint8_t water_id = static_cast<uint8_t>(BLOCK_WATER);
  std::vector<uint8_t> transparent = {0,        water_id,         static_cast<uint8_t>(BLOCK_LEAVES),
                                      static_cast<uint8_t>(BLOCK_WINDOW), id("window_2"),
                                      id("leaves_2"), id("leaves_3")};
  const uint8_t plant_ids[4] = {id("plant_1"), id("plant_2"), id("plant_3"), id("plant_4")};
  std::vector<uint8_t> see = transparent;
  see.insert(see.end(), std::begin(plant_ids), std::end(plant_ids));
  const uint8_t chair = id("chair"), table = id("table"), fence = id("fence"), books = id("books");
  see.insert(see.end(), {chair, table, fence});
  std::vector<uint8_t> models = {chair, table, fence, books};
  if (plant_blocks.empty()) {
    // A plant name missing from the catalogue gives 0, the empty cell; it is left out, or
    // a delete aimed under an empty cell would "remove the plant" above and do nothing.
    for (uint8_t p : plant_ids)
      if (p != 0 && std::find(plant_blocks.begin(), plant_blocks.end(), p) == plant_blocks.end())
        plant_blocks.push_back(p);
  }

  MeshingInputs in;
  in.sets = &SetsFor(transparent, see, plant_blocks, models, water_id);
  in.uvtables = &GameCore::uvtables;
  in.uvsize = std::max(1, core->uvsize);
  if (SingleBlocks::instance) in.models = &SingleBlocks::instance->meshes;
  sets_ = in.sets;
  ChunkGridView grid = Grid();
  if (!any_rot_) grid.rots = nullptr;  // every code 0: the mesher need not read them
  ChunkMeshes built = ChunkMesher::Build(grid, in);
  if (collision_too)
    collision = gameObject() && gameObject()->GetComponent<MeshCollider>() ? ChunkCollision::Make(Grid(), in) : nullptr;
  main_mesh = std::move(built.main);
  water_mesh = std::move(built.water);
  plant_mesh = std::move(built.plants);
  // The grid makes block meshes again at any time: once uploaded, their CPU copies go.
  for (Mesh* m : {main_mesh.get(), water_mesh.get(), plant_mesh.get()}) m->release_after_upload = m->blocks;
  border_quads = std::move(built.border);
  border_quads.shrink_to_fit();  // kept while the chunk is loaded
  UpdateCoveredSides();
  TellNeighbours(nullptr);
}

void Chunk::RebuildAfterContextLoss() {
  for (auto& [key, ref] : StartedChunks()) {
    Chunk* c = dynamic_cast<Chunk*>(ref.get());
    if (!c || c->ids_.empty() || !c->main_mesh) continue;
    if (!c->main_mesh->released() && !c->water_mesh->released() && !c->plant_mesh->released()) continue;
    c->BuildMeshes(false);  // the grid is unchanged: so is the collision
    c->ShowMeshes(false);
  }
}

namespace {
const bool rebuild_registered = [] {
  RenderService::context_lost_hooks.push_back(&Chunk::RebuildAfterContextLoss);
  return true;
}();
}  // namespace

// ---- sides covered by neighbours ----------------------------------------------------------


Chunk* Chunk::At(int x, int z, const Chunk* except) {
  auto& chunks = StartedChunks();
  auto it = chunks.find(OriginKey(x, z));
  if (it == chunks.end()) return nullptr;
  Chunk* c = dynamic_cast<Chunk*>(it->second.get());
  if (!c) {
    chunks.erase(it);
    return nullptr;
  }
  if (c == except || c->ids_.empty() || c->x_offset != x || c->z_offset != z || !c->gameObject() ||
      !c->gameObject()->activeInHierarchy())
    return nullptr;
  return c;
}

void Chunk::TellNeighbours(const Chunk* gone) {
  if (ids_.empty()) return;
  for (auto [dx, dz] : {std::pair{-size_x, 0}, {size_x, 0}, {0, -size_z}, {0, size_z}})
    if (Chunk* n = At(x_offset + dx, z_offset + dz, gone))
      if (n != this && n->size_x == size_x && n->size_z == size_z) n->UpdateCoveredSides(gone);
}

void Chunk::OnDestroy() {
  auto& chunks = StartedChunks();
  auto it = chunks.find(OriginKey(x_offset, z_offset));
  if (it != chunks.end() && it->second.get() == this) chunks.erase(it);
  TellNeighbours(this);
}

void Chunk::UpdateCoveredSides(const Chunk* gone) {
  if (!main_mesh) return;
  std::vector<uint32_t> hidden;
  if (hide_covered_sides && sets_ && !border_quads.empty()) {
    // The neighbour across each side face: -z, +z, +x, -x (faces 0, 1, 4, 5).
    Chunk* across[6] = {At(x_offset, z_offset - size_z, gone), At(x_offset, z_offset + size_z, gone), nullptr,
                        nullptr, At(x_offset + size_x, z_offset, gone), At(x_offset - size_x, z_offset, gone)};
    // The neighbour's cell across a face at (along, y): its grid at off + along * step + y
    // (face 0 meets its last z, face 1 its z = 0, face 4 its x = 0, face 5 its last x).
    const uint8_t* grid[6] = {};
    const size_t sy = static_cast<size_t>(size_y), column = sy, row = static_cast<size_t>(size_z) * sy;
    const size_t off[6] = {(static_cast<size_t>(size_z) - 1) * sy, 0, 0, 0, 0, (static_cast<size_t>(size_x) - 1) * row};
    const size_t step[6] = {row, row, 0, 0, column, column};
    bool any = false;
    for (int k = 0; k < 6; ++k) {
      const Chunk* n = across[k];
      if (!n || n == this || n->size_x != size_x || n->size_z != size_z || n->size_y != size_y || n->ids_.empty())
        continue;
      grid[k] = n->ids_.data();
      any = true;
    }
    const size_t all = main_mesh->indexCount();
    size_t next = 0;  // hidden quads ascend and never overlap
    const auto& see = sets_->see_through;
    if (any) {
      hidden.reserve(border_quads.size());
      const size_t cells = ids_.size();  // every neighbour's grid is as big
      for (const BorderQuad& q : border_quads) {
        const uint8_t* g = grid[q.face];
        if (!g) continue;
        const size_t cell = off[q.face] + q.along * step[q.face] + q.y;
        if (cell >= cells || see[g[cell]]) continue;
        if (q.first_index + 6 > all || q.first_index < next) continue;
        hidden.push_back(q.first_index);
        next = q.first_index + 6;
      }
    }
  }
  covered_side_faces = static_cast<int>(hidden.size());
  main_mesh->SetHiddenQuads(std::move(hidden));
}

// The main mesh is drawn on the chunk object and is its collision shape (met through the
// grid-made copy of its triangles); water and plants
// are drawn on the two children and collide with nothing (any collider there is the
// template's own).
void Chunk::ShowMeshes(bool collider_too) {
  GameObject* go = gameObject();
  if (!go) return;
  if (auto* filter = go->GetComponent<MeshFilter>()) filter->mesh = main_mesh;
  if (auto* collider = collider_too ? go->GetComponent<MeshCollider>() : nullptr)
    collider->SetMesh(main_mesh, collision);
  if (GameObject* w = water.get())
    if (auto* filter = w->GetComponent<MeshFilter>()) filter->mesh = water_mesh;
  if (GameObject* p = other_transparent.get())
    if (auto* filter = p->GetComponent<MeshFilter>()) filter->mesh = plant_mesh;
}

void Chunk::AddQuad(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& v3,
                    int uvx, int uvy, int v_count, std::vector<Vector3>& temp_verts,
                    std::vector<Vector2>& temp_uvs, std::vector<int>& temp_trangles) {
  int uvsize = GameCore::instance ? std::max(1, GameCore::instance->uvsize) : 16;
  by::AddQuad(v0, v1, v2, v3, uvx, uvy, v_count, temp_verts, temp_uvs, temp_trangles, uvsize);
}

}  // namespace by
