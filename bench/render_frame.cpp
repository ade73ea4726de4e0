// Frame cost of the renderer on a world of 13 terrain chunks (about 12 000 triangles each,
// with water, plants and trees), 1280 x 720, hard shadows: the GLES3 backend offscreen
// (llvmpipe on desktop) and the null backend (the scene-walk and culling share of a
// headless frame). Writes the last GLES3 frame to render_frame.png beside the binary.
// Set BY_ATLAS=path/to/atlas.png to draw with a real atlas (else a generated one).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/runtime/Runtime.h"

using namespace by;

namespace {

// The atlas is kTiles by kTiles tiles, so one tile spans 1/16 of the uv range. The grid of a chunk
// is kSize x kHeight x kSize cells, and kSize is also the spacing of the chunk origins.
constexpr int kSize = 25, kHeight = 100, kTiles = 16;

// Falls back to the generated picture both when BY_ATLAS is unset and when the file does not load,
// so a wrong path shows up only in the look of the frame.
TexturePtr MakeAtlas() {
  auto t = std::make_shared<Texture2D>();
  const char* path = std::getenv("BY_ATLAS");
  if (path && t->LoadPNG(path)) {
    t->tile_size = t->width / kTiles;
    return t;
  }
  // A stand-in: each tile a colour with a little per-pixel grain; leaves and plants have holes.
  t->Create(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      int tx = x / 16, ty = y / 16;
      uint8_t* p = &t->pixels[(static_cast<size_t>(y) * 256 + x) * 4];
      // Unsigned arithmetic wraps, so this hash is well defined and gives the same grain on every
      // run. h lies in 0..39, which shifts a colour by -20..+19 below.
      unsigned h = static_cast<unsigned>(x * 73856093u ^ y * 19349663u) % 40u;
      const int base[16][3] = {{0, 0, 0},       {90, 160, 60},  {120, 100, 60}, {130, 95, 60}, {220, 205, 150},
                               {240, 240, 250}, {230, 235, 245}, {50, 90, 200},  {110, 80, 50}, {150, 120, 80},
                               {60, 130, 50},   {70, 140, 60},  {80, 120, 40},  {70, 170, 60}, {200, 80, 80},
                               {220, 200, 70}};
      const int* c = ty == 0 ? base[tx] : base[(tx + ty) % 16];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::clamp(c[k] - 20 + static_cast<int>(h), 0, 255));
      p[3] = 255;
      // Alpha by tile of the top row: 0 is fully clear, 7 (water) is half see-through, and 10 and
      // 13 (leaves, plants) lose the pixels whose h divides by 3, which is 14 of the 40 values.
      if (ty == 0 && tx == 0) p[3] = 0;
      if (ty == 0 && tx == 7) p[3] = 170;
      if (ty == 0 && (tx == 10 || tx == 13) && h % 3 == 0) p[3] = 0;
    }
  t->tile_size = 16;
  return t;
}

// Stays within 30..46, since the waves add at most 8 either way. It depends on world coordinates
// alone, so the ground of neighbouring chunks meets at their borders.
float Height(int wx, int wz) {
  return 38.0f + 5.0f * std::sin(wx * 0.11f) * std::cos(wz * 0.09f) + 3.0f * std::sin((wx + wz) * 0.05f);
}

// The chunk mesher's quad: four corners, uv inset from the tile's edges, triangles (n, n+2, n+1), (n, n+3, n+2).
void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, int ux, int uy) {
  float w = 1.0f / kTiles;
  // Must be read before the corners are appended: it is the index of the first new one. With 8
  // vertices present, the triangles are (8, 10, 9) and (8, 11, 10).
  int n = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.uv.insert(m.uv.end(), {{ux * w + 0.0005f, uy * w + 0.0005f},
                           {ux * w + w - 0.0005f, uy * w + 0.0005f},
                           {ux * w + w - 0.0005f, uy * w + w - 0.0005f},
                           {ux * w + 0.0005f, uy * w + w - 0.0005f}});
  m.triangles.insert(m.triangles.end(), {n, n + 2, n + 1, n, n + 3, n + 2});
}

