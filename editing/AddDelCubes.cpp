#include "editing/AddDelCubes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editing/MyBuilder.h"
#include "editing/ObjectManager.h"
#include "editing/Talk.h"
#include "editing/Vehicle.h"
#include "editing/Wander.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/FPController.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GameCore.h"

namespace by {

namespace {

// A point this far out is no cell of any world the player can reach.
constexpr double kFarthestCell = 1e9;

bool InGrid(const Chunk& chunk, const Vector3& cell) {
  return cell.x >= 0 && cell.y >= 0 && cell.z >= 0 && cell.x < static_cast<float>(chunk.SizeX()) &&
         cell.y < static_cast<float>(chunk.SizeY()) && cell.z < static_cast<float>(chunk.SizeZ());
}

int X(const Vector3& v) { return static_cast<int>(v.x); }
int Y(const Vector3& v) { return static_cast<int>(v.y); }
int Z(const Vector3& v) { return static_cast<int>(v.z); }

bool IsPlant(const Chunk& chunk, uint8_t block) {
  return std::find(chunk.plant_blocks.begin(), chunk.plant_blocks.end(), block) != chunk.plant_blocks.end();
}

// A cell of the chunk holding a block the player collides with. Water and plants are drawn
// without a collider: the capsule passes through them.
bool Solid(const Chunk& chunk, int x, int y, int z, uint8_t water) {
  const uint8_t id = chunk.GetBlocks(x, y, z);
  return id != 0 && id != water && !IsPlant(chunk, id);
}

// Truncation toward zero, kept inside a range where every int conversion is defined.
int Trunc(float v) {
  if (!(v > -2e9f)) return -2000000000;  // NaN lands here too
  if (!(v < 2e9f)) return 2000000000;
  return static_cast<int>(v);
}

// The block word of an action: an id the catalogue has, or a block name.
uint8_t BlockArg(const ActionArgs& args, size_t i) {
  static const std::vector<std::string> none;
  const GameCore* core = GameCore::instance;
  uint8_t id = 0;
  std::string why;
  if (!ReadBlock(core ? core->BlockNames() : none, args.Word(i), id, &why)) args.Fail(why);
  return id;
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

void AddDelCubes::Awake() {
  changes.clear();
  instance = this;
  RegisterActions();
}

void AddDelCubes::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AddDelCubes::RegisterActions() {
  RegisterAction("Talk", [this](const std::string& a) {
    ActionArgs::None(a);
    Talk();
  });
  RegisterAction("AddForce", [this](const std::string& a) {
    ActionArgs::None(a);
    AddForce();
  });
  RegisterAction("GetInCar", [this](const std::string& a) {
    ActionArgs::None(a);
    GetInCar();
  });
  RegisterAction("GetOutCar", [this](const std::string& a) {
    ActionArgs::None(a);
    GetOutCar();
  });
  // Placing by object number: a number no template has is a mistake, not a refusal.
  auto place = [](void (AddDelCubes::*add)(int), AddDelCubes* self) {
    return [add, self](const std::string& arg) {
      ActionArgs a(arg, "N");
      a.Count(1);
      const int n = a.Int(0);
      ObjectManager* om = ObjectManager::instance;
      if (!om) a.Fail("no objects in this scene");
      if (!om->isStandalone(n)) a.Fail("no object number " + a.Word(0));
      (self->*add)(n);
    };
  };
  RegisterAction("AddItem", place(&AddDelCubes::AddItem, this));
  RegisterAction("AddItemNPC", place(&AddDelCubes::AddItemNPC, this));
  RegisterAction("Undo", [this](const std::string& a) {
    ActionArgs::None(a);
    Undo();
  });
  RegisterAction("Redo", [this](const std::string& a) {
    ActionArgs::None(a);
    Redo();
  });
  RegisterAction("AddCube", [this](const std::string& a) {
    ActionArgs::None(a);
    AddCube();
  });
  RegisterAction("DelCube", [this](const std::string& a) {
    ActionArgs::None(a);
    DelCube();
  });
  RegisterAction("RotateCube", [this](const std::string& a) {
    ActionArgs::None(a);
    RotateCube();
  });
  // A block the catalogue has, by id or name; object numbers go through AddItem, since a
  // block id is a byte and a larger number would wrap to another block.
  RegisterAction("SetCurrentBlock", [this](const std::string& a) {
    ActionArgs args(a, "block id or name");
    args.Count(1);
    current_block = BlockArg(args, 0);
  });
  // The edits at a world cell given as "x y z".
  auto at_cell = [this](void (AddDelCubes::*edit)(int, int, int)) {
    return [this, edit](const std::string& a) {
      ActionArgs args(a, "x y z");
      args.Count(3);
      (this->*edit)(args.Int(0), args.Int(1), args.Int(2));
    };
  };
  RegisterAction("AddCubeAt", at_cell(static_cast<void (AddDelCubes::*)(int, int, int)>(&AddDelCubes::AddCube)));
  RegisterAction("RotateCubeAt", at_cell(&AddDelCubes::RotateCubeAt));
  RegisterAction("BoxOfCubes", [this](const std::string& a) {
    ActionArgs args(a, "x1 y1 z1 x2 y2 z2 block");
    args.Count(7);
    Vector3 v1(args.Float(0), args.Float(1), args.Float(2)), v2(args.Float(3), args.Float(4), args.Float(5));
    BoxOfCubes(v1, v2, BlockArg(args, 6));
  });
}

// ---- the log ------------------------------------------------------------------------------

void AddDelCubes::DoChange(const Vector3& pos, const Vector2& chunk, uint8_t block, uint8_t rot) {
  changes.Record(Change(pos, chunk, block, rot));
}

// ---- cells and chunks ---------------------------------------------------------------------

bool AddDelCubes::SplitCell(const Vector3& q, int sx, int sz, ChunkCell& out) {
  sx = std::max(1, sx);
  sz = std::max(1, sz);
  double fx = std::floor(static_cast<double>(q.x)), fy = std::floor(static_cast<double>(q.y)),
         fz = std::floor(static_cast<double>(q.z));
  if (!(std::fabs(fx) < kFarthestCell && std::fabs(fy) < kFarthestCell && std::fabs(fz) < kFarthestCell))
    return false;
  // Whole cells first, then the split in integers: the origin is the floor of X / size
  // times size and the cell the rest, in [0, size) for negative X as well, with no float
  // rounding to put a cell into the neighbouring chunk.
  auto split = [](long long cell, long long size, float& in_chunk, float& origin) {
    long long o = cell >= 0 ? cell / size : -((-cell + size - 1) / size);
    in_chunk = static_cast<float>(cell - o * size);
    origin = static_cast<float>(o * size);
  };
  split(static_cast<long long>(fx), sx, out.cell.x, out.origin.x);
  split(static_cast<long long>(fz), sz, out.cell.z, out.origin.y);
  out.cell.y = static_cast<float>(fy) + 0.0f;  // + 0 turns a -0 into 0
  return true;
}

Chunk* AddDelCubes::ChunkOfHit(const GameObject* hit) {
  if (!hit) return nullptr;
  if (hit->tag == "Chunk") return hit->GetComponent<Chunk>();
  if (hit->tag == "ChunkTransparent") {
    const Transform* parent = hit->transform.parent();
    return parent ? parent->gameObject()->GetComponent<Chunk>() : nullptr;
  }
  return nullptr;
}

Chunk* AddDelCubes::FindChunk(const Vector2& origin) {
  GameObject* go = RT().Find(Chunk::ChunkName(static_cast<int>(origin.x), static_cast<int>(origin.y)));
  return go ? go->GetComponent<Chunk>() : nullptr;
}

// ---- the player and filled cells ----------------------------------------------------------

void AddDelCubes::LiftPlayerOutOf(int x0, int y0, int z0, int x1, int y1, int z1) {
  GameCore* core = GameCore::instance;
  GameObject* player = core ? core->player.get() : nullptr;
  const CharacterController* capsule = player ? player->GetComponent<CharacterController>() : nullptr;
  if (!capsule) return;
  // The upright capsule as the controller moves it: a centre, a radius and a height.
  Transform& t = player->transform;
  const Vector3 scale = glm::abs(t.lossyScale());
  const float r = std::max(1e-3f, capsule->radius * std::max(scale.x, scale.z));
  const float h = std::max(capsule->height * scale.y, 2.0f * r);
  const Vector3 centre = t.position() + t.rotation() * (capsule->center * scale);
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) ||
      std::fabs(centre.x) > kFarthestCell || std::fabs(centre.z) > kFarthestCell)
    return;
  // Touching a face is not being inside: the controller keeps a small gap anyway.
  constexpr float kTouch = 1e-3f;
  const float reach = r - kTouch;
  const int cx0 = static_cast<int>(std::floor(centre.x - reach)), cx1 = static_cast<int>(std::floor(centre.x + reach));
  const int cz0 = static_cast<int>(std::floor(centre.z - reach)), cz1 = static_cast<int>(std::floor(centre.z + reach));
  // The cells of the capsule's round footprint, in columns, and whether any solid cell in
  // rows [lo, hi] of them (and inside the given box) stands in its way.
  auto in_footprint = [&](int x, int z) {
    const float dx = std::clamp(centre.x, static_cast<float>(x), static_cast<float>(x) + 1.0f) - centre.x;
    const float dz = std::clamp(centre.z, static_cast<float>(z), static_cast<float>(z) + 1.0f) - centre.z;
    return dx * dx + dz * dz < reach * reach;
  };
  struct Column {
    int x, z;            // world cell
    const Chunk* chunk;  // its live chunk
    ChunkCell cc;
  };
  std::vector<Column> columns;
  const uint8_t water = core->GetBlockIndex("water");
  for (int x = cx0; x <= cx1; ++x)
    for (int z = cz0; z <= cz1; ++z) {
      Column c{x, z, nullptr, {}};
      if (!in_footprint(x, z) ||
          !SplitCell(Vector3(static_cast<float>(x), 0.0f, static_cast<float>(z)), core->chunk_x_size,
                     core->chunk_z_size, c.cc))
        continue;
      c.chunk = FindChunk(c.cc.origin);
      if (c.chunk) columns.push_back(c);
    }
  auto blocked = [&](float bottom, bool box_only) {
    const int lo = static_cast<int>(std::floor(bottom + kTouch));
    const int hi = static_cast<int>(std::floor(bottom + h - kTouch));
    for (const Column& c : columns) {
      if (box_only && (c.x < x0 || c.x > x1 || c.z < z0 || c.z > z1)) continue;
      for (int y = lo; y <= hi; ++y) {
        if (box_only && (y < y0 || y > y1)) continue;
        if (Solid(*c.chunk, X(c.cc.cell), y, Z(c.cc.cell), water)) return true;
      }
    }
    return false;
  };
  const float bottom = centre.y - h / 2.0f;
  if (bottom > static_cast<float>(Chunk::GRID_HEIGHT) || bottom + h < 0.0f || !blocked(bottom, true)) return;
  // The first free space above: the capsule's feet on the lowest whole height over the
  // feet where nothing solid is in its way. Over the grid nothing is.
  int feet = static_cast<int>(std::floor(bottom)) + 1;
  while (feet < Chunk::GRID_HEIGHT && blocked(static_cast<float>(feet), false)) ++feet;
  // The gap the controller keeps from surfaces, so the next move starts clear of the top.
  const float gap = std::clamp(capsule->skinWidth * 0.125f, 0.001f, 0.01f);
  Vector3 p = t.position();
  p.y += static_cast<float>(feet) + gap - bottom;
  t.SetPosition(p);
}

// ---- the aim ------------------------------------------------------------------------------

// While the builder's edit mode is on, every aimed block edit follows the pointer and
// reaches five times farther.
bool AddDelCubes::BuilderEditMode() const { return MyBuilder::instance && MyBuilder::instance->edit_mode; }

bool AddDelCubes::AimRay(bool edit_mode, Ray& ray, float& length) const {
  Camera* cam = Camera::main();
  if (!cam) return false;
  Vector2 at;
  if (edit_mode) {
    // A finger on the screen is the pointer on a phone; the mouse on a desktop.
    at = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  } else if (Image* img = img_crosshair.get()) {
    // The crosshair lives on the screen-space canvas: its pivot is in screen pixels.
    const RectTransform* rt = RectTransform::Of(img->gameObject());
    at = rt ? rt->ScreenXform().t : Vector2(img->transform()->position());
  } else {
    at = Vector2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) * 0.5f;
  }
  ray = cam->ScreenPointToRay(at);
  length = edit_mode ? 5.0f * ray_length : ray_length;
  return true;
}

