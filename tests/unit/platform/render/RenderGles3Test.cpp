// Renders a known scene offscreen through the GLES3 backend and checks the colours of
// chosen pixels: a lit face, a shadowed floor, an alpha-cut hole, culled back faces, fog.
// Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <SDL2/SDL.h>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasService.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace by {
namespace {

struct Rgb {
  int r, g, b;
};

std::shared_ptr<Mesh> Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
  auto m = std::make_shared<Mesh>();
  m->vertices = {p0, p1, p2, p3};
  m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->triangles = {0, 2, 1, 0, 3, 2};  // as the chunk mesher: visible toward (p2 - p0) x (p1 - p0)
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// A unit-free box from lo to hi, each face its own four vertices, faces seen from outside.
std::shared_ptr<Mesh> Box(Vector3 lo, Vector3 hi) {
  auto m = std::make_shared<Mesh>();
  auto face = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    int n = static_cast<int>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {a, b, c, d});
    m->uv.insert(m->uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->triangles.insert(m->triangles.end(), {n, n + 2, n + 1, n, n + 3, n + 2});
  };
  float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  face({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0});  // -z
  face({x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1});  // +z
  face({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1});  // top
  face({x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0});  // bottom
  face({x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0});  // +x
  face({x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1});  // -x
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// Param: true = the headless context of --headless runs, false = a real (resizable) window,
// which also exercises the copy to the window and the swap.
class RenderGles3Test : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Runtime::Reset();
    WindowConfig cfg;
    cfg.headless = GetParam();
    cfg.width = 320;
    cfg.height = 240;
    std::string err;
    if (!window_.Open(cfg, &err)) GTEST_SKIP() << "no GL context: " << err;
    render_ = RT().AddService<RenderService>(MakeGles3Backend(), &window_);
    if (!RT().StartServices()) GTEST_SKIP() << "GLES3 renderer did not start";

    GameObject* cam = RT().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition({0, 4, -10});
    cam->transform.SetRotation(LookRotation(Vector3(0, 0, 0) - Vector3(0, 4, -10)));
    camera_ = cam->AddComponent<Camera>();
    camera_->farClipPlane = 100;
    camera_->fogStart = 40;
    camera_->fogEnd = 60;
    camera_->backgroundColor = {0.5f, 0.7f, 0.9f, 1};
    camera_->skyTopColor = {0.5f, 0.7f, 0.9f, 1};  // a flat sky keeps the expected colour simple

    GameObject* sun = RT().CreateObject("Sun");
    sun->transform.SetRotation(LookRotation(Vector3(1, -1.5f, 1)));
    light_ = sun->AddComponent<Light>();
    light_->color = {1, 1, 1, 1};
    light_->ambient = {0.3f, 0.3f, 0.3f, 1};
    light_->shadows = LightShadows::Hard;

    Add("Floor", Quad({-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}), MakeMaterial(MaterialKind::Object, nullptr, {0.8f, 0.8f, 0.8f, 1}));
    Add("Cube", Box({-1, 0, -1}, {1, 2, 1}), MakeMaterial(MaterialKind::Opaque, nullptr, {1, 0, 0, 1}));
    // High up, in front of the sky: a 2 x 1 texture, left texel solid green, right one clear.
    auto tex = std::make_shared<Texture2D>();
    const uint8_t px[8] = {0, 255, 0, 255, 0, 255, 0, 0};
    tex->Create(2, 1, px);
    Add("Leaves", Quad({-4, 3.8f, 0}, {-2, 3.8f, 0}, {-2, 5.3f, 0}, {-4, 5.3f, 0}), MakeMaterial(MaterialKind::AlphaCut, tex));
    // The same square shape seen from its back: it must not be drawn at all.
    Add("BackFacing", Quad({2, 3.8f, 0}, {2, 5.3f, 0}, {4, 5.3f, 0}, {4, 3.8f, 0}), MakeMaterial(MaterialKind::Opaque, nullptr, {0, 0, 1, 1}));
    // Far beyond the fog's end (but inside the far clip): only fog colour remains.
    Add("Far", Box({-3, 0, 62}, {3, 30, 64}), MakeMaterial(MaterialKind::Opaque, nullptr, {1, 1, 0, 1}));
  }

  void TearDown() override {
    Runtime::Reset();  // stops the renderer while its context is still there
    window_.Close();
  }

  GameObject* Add(const std::string& name, std::shared_ptr<Mesh> mesh, MaterialPtr mat) {
    GameObject* go = RT().CreateObject(name);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->material = std::move(mat);
    return go;
  }

  void Draw() {
    RT().Frame(1.0f / 60.0f);
    ASSERT_TRUE(render_->ReadPixels(pixels_, w_, h_));
  }

  Rgb At(Vector3 world) const {
    Vector3 s = camera_->WorldToScreenPoint(world);
    int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < w_ && y < h_) << "off screen: " << x << "," << y;
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
    return {p[0], p[1], p[2]};
  }

  static int Luma(Rgb c) { return c.r + c.g + c.b; }

  Window window_;
  RenderService* render_ = nullptr;
  Camera* camera_ = nullptr;
  Light* light_ = nullptr;
  std::vector<uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