// Kept apart because BuildWorld gives each mesh its own object and material. The initialisers make
// three new meshes for every ChunkMeshes, so no two chunks share one.
struct ChunkMeshes {
  std::shared_ptr<Mesh> main = std::make_shared<Mesh>(), water = std::make_shared<Mesh>(),
                        plants = std::make_shared<Mesh>();
};

// Fills a block grid first, then emits quads for the visible faces. ox and oz only choose which
// part of the terrain is sampled; vertices stay local to the chunk, and BuildWorld moves the
// object.
ChunkMeshes BuildChunk(int ox, int oz) {
  enum : uint8_t { Air, Grass, Dirt, Sand, Water, Trunk, Leaves, Plant };
  std::vector<uint8_t> g(kSize * kHeight * kSize, Air);
  // Unchecked access, with z running fastest: (1, 2, 3) is (1 * 100 + 2) * 25 + 3 = 2553. Callers
  // must stay inside the grid.
  auto at = [&](int x, int y, int z) -> uint8_t& { return g[(x * kHeight + y) * kSize + z]; };
  // Outside the grid counts as Air, so faces on a chunk's border are drawn even where the next
  // chunk covers them.
  auto get = [&](int x, int y, int z) -> uint8_t {
    if (x < 0 || y < 0 || z < 0 || x >= kSize || y >= kHeight || z >= kSize) return Air;
    return at(x, y, z);
  };
  for (int x = 0; x < kSize; ++x)
    for (int z = 0; z < kSize; ++z) {
      // h is the number of ground cells, so the top one is at h - 1. For h = 33 that is sand at 32
      // with water in 33..35; for h = 38 it is grass at 37 and no water.
      int h = static_cast<int>(Height(ox + x, oz + z));
      for (int y = 0; y < h; ++y) at(x, y, z) = y == h - 1 ? (h <= 36 ? Sand : Grass) : Dirt;
      for (int y = h; y < 36; ++y) at(x, y, z) = Water;
      unsigned r = static_cast<unsigned>((ox + x) * 92837111u ^ (oz + z) * 689287499u) % 97u;
      // The margin keeps x and z in 3..21, so leaves reaching 2 cells out stay in 1..23 and the
      // unchecked writes below are in range. Height is no concern: the ground ends by 46 and a
      // crown adds 7.
      if (h > 37 && r == 3 && x > 2 && z > 2 && x < kSize - 3 && z < kSize - 3) {
        for (int y = h; y < h + 5; ++y) at(x, y, z) = Trunk;
        // The crown narrows upward: at h + 3 the whole 5 x 5 square passes the test, at h + 6 only
        // the centre and its four neighbours. Only Air is replaced, so the trunk survives.
        for (int dx = -2; dx <= 2; ++dx)
          for (int dz = -2; dz <= 2; ++dz)
            for (int y = h + 3; y < h + 7; ++y)
              if (get(x + dx, y, z + dz) == Air && std::abs(dx) + std::abs(dz) + (y - h - 3) < 5) at(x + dx, y, z + dz) = Leaves;
      } else if (h > 37 && r % 7 == 1 && get(x, h, z) == Air) {
        at(x, h, z) = Plant;
      }
    }
  // Indexed by the block enum, so its order must follow the enum's. Grass is the exception: its
  // sides and underside use tiles 2 and 3, chosen where the faces are made.
  const int tiles[8][2] = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {7, 0}, {8, 0}, {10, 0}, {13, 0}};
  auto seeThrough = [](uint8_t b) { return b == Air || b == Water || b == Leaves || b == Plant; };
  ChunkMeshes out;
  for (int x = 0; x < kSize; ++x)
    for (int z = 0; z < kSize; ++z)
      for (int y = 0; y < kHeight; ++y) {
        uint8_t b = at(x, y, z);
        float X = x, Y = y, Z = z;
        if (b == Water) {
          // Only the top cell of a water column gets a surface, slightly below the cell's top: y =
          // 35 gives 35.9. The two quads have opposite winding, one facing up and one down.
          if (get(x, y + 1, z) != Water) {
            float t = y + 0.9f;
            Quad(*out.water, {X, t, Z}, {X + 1, t, Z}, {X + 1, t, Z + 1}, {X, t, Z + 1}, 7, 0);
            Quad(*out.water, {X, t, Z}, {X, t, Z + 1}, {X + 1, t, Z + 1}, {X + 1, t, Z}, 7, 0);
          }
          continue;
        }
        if (b == Plant) {
          // A plant is two upright planes crossing in the middle of the cell, each emitted once
          // per winding so it has a front on both sides: 4 quads, 8 triangles.
          Quad(*out.plants, {X, Y, Z + .5f}, {X + 1, Y, Z + .5f}, {X + 1, Y + 1, Z + .5f}, {X, Y + 1, Z + .5f}, 13, 0);
          Quad(*out.plants, {X + 1, Y, Z + .5f}, {X, Y, Z + .5f}, {X, Y + 1, Z + .5f}, {X + 1, Y + 1, Z + .5f}, 13, 0);
          Quad(*out.plants, {X + .5f, Y, Z}, {X + .5f, Y, Z + 1}, {X + .5f, Y + 1, Z + 1}, {X + .5f, Y + 1, Z}, 13, 0);
          Quad(*out.plants, {X + .5f, Y, Z + 1}, {X + .5f, Y, Z}, {X + .5f, Y + 1, Z}, {X + .5f, Y + 1, Z + 1}, 13, 0);
          continue;
        }
        if (b == Air) continue;
        int ux = tiles[b][0], uy = tiles[b][1];
        // Leaves keep all six faces even against other leaves, because the holes in their tile let
        // the inner faces show.
        bool all = b == Leaves;
        auto face = [&](int nx, int ny, int nz) { return all || seeThrough(get(nx, ny, nz)); };
        int side = b == Grass ? 2 : ux;
        // In each of these six quads the corner order makes the winding face out of the block.
        // Swapping two corners would turn the face, and its computed normal, inward.
        if (face(x, y, z - 1)) Quad(*out.main, {X, Y, Z}, {X + 1, Y, Z}, {X + 1, Y + 1, Z}, {X, Y + 1, Z}, side, uy);
        if (face(x, y, z + 1)) Quad(*out.main, {X + 1, Y, Z + 1}, {X, Y, Z + 1}, {X, Y + 1, Z + 1}, {X + 1, Y + 1, Z + 1}, side, uy);
        if (face(x, y + 1, z)) Quad(*out.main, {X, Y + 1, Z}, {X + 1, Y + 1, Z}, {X + 1, Y + 1, Z + 1}, {X, Y + 1, Z + 1}, ux, uy);
        if (face(x, y - 1, z)) Quad(*out.main, {X, Y, Z + 1}, {X + 1, Y, Z + 1}, {X + 1, Y, Z}, {X, Y, Z}, b == Grass ? 3 : ux, uy);
        if (face(x + 1, y, z)) Quad(*out.main, {X + 1, Y, Z}, {X + 1, Y, Z + 1}, {X + 1, Y + 1, Z + 1}, {X + 1, Y + 1, Z}, side, uy);
        if (face(x - 1, y, z)) Quad(*out.main, {X, Y, Z + 1}, {X, Y, Z}, {X, Y + 1, Z}, {X, Y + 1, Z + 1}, side, uy);
      }
  for (auto* m : {out.main.get(), out.water.get(), out.plants.get()}) {
    m->RecalculateNormals();
    m->RecalculateBounds();
  }
  return out;
}

