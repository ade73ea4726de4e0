// The view distance option in the real game scene: the choices and their preference, the
// fog that hides the edge of the loaded circle, and streaming several chunks per spawn step
// once the radius is beyond the scene's.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "tests/scene/GameSceneFixture.h"
#include "ui/Options.h"

using namespace by;
using namespace by::test;

namespace {

class ViewDistanceSceneTest : public GameSceneTest {
 protected:
  Options* options() { return FindObjectOfType<Options>(); }
  std::string Caption() {
    // On the settings panel, hidden until the player opens it.
    GameObject* b = options() ? options()->button_view_distance.get() : nullptr;
    Text* t = b ? b->GetComponentInChildren<Text>(true) : nullptr;
    return t ? t->text : "";
  }
  bool Set(const std::string& arg, std::string* err) { return RT().CallAction("Options", "SetViewDistance", arg, err); }
};

}  // namespace

// Whatever the player's place in its chunk cell, every point within the reach lies in a
// chunk of the draw circle; at a little more than the reach, some point does not.
TEST(LoadedReachTest, EveryCellWithinReachBelongsToTheCircle) {
  const float w = 25.0f;
  struct Case {
    int radius;
    float reach_in_chunks;
  };
  // The nearest cell outside the circle: (1, 0) for radius 0, (1, 1) for 1, (2, 1) for 2,
  // (3, 3) for 4, (6, 1) for 6, (7, 4) for 8.
  const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, std::sqrt(8.0f)}, {6, 5}, {8, std::sqrt(45.0f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const float reach = ChunkManager::LoadedReach(c.radius, w);
    EXPECT_FLOAT_EQ(reach, c.reach_in_chunks * w);
    auto loaded = [&](float x, float z) {
      const float i = std::floor(x / w), j = std::floor(z / w);
      return i * i + j * j <= static_cast<float>(c.radius * c.radius);
    };
    std::mt19937 rng(static_cast<unsigned>(c.radius));
    std::uniform_real_distribution<float> in_cell(0.0f, w - 0.001f), turn(0.0f, 6.2831853f), frac(0.0f, 1.0f);
    for (int k = 0; k < 20000; ++k) {
      const float px = in_cell(rng), pz = in_cell(rng), a = turn(rng);
      const float d = reach * std::sqrt(frac(rng));
      ASSERT_TRUE(loaded(px + d * std::cos(a), pz + d * std::sin(a)))
          << "player " << px << "," << pz << " distance " << d << " angle " << a;
    }
    // From some corner of the cell, a little further than the reach leaves the circle.
    bool some_outside_beyond = false;
    const float e = 0.001f, far = reach + 0.02f * w;
    for (float px : {e, w - e})
      for (float pz : {e, w - e})
        for (int deg = 0; deg < 1440; ++deg) {
          const float a = static_cast<float>(deg) * 0.25f * 3.14159265f / 180.0f;
          if (!loaded(px + far * std::cos(a), pz + far * std::sin(a))) some_outside_beyond = true;
        }
    EXPECT_TRUE(some_outside_beyond) << "the reach could be longer";
  }
}

TEST(AutoViewDistanceTest, StepsDownWhenSlowAndUpWhenFastWithPatience) {
  const float budget = 1.0f / 60.0f;
  struct Case {
    int radius;
    float frame_ms, since_secs;
    int next;
  };
  const Case cases[] = {
      {8, 25.0f, 2.0f, 6},   // over budget for a while: one step down
      {8, 25.0f, 0.5f, 8},   // just changed: wait
      {2, 40.0f, 5.0f, 2},   // nothing below the smallest choice
      {4, 17.5f, 5.0f, 4},   // a little over (within a tenth): stays
      {4, 8.0f, 5.0f, 6},    // well within for long: one step up
      {4, 8.0f, 2.0f, 4},    // well within, not long enough
      {8, 5.0f, 9.0f, 8},    // nothing above the largest
      {4, 12.0f, 9.0f, 4},   // within but not well within: stays
      {5, 30.0f, 2.0f, 4},   // from a radius between choices, down to the choice below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radius << " at " << c.frame_ms << " ms after " << c.since_secs << " s");
    EXPECT_EQ(Options::NextAutoRadius(c.radius, c.frame_ms / 1000.0f, c.since_secs, budget), c.next);
  }
}

