// Block edits in a running world: the streamer makes chunks from the chunk template around
// the player, the named actions edit at the crosshair of the player's camera, and the edits
// come back when the player walks away, the chunk goes, and the player returns.
#include <gtest/gtest.h>

#include <string>

#include "editing/AddDelCubes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "tests/unit/world/WorldFixture.h"
#include "world/ChunkManager.h"
#include "world/GlobalVars.h"

using namespace by;
using namespace by::test;

namespace {

class EditStreamingTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::width = 1280;
    Screen::height = 720;
    RT().AddService<PhysicsService>();
    core->height_scale = 0;  // flat ground, top cells at y = 10
    core->base_y = 10;
    core->level_grass = 0;
    core->level_water = 0;

    GameObject* tmpl = RT().CreateTemplate("chunk");
    tmpl->tag = "Chunk";
    tmpl->AddComponent<MeshFilter>();
    tmpl->AddComponent<MeshCollider>();
    Chunk* proto = tmpl->AddComponent<Chunk>();
    GameObject* water = RT().CreateTemplate("water", tmpl);
    water->tag = "ChunkTransparent";
    water->AddComponent<MeshFilter>();
    GameObject* plants = RT().CreateTemplate("other_transparent", tmpl);
    plants->tag = "ChunkTransparent";
    plants->AddComponent<MeshFilter>();
    proto->water = water;
    proto->other_transparent = plants;

    player = RT().CreateObject("Player");
    player->transform.SetPosition({1.5f, 16, 1.5f});
    core->player = player;
    GameObject* cam = RT().CreateObject("Main Camera", player);
    cam->tag = "MainCamera";
    cam->transform.localPosition = {0, 0.7f, 0};
    cam->transform.SetEulerAngles({90, 0, 0});  // straight down
    cam->AddComponent<Camera>();

    streamer = game->AddComponent<ChunkManager>();
    streamer->player = player;
    streamer->chunk_prefab = tmpl;
    streamer->chunks_by_chunks = 3;  // the player's chunk and its four neighbours
    streamer->spawn_pace_secs = 0;
    edits->ray_length = 10;
    edits->add_distance = 1.5f;
    GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
  }
  void TearDown() override {
    GlobalVars::gamestate = GlobalVars::GAME_READY;
    WorldTest::TearDown();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) RT().Frame(0.02f);
  }
  void Call(const char* action, const std::string& arg = "") {
    std::string error;
    ASSERT_TRUE(RT().CallAction("Game", action, arg, &error)) << error;
  }
  Chunk* ChunkNamed(const char* name) {
    GameObject* go = RT().Find(name);
    return go ? go->GetComponent<Chunk>() : nullptr;
  }
  float AimedTop() {
    RaycastHit hit;
    return edits->Aim(hit) ? hit.point.y : -1.0f;
  }
  // Away far enough for the chunk at the origin to go, then back again.
  void WalkAwayAndBack() {
    player->transform.SetPosition({41.5f, 16, 1.5f});
    Frames(10);
    EXPECT_EQ(ChunkNamed("0 0"), nullptr);
    player->transform.SetPosition({1.5f, 16, 1.5f});
    Frames(10);
    ASSERT_NE(ChunkNamed("0 0"), nullptr);
  }

  GameObject* player = nullptr;
  ChunkManager* streamer = nullptr;
};

}  // namespace

TEST_F(EditStreamingTest, EditsAtTheCrosshairComeBackWithTheirChunk) {
  Frames(10);
  for (const char* name : {"0 0", "4 0", "-4 0", "0 4", "0 -4"}) EXPECT_NE(ChunkNamed(name), nullptr) << name;
  ASSERT_FLOAT_EQ(AimedTop(), 11.0f);

  Call("SetCurrentBlock", "stone");
  Call("AddCube");  // onto the ground under the player
  Call("RotateCube");
  EXPECT_FLOAT_EQ(AimedTop(), 12.0f);
  // A box that reaches into the neighbour at -x.
  Call("BoxOfCubes", "-1 11 3 0 11 3 trunk");
  EXPECT_EQ(edits->changes.size(), 3u);

  WalkAwayAndBack();
  Chunk* back = ChunkNamed("0 0");
  EXPECT_EQ(back->GetBlocks(1, 11, 1), STONE);
  EXPECT_EQ(back->GetBlocksRot(1, 11, 1), 1);
  EXPECT_EQ(back->GetBlocks(0, 11, 3), TRUNK);
  EXPECT_EQ(ChunkNamed("-4 0")->GetBlocks(3, 11, 3), TRUNK);
  EXPECT_FLOAT_EQ(AimedTop(), 12.0f);  // solid again, not only in the grid

  Call("DelCube");
  EXPECT_FLOAT_EQ(AimedTop(), 11.0f);
  WalkAwayAndBack();
  EXPECT_EQ(ChunkNamed("0 0")->GetBlocks(1, 11, 1), EMPTY);
  EXPECT_FLOAT_EQ(AimedTop(), 11.0f);
  EXPECT_EQ(edits->changes.back().ParseData(), "1,11,1,0,0,0,1");
}