// Global because the benchmark functions receive only their state. main opens it before any
// benchmark runs, and BuildWorld(true) hands its address to the render service.
Window g_window;
int64_t g_triangles = 0;

// Starts from an empty runtime each time, so pointers into an earlier world are dead after a call.
// Returns null when the services do not start; the GLES3 callers then skip their work.
RenderService* BuildWorld(bool gl) {
  Runtime::Reset();
  RenderService* rs = RT().AddService<RenderService>(gl ? MakeGles3Backend() : MakeNullBackend(), gl ? &g_window : nullptr);
  if (!RT().StartServices()) return nullptr;
  TexturePtr atlas = MakeAtlas();
  MaterialPtr solid = MakeMaterial(MaterialKind::AlphaCut, atlas);
  MaterialPtr water = MakeMaterial(MaterialKind::Translucent, atlas, {1, 1, 1, 0.8f});
  MaterialPtr plants = MakeMaterial(MaterialKind::AlphaCut, atlas);
  g_triangles = 0;
  for (int cx = -2; cx <= 2; ++cx)
    for (int cz = -2; cz <= 2; ++cz) {
      // Keeps a diamond of 1 + 3 + 5 + 3 + 1 = 13 chunks, the count the per-chunk averages divide
      // by.
      if (std::abs(cx) + std::abs(cz) > 2) continue;
      ChunkMeshes c = BuildChunk(cx * kSize, cz * kSize);
      g_triangles += c.main->triangleCount();
      // The name is the chunk's origin, such as "-50 0". BM_FrameGles3AfterEdit finds the middle
      // chunk as "0 0", so the format matters there.
      GameObject* chunk = RT().CreateObject(std::to_string(cx * kSize) + " " + std::to_string(cz * kSize));
      chunk->transform.SetPosition({cx * kSize, 0, cz * kSize});
      chunk->AddComponent<MeshFilter>()->mesh = c.main;
      chunk->AddComponent<MeshRenderer>()->material = solid;
      GameObject* w = RT().CreateObject("water", chunk);
      w->AddComponent<MeshFilter>()->mesh = c.water;
      auto* wr = w->AddComponent<MeshRenderer>();
      wr->material = water;
      wr->castShadows = false;
      GameObject* p = RT().CreateObject("other_transparent", chunk);
      p->AddComponent<MeshFilter>()->mesh = c.plants;
      p->AddComponent<MeshRenderer>()->material = plants;
    }
  GameObject* cam = RT().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.SetPosition({-8.0f, Height(-8, -20) + 14.0f, -20.0f});
  cam->transform.SetEulerAngles({22, 35, 0});
  Camera* c = cam->AddComponent<Camera>();
  c->farClipPlane = 70;
  GameObject* sun = RT().CreateObject("Sun");
  const char* pitch = std::getenv("BY_SUN_PITCH");  // low sun = long shadows, the hard case for acne
  sun->transform.SetEulerAngles({pitch ? static_cast<float>(std::atof(pitch)) : 50.0f, 150, 0});
  const char* shadows = std::getenv("BY_SHADOWS");
  Light* light = sun->AddComponent<Light>();
  // Only a value starting with 0 turns shadows off; unset or anything else leaves them hard.
  light->shadows = shadows && *shadows == '0' ? LightShadows::None : LightShadows::Hard;
  if (const char* res = std::getenv("BY_SHADOW_RES")) light->shadowResolution = std::atoi(res);
  return rs;
}

