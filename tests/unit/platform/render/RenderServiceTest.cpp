// The render service on the null backend (no GL): what is drawn, culled, sorted and cast
// into the shadow map, the light's box, and the canvas list's life. No GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/UiDraw.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/Files.h"
#include "tests/unit/platform/store/TempDir.h"

namespace by {
namespace {

std::shared_ptr<Mesh> UnitBox() {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  m->triangles = {0, 2, 1};
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

class RenderServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Screen::width = 800;
    Screen::height = 600;
    render = RT().AddService<RenderService>(MakeNullBackend());
    ASSERT_TRUE(RT().StartServices());
    GameObject* c = RT().CreateObject("Main Camera");
    c->tag = "MainCamera";
    cam = c->AddComponent<Camera>();
    cam->farClipPlane = 100;
    GameObject* s = RT().CreateObject("Sun");
    s->transform.SetEulerAngles({50, 30, 0});
    sun = s->AddComponent<Light>();
  }
  GameObject* Add(const std::string& name, Vector3 pos, MaterialKind kind = MaterialKind::Opaque) {
    GameObject* go = RT().CreateObject(name);
    go->transform.SetPosition(pos);
    go->AddComponent<MeshFilter>()->mesh = mesh;
    go->AddComponent<MeshRenderer>()->material = MakeMaterial(kind);
    return go;
  }
  static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const DrawItem& d : items)
      for (MeshRenderer* r : MeshRenderer::All())
        if (r->material.get() == d.material) out.push_back(r->gameObject()->name);
    return out;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& n) {
    return std::find(v.begin(), v.end(), n) != v.end();
  }

  std::shared_ptr<Mesh> mesh = UnitBox();
  RenderService* render = nullptr;
  Camera* cam = nullptr;
  Light* sun = nullptr;
};

TEST_F(RenderServiceTest, DrawsWhatIsInViewAndLiveOnly) {
  Add("ahead", {0, 0, 10});
  Add("behind", {0, 0, -10});
  Add("far left", {-50, 0, 10});  // outside a 60-degree view
  Add("past far clip", {0, 0, 150});
  Add("edge", {0, 0, 100.4f});  // its box still reaches inside the far plane
  Add("inactive", {0, 0, 12})->SetActive(false);
  Add("disabled", {0, 0, 12})->GetComponent<MeshRenderer>()->enabled = false;
  Add("no mesh", {0, 0, 12})->GetComponent<MeshFilter>()->mesh = nullptr;
  GameObject* tpl = RT().CreateTemplate("template");
  tpl->AddComponent<MeshFilter>()->mesh = mesh;
  tpl->AddComponent<MeshRenderer>()->material = MakeMaterial(MaterialKind::Opaque);
  tpl->transform.localPosition = {0, 0, 14};

  // World boxes follow the whole parent chain: turned half round, a child placed behind
  // its parent ends up in front of the camera; a big box whose centre is behind still shows.
  GameObject* parent = RT().CreateObject("parent");
  parent->transform.SetPosition({0, 0, -10});
  parent->transform.SetEulerAngles({0, 180, 0});
  GameObject* child = Add("turned child", {0, 0, 0});
  child->transform.SetParent(&parent->transform, false);
  child->transform.localPosition = {0, 0, -30};
  Add("big", {0, 0, -10})->transform.localScale = Vector3(25.0f);

  FrameData f = render->BuildFrame();
  EXPECT_EQ(Names(f.opaque), (std::vector<std::string>{"ahead", "big", "turned child", "edge"}));
  EXPECT_EQ(f.culled, 3);

  // A copy of the template draws; once destroyed it no longer does.
  GameObject* copy = Instantiate(tpl, Vector3(0, 0, 14), QuaternionIdentity());
  EXPECT_TRUE(Has(Names(render->BuildFrame().opaque), "template"));
  DestroyImmediate(copy);
  EXPECT_FALSE(Has(Names(render->BuildFrame().opaque), "template"));

  // No main camera: nothing 3-D is drawn.
  cam->enabled = false;
  FrameData none = render->BuildFrame();
  EXPECT_FALSE(none.hasCamera);
  EXPECT_TRUE(none.opaque.empty());
}

TEST_F(RenderServiceTest, TranslucentFarToNearAfterSolidNearToFar) {
  Add("water 10", {0, 0, 10}, MaterialKind::Translucent);
  Add("water 30", {0, 0, 30}, MaterialKind::Translucent);
  Add("water 20", {1, 0, 20}, MaterialKind::Translucent);
  Add("rock 25", {0, 0, 25});
  Add("leaf 5", {0, 0, 5}, MaterialKind::AlphaCut);
  Add("chair 15", {0, 0, 15}, MaterialKind::Object);
  FrameData f = render->BuildFrame();
  EXPECT_EQ(Names(f.translucent), (std::vector<std::string>{"water 30", "water 20", "water 10"}));
  EXPECT_EQ(Names(f.opaque), (std::vector<std::string>{"leaf 5", "chair 15", "rock 25"}));
}