const Rgb kSky{128, 179, 230};

void ExpectNear(Rgb got, Rgb want, int tol, const char* what) {
  EXPECT_NEAR(got.r, want.r, tol) << what;
  EXPECT_NEAR(got.g, want.g, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST_P(RenderGles3Test, KnownSceneHasExpectedColours) {
  Draw();
  EXPECT_EQ(w_, 320);
  EXPECT_EQ(h_, 240);
  EXPECT_EQ(Screen::width, 320);
  if (GetParam()) {
    EXPECT_EQ(window_.videoDriver(), "offscreen");
  }
  RecordProperty("video_driver", window_.videoDriver());

  // The cube's -z face looks at the camera and at the light: bright red.
  Rgb face = At({0, 1, -1});
  EXPECT_GT(face.r, 170);
  EXPECT_LT(face.g, 30);
  EXPECT_LT(face.b, 30);

  // Floor beside the cube, downwind of the light, is in the cube's shadow; far from it, lit.
  Rgb lit = At({-4, 0, -4});
  Rgb shadowed = At({1.6f, 0, -0.3f});
  EXPECT_GT(Luma(lit), 450);
  EXPECT_LT(Luma(shadowed), Luma(lit) * 6 / 10) << "lit " << Luma(lit) << " shadowed " << Luma(shadowed);
  // In full shadow only ambient light is left: 0.8 grey x 0.3 ambient x the sky term.
  EXPECT_NEAR(shadowed.r, 0.8 * 0.3 * 255, 12);

  // Alpha-cut: the solid texel is green, the clear one shows the sky behind it.
  Rgb leaf = At({-3.5f, 4.5f, 0});
  EXPECT_GT(leaf.g, 120);
  EXPECT_LT(leaf.r, 40);
  ExpectNear(At({-2.5f, 4.5f, 0}), kSky, 3, "hole shows the sky");

  // A triangle seen from its back is culled.
  ExpectNear(At({3, 4.5f, 0}), kSky, 3, "back face culled");

  // Past the fog's end the far box is fog (= sky) coloured.
  ExpectNear(At({0, 10, 62}), kSky, 3, "fogged out");
}

TEST_P(RenderGles3Test, ShadowKindsNoneHardSoft) {
  struct Case {
    LightShadows kind;
    bool shadowed;
  };
  for (Case c : {Case{LightShadows::None, false}, Case{LightShadows::Hard, true}, Case{LightShadows::Soft, true},
                 Case{LightShadows::None, false}}) {
    light_->shadows = c.kind;
    Draw();
    int lit = Luma(At({-4, 0, -4}));
    int spot = Luma(At({1.6f, 0, -0.3f}));
    SCOPED_TRACE(static_cast<int>(c.kind));
    if (c.shadowed)
      EXPECT_LT(spot, lit * 6 / 10);
    else
      EXPECT_NEAR(spot, lit, 12);
  }
}

TEST_P(RenderGles3Test, TranslucentBlendsOverWhatIsBehindIt) {
  Draw();
  Rgb floor = At({-2.5f, 0, -4});
  auto water = MakeMaterial(MaterialKind::Translucent, nullptr, {0, 0, 1, 0.5f});
  water->lit = false;
  Add("Water", Quad({-3.5f, 0.5f, -5}, {-1.5f, 0.5f, -5}, {-1.5f, 0.5f, -3}, {-3.5f, 0.5f, -3}), water);
  Draw();
  // The same floor point, seen through the water surface.
  Vector3 cam = camera_->transform()->position(), onFloor(-2.5f, 0, -4);
  Vector3 throughWater = cam + (onFloor - cam) * ((cam.y - 0.5f) / cam.y);
  Rgb blended = At(throughWater);
  EXPECT_NEAR(blended.r, floor.r / 2, 3);
  EXPECT_NEAR(blended.g, floor.g / 2, 3);
  EXPECT_NEAR(blended.b, (floor.b + 255) / 2, 3);
}

TEST_P(RenderGles3Test, ShadowFollowsAMovedCaster) {
  Draw();
  int lit = Luma(At({-4, 0, -4}));
  EXPECT_LT(Luma(At({1.6f, 0, -0.3f})), lit * 6 / 10);
  // The camera stands still; only the cube moves 4 units to the left. Its shadow must go
  // with it even though the light's box did not move.
  RT().Find("Cube")->transform.SetPosition({-4, 0, 0});
  Draw();
  EXPECT_NEAR(Luma(At({1.6f, 0, -0.3f})), lit, 12);
  EXPECT_LT(Luma(At({-2.4f, 0, -0.3f})), lit * 6 / 10);
}

TEST_P(RenderGles3Test, FrameSurvivesLostContextAndScreenshotMatches) {
  Draw();
  std::vector<uint8_t> before = pixels_;
  int64_t uploads = render_->stats().uploads;
  EXPECT_GT(uploads, 0);
  // Nothing changed: a second frame uploads nothing.
  Draw();
  EXPECT_EQ(render_->stats().uploads, uploads);

  render_->OnContextLost();
  EXPECT_EQ(render_->backend().residentMeshes(), 0u);
  RT().Frame(1.0f / 60.0f);  // no context: nothing is drawn, nothing breaks
  render_->OnContextRestored();
  Draw();
  EXPECT_GT(render_->stats().uploads, uploads);  // everything went up again
  EXPECT_EQ(pixels_, before);

  // An edited mesh goes up again; its new shape shows.
  auto* cube = RT().Find("Cube")->GetComponent<MeshFilter>();
  for (auto& v : cube->mesh->vertices) v.y += 10;  // lift the cube out of view
  cube->mesh->MarkChanged();
  cube->mesh->RecalculateBounds();
  Draw();
  EXPECT_LT(At({0, 1, -1}).r, 240);
  EXPECT_GT(At({0, 1, -1}).b, 100) << "the floor or sky shows where the cube was";

  // The PNG holds the same image, top row first.
  // One file per variant: ctest runs them side by side in the same folder.
  std::string path = std::string("render_gles3_test_") + (GetParam() ? "offscreen" : "windowed") + ".png";
  std::string err;
  ASSERT_TRUE(render_->Screenshot(path, &err)) << err;
  Texture2D png;
  ASSERT_TRUE(png.LoadPNG(path, &err)) << err;
  ASSERT_EQ(png.width, w_);
  ASSERT_EQ(png.height, h_);
  EXPECT_EQ(png.pixels, pixels_);  // LoadPNG flips back to row 0 at the bottom
  std::remove(path.c_str());
}

TEST_P(RenderGles3Test, ResizeChangesScreenAndFrameSize) {
  Draw();
  SDL_SetWindowSize(window_.sdlWindow(), 200, 100);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window_.sdlWindow());
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  window_.HandleEvent(e);
  EXPECT_EQ(Screen::width, window_.drawableWidth());
  EXPECT_EQ(Screen::height, window_.drawableHeight());
  Draw();
  EXPECT_EQ(w_, Screen::width);
  EXPECT_EQ(h_, Screen::height);
  // The picture is redrawn at the new size, not stretched: the face is still red.
  Rgb face = At({0, 1, -1});
  EXPECT_GT(face.r, 170);
  EXPECT_LT(face.g, 30);
}

TEST_P(RenderGles3Test, AtlasTilesNeverBleedAtADistance) {
  // Two 16-pixel tiles side by side, red and blue. A wall of unit squares, each showing the
  // red tile with the game's texture coordinates, like distant terrain: far away a square
  // is smaller than a pixel, so the renderer samples the smallest mip levels.
  auto atlas = std::make_shared<Texture2D>();
  atlas->Create(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = &atlas->pixels[(static_cast<size_t>(y) * 32 + x) * 4];
      p[0] = x < 16 ? 255 : 0;
      p[2] = x < 16 ? 0 : 255;
      p[3] = 255;
    }
  atlas->tile_size = 16;
  auto mat = MakeMaterial(MaterialKind::AlphaCut, atlas);
  mat->lit = false;
  camera_->fog = false;
  camera_->farClipPlane = 2000;
  DestroyImmediate(RT().Find("Far"));  // it would stand in front of the wall
  for (float d : {15.0f, 120.0f, 600.0f}) {
    auto m = std::make_shared<Mesh>();
    const float w = 0.5f;  // the red tile: left half along u, all of v
    for (int i = 0; i < 80; ++i)
      for (int j = 0; j < 80; ++j) {
        float x = -40.0f + i, y = 5.0f - 40.0f + j;
        int n = static_cast<int>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {{x, y, d}, {x + 1, y, d}, {x + 1, y + 1, d}, {x, y + 1, d}});
        m->uv.insert(m->uv.end(), {{0.0005f, 0.0005f}, {w - 0.0005f, 0.0005f}, {w - 0.0005f, 1 - 0.0005f}, {0.0005f, 1 - 0.0005f}});
        m->triangles.insert(m->triangles.end(), {n, n + 2, n + 1, n, n + 3, n + 2});
      }
    m->RecalculateNormals();
    m->RecalculateBounds();
    GameObject* go = Add("wall", m, mat);
    Draw();
    Rgb c = At({0.3f, 5.3f, d});
    EXPECT_GT(c.r, 200) << "at " << d << " got " << c.r << "," << c.g << "," << c.b;
    EXPECT_LT(c.b, 8) << "blue bled into the red tile at distance " << d;
    DestroyImmediate(go);
  }
}

