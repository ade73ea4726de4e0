// The save files' line readers and writers on their own: what each line kind accepts, what
// it refuses as malformed, and that what the writers produce reads back the same.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "persistence/Saves.h"

using namespace by;

TEST(SaveLines, HeaderReadsAsFarAsItsFieldsGo) {
  struct Case {
    const char* line;
    int fields;  // values read
    bool ok;
  };
  const Case cases[] = {
      {"77", 1, true},                // the seed alone: flat settings untouched
      {"77 1", 2, false},             // seed and flat flag, then no height
      {"77 1 18", 3, false},          // no size
      {"77 1 18 2", 4, true},
      {"  77\t 1  18 2 \r", 4, true},  // runs of blanks, a carriage return left on the line
      {"77 1 18 2 9", 4, true},       // extra fields are not read
      {"", 0, false},
      {"x 1 18 2", 0, false},
      {"77 1 1.5 2", 2, false},       // a height must be whole
      {"2000000000 0 18 2", 0, false},  // a seed the terrain sums would overflow on
      {"77 0 5000000 2", 2, false},     // a flat height far out of the world
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WorldHeader h;
    EXPECT_EQ(ParseWorldHeader(c.line, h).empty(), c.ok);
    EXPECT_EQ(h.fields, c.fields);
    if (h.fields >= 1) {
      EXPECT_EQ(h.seed, 77);
    }
  }
  WorldHeader h;
  ASSERT_EQ(ParseWorldHeader("-5 1 18 3", h), "");
  EXPECT_EQ(h.seed, -5);
  EXPECT_TRUE(h.flat_center);
  EXPECT_EQ(h.flat_center_height, 18);
  EXPECT_EQ(h.flat_center_size, 3);
  ASSERT_EQ(ParseWorldHeader("5 2 18 3", h), "");
  EXPECT_FALSE(h.flat_center) << "only 1 turns the flat centre on";
}

TEST(SaveLines, PoseRefusesWhatWouldBreakThePlayerAndNormalisesRotations) {
  const char* bad[] = {
      "1 2 3 0 0 0 1 0 0 0",            // 10 fields
      "1 2 3 0 0 0 1 0 0 0 NaN",        // not a number
      "1 2 3 0 0 0 1 0 0 0 inf",
      "1,5 2 3 0 0 0 1 0 0 0 1",        // a comma-decimal phone's number
      "1 2 3 0 0 0 1 0 0 0 1e39",       // beyond float
      "20000000 2 3 0 0 0 1 0 0 0 1",   // beyond x
      "1 2000000 3 0 0 0 1 0 0 0 1",    // beyond y
      "1 2 -1e8 0 0 0 1 0 0 0 1",       // beyond z
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    WorldPose p;
    p.position = Vector3(9, 9, 9);
    EXPECT_NE(ParseWorldPose(line, p), "");
    EXPECT_EQ(p.position, Vector3(9, 9, 9)) << "a refused line changes nothing";
  }
  WorldPose p;
  // A zero camera target and an unnormalised yaw target.
  ASSERT_EQ(ParseWorldPose("0.5 18.5 -0.5 0 0 0 0 0 2 0 2", p), "");
  EXPECT_EQ(p.position, Vector3(0.5f, 18.5f, -0.5f));
  EXPECT_EQ(p.camera, QuaternionIdentity());
  EXPECT_NEAR(p.character.y, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(p.character.w, std::sqrt(0.5f), 1e-6f);
  EXPECT_EQ(SaneRotation(Quaternion(std::numeric_limits<float>::infinity(), 0, 0, 0)), QuaternionIdentity());
}

TEST(SaveLines, ChangeAndObjectLinesNeedEveryFieldOfTheirKind) {
  struct Case {
    const char* line;
    bool change_ok, object_ok;
  };
  const Case cases[] = {
      {"3 40 24 -25 50 7 2", true, true},
      {"3 40 24 -25 50 7", false, false},
      {"3 40 24 -25 50 256 2", false, true},  // a block id is a byte
      {"3 40 24 -25 50 7 -1", false, true},
      {"3 40 24 -25 50 7.5 2", false, true},  // bytes are whole
      {"3.5 40 24 -25 50 7 2", true, false},  // an object number is whole
      {"3 40 24 -25 5e7 7 2", false, true},   // a chunk beyond the world
      {"1 0.5 19 0.5 0 370 -10", false, true},
      {"1 1e8 19 0.5 0 0 0", false, false},   // a cell and an object beyond the world
      {"3 40 24 -25 1,000 7 2", false, false},  // group separators are refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Change ch;
    ObjectLine o;
    EXPECT_EQ(ParseChangeLine(c.line, ch).empty(), c.change_ok);
    EXPECT_EQ(ParseObjectLine(c.line, o).empty(), c.object_ok);
  }
  Change ch;
  ASSERT_EQ(ParseChangeLine("3 40 24 -25 50 255 3\r", ch), "");
  EXPECT_EQ(ch.pos, Vector3(3, 40, 24));
  EXPECT_EQ(ch.chunk, Vector2(-25, 50));
  EXPECT_EQ(ch.block, 255);
  EXPECT_EQ(ch.rot, 3);
}

TEST(SaveLines, WrittenLinesReadBackTheSameWhateverTheLocale) {
  // A comma-decimal locale where one is installed, where the C library would write "0,5".
  const char* had = std::setlocale(LC_ALL, nullptr);
  const std::string before = had ? had : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "fr_FR.UTF-8");

  WorldHeader h{4, -12345, true, 18, 2};
  EXPECT_EQ(FormatWorldHeader(h), "-12345 1 18 2");
  WorldPose p;
  p.position = Vector3(-0.5f, 18.25f, 1234.567f);
  p.camera = Quaternion(0.9238795f, 0.3826834f, 0, 0);
  p.character = Quaternion(0.7071068f, 0, -0.7071068f, 0);
  const std::string pose = FormatWorldPose(p);
  EXPECT_EQ(pose, "-0.5 18.25 1234.567 0.3826834 0 0 0.9238795 0 -0.7071068 0 0.7071068");
  WorldPose back;
  ASSERT_EQ(ParseWorldPose(pose, back), "");
  EXPECT_EQ(back.position, p.position);
  EXPECT_NEAR(back.camera.x, p.camera.x, 1e-6f);
  EXPECT_NEAR(back.character.y, p.character.y, 1e-6f);

  const Change c(Vector3(24, 99, 0), Vector2(-25, 1000000), 53, 3);
  EXPECT_EQ(FormatChangeLine(c), "24 99 0 -25 1000000 53 3");
  const ObjectLine o{7, Vector3(0.1f, -3, 2.5f), Vector3(270, 359.5f, 0)};
  EXPECT_EQ(FormatObjectLine(o), "7 0.1 -3 2.5 270 359.5 0");
  std::setlocale(LC_ALL, before.c_str());
}

TEST(SaveLines, APoseTheReaderWouldRefuseIsWrittenAsTheStartPose) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  WorldPose cases[3];
  cases[0].position = Vector3(nan, 1, 1);
  cases[1].camera = Quaternion(nan, 0, 0, 0);
  cases[2].position = Vector3(0, 5e6f, 0);
  for (const WorldPose& p : cases) {
    bool replaced = false;
    const std::string line = FormatWorldPose(p, &replaced);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(line, "0 40 0 0 0 0 1 0 0 0 1");
    WorldPose back;
    EXPECT_EQ(ParseWorldPose(line, back), "");
  }
}