bool AddDelCubes::Aim(RaycastHit& hit) const {
  Ray ray;
  float length = 0.0f;
  if (!AimRay(BuilderEditMode(), ray, length)) return false;
  return Physics::Raycast(ray, length, hit) && hit.gameObject() != nullptr;
}

// ---- the edits ----------------------------------------------------------------------------

void AddDelCubes::Apply(Chunk* chunk, const Vector3& cell, const Vector2& origin, uint8_t block, uint8_t rot) {
  history.Add(CellEdit{cell, origin, chunk->GetBlocks(X(cell), Y(cell), Z(cell)),
                       chunk->GetBlocksRot(X(cell), Y(cell), Z(cell)), block, rot});
  if (!fill_.running) history.Commit();
  DoChange(cell, origin, block, rot);
  chunk->SetBlocks(X(cell), Y(cell), Z(cell), block);
  Rebuild(chunk);
  // A box fill lifts once, after its last cell.
  if (block != 0 && !in_box_) {
    const int x = X(cell) + static_cast<int>(origin.x), y = Y(cell), z = Z(cell) + static_cast<int>(origin.y);
    LiftPlayerOutOf(x, y, z, x, y, z);
  }
}

void AddDelCubes::Rebuild(Chunk* chunk) {
  if (!in_box_) {
    chunk->RebuildMesh();
    return;
  }
  if (std::none_of(fill_.dirty.begin(), fill_.dirty.end(), [chunk](const Ref<Chunk>& d) { return d.get() == chunk; }))
    fill_.dirty.push_back(chunk);
  for (const Ref<Chunk>& t : fill_.touched)
    if (t.get() == chunk) return;
  fill_.touched.push_back(chunk);
  // The first write into a chunk is followed by the replay a rebuild would begin with, so
  // its grid matches the log from here on and the later cells read the codes they would
  // read with a rebuild after every cell.
  chunk->ApplyChanges();
}

