// The model mesh reader, and the shipped chair, table, fence and books meshes.
#include "world/ModelMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/store/Files.h"

using namespace by;

// Runs the mesh parsers on small texts written here, on damaged copies of a shipped file and on
// the shipped models themselves. Good input is compared value by value; bad input must give the
// exact error text and an empty result, so a caller never sees half a model. The ModelMesh tests
// cover one mesh per file, and the ModelParts tests cover files split into named parts with
// parents and pivots.
TEST(ModelMesh, ReadsVerticesAndTrianglesWithNormalsAndBounds) {
  Mesh m;
  std::string err;
  // The sample also holds a comment, a blank line, a CRLF ending and a comment after the end
  // record, all of which the reader has to accept.
  ASSERT_TRUE(ParseModelMesh("# a triangle\n\nv 0 0 0 0.1 0.2\nv 1 0 0 0.3 0.2\r\nv 0 1 0.5 0.1 0.4\nt 0 1 2\nend 3 1\n# done\n",
                             m, &err))
      << err;
  ASSERT_EQ(m.vertices.size(), 3u);
  EXPECT_EQ(m.vertices[2], Vector3(0, 1, 0.5f));
  EXPECT_EQ(m.uv[1], Vector2(0.3f, 0.2f));
  EXPECT_EQ(m.triangles, (MeshBuffer<int>{0, 1, 2}));
  ASSERT_EQ(m.normals.size(), 3u);
  // The edges (1, 0, 0) and (0, 1, 0.5) have the cross product (0, -0.5, 1), which normalises to a
  // z of about 0.89. Reversed winding would make it negative.
  EXPECT_GT(m.normals[0].z, 0.8f);
  EXPECT_EQ(m.bounds.max, Vector3(1, 1, 0.5f));
}

TEST(ModelMesh, RejectsBadFilesWithTheLineAndLeavesTheMeshEmpty) {
  struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"v 0 0 0 0\n", "line 1: a vertex needs x y z u v"},
      {"v 0 0 0 0 0\nv 0 x 0 0 0\n", "line 2: 'x' is not a number"},
      {"v 0 0 0 0 0\nt 0 0\n", "line 2: a triangle needs three indexes"},
      {"v 0 0 0 0 0\nt 0 0 -1\n", "line 2: negative index"},
      {"v 0 0 0 0 0\nt 0 0 1.5\n", "line 2: '1.5' is not an index"},
      {"v 0 0 0 0 0\nt 0 0 1\nend 1 1\n", "triangle index 1 past the last vertex"},
      {"f 1 2 3\n", "line 1: 'f' is not a record (v, t or end)"},
      {"v 0 0 nan 0 0\n", "line 1: 'nan' is not a number"},
      // Empty, or cut short anywhere: before the triangles, between them, in the end record.
      {"", "empty model file: no vertices, no triangles"},
      {"# nothing but a comment\n\n", "empty model file: no vertices, no triangles"},
      {"v 0 0 0 0 0\nv 1 0 0 0 0\nv 0 1 0 0 0\n", "no end record: the file is cut short"},
      {"v 0 0 0 0 0\nv 1 0 0 0 0\nv 0 1 0 0 0\nt 0 1 2\n", "no end record: the file is cut short"},
      {"v 0 0 0 0 0\nv 1 0 0 0 0\nv 0 1 0 0 0\nt 0 1 2\nend 3\n",
       "line 5: the end record needs the vertex and triangle counts"},
      {"v 0 0 0 0 0\nv 1 0 0 0 0\nv 0 1 0 0 0\nt 0 1 2\nend 3 2\n",
       "line 5: the end record counts 3 vertices and 2 triangles, the file has 3 and 1"},
      {"v 0 0 0 0 0\nend 1 0\nt 0 0 0\n", "line 3: 't' after the end record"},
  };
  // Errors are compared whole, so rewording a message in the reader means changing this table too.
  for (auto& c : cases) {
    Mesh m;
    m.vertices.push_back(Vector3(9.0f));  // whatever it held is cleared
    std::string err;
    EXPECT_FALSE(ParseModelMesh(c.text, m, &err)) << c.text;
    EXPECT_EQ(err, c.error);
    EXPECT_TRUE(m.vertices.empty());
  }
  std::string err;
  EXPECT_EQ(LoadModelMesh("no/such/model.txt", &err), nullptr);
  EXPECT_NE(err.find("no/such/model.txt"), std::string::npos) << err;
  // A missing directory still gives four entries, with null for a mesh that did not load, so the
  // positions in the list stay fixed.
  auto missing = LoadSingleBlockMeshes("no/such");
  ASSERT_EQ(missing.size(), 4u);
  EXPECT_EQ(missing[3], nullptr);
}

