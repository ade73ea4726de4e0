// The view from under water in the real game scene: which camera positions count as inside
// the water (below the drawn surface of a loaded water cell), and, through the GLES3
// renderer, that the frame under water is blue-green murk while the frame in the air is
// drawn exactly as before once the camera has come out. The renderer part is skipped where
// no GL context can be made.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/render/Window.h"
#include "player/FPController.h"
#include "player/WaterView.h"
#include "tests/scene/GameSceneFixture.h"
#include "world/ChunkMesher.h"

using namespace by;
using namespace by::test;

namespace {

// A pool of water hanging in the air over the start corner: cells x, z in [2, 10], y in
// [60, 64], away from any terrain. Its surface is drawn at 64 + WATER_SURFACE_Y.
void FillPool() {
  std::string err;
  ASSERT_TRUE(RT().CallAction("Game", "BoxOfCubes", "2 60 2 10 64 10 water", &err)) << err;
}

// The camera hangs still where a test puts it: the controller and the capsule are off.
void HoldCamera(GameObject* player) {
  player->GetComponent<FPController>()->enabled = false;
  player->GetComponent<CharacterController>()->enabled = false;
  player->transform.SetRotation(QuaternionIdentity());
}

class WaterViewSceneTest : public GameSceneTest {};

}  // namespace

TEST_F(WaterViewSceneTest, TheCameraIsInWaterOnlyBelowTheDrawnSurfaceOfALoadedWaterCell) {
  streamer->spawn_pace_secs = 0.0f;
  StartEmptyWorld();
  FramesUntilChunks(13);
  FillPool();
  Frame();
  struct Case {
    Vector3 at;
    bool inside;
    const char* what;
  };
  const float surface = 64.0f + WATER_SURFACE_Y;
  const Case cases[] = {
      {{6.5f, 62.5f, 6.5f}, true, "in the middle of the pool"},
      {{2.01f, 60.01f, 9.99f}, true, "in a corner cell of the pool"},
      {{6.5f, surface - 0.01f, 6.5f}, true, "just below the surface"},
      {{6.5f, surface + 0.01f, 6.5f}, false, "in the top cell, above the drawn surface"},
      {{6.5f, 65.5f, 6.5f}, false, "in the air over the pool"},
      {{6.5f, 59.5f, 6.5f}, false, "in the air under the pool"},
      {{1.99f, 62.5f, 6.5f}, false, "beside the pool"},
      {{6.5f, 62.5f, 5000.5f}, false, "where no chunk is loaded"},
      {{6.5f, NAN, 6.5f}, false, "nowhere"},
  };
  for (const Case& c : cases) EXPECT_EQ(WaterView::IsUnderWater(c.at), c.inside) << c.what;

  // The camera's own view follows it, and leaving the water gives back its sky and fog.
  HoldCamera(player);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto* view = cam->gameObject()->GetComponent<WaterView>();
  ASSERT_NE(view, nullptr);
  const Vector4 sky = cam->backgroundColor;
  const float fog_end = cam->fogEnd;
  PutPlayer(Vector3(6.5f, 62.5f, 6.5f) - cam->transform()->localPosition);
  Frame();
  EXPECT_TRUE(view->InWater());
  EXPECT_TRUE(cam->medium.inside);
  EXPECT_LT(cam->medium.fogEnd, fog_end) << "a shorter fog under water than in the air";
  PutPlayer(Vector3(6.5f, 70.5f, 6.5f) - cam->transform()->localPosition);
  Frame();
  EXPECT_FALSE(view->InWater());
  EXPECT_FALSE(cam->medium.inside);
  EXPECT_EQ(cam->backgroundColor, sky);
  EXPECT_EQ(cam->fogEnd, fog_end);
}

namespace {

class WaterViewRenderTest : public GlesGameSceneTest {
 protected:
  WaterViewRenderTest() {
    frame_width = 320;
    frame_height = 240;
  }
  std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    auto* render = RT().GetService<RenderService>();
    EXPECT_TRUE(render && render->ReadPixels(px, w, h));
    return px;
  }
  // The mean of each channel over the frame.
  static Vector3 Mean(const std::vector<uint8_t>& px) {
    Vector3 sum(0.0f);
    for (size_t i = 0; i + 3 < px.size(); i += 4) sum += Vector3(px[i], px[i + 1], px[i + 2]);
    return sum / static_cast<float>(px.size() / 4);
  }
};

}  // namespace

TEST_F(WaterViewRenderTest, UnderWaterTheFrameIsBlueGreenAndOutOfItTheFrameIsAsBefore) {
  streamer->spawn_pace_secs = 0.0f;
  StartEmptyWorld();
  FramesUntilChunks(13);
  Frames(5);
  FillPool();
  HoldCamera(player);
  RT().Find("Canvas")->SetActive(false);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const Vector3 eye = cam->transform()->localPosition;
  // Looking level along +z: from the air beside the pool and from inside it.
  PutPlayer(Vector3(6.5f, 70.5f, -4.5f) - eye);
  Frames(2);
  const std::vector<uint8_t> dry = Pixels();
  const Vector3 dry_mean = Mean(dry);

  PutPlayer(Vector3(6.5f, 62.5f, 4.5f) - eye);
  Frames(2);
  ASSERT_TRUE(cam->gameObject()->GetComponent<WaterView>()->InWater());
  const Vector3 wet = Mean(Pixels());
  EXPECT_GT(wet.g, 1.5f * wet.r) << "green over red";
  EXPECT_GT(wet.b, 1.5f * wet.r) << "blue over red";
  EXPECT_LT(wet.r + wet.g + wet.b, 0.8f * (dry_mean.r + dry_mean.g + dry_mean.b)) << "darker than the open air";

  // Out again: the very same picture as before going in.
  PutPlayer(Vector3(6.5f, 70.5f, -4.5f) - eye);
  Frames(2);
  EXPECT_TRUE(Pixels() == dry) << "the dry frame changed";
}