void AddDelCubes::AddCube() {
  FinishBoxFill();  // a fill still spreading over frames comes first
  RaycastHit hit;
  if (!Aim(hit)) return;
  GameCore* core = GameCore::instance;
  if (!core) return;
  Vector3 q = hit.point + hit.normal * 0.5f;
  Vector3 cell = glm::floor(q);
  // Without a player object there is nobody to build into.
  if (GameObject* player = core->player.get()) {
    if (glm::distance(cell + Vector3(0.5f), player->transform.position()) < add_distance) return;
  }
  if (!ChunkOfHit(hit.gameObject())) {
    // Aimed at an object or NPC: current_block is tried as an object number, placed at the
    // cell's corner. No Change is recorded for an object.
    if (ObjectManager* om = ObjectManager::instance; om && om->isStandalone(current_block))
      om->Spawn(current_block, cell, QuaternionIdentity(), true);
    return;
  }
  ChunkCell cc;
  if (!SplitCell(q, core->chunk_x_size, core->chunk_z_size, cc)) return;
  Chunk* chunk = FindChunk(cc.origin);
  if (!chunk || !InGrid(*chunk, cc.cell)) return;
  // The new block takes over the code its cell holds: a turned block deleted and added
  // again comes back turned.
  uint8_t rot = chunk->GetBlocksRot(X(cc.cell), Y(cc.cell), Z(cc.cell));
  Apply(chunk, cc.cell, cc.origin, static_cast<uint8_t>(current_block), rot);
}

