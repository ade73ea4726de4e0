// The bucketed mesh shape must meet exactly the mesh's triangles: box queries visit each
// overlapping triangle once, rays find the same closest front face as a plain scan, both
// for a shape with its own copy of the mesh and for one on the mesh's own buffers.
#include "platform/physics/TriangleGridShape.h"

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/unit/platform/physics/BlockMesh.h"

namespace by {
namespace {

std::shared_ptr<Mesh> TriangleSoup(std::mt19937& rng, int n) {
  auto m = std::make_shared<Mesh>();
  std::uniform_real_distribution<float> pos(-10.0f, 10.0f), size(-3.0f, 3.0f);
  for (int i = 0; i < n; ++i) {
    Vector3 a(pos(rng), pos(rng), pos(rng));
    float s = i % 10 == 0 ? 4.0f : 1.0f;  // some triangles span many cells
    for (int k = 0; k < 3; ++k) {
      m->vertices.push_back(k == 0 ? a : a + Vector3(size(rng), size(rng), size(rng)) * s);
      m->triangles.push_back(i * 3 + k);
    }
  }
  return m;
}

struct MeshCase {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  Vector3 scale;
};

// The shape of a case, built on a copy of the mesh or on the mesh itself.
std::unique_ptr<TriangleGridShape> ShapeOf(const MeshCase& c, bool shared) {
  auto shape = std::make_unique<TriangleGridShape>();
  if (shared) shape->Build(std::shared_ptr<const Mesh>(c.mesh));
  else shape->Build(*c.mesh);
  shape->setLocalScaling(btVector3(c.scale.x, c.scale.y, c.scale.z));
  return shape;
}

std::vector<MeshCase> Cases() {
  std::mt19937 rng(7);
  auto hills = test::BuildBlockMesh([](int x, int y, int z) { return y < 3 + (x * 7 + z * 3) % 5; }, {0, 0, 0},
                                    {12, 10, 12});
  return {{"block hills", hills, Vector3(1.0f)},
          {"triangle soup", TriangleSoup(rng, 400), Vector3(1.0f)},
          {"scaled soup", TriangleSoup(rng, 200), Vector3(2.0f, 0.5f, 1.5f)}};
}

TEST(TriangleGridShapeTest, BoxQueriesVisitEveryOverlappingTriangleExactlyOnce) {
  for (const MeshCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    for (bool shared : {false, true}) {
      SCOPED_TRACE(shared ? "on the mesh's buffers" : "on a copy");
      const auto owned = ShapeOf(c, shared);
      const TriangleGridShape& shape = *owned;
      const Mesh& m = *c.mesh;
      Vector3 lo_all = shape.boundsMin(), hi_all = shape.boundsMax();
      std::mt19937 rng(11);
      std::uniform_real_distribution<float> u(0.0f, 1.0f);
      for (int q = 0; q < 150; ++q) {
        Vector3 a = lo_all + (hi_all - lo_all) * Vector3(u(rng), u(rng), u(rng));
        Vector3 size = Vector3(u(rng), u(rng), u(rng)) * 4.0f;
        if (q % 2 == 0) a = glm::floor(a), size = glm::floor(size);  // boxes on whole units meet faces at walls
        Vector3 lo = a, hi = a + size;
        std::vector<int> seen(static_cast<size_t>(m.triangleCount()), 0);
        shape.ForEachTriangle(lo, hi, [&](int t, const Vector3&, const Vector3&, const Vector3&) { ++seen[static_cast<size_t>(t)]; });
        for (int t = 0; t < m.triangleCount(); ++t) {
          Vector3 p0 = m.vertices[static_cast<size_t>(m.triangles[static_cast<size_t>(t) * 3])] * c.scale;
          Vector3 p1 = m.vertices[static_cast<size_t>(m.triangles[static_cast<size_t>(t) * 3 + 1])] * c.scale;
          Vector3 p2 = m.vertices[static_cast<size_t>(m.triangles[static_cast<size_t>(t) * 3 + 2])] * c.scale;
          Vector3 tl = glm::min(p0, glm::min(p1, p2)), th = glm::max(p0, glm::max(p1, p2));
          bool overlaps = glm::all(glm::lessThanEqual(tl, hi)) && glm::all(glm::greaterThanEqual(th, lo));
          ASSERT_EQ(seen[static_cast<size_t>(t)], overlaps ? 1 : 0) << "query " << q << " triangle " << t;
        }
      }
    }
  }
}

TEST(TriangleGridShapeTest, RaysFindTheSameClosestFrontFaceAsAScan) {
  for (const MeshCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    for (bool shared : {false, true}) {
      SCOPED_TRACE(shared ? "on the mesh's buffers" : "on a copy");
      const auto owned = ShapeOf(c, shared);
      const TriangleGridShape& shape = *owned;
      Vector3 lo_all = shape.boundsMin() - Vector3(2.0f), hi_all = shape.boundsMax() + Vector3(2.0f);
      std::mt19937 rng(5);
      std::uniform_real_distribution<float> u(0.0f, 1.0f), s(-1.0f, 1.0f);
      int hits = 0;
      for (int q = 0; q < 300; ++q) {
        Vector3 o = lo_all + (hi_all - lo_all) * Vector3(u(rng), u(rng), u(rng));
        Vector3 d(s(rng), s(rng), s(rng));
        if (q % 4 == 0) d = Vector3(0, -1, 0);  // straight down, as ground probes cast
        if (glm::length(d) < 1e-3f) continue;
        d = glm::normalize(d);
        float max_t = q % 3 == 0 ? 5.0f : 100.0f;
        float expect = 0, got = 0;
        Vector3 n;
        int tri = -1;
        bool want = test::ScanRay(*c.mesh, c.scale, o, d, max_t, expect);
        bool have = shape.Raycast(o, d, max_t, got, n, tri);
        ASSERT_EQ(have, want) << "ray " << q;
        if (!want) continue;
        ++hits;
        EXPECT_NEAR(got, expect, 1e-3f) << "ray " << q;
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        EXPECT_LT(glm::dot(n, d), 0.0f);  // the face hit looks back at the ray
      }
      EXPECT_GT(hits, 20);
    }
  }
}

TEST(TriangleGridShapeTest, BadIndicesDropTheirTrianglesAndEmptyMeshesMeetNothing) {
  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  m.triangles = {0, 2, 1, 0, 5, 1, -1, 0, 1, 2};  // one good triangle, two bad, one partial
  TriangleGridShape shape(m);
  EXPECT_EQ(shape.triangleCount(), 1);
  float t;
  Vector3 n;
  int tri;
  ASSERT_TRUE(shape.Raycast({0.2f, 1.0f, 0.2f}, {0, -1, 0}, 10.0f, t, n, tri));
  EXPECT_NEAR(t, 1.0f, 1e-5f);
  EXPECT_FALSE(shape.Raycast({0.2f, -1.0f, 0.2f}, {0, 1, 0}, 10.0f, t, n, tri));  // from behind
  // A vertex that is not a number puts its triangle in some cell, never outside the grid.
  Mesh odd = m;
  odd.vertices.push_back({NAN, 0.5f, 0.5f});
  odd.triangles = {0, 2, 1, 3, 2, 1};
  shape.Build(odd);
  ASSERT_TRUE(shape.Raycast({0.2f, 1.0f, 0.2f}, {0, -1, 0}, 10.0f, t, n, tri));
  EXPECT_EQ(tri, 0);
  shape.Build(Mesh{});
  EXPECT_EQ(shape.triangleCount(), 0);
  EXPECT_FALSE(shape.Raycast({0.2f, 1.0f, 0.2f}, {0, -1, 0}, 10.0f, t, n, tri));
  int visited = 0;
  shape.ForEachTriangle(Vector3(-5.0f), Vector3(5.0f), [&](int, const Vector3&, const Vector3&, const Vector3&) { ++visited; });
  EXPECT_EQ(visited, 0);
}

TEST(TriangleGridShapeTest, ShapeOnAMeshsBuffersKeepsSoundTrianglesAndStopsWhenTheyMove) {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  m->triangles = {0, 2, 1, 0, 5, 1};  // one good triangle, one bad
  TriangleGridShape shape{std::shared_ptr<const Mesh>(m)};
  EXPECT_EQ(shape.triangleCount(), 1);
  float t;
  Vector3 n;
  int tri;
  const Vector3 above(0.2f, 1.0f, 0.2f), down(0, -1, 0);
  ASSERT_TRUE(shape.Raycast(above, down, 10.0f, t, n, tri));
  m->triangles = {0, 2, 1};
  shape.Build(std::shared_ptr<const Mesh>(m));
  ASSERT_TRUE(shape.Raycast(above, down, 10.0f, t, n, tri));
  // An index rewritten in place past the vertices: that triangle is met by nothing.
  m->triangles[1] = 99;
  EXPECT_FALSE(shape.Raycast(above, down, 10.0f, t, n, tri));
  EXPECT_EQ(shape.TriangleNormal(0), Vector3(0, 1, 0));
  m->triangles[1] = 2;
  ASSERT_TRUE(shape.Raycast(above, down, 10.0f, t, n, tri));
  // The mesh grows in place without a rebuild: its old buffers are gone, nothing is met.
  for (int i = 0; i < 1000; ++i) m->vertices.push_back({5.0f, 5.0f, 5.0f});
  EXPECT_FALSE(shape.Raycast(above, down, 10.0f, t, n, tri));
  int visited = 0;
  shape.ForEachTriangle(Vector3(-5.0f), Vector3(5.0f), [&](int, const Vector3&, const Vector3&, const Vector3&) { ++visited; });
  EXPECT_EQ(visited, 0);
  EXPECT_EQ(shape.TriangleNormal(0), Vector3(0, 1, 0));
  // Built again, it meets the mesh as it is now; released, it holds the mesh no more.
  shape.Build(std::shared_ptr<const Mesh>(m));
  EXPECT_TRUE(shape.Raycast(above, down, 10.0f, t, n, tri));
  shape.Release();
  EXPECT_EQ(m.use_count(), 1);
  EXPECT_FALSE(shape.Raycast(above, down, 10.0f, t, n, tri));
}

}  // namespace
}  // namespace by
