// Faces on a chunk's sides that a loaded neighbour covers are not drawn, and chunks outside
// the view are not drawn: the same pose gives the same picture, pixel for pixel, with fewer
// triangles. The collision mesh keeps every face. Drawn through GLES3 offscreen; skipped
// where no GL context can be made.
#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class CoveredSidesSceneTest : public GameSceneTest {
 protected:
  std::unique_ptr<RenderBackend> MakeBackend() override {
    WindowConfig cfg;
    cfg.headless = true;
    cfg.width = 480;
    cfg.height = 270;
    std::string err;
    if (!window.Open(cfg, &err)) return nullptr;
    render_window = &window;
    return MakeGles3Backend();
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    window.Close();
    Chunk::hide_covered_sides = true;
    RenderService::frustum_culling = true;
  }
  // Every chunk works out its covered sides again (after the switch changed).
  static void UpdateAllSides() {
    for (GameObject* g : RT().FindGameObjectsWithTag("Chunk"))
      if (Chunk* c = g->GetComponent<Chunk>()) c->UpdateCoveredSides();
  }
  struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    int64_t triangles = 0;
    int culled = 0;
  };
  Picture Draw() {
    Frame();
    Picture p;
    RenderService* r = RT().GetService<RenderService>();
    EXPECT_TRUE(r->ReadPixels(p.rgba, p.w, p.h));
    p.triangles = r->stats().triangles;
    p.culled = r->stats().culled;
    return p;
  }
  Window window;
};

}  // namespace

TEST_F(CoveredSidesSceneTest, SamePictureWithFewerTriangles) {
  streamer->spawn_pace_secs = 0.0f;
  StartEmptyWorld();
  std::string err;
  ASSERT_TRUE(RT().CallAction("Canvas", "SetPanel", "pnl_running", &err)) << err;
  auto* fp = player->GetComponent<FPController>();
  ASSERT_NE(fp, nullptr);
  fp->FlyMode(true);
  // High over a chunk corner, looking down across four chunk seams toward the horizon.
  PutPlayer(Vector3(3, 48, -4));
  fp->m_CharacterTargetRot = Euler(Vector3(0, 0, 0));
  fp->m_CameraTargetRot = Euler(Vector3(50, 0, 0));
  FramesUntilChunks(13);
  ASSERT_EQ(ChunkNames().size(), 13u);
  Frames(3);

  const Picture fast = Draw();
  // The drawn subset lacks exactly the covered quads; the collision mesh (all of
  // `triangles`, which the collider reads) keeps them.
  int covered = 0;
  for (GameObject* g : RT().FindGameObjectsWithTag("Chunk"))
    if (Chunk* c = g->GetComponent<Chunk>()) {
      covered += c->covered_side_faces;
      EXPECT_EQ(c->main_mesh->DrawTriangles().size() + 6u * c->covered_side_faces, c->main_mesh->triangles.size());
    }
  EXPECT_GT(covered, 1000);

  Chunk::hide_covered_sides = false;
  RenderService::frustum_culling = false;
  UpdateAllSides();
  const Picture full = Draw();

  ASSERT_EQ(fast.w, full.w);
  ASSERT_EQ(fast.h, full.h);
  size_t differ = 0;
  for (size_t i = 0; i < fast.rgba.size(); ++i) differ += fast.rgba[i] != full.rgba[i];
  EXPECT_EQ(differ, 0u) << "bytes that differ";
  EXPECT_LT(fast.triangles * 10, full.triangles * 8) << fast.triangles << " against " << full.triangles;
  EXPECT_GT(fast.culled, 0);
  EXPECT_EQ(full.culled, 0);
}
