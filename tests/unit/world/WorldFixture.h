// Test scaffolding for chunk tests: a live GameCore with a small known catalogue, an
// AddDelCubes holding the change log, and chunks started at a chosen origin.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editing/AddDelCubes.h"
#include "editing/SingleBlocks.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Runtime.h"
#include "world/Chunk.h"
#include "world/GameCore.h"

namespace by::test {

// Ids follow the line order.
inline const char* kTestCatalogue =
    "0,0;empty\n"                       // 0
    "1,0,1,0,2,0,3,0,1,0,1,0;grass\n"   // 1
    "4,0;dirt_top\n"                    // 2
    "3,0;dirt\n"                        // 3
    "5,0;sand\n"                        // 4
    "6,0;snow\n"                        // 5
    "7,1,7,1,6,1,7,1,7,1,7,1;water\n"   // 6: top tile (6, 1)
    "8,0,8,0,9,0,9,0,8,0,8,0;trunk\n"   // 7
    "10,0;leaves\n"                     // 8
    "11,0;leaves_2\n"                   // 9
    "12,0;leaves_3\n"                   // 10
    "13,0;window\n"                     // 11
    "14,0;window_2\n"                   // 12
    "1,2,2,2,3,2,4,2,5,2,6,2;plant_1\n" // 13: a different tile per pair
    "1,3;plant_2\n"                     // 14
    "2,3;plant_3\n"                     // 15
    "3,3;plant_4\n"                     // 16
    "4,4;chair\n"                       // 17
    "5,4;table\n"                       // 18
    "6,4;fence\n"                       // 19
    "7,4;books\n"                       // 20
    "1,11,2,12,3,13,4,14,5,15,6,16;stone\n"  // 21: pair p shows (p, 10 + p)
    "2,3;tile23\n";                     // 22

enum : uint8_t {
  EMPTY = 0, GRASS, DIRT_TOP, DIRT, SAND, SNOW, WATER, TRUNK, LEAVES, LEAVES_2, LEAVES_3,
  WINDOW, WINDOW_2, PLANT_1, PLANT_2, PLANT_3, PLANT_4, CHAIR, TABLE, FENCE, BOOKS, STONE, TILE23
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    game = RT().CreateObject("Game");
    core = game->AddComponent<GameCore>();
    core->uvfile.text = kTestCatalogue;
    core->ParseUVTables();
    GameCore::instance = core;
    edits = game->AddComponent<AddDelCubes>();
    AddDelCubes::instance = edits;
    SingleBlocks::instance = nullptr;
    core->chunk_x_size = 4;
    core->chunk_z_size = 4;
    core->uvsize = 16;
    core->seed = 1234;
  }
  void TearDown() override {
    Chunk::on_meshes_built = nullptr;
    GameCore::instance = nullptr;
    AddDelCubes::instance = nullptr;
    SingleBlocks::instance = nullptr;
    Runtime::Reset();
  }

  // A started chunk at the origin, its terrain generated and then wiped, so a test places
  // exactly the cells it needs.
  Chunk* EmptyChunk(int x = 0, int z = 0) {
    Chunk* c = MakeChunk(x, z);
    for (int cx = 0; cx < c->SizeX(); ++cx)
      for (int cz = 0; cz < c->SizeZ(); ++cz)
        for (int y = 0; y < c->SizeY(); ++y) {
          c->SetBlocks(cx, y, cz, 0);
          c->SetBlocksRot(cx, y, cz, 0);
        }
    return c;
  }
  // `streamed`: as the streamer makes one, tagged "Chunk" and with its mesh collider.
  Chunk* MakeChunk(int x, int z, bool streamed = false) {
    GameObject* go = RT().CreateObject("chunk");
    go->transform.SetPosition(Vector3(static_cast<float>(x), 0, static_cast<float>(z)));
    if (streamed) {
      go->tag = "Chunk";
      go->AddComponent<MeshCollider>();
    }
    Chunk* c = go->AddComponent<Chunk>();
    c->StartAt(x, z);
    return c;
  }

  GameObject* game = nullptr;
  GameCore* core = nullptr;
  AddDelCubes* edits = nullptr;
};

}  // namespace by::test
