// Auto-jump in the real game scene, on the terrain's own collision mesh: with the option on,
// walking (W held) into a row of blocks one high climbs onto it; a row two high stops the
// player on the ground. The dump's player section shows the option and the jumps taken.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/services/Json.h"
#include "player/FPController.h"
#include "player/PlayerDump.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class AutoJumpSceneTest : public GameSceneTest {
 protected:
  void Call(const char* object, const char* action, const std::string& arg) {
    std::string err;
    ASSERT_TRUE(RT().CallAction(object, action, arg, &err)) << err;
  }
};

}  // namespace

TEST_F(AutoJumpSceneTest, WalkingIntoARowOneHighClimbsItAndTwoHighDoesNot) {
  struct Case {
    int height;  // blocks
    bool climbs;
  };
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.height);
    if (c.height > 1) {  // a fresh scene for each row
      TearDown();
      SetUp();
    }
    streamer->spawn_pace_secs = 0.0f;
    StartFlatWorld();
    ui->SetPanel("pnl_running");
    Call("Options", "SetAutoJump", "on");
    auto* fp = player->GetComponent<FPController>();
    Call("Player", "SetPose", "0.5 40 0.5 0 0");  // facing +z
    Frames(3);
    for (int i = 0; i < 300 && !fp->grounded(); ++i) Frame();
    ASSERT_TRUE(fp->grounded());
    const float ground_y = player->transform.position().y;
    const int feet = static_cast<int>(std::floor(ground_y - 0.9f + 0.05f));
    // A row across the way, two cells ahead, and a wide top to stand on.
    Call("Game", "BoxOfCubes",
         "-6 " + std::to_string(feet) + " 3 6 " + std::to_string(feet + c.height - 1) + " 8 stone");
    const int jumps_before = fp->auto_jumps;
    Input::InjectKey(KeyCode::W, true);
    Frames(90);
    Input::InjectKey(KeyCode::W, false);
    Frames(40);
    EXPECT_TRUE(fp->grounded());
    const float rise = player->transform.position().y - ground_y;
    EXPECT_NEAR(rise, c.climbs ? 1.0f : 0.0f, 0.05f);
    EXPECT_EQ(fp->auto_jumps > jumps_before, c.climbs);
    if (!c.climbs) {
      EXPECT_LT(player->transform.position().z, 3.0f) << "stopped at the wall";
    }

    JsonWriter j;
    j.BeginObject();
    DumpPlayer(j);
    j.EndObject();
    EXPECT_NE(j.str().find("\"auto_jump\":true"), std::string::npos) << j.str();
  }
}