// The shipped models stand on the floor of their cell, stay inside it, face outward (a
// closed shape whose triangles face out encloses a positive volume) and take their
// texture from inside the atlas.
TEST(ModelMesh, ShippedModelsFitTheirCellAndFaceOutward) {
  for (const char* name : {"chair", "table", "fence", "books"}) {
    SCOPED_TRACE(name);
    std::string err;
    auto m = LoadModelMesh(std::string("models/") + name + ".txt", &err);
    ASSERT_NE(m, nullptr) << err;
    EXPECT_NE(LoadSingleBlockMeshes()[0], nullptr);
    ASSERT_GT(m->triangles.size(), 30u);
    EXPECT_FLOAT_EQ(m->bounds.min.z, 0.0f);
    EXPECT_GT(m->bounds.max.z, 0.3f);
    EXPECT_LE(m->bounds.max.z, 1.0f);
    // Axes 0 and 1 are the ground plane, centred on the cell, so they run from -0.5 to 0.5, while
    // height is z and runs from 0 to 1.
    for (int a = 0; a < 2; ++a) {
      EXPECT_GE(m->bounds.min[a], -0.5f);
      EXPECT_LE(m->bounds.max[a], 0.5f);
    }
    float volume = 0;
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
      const Vector3 &p0 = m->vertices[m->triangles[t]], &p1 = m->vertices[m->triangles[t + 1]],
                    &p2 = m->vertices[m->triangles[t + 2]];
      // Each triangle and the origin span a tetrahedron of signed volume. The corners (1, 0, 0),
      // (0, 1, 0), (0, 0, 1) give 1/6, and the opposite winding gives -1/6; over a closed shape
      // the parts outside it cancel.
      volume += glm::dot(p0, glm::cross(p1, p2)) / 6;
    }
    EXPECT_GT(volume, 0.005f);
    for (const Vector2& uv : m->uv) {
      EXPECT_GE(std::min(uv.x, uv.y), 0.0f);
      EXPECT_LE(std::max(uv.x, uv.y), 1.0f);
      // Never the transparent tile (0, 0): the model would be invisible.
      EXPECT_FALSE(uv.x < 1.0f / 16 && uv.y < 1.0f / 16);
    }
  }
}

// Damaged model files either read whole, with every triangle inside the vertex list, or are
// refused with an empty mesh.
TEST(ModelMesh, DamagedFilesReadWholeOrNotAtAll) {
  std::string whole;
  ASSERT_TRUE(Assets::ReadText("models/chair.txt", whole));
  const std::string base = whole.substr(0, 1500);  // a few vertices and no triangles...
  // Drops the last, partly copied line, so the undamaged text would parse.
  const std::string head = base.substr(0, base.rfind('\n') + 1);
  size_t vertices = 0;
  // Finds only vertices that follow a newline; one on the very first line would be missed and the
  // end record would then count one too few.
  for (size_t at = head.find("\nv "); at != std::string::npos; at = head.find("\nv ", at + 1)) ++vertices;
  // ...and a few triangles, then the end record with the counts.
  const std::string tail = "t 0 1 2\nt 2 3 0\nend " + std::to_string(vertices) + " 2\n";
  const char alphabet[] = "0123456789.-e vt\n#";
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 rng(9);
  int read = 0;
  for (int round = 0; round < 600; ++round) {
    std::string text = head + tail;
    for (int e = 0, n = 1 + static_cast<int>(rng() % 4); e < n; ++e) {
      // The size is read again for each edit because an erase shortens the text.
      size_t at = rng() % text.size();
      // The - 1 leaves out the string's closing zero byte.
      if (rng() % 2) text[at] = alphabet[rng() % (sizeof alphabet - 1)];
      else text.erase(at, 1);
    }
    Mesh m;
    std::string err;
    if (ParseModelMesh(text, m, &err)) {
      ++read;
      // The cast turns a negative index into a huge number, so this one comparison checks both
      // ends of the range.
      for (int t : m.triangles) ASSERT_LT(static_cast<size_t>(t), m.vertices.size());
      ASSERT_EQ(m.uv.size(), m.vertices.size());
    } else {
      EXPECT_FALSE(err.empty());
      EXPECT_TRUE(m.vertices.empty() && m.triangles.empty());
    }
  }
  EXPECT_GT(read, 0);  // some damage is harmless (a changed digit)
}