TEST_F(RenderServiceTest, ShadowCastersComeFromTheLightsBoxNotTheView) {
  sun->shadows = LightShadows::Hard;
  sun->shadowDistance = 20;
  Add("behind camera", {0, 1, -3});
  Add("in view", {0, 0, 10});
  Add("water", {0, 0, 10}, MaterialKind::Translucent);
  Add("no cast", {0, 0, 11})->GetComponent<MeshRenderer>()->castShadows = false;
  Add("far away", {0, 0, 95});  // in view but well beyond the shadow distance
  FrameData f = render->BuildFrame();
  std::vector<std::string> casters = Names(f.casters);
  EXPECT_TRUE(Has(casters, "behind camera"));
  EXPECT_TRUE(Has(casters, "in view"));
  EXPECT_FALSE(Has(casters, "water"));
  EXPECT_FALSE(Has(casters, "no cast"));
  EXPECT_FALSE(Has(casters, "far away"));
  EXPECT_FALSE(Has(Names(f.opaque), "behind camera"));

  sun->shadows = LightShadows::None;
  EXPECT_TRUE(render->BuildFrame().casters.empty());
}

TEST_F(RenderServiceTest, LightBoxCoversTheNearViewAndMovesInWholeTexels) {
  sun->shadows = LightShadows::Hard;
  sun->shadowDistance = 40;
  cam->transform()->SetEulerAngles({15, 70, 0});
  // Every point in view within the shadow distance lies inside the light's box.
  FrameData f = render->BuildFrame();
  for (Vector2 px : {Vector2(0, 0), Vector2(800, 600), Vector2(0, 600), Vector2(800, 0), Vector2(400, 300)})
    for (float d : {0.5f, 10.0f, 25.0f, 39.0f}) {
      Vector3 p = cam->ScreenPointToRay(px).GetPoint(d);
      Vector4 c = f.lightViewProj * Vector4(p, 1.0f);
      SCOPED_TRACE(testing::Message() << px.x << "," << px.y << " at " << d);
      EXPECT_LE(std::abs(c.x), 1.0f);
      EXPECT_LE(std::abs(c.y), 1.0f);
      EXPECT_LE(std::abs(c.z), 1.0f);
    }
  // As the camera creeps along, a fixed world point keeps its place within a shadow-map
  // texel: the map moves by whole texels, so shadow edges do not shimmer.
  const Vector3 world(3, 0, 12);
  auto texel = [&](const FrameData& fr) {
    Vector4 c = fr.lightViewProj * Vector4(world, 1.0f);
    return (Vector2(c) * 0.5f + 0.5f) * static_cast<float>(fr.shadowResolution);
  };
  Vector2 first = texel(f);
  std::vector<Matrix4x4> boxes{f.lightViewProj};
  for (int k = 1; k <= 20; ++k) {
    cam->transform()->SetPosition({0.037f * k, 0.02f * k, 0.011f * k});
    FrameData g = render->BuildFrame();
    Vector2 shift = texel(g) - first;
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << k;
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << k;
    if (g.lightViewProj != boxes.back()) boxes.push_back(g.lightViewProj);
  }
  // Creeping under a world unit, the box (and so the shadow map) changes at most a few times.
  EXPECT_LE(boxes.size(), 4u);
}

TEST_F(RenderServiceTest, RenderClearsTheCanvasListAndCounts) {
  Add("ahead", {0, 0, 10});
  UiDrawList& ui = CurrentUiDrawList();
  const Vector2 p[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ui.AddQuad(nullptr, p, uv, Vector4(1.0f));
  Texture2D tex;
  ui.AddQuad(&tex, p, uv, Vector4(1.0f));
  RT().Frame(1.0f / 60.0f);
  EXPECT_TRUE(ui.vertices.empty());
  EXPECT_TRUE(ui.cmds.empty());
  EXPECT_EQ(render->stats().ui_commands, 2);
  EXPECT_EQ(render->stats().opaque, 1);
  EXPECT_EQ(render->stats().triangles, 1);
  // The null backend keeps no image.
  std::string err;
  EXPECT_FALSE(render->Screenshot("never.png", &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace

TEST(WritePNGTest, FailedWriteLeavesNoCutFile) {
  TempDir dir;
  const std::string path = dir / "shot.png";
  std::vector<uint8_t> px(64 * 48 * 4, 200);
  ASSERT_TRUE(WritePNG(path, 64, 48, px));
  std::string good;
  ASSERT_TRUE(Files::ReadAllText(path, good));
  ASSERT_EQ(good.compare(1, 3, "PNG"), 0);
  // The disk fills up during the second shot: the first one stays whole, nothing else is left.
  Files::FailForTest(FileStep::Write, 1);
  std::vector<uint8_t> other(64 * 48 * 4, 10);
  std::string err;
  EXPECT_FALSE(WritePNG(path, 64, 48, other, &err));
  EXPECT_NE(err.find("No space left"), std::string::npos) << err;
  Files::ClearFailuresForTest();
  std::string now;
  ASSERT_TRUE(Files::ReadAllText(path, now));
  EXPECT_EQ(now, good);
  EXPECT_EQ(dir.Names(), std::set<std::string>{"shot.png"});
}

}  // namespace by
