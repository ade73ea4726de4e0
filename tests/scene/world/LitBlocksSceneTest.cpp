// The game scene drawn through the GLES3 renderer: the brightest blocks, snow and sand, in
// full sun keep their texture instead of clipping to white. Skipped where no GL context can
// be made.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/render/Window.h"
#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class LitBlocksSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    ResetEngineForTest();
    ResetGameStatics();
    Random::InitState(99);
    Paths::SetDataDir(data.path());
    PlayerPrefs::Open(data.path());
    WindowConfig cfg;
    cfg.headless = true;
    cfg.width = 320;
    cfg.height = 240;
    std::string err;
    if (!window.Open(cfg, &err)) GTEST_SKIP() << "no GL context: " << err;
    EngineSetup setup;
    setup.render_backend = MakeGles3Backend();
    setup.window = &window;
    AddEngineServices(std::move(setup));
    Runtime& rt = RT();
    render = rt.GetService<RenderService>();
    if (!rt.StartServices()) GTEST_SKIP() << "GLES3 renderer did not start";
    RegisterScenes();
    ASSERT_TRUE(rt.LoadSceneNow("game"));
    Frame();
  }
  void TearDown() override {
    ResetEngineForTest();  // the renderer stops while its context is still there
    window.Close();
    ResetGameStatics();
  }
  void Frame() { RT().Frame(1.0f / 60.0f); }
  void Call(const char* action, const std::string& arg = "") {
    std::string err;
    ASSERT_TRUE(RT().CallAction("Game", action, arg, &err)) << err;
  }

  TempDir data;
  Window window;
  RenderService* render = nullptr;
};

}  // namespace

TEST_F(LitBlocksSceneTest, SnowAndSandInFullSunKeepTheirTexture) {
  Call("StartEmpty");
  GameObject* player = RT().Find("Player");
  ASSERT_NE(player, nullptr);
  // The camera hangs still, 1.6 above a patch of blocks high over the terrain, looking
  // straight down at their tops; the canvas is out of the way.
  player->GetComponent<FPController>()->enabled = false;
  player->GetComponent<CharacterController>()->enabled = false;
  player->transform.SetPosition({5.5f, 71.9f, 5.5f});
  player->transform.SetRotation(QuaternionIdentity());
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  cam->transform()->localRotation = Euler(90, 0, 0);
  RT().Find("Canvas")->SetActive(false);
  for (int i = 0; i < 120; ++i) Frame();  // the chunk under the patch stands

  for (const char* block : {"snow", "sand"}) {
    SCOPED_TRACE(block);
    Call("BoxOfCubes", std::string("1 70 1 9 70 9 ") + block);
    Frame();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(px, w, h));
    ASSERT_EQ(w, 320);
    // The middle of the view shows only the patch's tops.
    int brightest = 0, lo = 255 * 3, hi = 0;
    for (int y = h / 2 - 60; y < h / 2 + 60; ++y)
      for (int x = w / 2 - 80; x < w / 2 + 80; ++x) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        brightest = std::max({brightest, int(p[0]), int(p[1]), int(p[2])});
        int luma = p[0] + p[1] + p[2];
        lo = std::min(lo, luma);
        hi = std::max(hi, luma);
      }
    EXPECT_LT(brightest, 250) << "a channel clips to white";
    EXPECT_GT(hi - lo, 30) << "the texture's grains and sparkles show";
    EXPECT_GT(lo, 3 * 150) << "still a bright block in the sun";
  }
}
