// Chunk streaming in the real game scene: which chunks are made around the player and in
// what order, which go when the player crosses into another chunk cell, and that nothing
// streams while no world runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

using Names = std::set<std::string>;

class ChunkStreamingSceneTest : public GameSceneTest {
 protected:
  // An empty world with chunks made one a frame, the player's own cell at `at`.
  void StartWorld(int chunks_by_chunks, Vector3 at = Vector3(0, 40, 0)) {
    streamer->chunks_by_chunks = chunks_by_chunks;
    streamer->spawn_pace_secs = 0.0f;
    StartEmptyWorld();
    PutPlayer(at);
    ForgetCreated();
  }
  // The creation order cut into rings of the given sizes.
  std::vector<Names> Rings(const std::vector<size_t>& sizes) const {
    std::vector<Names> rings;
    size_t at = 0;
    for (size_t s : sizes) {
      Names ring;
      for (size_t i = at; i < at + s && i < created.size(); ++i) ring.insert(created[i]);
      rings.push_back(ring);
      at += s;
    }
    return rings;
  }
};

// Records, after every behaviour's per-frame work, whether a named object can still be found.
class FindProbe : public BehaviourOf<FindProbe> {
  BY_BEHAVIOUR(FindProbe)
 public:
  std::string name;
  bool found_late = false;
  void LateUpdate() override { found_late = RT().Find(name) != nullptr; }
};

struct RingCase {
  int chunks_by_chunks;
  std::vector<Names> rings;  // nearest first; within a ring any order
};

}  // namespace

TEST_F(ChunkStreamingSceneTest, ChunksComeNearestFirstInsideTheDrawCircle) {
  const Names d1{"25 0", "-25 0", "0 25", "0 -25"};
  const Names d_sqrt2{"25 25", "25 -25", "-25 25", "-25 -25"};
  const Names d2{"50 0", "-50 0", "0 50", "0 -50"};
  const RingCase cases[] = {
      {5, {{"0 0"}, d1, d_sqrt2, d2}},
      {6, {{"0 0"}, d1, d_sqrt2, d2}},  // the radius truncates: 6 draws like 5
      {3, {{"0 0"}, d1}},               // the corners at sqrt 2 lie outside a radius of 1
      {1, {{"0 0"}}},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.chunks_by_chunks);
    StartWorld(c.chunks_by_chunks);
    std::vector<size_t> sizes;
    Names all;
    for (const Names& r : c.rings) {
      sizes.push_back(r.size());
      all.insert(r.begin(), r.end());
    }
    Frame();
    // The list is sorted by distance; the spawn step may already have taken the first.
    const Vector3 cc = streamer->current_chunk;
    EXPECT_TRUE(std::is_sorted(streamer->chunk_spawn_list.begin(), streamer->chunk_spawn_list.end(),
                               [&](const Vector3& a, const Vector3& b) {
                                 return glm::length(a - cc) < glm::length(b - cc);
                               }));
    FramesUntilChunks(all.size());
    Frames(20);  // and nothing more comes
    EXPECT_EQ(ChunkNames(), all);
    EXPECT_EQ(created.size(), all.size());
    EXPECT_EQ(Rings(sizes), c.rings);
    // Each chunk hangs under the chunks' parent at its own origin.
    GameObject* parent = RT().Find("Chunks");
    for (GameObject* g : RT().FindGameObjectsWithTag("Chunk")) {
      EXPECT_EQ(g->transform.parent(), &parent->transform) << g->name;
      Vector3 p = g->transform.position();
      EXPECT_EQ(Chunk::ChunkName(static_cast<int>(p.x), static_cast<int>(p.z)), g->name);
    }
  }
}