TEST_P(RenderGles3Test, CanvasQuadsUseBottomLeftPixelsAndTextureOrigin) {
  // A 1 x 2 texture: bottom row green, top row blue (row 0 is the bottom).
  Texture2D tex;
  const uint8_t px[8] = {0, 255, 0, 255, 0, 0, 255, 255};
  tex.Create(1, 2, px);
  tex.nearest = true;
  const Vector2 p[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  CurrentUiDrawList().AddQuad(&tex, p, uv, Vector4(1.0f));
  // Half-transparent white over everything at the top right.
  const Vector2 q[4] = {{300, 220}, {320, 220}, {320, 240}, {300, 240}};
  CurrentUiDrawList().AddQuad(nullptr, q, uv, Vector4(1, 1, 1, 0.5f));
  Draw();
  auto pixel = [&](int x, int y) {
    const uint8_t* c = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
    return Rgb{c[0], c[1], c[2]};
  };
  ExpectNear(pixel(20, 14), {0, 255, 0}, 1, "lower half green");
  ExpectNear(pixel(20, 26), {0, 0, 255}, 1, "upper half blue");
  ExpectNear(pixel(310, 235), {(kSky.r + 255) / 2, (kSky.g + 255) / 2, (kSky.b + 255) / 2}, 3, "blended");
  EXPECT_TRUE(CurrentUiDrawList().cmds.empty()) << "the list is cleared once drawn";
}

TEST_P(RenderGles3Test, CanvasTextDrawsItsGlyphsInItsColour) {
  GameObject* canvas = CreateCanvasObject();
  GameObject* label = CreateUiObject("label", canvas);
  auto* rt = RectTransform::Of(label);
  rt->sizeDelta = {600, 200};
  auto* text = label->AddComponent<Text>();
  text->text = "HHH";
  text->fontSize = 160;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = {0, 0, 0, 1};
  Canvas::Current()->Layout();
  CanvasService::FillDrawList(CurrentUiDrawList());
  Draw();
  Rect r = rt->GetScreenRect();
  int dark = 0, sky = 0, other = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
      const uint8_t* c = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
      Rgb p{c[0], c[1], c[2]};
      if (Luma(p) < 30) ++dark;
      else if (std::abs(p.r - kSky.r) < 4 && std::abs(p.b - kSky.b) < 4) ++sky;
      else ++other;
    }
  // The letters cover part of their rectangle in black; the rest shows the scene behind.
  EXPECT_GT(dark, 200) << "glyph pixels";
  EXPECT_GT(sky + other, dark) << "space between and around the letters";
  // Nothing of the text outside its rectangle: the corner pixel is plain sky.
  const uint8_t* corner = &pixels_[(static_cast<size_t>(h_ - 2) * w_ + 2) * 4];
  ExpectNear({corner[0], corner[1], corner[2]}, kSky, 3, "sky at the corner");
}