void AddDelCubes::AddCube(int x, int y, int z) {
  FinishBoxFill();  // a fill still spreading over frames comes first
  GameCore* core = GameCore::instance;
  if (!core) return;
  ChunkCell cc;
  if (!SplitCell(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)),
                 core->chunk_x_size, core->chunk_z_size, cc))
    return;
  Chunk* chunk = FindChunk(cc.origin);
  if (!chunk || !InGrid(*chunk, cc.cell)) return;
  uint8_t rot = chunk->GetBlocksRot(X(cc.cell), Y(cc.cell), Z(cc.cell));
  Apply(chunk, cc.cell, cc.origin, static_cast<uint8_t>(current_block), rot);
}

void AddDelCubes::BoxOfCubes(const Vector3& v1, const Vector3& v2, int num) { BeginBoxOfCubes(v1, v2, num, 0); }

void AddDelCubes::BeginBoxOfCubes(const Vector3& v1, const Vector3& v2, int num, long long cells_per_frame) {
  FinishBoxFill();
  current_block = num;
  BoxFill& f = fill_;
  f = BoxFill{};
  f.num = num;
  f.x0 = Trunc(v1.x), f.x1 = Trunc(v2.x), f.y0 = Trunc(v1.y), f.y1 = Trunc(v2.y), f.z0 = Trunc(v1.z),
  f.z1 = Trunc(v2.z);
  if (f.x0 > f.x1) std::swap(f.x0, f.x1);
  if (f.y0 > f.y1) std::swap(f.y0, f.y1);
  if (f.z0 > f.z1) std::swap(f.z0, f.z1);
  // Cells above and below the grid are skipped anyway; not walking them keeps a box with a
  // wild corner from running for minutes.
  const int ylo = std::max(f.y0, 0), yhi = std::min(f.y1, Chunk::GRID_HEIGHT - 1);
  // Only cells of live chunks are ever filled, so the walk visits only the chunks that meet
  // the box, row by row: the cells and their order (y slowest, then z, x fastest) are those
  // of the whole box, without walking the empty miles between far-apart corners.
  long long per_layer = 0;
  for (const BoxRow& row : BoxRows(f.x0, f.x1, f.z0, f.z1))
    for (int z = row.z0; z <= row.z1; ++z)
      for (const BoxSpan& span : row.spans) {
        f.lines.push_back({z, span.x0, span.x1});
        per_layer += static_cast<long long>(span.x1) - span.x0 + 1;
      }
  f.total = ylo <= yhi ? per_layer * (static_cast<long long>(yhi) - ylo + 1) : 0;
  f.y = ylo;
  f.x = f.lines.empty() ? 0 : f.lines[0].x0;
  f.per_step = cells_per_frame > 0 ? cells_per_frame : f.total + 1;
  f.running = true;
  f.begun_frame = Time::frameCount;
  // The box as walked: the lift afterwards looks at these rows only.
  f.y0 = ylo;
  f.y1 = yhi;
  StepBoxFill(f.per_step);
}