TEST_F(ViewDistanceSceneTest, ChoicesSetTheRadiusTheFogAndThePreference) {
  EXPECT_EQ(Caption(), "View distance: 2");  // never chosen: the scene's radius
  EXPECT_EQ(streamer->DrawRadius(), 2);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Frame();
  EXPECT_FLOAT_EQ(cam->FogEndDistance(), 24.5f);
  std::string err;
  for (int r : {4, 8, 6, 2}) {
    SCOPED_TRACE(r);
    ASSERT_TRUE(Set(std::to_string(r), &err)) << err;
    Frame();
    EXPECT_EQ(streamer->chunks_by_chunks, 2 * r + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("view_distance"), r);
    EXPECT_EQ(Caption(), "View distance: " + std::to_string(r));
    // The fog (along the ground) is whole just inside the loaded cells; the far plane
    // reaches that far from the camera's height to the ground.
    const float reach = ChunkManager::LoadedReach(r, 25.0f);
    EXPECT_LT(cam->FogEndDistance(), reach);
    EXPECT_GT(cam->FogEndDistance(), reach - 1.0f);
    const float y = cam->gameObject()->transform.position().y;
    EXPECT_GE(cam->farClipPlane, std::hypot(cam->FogEndDistance(), y));
    EXPECT_LT(cam->FogStartDistance(), cam->FogEndDistance());
  }
  ASSERT_TRUE(Set("auto", &err)) << err;
  EXPECT_EQ(PlayerPrefs::GetInt("view_distance", -1), Options::VIEW_AUTO);
  EXPECT_EQ(Caption(), "View distance: auto");

  for (const char* bad : {"3", "0", "far", "", "4 6", "-2"}) {
    SCOPED_TRACE(bad);
    err.clear();
    EXPECT_FALSE(Set(bad, &err));
    EXPECT_NE(err.find("2|4|6|8|auto"), std::string::npos) << err;
  }
  EXPECT_EQ(options()->ViewDistance(), Options::VIEW_AUTO);  // a refused choice changes nothing
}

TEST_F(ViewDistanceSceneTest, TheButtonCyclesAndTheChoiceSurvivesARestart) {
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    std::string err;
    ASSERT_TRUE(RT().CallAction("Options", "CycleViewDistance", "", &err)) << err;
    seen.push_back(Caption());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"View distance: 4", "View distance: 6", "View distance: 8",
                                            "View distance: auto", "View distance: 2", "View distance: 4"}));
  // A new launch reads the stored choice; an unknown stored value leaves the scene's radius.
  for (const auto& [stored, radius] : std::vector<std::pair<int, int>>{{6, 6}, {5, 2}, {-7, 2}}) {
    SCOPED_TRACE(stored);
    PlayerPrefs::SetInt("view_distance", stored);
    ASSERT_TRUE(RT().LoadSceneNow("game"));
    Frame();
    ChunkManager* cm = FindObjectOfType<ChunkManager>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->DrawRadius(), radius);
  }
}

TEST_F(ViewDistanceSceneTest, BeyondTheSceneRadiusStepsMakeSeveralChunksNearestFirst) {
  streamer->spawn_pace_secs = 0.0f;
  StartEmptyWorld();
  PutPlayer(Vector3(10, 40, 10));
  FramesUntilChunks(13);
  ASSERT_EQ(ChunkNames().size(), 13u);
  // At the scene's radius: one chunk per step.
  EXPECT_LE(streamer->chunks_last_step, 1);
  ASSERT_GT(Chunk::build_cost_secs, 0.0f);  // learnt from the chunks made so far

  std::string err;
  ASSERT_TRUE(Set("8", &err)) << err;
  ForgetCreated();
  // A generous budget for this test's unoptimised build: several per step, never all.
  streamer->spawn_step_budget_secs = 6.0f * Chunk::build_cost_secs;
  int most = 0, steps = 0;
  std::vector<std::vector<std::string>> arrivals;  // the chunks that started in each frame
  for (int i = 0; i < 400 && ChunkNames().size() < 197; ++i) {
    const size_t before = created.size();
    Frame();
    if (created.size() > before) arrivals.emplace_back(created.begin() + static_cast<std::ptrdiff_t>(before), created.end());
    if (streamer->chunks_last_step > 0) ++steps;
    most = std::max(most, streamer->chunks_last_step);
  }
  EXPECT_EQ(ChunkNames().size(), 197u);  // every cell within 8 chunk widths
  EXPECT_GT(most, 1);
  EXPECT_LT(steps, 184);
  // Nearest first, whatever the step sizes.
  auto dist = [](const std::string& name) {
    int x = 0, z = 0;
    std::sscanf(name.c_str(), "%d %d", &x, &z);
    return std::hypot(x / 25.0, z / 25.0);
  };
  double reached = 0.0;
  for (const auto& group : arrivals) {
    double lo = 1e9, hi = 0.0;
    for (const std::string& n : group) lo = std::min(lo, dist(n)), hi = std::max(hi, dist(n));
    ASSERT_GE(lo + 1e-9, reached) << group.front();
    reached = hi;
  }
}