TEST(ModelParts, ReadsPartsWithTheirParentsAndPivots) {
  // Indexes start again from 0 in each part, but the end record counts the whole file: 3 + 3
  // vertices and 1 + 1 triangles give "end 6 2".
  const std::string text =
      "# two parts\n"
      "part body - 0 0.8 0\n"
      "v 0 0 0 0.1 0.1\nv 1 0 0 0.2 0.1\nv 0 1 0 0.1 0.2\nt 0 1 2\n"
      "part arm_l body -0.3 0.5 0\n"
      "v 0 0 0 0.1 0.1\nv 0 -1 0 0.2 0.1\nv 0 0 1 0.1 0.2\nt 0 1 2\n"
      "end 6 2\n";
  std::vector<ModelPart> parts;
  std::string err;
  ASSERT_TRUE(ParseModelParts(text, parts, &err)) << err;
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].name, "body");
  // A parent written as "-" marks a root and is read as an empty name.
  EXPECT_EQ(parts[0].parent, "");
  EXPECT_EQ(parts[0].position, Vector3(0, 0.8f, 0));
  EXPECT_EQ(parts[1].parent, "body");
  EXPECT_EQ(parts[1].position, Vector3(-0.3f, 0.5f, 0));
  // Each part's indexes count within the part.
  EXPECT_EQ(parts[1].mesh->triangles, (MeshBuffer<int>{0, 1, 2}));
  // The bounds stay in the part's own space: the pivot (-0.3, 0.5, 0) is not added to them.
  EXPECT_EQ(parts[1].mesh->bounds.min, Vector3(0, -1, 0));

  struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"v 0 0 0 0 0\n", "line 1: records before the first part"},
      {"part a - 0 0\n", "line 1: a part needs NAME PARENT X Y Z"},
      {"part a - 0 0 0\npart a - 0 0 0\n", "line 2: 'a' is already a part"},
      {"part a b 0 0 0\n", "line 1: 'b' is no earlier part"},
      {"part a - 0 x 0\n", "line 1: 'x' is not a number"},
      {"part a - 0 0 0\nv 0 0 0 0 0\nt 0 0 3\nend 1 1\n", "part a, triangle index 3 past the last vertex"},
      {"part a - 0 0 0\npart b a 0 0 0\n# b's\nv 0 0 0 0\nend 1 0\n", "part b, line 4: a vertex needs x y z u v"},
      {"# nothing\n", "no parts"},
      // Cut short: the end record, which counts every part's records, is gone or wrong.
      {"part a - 0 0 0\nv 0 0 0 0 0\nt 0 0 0\n", "no end record: the file is cut short"},
      {"part a - 0 0 0\nv 0 0 0 0 0\nt 0 0 0\nend 1 2\n",
       "line 4: the end record counts 1 vertices and 2 triangles, the parts have 1 and 1"},
      {"part a - 0 0 0\nend 0 0\npart b a 0 0 0\n", "line 3: 'part' after the end record"},
  };
  // parts still holds the two parts read above, so the first bad case also shows that a failed
  // parse clears old contents.
  for (const auto& c : bad) {
    err.clear();
    EXPECT_FALSE(ParseModelParts(c.text, parts, &err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
    EXPECT_TRUE(parts.empty());
  }
}

TEST(ModelParts, ShippedCharactersHaveTheLimbsTheAnimatorSwingsAndTheTractorItsWheels) {
  for (const char* name : {"farmer", "miner", "baker", "tractor", "crate", "barrel", "plant_pot", "floor_lamp",
                           "armchair", "bench", "bookcase", "dining_table", "stool"}) {
    SCOPED_TRACE(name);
    std::vector<ModelPart> parts;
    std::string err;
    ASSERT_TRUE(LoadModelParts(std::string("models/objects/") + name + ".txt", parts, &err)) << err;
    std::vector<std::string> names;
    for (const ModelPart& p : parts) {
      names.push_back(p.name);
      EXPECT_GT(p.mesh->triangles.size(), 0u);
      for (const Vector2& uv : p.mesh->uv) EXPECT_FALSE(uv.x < 1.0f / 16 && uv.y < 1.0f / 16) << "clear tile";
    }
    auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    const std::string n = name;
    // Code that looks up parts by name depends on these exact spellings; the other models are
    // checked only for triangles and texture coordinates.
    if (n == "farmer" || n == "miner" || n == "baker") {
      for (const char* limb : {"leg_l", "leg_r", "arm_l", "arm_r", "body"}) EXPECT_TRUE(has(limb)) << limb;
    }
    if (n == "tractor") {
      for (const char* w : {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"}) EXPECT_TRUE(has(w)) << w;
    }
  }
}