void AddDelCubes::FinishBoxFill() {
  if (fill_.running) StepBoxFill(fill_.total - fill_.done + 1);
}

void AddDelCubes::CancelBoxFill() {
  fill_.running = false;
  history.Commit();  // what the fill wrote before it stopped is one step
  fill_.dirty.clear();
  fill_.chunks.clear();
  fill_.touched.clear();
}

void AddDelCubes::StepBoxFill(long long cells) {
  BoxFill& f = fill_;
  if (!f.running) return;
  ++f.step;
  in_box_ = true;
  while (cells > 0 && f.done < f.total) {
    const BoxLine& l = f.lines[f.line];
    FillCell(f.x, f.y, l.z);
    ++f.done;
    --cells;
    if (f.x < l.x1) {
      ++f.x;
      continue;
    }
    if (++f.line == f.lines.size()) {
      f.line = 0;
      ++f.y;
    }
    f.x = f.lines[f.line].x0;
  }
  in_box_ = false;
  if (f.done >= f.total) {
    EndBoxFill();
    return;
  }
  // A fill spread over frames shows how far it has come: the chunks it wrote this step are
  // rebuilt now (each once more at the end).
  std::vector<Ref<Chunk>> dirty;
  dirty.swap(f.dirty);
  for (const Ref<Chunk>& r : dirty)
    if (Chunk* c = r.get()) c->RebuildMesh();
}

void AddDelCubes::FillCell(int x, int y, int z) {
  GameCore* core = GameCore::instance;
  if (!core) return;
  ChunkCell cc;
  if (!SplitCell(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), core->chunk_x_size,
                 core->chunk_z_size, cc))
    return;
  const uint8_t block = static_cast<uint8_t>(fill_.num);
  if (Chunk* chunk = FillChunkAt(cc.origin)) {
    if (!InGrid(*chunk, cc.cell)) return;
    Apply(chunk, cc.cell, cc.origin, block, chunk->GetBlocksRot(X(cc.cell), Y(cc.cell), Z(cc.cell)));
    return;
  }
  // The chunk was live when the fill began and the streamer has dropped it since: the log
  // still gets the cell, as a fill done all at once would have written it, and the chunk
  // replays it when it comes back.
  if (cc.cell.y < 0 || cc.cell.y >= static_cast<float>(Chunk::GRID_HEIGHT)) return;
  DoChange(cc.cell, cc.origin, block, LoggedRot(cc.cell, cc.origin));
}

Chunk* AddDelCubes::FillChunkAt(const Vector2& origin) {
  for (FillChunk& c : fill_.chunks) {
    if (!(c.origin == origin)) continue;
    if (Chunk* live = c.chunk.get()) return live;
    // Gone: a new chunk may stand there now (looked up once per step).
    if (c.looked == fill_.step) return nullptr;
    c.looked = fill_.step;
    c.chunk = FindChunk(origin);
    return c.chunk.get();
  }
  fill_.chunks.push_back({origin, FindChunk(origin), fill_.step});
  return fill_.chunks.back().chunk.get();
}

uint8_t AddDelCubes::LoggedRot(const Vector3& cell, const Vector2& origin) const {
  uint8_t rot = 0;
  changes.ForEachInChunk(origin, [&](const Change& c) {
    if (SameCell(c.pos, cell)) rot = c.rot;
  });
  return rot;
}

void AddDelCubes::EndBoxFill() {
  BoxFill& f = fill_;
  f.running = false;
  history.Commit();  // the whole fill is one step
  // One rebuild per touched chunk gives the meshes a rebuild after every cell would.
  std::vector<Ref<Chunk>> touched;
  touched.swap(f.touched);
  f.chunks.clear();
  f.dirty.clear();
  bool any = false;
  for (const Ref<Chunk>& r : touched)
    if (Chunk* c = r.get()) {
      c->RebuildMesh();
      any = true;
    }
  if (any) LiftPlayerOutOf(f.x0, f.y0, f.z0, f.x1, f.y1, f.z1);
  if (auto* streamer = FindObjectOfType<ChunkManager>()) streamer->need_refresh = true;
}