TEST_F(ChunkStreamingSceneTest, ThePlayersCellIsTheFloorOfItsPosition) {
  struct Case {
    float x, z;
    const char* chunk;
  };
  const Case cases[] = {
      {-0.5f, 0.5f, "-25 0"},   {0.0f, 0.0f, "0 0"},        {24.99f, -0.01f, "0 -25"},
      {-25.0f, -25.0f, "-25 -25"}, {-25.01f, 50.0f, "-50 50"}, {60.0f, -30.0f, "50 -50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    StartWorld(1, Vector3(c.x, 40, c.z));
    FramesUntilChunks(1);
    Frames(3);
    EXPECT_EQ(ChunkNames(), Names{c.chunk});
    GameObject* g = RT().Find(c.chunk);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(streamer->current_chunk, g->transform.position());
  }
}

TEST_F(ChunkStreamingSceneTest, CrossingIntoTheNextCellDropsFarChunksAtTheEndOfThatFrame) {
  StartWorld(5, Vector3(12, 40, 12));
  FramesUntilChunks(13);
  ASSERT_EQ(ChunkNames().size(), 13u);
  const Names gone{"-25 25", "-25 -25", "-50 0", "0 50", "0 -50"};
  const Names stay{"0 0", "25 0", "-25 0", "0 25", "0 -25", "25 25", "25 -25", "50 0"};
  std::vector<Ref<GameObject>> kept;
  for (const std::string& n : stay) kept.push_back(RT().Find(n));
  auto* probe = RT().CreateObject("probe")->AddComponent<FindProbe>();
  probe->name = "-50 0";
  Frame();
  ForgetCreated();

  PutPlayer(Vector3(26, player->transform.position().y, 12));
  Frame();
  EXPECT_TRUE(probe->found_late) << "a far chunk stays until the end of the frame that drops it";
  EXPECT_EQ(streamer->current_chunk, Vector3(25, 0, 0));
  EXPECT_EQ(streamer->previous_chunk, Vector3(25, 0, 0));
  EXPECT_FALSE(streamer->need_refresh);
  for (const std::string& n : gone) EXPECT_EQ(RT().Find(n), nullptr) << n;
  for (auto& r : kept) EXPECT_TRUE(r) << "a chunk still in range is kept, not made again";

  FramesUntilChunks(13);
  Frames(10);
  EXPECT_EQ(Rings({2, 3}), (std::vector<Names>{{"50 25", "50 -25"}, {"75 0", "25 50", "25 -50"}}));
  Names now = stay;
  now.insert({"50 25", "50 -25", "75 0", "25 50", "25 -50"});
  EXPECT_EQ(ChunkNames(), now);
}

TEST_F(ChunkStreamingSceneTest, MovingInsideACellChangesNothingAndARefreshListsOnlyMissingChunks) {
  StartWorld(5, Vector3(12, 40, 12));
  FramesUntilChunks(13);
  std::vector<Ref<GameObject>> chunks;
  for (GameObject* g : RT().FindGameObjectsWithTag("Chunk")) chunks.push_back(g);
  ASSERT_EQ(chunks.size(), 13u);
  // Two chunks go missing behind the streamer's back: a move inside the cell does not
  // notice, since it is no refresh.
  DestroyImmediate(RT().Find("50 0"));
  DestroyImmediate(RT().Find("25 0"));
  ForgetCreated();
  const float y = player->transform.position().y;
  for (Vector3 p : {Vector3(0.0f, y, 24.99f), Vector3(24.99f, y, 0.0f), Vector3(12.5f, y, 12.5f)}) {
    PutPlayer(p);
    Frames(3);
    EXPECT_FALSE(streamer->need_refresh);
    EXPECT_TRUE(streamer->chunk_spawn_list.empty());
    EXPECT_EQ(streamer->previous_chunk, Vector3(0.0f));
  }
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(ChunkNames().size(), 11u);

  // A refresh with nothing moved lists exactly the chunks that are missing, nearest first.
  streamer->need_refresh = true;
  Frames(5);
  EXPECT_EQ(created, (std::vector<std::string>{"25 0", "50 0"}));
  size_t alive = 0;
  for (auto& r : chunks) alive += r ? 1 : 0;
  EXPECT_EQ(alive, 11u) << "the chunks that stood were neither dropped nor made again";
  EXPECT_EQ(ChunkNames().size(), 13u);
}

TEST_F(ChunkStreamingSceneTest, NothingIsMadeOrDroppedWhileNoWorldRuns) {
  streamer->spawn_pace_secs = 0.0f;
  for (Vector3 p : {Vector3(0, 40, 0), Vector3(-60, 40, 30), Vector3(100, 40, 100)}) {
    PutPlayer(p);
    Frames(10);
  }
  EXPECT_TRUE(ChunkNames().empty());
  EXPECT_TRUE(streamer->chunk_spawn_list.empty());

  // A world that stands stays as it is once the game is no longer running.
  StartWorld(5);
  FramesUntilChunks(13);
  const Names before = ChunkNames();
  GlobalVars::gamestate = GlobalVars::GAME_READY;
  PutPlayer(Vector3(300, 40, 300));
  Frames(10);
  EXPECT_EQ(ChunkNames(), before);
}

TEST_F(ChunkStreamingSceneTest, AnEmptyWorldLeftRunningHoldsItsCircleAndThePlayerStandsOnIt) {
  // The scene's own pace, and four seconds: long enough for the player to fall from the start
  // point and land; a seed whose start corner is dry land, so the player drops at the corner.
  Random::InitState(2);
  StartEmptyWorld();
  // At most one chunk per spawn pace: 0.05 s is three frames of 1/60 s.
  ASSERT_NEAR(streamer->spawn_pace_secs, 0.05f, 1e-6f);
  std::vector<int> made_at;
  for (int f = 0; f < 240; ++f) {
    const size_t before = created.size();
    Frame();
    if (created.size() > before) made_at.push_back(f);
    EXPECT_LE(created.size(), before + 1);
  }
  for (size_t i = 1; i < made_at.size(); ++i) EXPECT_GE(made_at[i] - made_at[i - 1], 3) << i;
  const Names circle{"0 0",    "25 0",  "-25 0",   "0 25",  "0 -25", "25 25", "25 -25",
                     "-25 25", "-25 -25", "50 0", "-50 0", "0 50",  "0 -50"};
  EXPECT_EQ(ChunkNames(), circle);
  EXPECT_EQ(RT().FindGameObjectsWithTag("Chunk").size(), 13u);
  const Vector3 p = player->transform.position();
  EXPECT_EQ(Vector2(p.x, p.z), Vector2(0, 0));
  EXPECT_GT(p.y, 5.0f);
  EXPECT_LT(p.y, 40.0f) << "the player came down onto the ground";
}

TEST_F(ChunkStreamingSceneTest, AfterTheApplicationQuitsNoChunkIsMade) {
  StartWorld(5);
  FramesUntilChunks(13);
  RT().Quit();
  DestroyImmediate(RT().Find("0 0"));
  ForgetCreated();
  streamer->need_refresh = true;
  Frames(10);
  EXPECT_EQ(streamer->chunk_spawn_list.size(), 1u) << "still listed, never made";
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(RT().Find("0 0"), nullptr);
}

TEST_F(ChunkStreamingSceneTest, AJumpAcrossTheWorldReplacesTheCircleAroundTheNewCell) {
  struct Case {
    float x, z;
    int cx, cz;  // the new cell's origin
  };
  const Case cases[] = {{1012, 1012, 1000, 1000}, {-13, -13, -25, -25}, {-40, 30, -50, 25}};
  StartWorld(5, Vector3(12, 40, 12));
  for (const Case& c : cases) {
    SCOPED_TRACE(Chunk::ChunkName(c.cx, c.cz));
    FramesUntilChunks(13);
    Frames(3);
    ForgetCreated();
    PutPlayer(Vector3(c.x, 40, c.z));
    Frame();
    Names circle;
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j)
        if (i * i + j * j <= 4) circle.insert(Chunk::ChunkName(c.cx + 25 * i, c.cz + 25 * j));
    // Only chunks of the new circle outlive the frame of the jump.
    for (const std::string& n : ChunkNames()) EXPECT_TRUE(circle.count(n)) << n;
    FramesUntilChunks(13);
    Frames(10);
    EXPECT_EQ(ChunkNames(), circle);
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.front(), Chunk::ChunkName(c.cx, c.cz));
  }
}
