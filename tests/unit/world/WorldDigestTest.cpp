// A seed grows the same world on every processor the game runs on: the cells of a terrain
// chunk and the bits of its three meshes are the same on x86, arm64 and 32-bit ARM (whose
// builds take the portable paths of the mesher's bit tricks). A saved world keeps only the
// edits, so a difference here would move a player's buildings onto other ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "tests/unit/world/WorldFixture.h"

namespace by::test {
namespace {

// FNV-1a over raw bytes.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class Buffer>
  void AddAll(const Buffer& v) {
    Add(v.data(), v.size() * sizeof(v[0]));
  }
};

class WorldDigestTest : public WorldTest {};

TEST_F(WorldDigestTest, ASeedGrowsTheSameCellsAndMeshesOnEveryProcessor) {
  core->chunk_x_size = 25;
  core->chunk_z_size = 25;
  core->seed = 4242;
  struct Expect {
    int x, z;
    uint64_t cells, main, water, plants;
  };
  // Chunks with hills, a lake and its shore, trees and plants; worked out once on x86.
  const Expect expect[] = {
      {0, 0, 0xbd00929f03994f88ull, 0xaac3956ec00816fbull, 0xf071adcc6c890e4bull, 0x6f95de99fbe1c11full},
      {-25, 50, 0x71c5cabfb55b2673ull, 0x7c123fb8c00592dbull, 0x14650fb0739d0383ull, 0xb3729958b87a9ec3ull},
      {100, -75, 0x278f93dbc009cc31ull, 0x012c48ee8002071bull, 0x14650fb0739d0383ull, 0x73e7a7a2b376ebc3ull},
  };
  for (const Expect& e : expect) {
    Chunk* c = MakeChunk(e.x, e.z);
    Digest cells;
    for (int x = 0; x < c->SizeX(); ++x)
      for (int z = 0; z < c->SizeZ(); ++z)
        for (int y = 0; y < c->SizeY(); ++y) {
          const uint8_t b[2] = {c->GetBlocks(x, y, z), c->GetBlocksRot(x, y, z)};
          cells.Add(b, 2);
        }
    auto mesh = [](const Mesh& m) {
      Digest d;
      d.AddAll(m.vertices);
      d.AddAll(m.uv);
      d.AddAll(m.triangles);
      d.AddAll(m.normals);
      return d.h;
    };
    const uint64_t got[4] = {cells.h, mesh(c->main_mesh->Unpacked()), mesh(c->water_mesh->Unpacked()),
                             mesh(c->plant_mesh->Unpacked())};
    const uint64_t want[4] = {e.cells, e.main, e.water, e.plants};
    // When the world's rules change on purpose, the line printed here (from the x86 build)
    // is the new table entry.
    char line[160];
    std::snprintf(line, sizeof line, "{%d, %d, 0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull}", e.x, e.z,
                  static_cast<unsigned long long>(got[0]), static_cast<unsigned long long>(got[1]),
                  static_cast<unsigned long long>(got[2]), static_cast<unsigned long long>(got[3]));
    const char* what[4] = {"terrain", "main mesh", "water mesh", "plant mesh"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << what[k] << " differs; this chunk now reads " << line;
  }
}

}  // namespace
}  // namespace by::test