std::vector<AddDelCubes::BoxRow> AddDelCubes::BoxRows(int x0, int x1, int z0, int z1) const {
  GameCore* core = GameCore::instance;
  if (!core) return {};
  const long long sx = std::max(1, core->chunk_x_size), sz = std::max(1, core->chunk_z_size);
  // The origins of the live chunks that meet the box, each once, in z then x order. A chunk
  // counts when the name lookup of its origin finds it, exactly as a cell's edit looks it
  // up; an origin off the chunk lattice is never the origin of any cell.
  std::vector<std::pair<long long, long long>> origins;  // (z, x)
  for (Chunk* c : FindObjectsOfType<Chunk>()) {
    const long long ox = static_cast<long long>(c->chunk_xyz.x), oz = static_cast<long long>(c->chunk_xyz.z);
    if (ox % sx != 0 || oz % sz != 0) continue;
    if (ox > x1 || ox + sx - 1 < x0 || oz > z1 || oz + sz - 1 < z0) continue;
    if (FindChunk(Vector2(static_cast<float>(ox), static_cast<float>(oz))) != c) continue;
    origins.emplace_back(oz, ox);
  }
  std::sort(origins.begin(), origins.end());
  origins.erase(std::unique(origins.begin(), origins.end()), origins.end());
  std::vector<BoxRow> rows;
  for (const auto& [oz, ox] : origins) {
    if (rows.empty() || rows.back().origin_z != oz)
      rows.push_back({oz, static_cast<int>(std::max<long long>(oz, z0)),
                      static_cast<int>(std::min<long long>(oz + sz - 1, z1)), {}});
    rows.back().spans.push_back({static_cast<int>(std::max<long long>(ox, x0)),
                                 static_cast<int>(std::min<long long>(ox + sx - 1, x1))});
  }
  return rows;
}

bool AddDelCubes::AimedCell(Chunk*& chunk, ChunkCell& cc) const {
  RaycastHit hit;
  if (!Aim(hit) || !ChunkOfHit(hit.gameObject())) return false;
  GameCore* core = GameCore::instance;
  if (!core) return false;
  // The chunk comes from the same world cell as the cell in it: on a chunk border the
  // collider that was hit may be the neighbour's, and its origin would put the edit in a
  // cell a whole chunk away from the one aimed at.
  if (!SplitCell(hit.point - hit.normal * 0.5f, core->chunk_x_size, core->chunk_z_size, cc)) return false;
  chunk = FindChunk(cc.origin);
  return chunk && InGrid(*chunk, cc.cell);
}

void AddDelCubes::DelCube() {
  FinishBoxFill();  // a fill still spreading over frames comes first
  Chunk* chunk = nullptr;
  ChunkCell cc;
  if (!AimedCell(chunk, cc)) return;
  Vector3 target = cc.cell;
  // A plant standing on the block goes first; the block stays.
  if (IsPlant(*chunk, chunk->GetBlocks(X(target), Y(target) + 1, Z(target)))) target.y += 1.0f;
  if (!InGrid(*chunk, target)) return;
  Apply(chunk, target, cc.origin, 0, chunk->GetBlocksRot(X(target), Y(target), Z(target)));
}

int AddDelCubes::AimedBlock() const {
  Chunk* chunk = nullptr;
  ChunkCell cc;
  if (!AimedCell(chunk, cc)) return 0;
  return chunk->GetBlocks(X(cc.cell), Y(cc.cell), Z(cc.cell));
}

void AddDelCubes::RotateCube() {
  FinishBoxFill();  // a fill still spreading over frames comes first
  Chunk* chunk = nullptr;
  ChunkCell cc;
  if (AimedCell(chunk, cc)) Turn(chunk, cc.cell, cc.origin);
}

void AddDelCubes::RotateCubeAt(int wx, int wy, int wz) {
  FinishBoxFill();  // a fill still spreading over frames comes first
  GameCore* core = GameCore::instance;
  if (!core) return;
  ChunkCell cc;
  if (!SplitCell(Vector3(wx, wy, wz), core->chunk_x_size, core->chunk_z_size, cc)) return;
  Chunk* chunk = FindChunk(cc.origin);
  if (!chunk || !InGrid(*chunk, cc.cell)) return;
  Turn(chunk, cc.cell, cc.origin);
}

