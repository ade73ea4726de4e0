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

class CoveredSidesSceneTest : public GlesGameSceneTest {
 protected:
  void TearDown() override {
    GlesGameSceneTest::TearDown();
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

namespace {

// With the null renderer: which side faces are left out follows the neighbours.
class CoveredSidesFollowNeighboursTest : public GameSceneTest {
 protected:
  Chunk* ChunkAt(const std::string& name) {
    GameObject* g = RT().Find(name);
    return g ? g->GetComponent<Chunk>() : nullptr;
  }
  // Side faces of `c` toward +x (face 4) that are left out now.
  static int CoveredTowardPlusX(const Chunk& c) {
    // Every quad has its own four vertices: one is left out when its first vertex is
    // named by no drawn triangle.
    const MeshBuffer<int>& drawn = c.main_mesh->DrawTriangles();
    const std::set<int> named(drawn.begin(), drawn.end());
    int n = 0;
    for (const BorderQuad& q : c.border_quads)
      if (q.face == 4) n += !named.count(c.main_mesh->triangles[q.first_index]);
    return n;
  }
};

}  // namespace

TEST_F(CoveredSidesFollowNeighboursTest, ANeighbourComingGoingOrEditedChangesWhatIsLeftOut) {
  streamer->spawn_pace_secs = 0.0f;
  StartEmptyWorld();
  PutPlayer(Vector3(10, 40, 10));
  FramesUntilChunks(13);
  Chunk* mid = ChunkAt("0 0");
  Chunk* east = ChunkAt("25 0");
  ASSERT_TRUE(mid && east);
  auto whole = [](const Chunk& c) {
    return c.main_mesh->DrawTriangles().size() + 6u * static_cast<size_t>(c.covered_side_faces) ==
           c.main_mesh->triangles.size();
  };
  const int toward_east = CoveredTowardPlusX(*mid);
  EXPECT_GT(toward_east, 100);  // the terrain's solid ground meets across the seam
  EXPECT_TRUE(whole(*mid));

  // A cell of the neighbour dug out: the face behind it is drawn again, nothing else.
  const BorderQuad* q = nullptr;
  for (const BorderQuad& b : mid->border_quads)
    if (b.face == 4 && east->GetBlocks(0, b.y, b.along) != 0) {
      q = &b;
      break;
    }
  ASSERT_NE(q, nullptr);
  const int y = q->y, z = q->along;
  east->SetBlocks(0, y, z, 0);
  east->RebuildMesh();
  EXPECT_EQ(CoveredTowardPlusX(*mid), toward_east - 1);
  EXPECT_TRUE(whole(*mid));

  // The neighbour gone: every face toward it is drawn; the collision mesh never changed.
  const size_t all = mid->main_mesh->triangles.size();
  DestroyImmediate(east->gameObject());
  EXPECT_EQ(CoveredTowardPlusX(*mid), 0);
  EXPECT_TRUE(whole(*mid));
  EXPECT_EQ(mid->main_mesh->triangles.size(), all);
}
