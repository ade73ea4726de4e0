// The layer rule holds in this tree, and the checker finds each kind of breach when one is
// planted in a small tree of its own.
#include "tests/unit/layers/LayerRules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/unit/platform/store/TempDir.h"

namespace by::layers {
namespace {

// Puts each breach on an indented line of its own, so a failed expectation shows where to look
// without a second run.
std::string Describe(const std::vector<Breach>& bs) {
  std::string s;
  for (const Breach& b : bs) s += "  " + b.file + ":" + std::to_string(b.line) + ": " + b.rule + ": " + b.text + "\n";
  return s;
}

TEST(LayerRulesTest, TheTreeKeepsTheLayerRule) {
  // BY_SOURCE_DIR must name the root of the tree, because the rules are chosen by the first
  // component of each path relative to it. This file is scanned as well: the directives planted
  // below stand inside string literals, which Strip blanks, so they do not count as breaches.
  const std::vector<Breach> breaches = CheckLayers(BY_SOURCE_DIR);
  EXPECT_TRUE(breaches.empty()) << "layer rule broken:\n" << Describe(breaches);
}

TEST(LayerRulesTest, FindsEveryKindOfBreachAndOnlyThose) {
  struct Case {
    const char* file;
    const char* text;
    const char* rule;  // nullptr: allowed
  };
  // The path of a case matters as much as its text, since its first folder selects the rules. A
  // breaking case holds exactly one breach. "../../editing/ChangeLog.h" seen from platform/store
  // normalises to editing/ChangeLog.h and so lands in editing. The condition in app/M.cpp names
  // its macro only on the continued line, so it is found only once the lines are joined.
  // BY_ANDROID_LIKE_THING passes because an underscore is a word character, so ANDROID is no whole
  // word there.
  const Case cases[] = {
      // What each folder may include.
      {"platform/render/A.cpp", "#include \"world/Chunk.h\"\n", kPlatformIncludesOnlyPlatform},
      {"platform/ui/B.h", "#include <SDL2/SDL.h>\n#include \"platform/ui/Canvas.h\"\n#include \"Near.h\"\n", nullptr},
      {"platform/store/C.cpp", "#include \"../../editing/ChangeLog.h\"\n", kPlatformIncludesOnlyPlatform},
      {"world/A.cpp", "  #  include \"scenes/GameScene.h\"\n", kGameIncludesNoScenesOrApp},
      {"ui/B.h", "#include <app/Engine.h>\n", kGameIncludesNoScenesOrApp},
      {"editing/C.cpp", "#include \"world/Chunk.h\"\n#include \"ui/ManageUI.h\"\n", nullptr},
      {"scenes/A.cpp", "#include \"app/Engine.h\"\n", kScenesIncludeNoApp},
      {"scenes/B.cpp", "#include \"ui/ManageUI.h\"\n#include \"world/Chunk.h\"\n", nullptr},
      {"app/A.cpp", "#include \"scenes/Scenes.h\"\n", nullptr},
      {"world/GameCore.cpp", "#include \"ui/ManageUI.h\"\n", kGameCoreIncludesOnlyWorld},
      {"world/GameCore.h", "#include \"world/BlockCatalogue.h\"\n#include \"platform/store/Files.h\"\n", nullptr},
      // Operating-system and processor code.
      {"world/M.cpp", "int a;\n#if defined(__SSE2__)\n#endif\n", kPlatformCodeInPlatform},
      {"scenes/M.cpp", "#ifdef __ANDROID__\n#endif\n", kPlatformCodeInPlatform},
      {"editing/M.cpp", "#if 0\n#elif __ARM_NEON\n#endif\n", kPlatformCodeInPlatform},
      {"app/M.cpp", "#if BY_X && \\\n    defined(__x86_64__)\n#endif\n", kPlatformCodeInPlatform},
      {"world/N.h", "#include <emmintrin.h>\n", kPlatformCodeInPlatform},
      {"player/N.h", "#include <arm_neon.h>\n", kPlatformCodeInPlatform},
      {"editing/N.cpp", "typedef unsigned __int128 Bits;\n", kPlatformCodeInPlatform},
      {"tests/unit/world/N.cpp", "#ifndef __aarch64__\n#endif\n", kPlatformCodeInPlatform},
      {"platform/runtime/P.h", "#if defined(__SSE2__)\n#include <emmintrin.h>\n#endif\n__int128 x;\n", nullptr},
      {"tests/unit/platform/runtime/P.cpp", "#if defined(__SIZEOF_INT128__)\n#endif\n", nullptr},
      {"world/Dev.cpp", "#ifdef BY_DEVELOPMENT\n#endif\n#if BY_ANDROID_LIKE_THING\n#endif\n", nullptr},
      // Comments, strings and raw strings are not code.
      {"world/Quiet.cpp",
       "// #include \"scenes/A.h\"\n/* #if defined(__SSE2__)\n   __int128 */\n"
       "const char* s = \"__int128 #include <app/A.h>\";\nconst char* t = R\"(\n#ifdef __ANDROID__\n)\";\n"
       "int big = 1'000'000; char q = '\\'';\n",
       nullptr},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path()) / c.file;
    // An ofstream does not create missing folders, so they have to exist before the file is
    // opened.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // CheckLayers reads it.
    std::ofstream(file) << c.text;
    // A build folder of the same tree is never read.
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "build/x/platform");
    std::ofstream(std::filesystem::path(dir.path()) / "build/x/platform/G.cpp") << "#include \"world/Chunk.h\"\n";

    const std::vector<Breach> got = CheckLayers(dir.path());
    if (!c.rule) {
      EXPECT_TRUE(got.empty()) << c.file << " is allowed, but:\n" << Describe(got);
      continue;
    }
    // Asserting exactly one breach also catches a line reported under two rules, and it ends the
    // test before got[0] could be read from an empty list.
    ASSERT_EQ(got.size(), 1u) << c.file << ":\n" << Describe(got);
    EXPECT_EQ(got[0].rule, c.rule) << c.file;
    EXPECT_EQ(got[0].file, c.file);
  }
}

TEST(LayerRulesTest, ABreachNamesItsLine) {
  TempDir dir;
  std::filesystem::create_directories(std::filesystem::path(dir.path()) / "world");
  std::ofstream(dir / "world/Chunk.cpp") << "#include \"world/Chunk.h\"\n\n#include \"app/Engine.h\"\n";
  const std::vector<Breach> got = CheckLayers(dir.path());
  ASSERT_EQ(got.size(), 1u) << Describe(got);
  // The allowed include and the blank line still count: the breach has index 2, reported as 3. Its
  // text comes from the unstripped source, so the quoted path is intact.
  EXPECT_EQ(got[0].line, 3);
  EXPECT_EQ(got[0].text, "#include \"app/Engine.h\"");
}

}  // namespace
}  // namespace by::layers