void AddDelCubes::Turn(Chunk* chunk, const Vector3& cell, const Vector2& origin) {
  int x = X(cell), y = Y(cell), z = Z(cell);
  const uint8_t old_rot = chunk->GetBlocksRot(x, y, z);
  chunk->BlockRotate(x, y, z);
  const uint8_t block = chunk->GetBlocks(x, y, z), rot = chunk->GetBlocksRot(x, y, z);
  history.Add(CellEdit{cell, origin, block, old_rot, block, rot});
  history.Commit();
  DoChange(cell, origin, block, rot);
  chunk->RebuildMesh();
}

// ---- acting on objects ----------------------------------------------------------------

AddDelCubes::ContextButtons AddDelCubes::ButtonsFor(bool has_object, bool has_body, bool has_talk,
                                                    bool has_vehicle, bool driving) {
  ContextButtons b;
  b.push = has_object && has_body && !has_talk;  // one that talks is talked to, not pushed
  b.talk = has_talk;
  b.get_in_car = has_vehicle && !driving;
  b.get_out_car = driving;
  return b;
}

bool AddDelCubes::CrosshairHit(RaycastHit& hit) const {
  Ray ray;
  float length = 0.0f;
  if (!AimRay(false, ray, length)) return false;
  return Physics::Raycast(ray, length, hit) && hit.gameObject() != nullptr;
}

Vehicle* AddDelCubes::CurrentCar() const { return current_car.get(); }

void AddDelCubes::Update() {
  if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl)) {
    if (Input::GetKeyDown(KeyCode::Z)) Undo();
    if (Input::GetKeyDown(KeyCode::Y)) Redo();
  }
  if (fill_.running && fill_.begun_frame != Time::frameCount) StepBoxFill(fill_.per_step);
  // The vehicle went with the world while the player drove it: back on foot.
  if (in_car && !current_car) {
    in_car = false;
    OnFoot();
  }
  RaycastHit hit;
  ContextButtons b = ButtonsFor(false, false, false, false, in_car);
  if (CrosshairHit(hit)) {
    const GameObject* g = hit.gameObject();
    b = ButtonsFor(g->GetComponent<StandaloneObject>() != nullptr, g->GetComponent<Rigidbody>() != nullptr,
                   g->GetComponent<by::Talk>() != nullptr, g->GetComponent<Vehicle>() != nullptr, in_car);
  }
  auto set = [](const Ref<GameObject>& button, bool shown) {
    if (GameObject* go = button.get()) go->SetActive(shown);
  };
  set(btn_push, b.push);
  set(btn_talk, b.talk);
  set(btn_get_in_car, b.get_in_car);
  set(btn_get_out_car, b.get_out_car);
}

void AddDelCubes::Talk() {
  RaycastHit hit;
  if (!CrosshairHit(hit)) return;
  const auto* talk = hit.gameObject()->GetComponent<by::Talk>();
  if (!talk) return;
  const std::string line = talk->SayRandom();
  if (line.empty()) return;
  if (GameCore* core = GameCore::instance) core->ShowMessage(line);
}

void AddDelCubes::AddForce() {
  RaycastHit hit;
  if (!CrosshairHit(hit)) return;
  GameObject* g = hit.gameObject();
  Rigidbody* body = g->GetComponent<Rigidbody>();
  Camera* cam = Camera::main();
  if (!g->GetComponent<StandaloneObject>() || !body || !cam) return;
  const Vector3 dir = cam->transform()->forward();
  if (!(glm::length(dir) > 0.0f)) return;
  body->AddForceAtPosition(glm::normalize(dir) * force, hit.point, ForceMode::Force);
}

void AddDelCubes::GetInCar() {
  // One vehicle at a time: a second would stay mounted for good.
  if (in_car) return;
  RaycastHit hit;
  if (!CrosshairHit(hit)) return;
  GameObject* g = hit.gameObject();
  Vehicle* car = g->GetComponent<Vehicle>();
  if (!car) return;
  // Everything entering and leaving touch, checked before anything changes.
  Wander* wander = g->GetComponent<Wander>();
  auto* car_cc = g->GetComponent<CharacterController>();
  GameObject* player = GameCore::instance ? GameCore::instance->player.get() : nullptr;
  if (!wander || !car_cc || !car->drive_position || !player) return;
  wander->mounted = true;
  if (!car->GetInCar()) {
    wander->mounted = false;
    return;
  }
  current_car = car;
  in_car = true;
  car_cc->enabled = false;
  if (auto* cc = player->GetComponent<CharacterController>()) cc->center = Vector3(0.0f, -0.78f, 0.0f);
  // The look step sets the player's yaw from its target every frame: the seat's heading
  // must become the target, or the player (and the vehicle with it) swings back at once.
  if (auto* fp = player->GetComponent<FPController>()) fp->m_CharacterTargetRot = player->transform.localRotation;
}

