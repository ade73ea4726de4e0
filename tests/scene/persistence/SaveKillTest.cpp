// A save killed at any moment leaves a whole world file: a child process saves in a loop and
// is killed (SIGKILL, as a phone kills a background app) at many points; after every kill the
// world file, the objects file and their backups each read completely, the old world or the
// new one, never a torn mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "persistence/Saves.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class SaveKillTest : public GameSceneTest {};

// "" when `path` holds a whole world file: every line reads, and the seed (which the saving
// loop sets to the number of changes) matches the change lines that follow the pose.
std::string WholeWorldFile(const std::string& path) {
  std::string text;
  if (!Files::ReadAllText(path, text)) return "unreadable";
  if (text.empty() || text.back() != '\n') return "cut off after " + std::to_string(text.size()) + " bytes";
  const std::vector<std::string> lines = Files::SplitLines(text);
  WorldHeader h;
  if (lines.size() < 2 || !ParseWorldHeader(lines[0], h).empty()) return "no header";
  WorldPose p;
  if (!ParseWorldPose(lines[1], p).empty()) return "no pose";
  for (size_t i = 2; i < lines.size(); ++i) {
    Change c;
    if (!ParseChangeLine(lines[i], c).empty()) return "bad line " + std::to_string(i + 1);
  }
  if (static_cast<size_t>(h.seed) != lines.size() - 2)
    return "seed " + std::to_string(h.seed) + " with " + std::to_string(lines.size() - 2) + " changes";
  return "";
}

}  // namespace

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldOrTheNewFileWholeEveryTime) {
  StartEmptyWorld();
  Saves* saves = core->gameObject()->GetComponent<Saves>();
  ASSERT_NE(saves, nullptr);
  // A few thousand changes, so a save takes long enough to be killed in the middle of it.
  for (int i = 0; i < 4000; ++i) edits->changes.push_back(Change(Vector3(i % 25, 20 + i / 625, (i / 25) % 25), Vector2(0, 0), 24, 0));
  core->seed = static_cast<int>(edits->changes.size());
  saves->SaveData(data.path());
  ASSERT_EQ(WholeWorldFile(data / "obdata.txt"), "");

  std::mt19937 rng(7);
  std::uniform_int_distribution<int> wait_us(0, 30000);
  int seen_new = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    // The child reports each finished save through a pipe, so some kills surely come after a
    // new save has landed, however slow the machine; the random pause then puts the kill
    // somewhere in a later save.
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(done[0]);
      // Save, grow the world by one change, save again, until killed.
      for (int n = 0; n < 100000; ++n) {
        edits->changes.push_back(Change(Vector3(n % 25, 60, 0), Vector2(25, 0), 3, 0));
        core->seed = static_cast<int>(edits->changes.size());
        saves->SaveData(data.path());
        const char one = 1;
        if (write(done[1], &one, 1) != 1) break;
      }
      _exit(0);
    }
    close(done[1]);
    for (int saved = 0; saved < round % 3; ++saved) {
      char one;
      ASSERT_EQ(read(done[0], &one, 1), 1);
    }
    usleep(static_cast<useconds_t>(wait_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(done[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was still saving when killed";
    ASSERT_EQ(WholeWorldFile(data / "obdata.txt"), "");
    if (Files::Exists(data / "obdata.txt.bak")) {
      ASSERT_EQ(WholeWorldFile(data / "obdata.txt.bak"), "");
    }
    std::string objects;
    ASSERT_TRUE(Files::ReadAllText(data / "npcdata.txt", objects));
    EXPECT_EQ(objects, "");
    std::string world;
    Files::ReadAllText(data / "obdata.txt", world);
    if (Files::SplitLines(world).size() > 4002) ++seen_new;
  }
  EXPECT_GT(seen_new, 0) << "the kills after a finished save find a grown world";
}