void BM_FrameGles3(benchmark::State& state) {
  if (!BuildWorld(true)) {
    state.SkipWithError("no GLES3 renderer");
    return;
  }
  RT().Frame(1.0f / 60.0f);  // first frame uploads everything
  for (auto _ : state) {
    RT().Frame(1.0f / 60.0f);
    // Waits until the GL commands have completed, so the time covers the drawing and not just its
    // submission.
    glFinish();
  }
  state.counters["chunk_tris"] = static_cast<double>(g_triangles) / 13.0;
}
BENCHMARK(BM_FrameGles3)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Walking: the light's box moves with the camera, so the shadow map is drawn every frame.
void StepCamera() {
  // Never reset, so the walk's phase carries over between benchmarks and into main. Twenty steps
  // go forward and twenty back, so the camera strays at most 2 units in x and 1 in z from where it
  // was placed.
  static int k = 0;
  Transform& t = FindObject("Main Camera")->transform;
  float dir = (k++ / 20) % 2 ? -1.0f : 1.0f;  // back and forth, so the walk stays in the world
  t.SetPosition(t.position() + Vector3(0.1f, 0, 0.05f) * dir);
}

void BM_FrameGles3Walking(benchmark::State& state) {
  if (!BuildWorld(true)) {
    state.SkipWithError("no GLES3 renderer");
    return;
  }
  RT().Frame(1.0f / 60.0f);
  for (auto _ : state) {
    StepCamera();
    RT().Frame(1.0f / 60.0f);
    glFinish();
  }
}
BENCHMARK(BM_FrameGles3Walking)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A block edit: one chunk's main mesh changes, so it goes up again before the frame is drawn.
void BM_FrameGles3AfterEdit(benchmark::State& state) {
  if (!BuildWorld(true)) {
    state.SkipWithError("no GLES3 renderer");
    return;
  }
  RT().Frame(1.0f / 60.0f);
  // The chunk's filter keeps the mesh alive during the loop. Its contents are not altered, only
  // marked, so each iteration handles the same amount of data.
  Mesh& edited = *FindObject("0 0")->GetComponent<MeshFilter>()->mesh;
  for (auto _ : state) {
    edited.MarkChanged();
    RT().Frame(1.0f / 60.0f);
    glFinish();
  }
}
BENCHMARK(BM_FrameGles3AfterEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Needs no window, so it runs even when no GL context could be opened.
void BM_FrameNull(benchmark::State& state) {
  BuildWorld(false);
  for (auto _ : state) RT().Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameNull)->Unit(benchmark::kMicrosecond);

// The median keeps a few slow runs from shifting the figure. For an even count it takes the upper
// of the two middle values (index 10 of 20). runs must be at least 1.
template <class Fn>
double MedianUs(int runs, Fn fn) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto a = std::chrono::steady_clock::now();
    fn();
    t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  WindowConfig cfg;
  cfg.headless = true;
  cfg.width = 1280;
  cfg.height = 720;
  if (const char* w = std::getenv("BY_WIDTH")) {
    cfg.width = std::atoi(w);
    // Keeps 16:9 in whole pixels: 1920 gives 1080, 1000 gives 562.
    cfg.height = cfg.width * 9 / 16;
  }
  std::string err;
  // A failure is not fatal: the null backend still gives its figure, and the GLES3 part below is
  // skipped.
  bool gl = g_window.Open(cfg, &err);
  if (!gl) std::fprintf(stderr, "no GL context (%s): GLES3 frames skipped\n", err.c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The benchmarks leave behind whichever world ran last, or none if they were filtered out, so
  // the budget figure builds its own.
  BuildWorld(false);
  double null_us = MedianUs(200, [] { RT().Frame(1.0f / 60.0f); });
  std::printf("budget: render_share_of_headless_frame_13_chunks %.1f us <= 2000 us %s\n", null_us,
              null_us <= 2000 ? "ok" : "over");
  if (gl && BuildWorld(true)) {
    // Kept out of the timing, since the first frame also carries the uploads.
    RT().Frame(1.0f / 60.0f);
    double gl_ms = MedianUs(20, [] {
                     RT().Frame(1.0f / 60.0f);
                     glFinish();
                   }) / 1000.0;
    double walk_ms = MedianUs(20, [] {
                       StepCamera();
                       RT().Frame(1.0f / 60.0f);
                       glFinish();
                     }) / 1000.0;
    std::printf("gles3 frame, 13 chunks of %lld triangles, %dx%d, hard shadows: still %.2f ms, walking %.2f ms "
                "(software GL, no budget)\n",
                static_cast<long long>(g_triangles / 13), Screen::width, Screen::height, gl_ms, walk_ms);
    const RenderStats& st = RT().GetService<RenderService>()->stats();
    std::printf("drawn %d solid + %d translucent meshes (%lld triangles), %d culled, %d shadow casters\n", st.opaque,
                st.translucent, static_cast<long long>(st.triangles), st.culled, st.casters);
    std::string shot = "render_frame.png";
    if (RT().GetService<RenderService>()->Screenshot(shot, &err)) std::printf("screenshot: %s\n", shot.c_str());
  }
  // The render service was given a pointer to g_window, so the runtime is torn down while the
  // window is still open.
  Runtime::Reset();
  g_window.Close();
  return 0;
}