void AddDelCubes::GetOutCar() {
  if (!in_car) return;
  in_car = false;
  if (Vehicle* car = current_car.get()) {
    car->transform()->SetParent(nullptr, true);
    GameObject* g = car->gameObject();
    if (Wander* wander = g->GetComponent<Wander>()) {
      wander->mounted = false;
      // It walks on the way it was driven, not back toward its old heading.
      wander->SetHeading(car->transform()->eulerAngles().y);
    }
    if (auto* car_cc = g->GetComponent<CharacterController>()) car_cc->enabled = true;
  }
  OnFoot();
}

void AddDelCubes::OnFoot() {
  GameObject* player = GameCore::instance ? GameCore::instance->player.get() : nullptr;
  if (!player) return;
  if (auto* fp = player->GetComponent<FPController>()) fp->m_Jump = true;
  if (auto* cc = player->GetComponent<CharacterController>()) cc->center = Vector3(0.0f);
}

bool AddDelCubes::PlaceCell(Vector3& cell) const {
  RaycastHit hit;
  if (!CrosshairHit(hit)) return false;
  cell = glm::floor(hit.point + hit.normal * 0.5f);
  GameObject* player = GameCore::instance ? GameCore::instance->player.get() : nullptr;
  return !player || glm::distance(cell + Vector3(0.5f), player->transform.position()) >= add_distance;
}

void AddDelCubes::AddItem(int number) {
  Vector3 cell;
  ObjectManager* om = ObjectManager::instance;
  if (!om || !PlaceCell(cell)) return;
  NotePlaced(number, om->Spawn(number, cell + Vector3(0.5f, 0.0f, 0.5f), QuaternionIdentity(), true));
}

void AddDelCubes::AddItemNPC(int number) {
  Vector3 cell;
  ObjectManager* om = ObjectManager::instance;
  if (!om || !PlaceCell(cell)) return;
  NotePlaced(number, om->Spawn(number, cell, QuaternionIdentity(), true));
}

void AddDelCubes::NotePlaced(int number, GameObject* placed) {
  if (!placed) return;
  history.Add(PlacedObject{number, placed->transform.position(), placed->transform.rotation(), placed});
  history.Commit();
}

// ---- undo and redo ----------------------------------------------------------------------

void AddDelCubes::Undo() {
  FinishBoxFill();
  if (EditStep* s = history.Undo()) ReplayStep(*s, true);
}

void AddDelCubes::Redo() {
  FinishBoxFill();
  if (EditStep* s = history.Redo()) ReplayStep(*s, false);
}

void AddDelCubes::ReplayStep(EditStep& step, bool undo) {
  std::vector<Chunk*> touched;
  auto write = [&](const CellEdit& e) {
    const uint8_t block = undo ? e.old_block : e.new_block, rot = undo ? e.old_rot : e.new_rot;
    DoChange(e.pos, e.chunk, block, rot);
    // A chunk that is not loaded replays the log when it comes back.
    Chunk* c = FindChunk(e.chunk);
    if (!c || !InGrid(*c, e.pos)) return;
    c->SetBlocks(X(e.pos), Y(e.pos), Z(e.pos), block);
    c->SetBlocksRot(X(e.pos), Y(e.pos), Z(e.pos), rot);
    if (std::find(touched.begin(), touched.end(), c) == touched.end()) touched.push_back(c);
  };
  if (undo)
    for (auto it = step.cells.rbegin(); it != step.cells.rend(); ++it) write(*it);
  else
    for (const CellEdit& e : step.cells) write(e);
  for (Chunk* c : touched) c->RebuildMesh();
  ObjectManager* om = ObjectManager::instance;
  for (PlacedObject& o : step.objects) {
    if (undo) {
      if (GameObject* g = o.live.get()) Destroy(g);
      o.live = nullptr;
    } else if (om) {
      o.live = om->Spawn(o.number, o.position, o.rotation, false);
    }
  }
  if (!undo && !touched.empty()) {
    // A redone fill may fill the player in, as the fill did.
    for (const CellEdit& e : step.cells) {
      const int x = X(e.pos) + static_cast<int>(e.chunk.x), y = Y(e.pos), z = Z(e.pos) + static_cast<int>(e.chunk.y);
      if (e.new_block != 0) LiftPlayerOutOf(x, y, z, x, y, z);
    }
  }
}

}  // namespace by
