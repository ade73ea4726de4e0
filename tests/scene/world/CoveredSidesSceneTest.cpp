// Faces on a chunk's sides that a loaded neighbour covers are not drawn, chunks outside the
// view are not drawn, and every draw uses a program made for its state: the same pose gives
// the same picture, pixel for pixel, with fewer triangles, with shadows off, hard or soft. The collision mesh keeps every face. Drawn through GLES3 offscreen; skipped
// where no GL context can be made.
#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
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
    RenderService::draw_shortcuts = true;
  }
  // Everything that draws less (or more cheaply) for the same picture on or off.
  static void Savings(bool on) {
    Chunk::hide_covered_sides = on;
    RenderService::frustum_culling = on;
    RenderService::draw_shortcuts = on;
    UpdateAllSides();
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

  // What is drawn lacks exactly the covered quads; the collision keeps them.
  int covered = 0;
  for (GameObject* g : RT().FindGameObjectsWithTag("Chunk"))
    if (Chunk* c = g->GetComponent<Chunk>()) {
      covered += c->covered_side_faces;
      EXPECT_EQ(c->main_mesh->drawIndexCount() + 6u * c->covered_side_faces, c->main_mesh->indexCount());
    }
  EXPECT_GT(covered, 1000);

  // Each shadow mode draws through its own programs: the same pixels as the general one.
  Light* sun = Light::Active();
  ASSERT_NE(sun, nullptr);
  for (LightShadows mode : {LightShadows::None, LightShadows::Hard, LightShadows::Soft}) {
    SCOPED_TRACE(static_cast<int>(mode));
    sun->shadows = mode;
    Savings(true);
    const Picture fast = Draw();
    Savings(false);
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
    const Mesh all = c.main_mesh->Unpacked();
    int n = 0;
    for (const BorderQuad& q : c.border_quads)
      if (q.face == 4) n += !named.count(all.triangles[q.first_index]);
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
           c.main_mesh->indexCount();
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
  const size_t all = mid->main_mesh->indexCount();
  DestroyImmediate(east->gameObject());
  EXPECT_EQ(CoveredTowardPlusX(*mid), 0);
  EXPECT_TRUE(whole(*mid));
  EXPECT_EQ(mid->main_mesh->indexCount(), all);
}

namespace {

// The chunks of the same pose as above, drawn through GLES3: what block meshes and lost
// contexts must not change.
class ChunkPicturesTest : public CoveredSidesSceneTest {
 protected:
  // High over a chunk corner looking across the seams (`close`: 2.5 above the ground,
  // where the nearest tiles show their full texture).
  void LookAcrossSeams(bool close = false) {
    streamer->spawn_pace_secs = 0.0f;
    StartEmptyWorld();
    auto* fp = player->GetComponent<FPController>();
    ASSERT_NE(fp, nullptr);
    fp->FlyMode(true);
    PutPlayer(Vector3(3, 48, -4));
    fp->m_CharacterTargetRot = Euler(Vector3(0, 0, 0));
    fp->m_CameraTargetRot = Euler(Vector3(50, 0, 0));
    FramesUntilChunks(13);
    ASSERT_EQ(ChunkNames().size(), 13u);
    if (close) {
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(Vector3(3, 99, -4), Vector3(0, -1, 0), hit, 120));
      PutPlayer(hit.point + Vector3(0, 2.5f, 0));
      fp->m_CameraTargetRot = Euler(Vector3(35, 0, 0));
    }
    Frames(3);
  }
  static std::vector<Chunk*> Chunks() {
    std::vector<Chunk*> out;
    for (GameObject* g : RT().FindGameObjectsWithTag("Chunk"))
      if (Chunk* c = g->GetComponent<Chunk>()) out.push_back(c);
    return out;
  }
  static size_t Differ(const Picture& a, const Picture& b) {
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.h, b.h);
    size_t n = a.rgba.size() == b.rgba.size() ? 0 : SIZE_MAX;
    for (size_t i = 0; n != SIZE_MAX && i < a.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i];
    return n;
  }
};

}  // namespace

class BlockPicturesTest : public ChunkPicturesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BlockPicturesTest, BlockMeshesDrawTheSamePixelsAsFloatMeshesOfTheSameFaces) {
  LookAcrossSeams(GetParam());
  // Drawn once, a block mesh keeps no CPU data: every chunk builds its meshes again, and
  // float copies of them (with the same quads hidden) are taken before the next draw.
  for (Chunk* c : Chunks()) c->RebuildMesh();
  struct Shown {
    MeshFilter* filter;
    std::shared_ptr<Mesh> flat;
  };
  std::vector<Shown> flats;
  int blocks = 0;
  for (Chunk* c : Chunks()) {
    const std::pair<GameObject*, const std::shared_ptr<Mesh>*> parts[] = {
        {c->gameObject(), &c->main_mesh}, {c->water.get(), &c->water_mesh}, {c->other_transparent.get(), &c->plant_mesh}};
    for (auto [go, mesh] : parts) {
      ASSERT_TRUE(go && *mesh);
      blocks += (*mesh)->blocks;
      auto flat = std::make_shared<Mesh>((*mesh)->Unpacked());
      flat->SetHiddenQuads(std::vector<uint32_t>((*mesh)->hiddenQuads()));
      flats.push_back({go->GetComponent<MeshFilter>(), flat});
    }
  }
  EXPECT_EQ(blocks, 13 * 3);
  const Picture packed = Draw();
  int released = 0;
  for (Chunk* c : Chunks()) released += c->main_mesh->released();
  EXPECT_GE(released, 1);  // the chunks in view, uploaded
  for (Shown& s : flats) s.filter->mesh = s.flat;
  const Picture flat = Draw();
  EXPECT_EQ(Differ(packed, flat), 0u) << "bytes that differ";
  EXPECT_EQ(packed.triangles, flat.triangles);
}
INSTANTIATE_TEST_SUITE_P(Poses, BlockPicturesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Close" : "High"; });

TEST_F(ChunkPicturesTest, AfterALostContextEveryChunkIsBuiltAgainFromItsGridAndDrawsTheSame) {
  LookAcrossSeams();
  const Picture before = Draw();
  RenderService* r = RT().GetService<RenderService>();
  const int drawn = r->stats().opaque;
  int released = 0;  // nothing left on the CPU to upload again
  for (Chunk* c : Chunks()) released += c->main_mesh->released();
  EXPECT_GE(released, 3);
  r->OnContextLost();
  for (Chunk* c : Chunks()) {
    EXPECT_FALSE(c->main_mesh->released());
    EXPECT_GT(c->main_mesh->vertexCount(), 0u);
    EXPECT_EQ(c->gameObject()->GetComponent<MeshFilter>()->mesh, c->main_mesh);
  }
  r->OnContextRestored();
  const Picture after = Draw();
  EXPECT_EQ(r->stats().opaque, drawn);
  EXPECT_EQ(after.triangles, before.triangles);
  EXPECT_EQ(Differ(before, after), 0u) << "bytes that differ";
  // A second loss works the same way.
  r->OnContextLost();
  r->OnContextRestored();
  EXPECT_EQ(Differ(before, Draw()), 0u);
}