TEST_P(RenderGles3Test, ObjectsShowVertexColoursAndNoGlErrors) {
  auto m = Quad({-3, 0.01f, -5}, {-2, 0.01f, -5}, {-2, 0.01f, -4}, {-3, 0.01f, -4});
  m->colors.assign(4, Vector4(1, 0.5f, 0, 1));
  m->MarkChanged();
  auto mat = MakeMaterial(MaterialKind::Object);
  mat->lit = false;
  Add("Tinted", m, mat);
  Draw();
  ExpectNear(At({-2.5f, 0.01f, -4.5f}), {255, 128, 0}, 2, "vertex colour");
  for (const std::string& line : Log::Lines()) EXPECT_EQ(line.find("GL error"), std::string::npos) << line;
}

// The renderer's shortcuts (programs made for each draw's state, faces sent by facing) draw
// the same pixels as without them, from every side of the boxes, from inside one's slab and
// from exactly on a face's plane, with and without shadows, in and out of water; also for a
// box whose bounds were never worked out.
TEST_P(RenderGles3Test, ShortcutsDrawTheSamePixels) {
  auto stale = Box({3, 0, -4}, {5, 1.5f, -2});
  stale->bounds = {};  // the facing of its faces must come from the faces themselves
  Add("Stale", stale, MakeMaterial(MaterialKind::Object, nullptr, {0.2f, 0.6f, 0.9f, 1}));
  Transform& cam = camera_->gameObject()->transform;
  struct Pose {
    const char* what;
    Vector3 at;
  } poses[] = {{"front, above", {0, 4, -10}}, {"behind", {1, 3, 9}},      {"left", {-9, 2.5f, 0.5f}},
               {"right", {9, 1, -0.5f}},      {"below", {0.5f, -3, -6}}, {"in the cube's x slab", {0.3f, 6, -7}},
               {"on the -z face's plane", {0.5f, 1, -1}}};
  camera_->medium.color = {0.1f, 0.3f, 0.4f, 1};
  camera_->medium.tint = {0.5f, 0.8f, 0.9f, 1};
  camera_->medium.fogStart = 2;
  camera_->medium.fogEnd = 14;
  for (int run = 0; run < 3; ++run) {
    light_->shadows = run == 1 ? LightShadows::Hard : LightShadows::None;
    camera_->medium.inside = run == 2;
    for (const Pose& p : poses) {
      SCOPED_TRACE(std::string(p.what) + (run == 0 ? ", no shadows" : run == 1 ? ", shadows" : ", in water"));
      cam.SetPosition(p.at);
      cam.SetRotation(LookRotation(Vector3(0.5f, 0.8f, -0.5f) - p.at));
      RenderService::draw_shortcuts = true;
      Draw();
      const std::vector<uint8_t> fast = pixels_;
      RenderService::draw_shortcuts = false;
      Draw();
      RenderService::draw_shortcuts = true;
      ASSERT_EQ(fast.size(), pixels_.size());
      size_t differ = 0;
      for (size_t i = 0; i < fast.size(); ++i) differ += fast[i] != pixels_[i];
      EXPECT_EQ(differ, 0u) << "bytes that differ";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderGles3Test, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Offscreen" : "Windowed"; });

}  // namespace
}  // namespace by
