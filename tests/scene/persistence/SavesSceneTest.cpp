// Saving and loading in the real game scene: a world saved and loaded comes back as it was
// (the player 2 units higher), every failure of the save files says what the player sees and
// keeps what it must, and no save or load ever loses the previous world.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editing/ObjectManager.h"
#include "persistence/Saves.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"
#include "ui/SmallControls.h"

using namespace by;
using namespace by::test;

namespace {

// A file that is missing or cannot be opened gives "" here, the same as an empty one, so a test
// that must tell them apart also asks Files::Exists or the log.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Replaces the whole file. The stream is a temporary, so it is flushed and closed before the
// function returns and a load right after sees the full text; binary mode keeps line ends as
// given.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Fixture for driving saves and loads through the named actions of the "Game" object, then judging
// them by four traces: the two files on disk, the log, the on-screen messages and the live world
// state.
class SavesSceneTest : public GameSceneTest {
 protected:
  // The base set-up must run first, because core, through which the Saves component is found,
  // comes from it.
  void SetUp() override {
    GameSceneTest::SetUp();
    saves = core->gameObject()->GetComponent<Saves>();
    ASSERT_NE(saves, nullptr);
    om = ObjectManager::instance;
    ASSERT_NE(om, nullptr);
    // Two object templates: a crate (number 1) and a walker (number 2), erased with the world.
    for (int n : {1, 2}) {
      GameObject* t = RT().CreateTemplate(n == 1 ? "crate" : "walker");
      t->tag = "NPC";
      // block_index is the number an objects line starts with, so lines starting with 1 or 2 in
      // the tests below refer to these two templates.
      auto* so = t->AddComponent<StandaloneObject>();
      so->block_index = n;
      so->npc = n == 2;
      om->standalone_objects.push_back(t);
    }
    world_file = data / "obdata.txt";
    objects_file = data / "npcdata.txt";
  }
  // Asserts only that the action could be called. A save that fails on disk still passes here,
  // which the failed-write test relies on. A failed assertion leaves this helper but not the test
  // that called it.
  void Call(const std::string& action) {
    std::string err;
    ASSERT_TRUE(RT().CallAction("Game", action, "", &err)) << err;
  }
  // The words of every on-screen message now showing.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (FadeTextAlpha* f : FindObjectsOfType<FadeTextAlpha>())
      if (auto* t = f->gameObject()->GetComponent<Text>()) out.push_back(t->text);
    return out;
  }
  // Compares whole messages, so "objects load error" on screen does not count as "load error".
  bool Showing(const std::string& m) {
    for (const std::string& s : Messages())
      if (s == m) return true;
    return false;
  }
  FPController* Fp() { return player->GetComponent<FPController>(); }
  // Each object is written as its save line, so two lists are compared at the precision of the
  // file. The order counts too: objects must come back in the sequence in which they were found
  // before the save.
  std::vector<std::string> Standalone() {
    std::vector<std::string> out;
    for (StandaloneObject* so : FindObjectsOfType<StandaloneObject>()) {
      ObjectLine o{so->block_index, so->gameObject()->transform.position(), so->gameObject()->transform.eulerAngles()};
      out.push_back(FormatObjectLine(o));
    }
    return out;
  }
  // A small running world: seed, flat centre, a pose, changes (two of the same cell), objects.
  void BuildWorld() {
    // Starting an empty world comes first: saving is refused while no world runs, and the settings
    // below must replace those of the new world.
    Call("StartEmpty");
    core->seed = 4321;
    core->flat_center = true;
    core->flat_center_height = 17;
    core->flat_center_size = 3;
    PutPlayer(Vector3(3.25f, 21.5f, -7.75f));
    Fp()->m_CameraTargetRot = Euler(30, 0, 0);
    Fp()->m_CharacterTargetRot = Euler(0, 135, 0);
    // The first and third entries name the same cell, position (1, 20, 2) in chunk (0, -25), with
    // block 24 and then block 0. A load that merged or reordered entries would show up in the
    // comparison.
    edits->changes.push_back(Change(Vector3(1, 20, 2), Vector2(0, -25), 24, 0));
    // Chunk x -25 plus position x 24 is world x -1, so an entry on the negative side, with a
    // rotation other than 0, is covered too.
    edits->changes.push_back(Change(Vector3(24, 19, 0), Vector2(-25, 0), 7, 3));
    edits->changes.push_back(Change(Vector3(1, 20, 2), Vector2(0, -25), 0, 1));
    om->Spawn(1, Vector3(2.5f, 19, 3.5f), Euler(0, 90, 0), false);
    om->Spawn(2, Vector3(-4, 19.1f, 6), QuaternionIdentity(), false);
  }

  Saves* saves = nullptr;
  ObjectManager* om = nullptr;
  std::string world_file, objects_file;
};

}  // namespace

TEST_F(SavesSceneTest, ASavedWorldLoadsBackAsItWasWithThePlayerTwoUnitsHigher) {
  BuildWorld();
  // Both copies are taken before the save, since the live lists are emptied when the other world
  // starts.
  const std::vector<Change> changes = edits->changes.ToVector();
  const std::vector<std::string> objects = Standalone();
  ASSERT_EQ(objects.size(), 2u);
  Call("SaveToPersistent");
  EXPECT_TRUE(Showing("world data saved"));
  // Fourteen characters cover the header (seed, flat flag as 1, height, size), its line end and
  // the start of the pose, whose x is 3.25.
  EXPECT_EQ(ReadFile(world_file).substr(0, 14), "4321 1 17 3\n3.");

  // Another world in between, then the load.
  Call("StartEmpty");
  // Height and size are moved away from the saved 17 and 3, so the checks after the load can pass
  // only if the file set them.
  core->flat_center_height = 30;
  core->flat_center_size = 1;
  ASSERT_TRUE(edits->changes.empty());
  // Clearing here makes the log checks below speak of this load alone.
  Log::Clear();
  Call("StartGameFromSave");
  EXPECT_EQ(core->seed, 4321);
  EXPECT_TRUE(core->flat_center);
  EXPECT_EQ(core->flat_center_height, 17);
  EXPECT_EQ(core->flat_center_size, 3);
  // Saved at height 21.5, loaded at 23.5; x and z are unchanged.
  EXPECT_EQ(player->transform.position(), Vector3(3.25f, 23.5f, -7.75f));
  // For unit quaternions the dot product is the cosine of half the angle between them, so 1 within
  // 1e-6 allows about 0.16 degrees. The same rotation with all signs flipped would give -1 and
  // fail.
  EXPECT_NEAR(glm::dot(Fp()->m_CameraTargetRot, Euler(30, 0, 0)), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::dot(Fp()->m_CharacterTargetRot, Euler(0, 135, 0)), 1.0f, 1e-6f);
  // Every entry in order, the repeated cell too: its last entry decides it on replay.
  const std::vector<Change> loaded = edits->changes.ToVector();
  ASSERT_EQ(loaded.size(), changes.size());
  for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(FormatChangeLine(loaded[i]), FormatChangeLine(changes[i]));
  EXPECT_EQ(Standalone(), objects);
  // The logged number is one less than the lines read, while "Objects read" is a plain count.
  EXPECT_TRUE(Log::Contains("Data read: 4")) << "header, pose and three changes: five lines";
  EXPECT_TRUE(Log::Contains("Objects read: 2"));
  EXPECT_TRUE(Log::Contains("seed: 4321"));
  EXPECT_FALSE(Log::Contains("load error"));
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
}

TEST_F(SavesSceneTest, AWorldWithNoObjectsSavesAnEmptyObjectsFile) {
  Call("StartEmpty");
  Call("SaveToPersistent");
  EXPECT_EQ(ReadFile(objects_file), "");
  Log::Clear();
  Call("StartGameFromSave");
  // Header and pose make two lines, hence 1.
  EXPECT_TRUE(Log::Contains("Data read: 1"));
  EXPECT_TRUE(Log::Contains("Objects read: 0"));
  EXPECT_TRUE(Standalone().empty());
  // An empty objects file is a valid save of no objects, unlike a missing one, which is reported
  // as an error.
  EXPECT_FALSE(Log::Contains("objects load error"));
}

TEST_F(SavesSceneTest, AShortHeaderSetsWhatItHoldsAndOnlyTheFullOrSeedOnlyFormLoadsOn) {
  struct Case {
    const char* header;
    bool flat;
    int height, size;
    bool error;  // "load error", and the lines after it are not read
  };
  const Case cases[] = {
      {"55", false, 30, 1, false},  // the load has just cleared the flat flag; the rest stay
      {"55 1", true, 30, 1, true},
      {"55 1 12", true, 12, 1, true},
      {"55 1 12 4", true, 12, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    // The 30 and 1 expected in the table are these values, left alone by a header too short to
    // hold them. They are set again for each case because the longer headers overwrite them.
    core->flat_center_height = 30;
    core->flat_center_size = 1;
    // After the header come a pose of eleven numbers (position and two rotations) and one change,
    // so a load that goes on ends with exactly one entry.
    WriteFile(world_file, std::string(c.header) + "\n1 20 1 0 0 0 1 0 0 0 1\n2 19 2 0 0 5 0\n");
    WriteFile(objects_file, "");
    Log::Clear();
    Call("StartGameFromSave");
    EXPECT_EQ(core->seed, 55);
    EXPECT_EQ(core->flat_center, c.flat);
    EXPECT_EQ(core->flat_center_height, c.height);
    EXPECT_EQ(core->flat_center_size, c.size);
    EXPECT_EQ(Log::Contains("load error"), c.error);
    EXPECT_EQ(edits->changes.size(), c.error ? 0u : 1u);
    EXPECT_EQ(Files::Exists(world_file + ".failed"), c.error);
    // The copy made by a failing case must go, or the full header that follows "55 1 12" would
    // find it and seem to have failed.
    Files::Remove(world_file + ".failed");
  }
}

TEST_F(SavesSceneTest, ABadLineKeepsWhatLoadedBeforeItAndCopiesTheFailingFilesAside) {
  // The fourth line is the bad one: block 300 is beyond the 255 a block number can hold. The good
  // line after it must not be loaded, which leaves one change.
  const std::string world = "9 0 18 2\n1 20 1 0 0 0 1 0 0 0 1\n2 19 2 0 0 5 0\n3 19 3 0 0 300 0\n4 19 4 0 0 5 0\n";
  // The third line has a letter for its x. Two objects come before it, and the valid fourth line
  // is not reached.
  const std::string objects = "1 1 19 1 0 0 0\n2 2 19 2 0 0 0\n1 x 19 3 0 0 0\n1 4 19 4 0 0 0\n";
  WriteFile(world_file, world);
  WriteFile(objects_file, objects);
  Call("StartGameFromSave");
  EXPECT_EQ(core->seed, 9);
  EXPECT_EQ(edits->changes.size(), 1u) << "the change before the bad line stays";
  EXPECT_EQ(Standalone().size(), 2u) << "the objects before the bad line stay";
  EXPECT_TRUE(Log::Contains("load error"));
  EXPECT_TRUE(Log::Contains("objects load error"));
  EXPECT_TRUE(Showing("load error"));
  EXPECT_TRUE(Showing("objects load error"));
  // The whole of both files is kept, so saving the half-loaded world loses nothing.
  EXPECT_EQ(ReadFile(world_file + ".failed"), world);
  EXPECT_EQ(ReadFile(objects_file + ".failed"), objects);
  EXPECT_TRUE(Log::Contains("a copy of " + world_file + " is kept as " + world_file + ".failed"));
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
}

TEST_F(SavesSceneTest, MissingFilesLeaveTheErasedWorldWithItsSeed) {
  Call("StartEmpty");
  const int seed = core->seed;
  // Gives the load something to erase: the change must go even though there is no file to replace
  // it with.
  edits->changes.push_back(Change(Vector3(1, 20, 1), Vector2(0, 0), 3, 0));
  Log::Clear();
  Call("StartGameFromSave");
  EXPECT_EQ(core->seed, seed);
  EXPECT_TRUE(edits->changes.empty());
  EXPECT_TRUE(Log::Contains("load error"));
  EXPECT_TRUE(Log::Contains("objects load error"));
  EXPECT_TRUE(Log::Contains("seed: " + std::to_string(seed)));
  // With no source file there is nothing to copy aside.
  EXPECT_FALSE(Files::Exists(world_file + ".failed"));

  WriteFile(world_file, "");  // there, but empty: no settings line
  Log::Clear();
  Call("StartGameFromSave");
  // No lines at all, less one, gives -1.
  EXPECT_TRUE(Log::Contains("Data read: -1"));
  EXPECT_TRUE(Log::Contains("load error"));
}

TEST_F(SavesSceneTest, ObjectsPastTheLimitAreRefusedWithItsMessageAndTheFileIsKept) {
  // The limit is set relative to the objects already counted, leaving room for exactly three of
  // the five in the file.
  om->objects_limit = om->objects_num + 3;
  std::string objects;
  for (int i = 0; i < 5; ++i) objects += "1 " + std::to_string(i) + " 19 0 0 0 0\n";
  WriteFile(world_file, "1 0 18 2\n");
  WriteFile(objects_file, objects);
  Call("StartGameFromSave");
  EXPECT_EQ(Standalone().size(), 3u);
  EXPECT_TRUE(Showing(ObjectManager::kLimitMessage));
  // Reaching the limit is not a read error, as each line is well formed, yet the file is still
  // copied aside.
  EXPECT_FALSE(Log::Contains("objects load error"));
  EXPECT_EQ(ReadFile(objects_file + ".failed"), objects) << "the next save would write only three";
}

TEST_F(SavesSceneTest, EachSaveKeepsThePreviousPairAsBackups) {
  BuildWorld();
  Call("SaveToPersistent");
  // The first save in a fresh folder has no earlier pair to back up.
  EXPECT_FALSE(Files::Exists(world_file + ".bak"));
  const std::string first_world = ReadFile(world_file), first_objects = ReadFile(objects_file);
  edits->changes.push_back(Change(Vector3(5, 25, 5), Vector2(25, 25), 30, 0));
  Call("SaveToPersistent");
  EXPECT_NE(ReadFile(world_file), first_world);
  EXPECT_EQ(ReadFile(world_file + ".bak"), first_world);
  // The objects did not change between the saves, but their backup is still made, so the two .bak
  // files belong to the same save.
  EXPECT_EQ(ReadFile(objects_file + ".bak"), first_objects);
  // No temporary file is left.
  for (const std::string& name : data.Names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(SavesSceneTest, AFailedWriteKeepsTheOldPairTogetherAndSaysTheWorldWasNotSaved) {
  struct Case {
    FileStep step;
    int nth;  // which atomic write of the save fails: 1 the world file, 2 the objects file
    const char* error;
  };
  // When the second write fails, the new world file has already been written, so the old one has
  // to be back in place for the pair to match.
  const Case cases[] = {{FileStep::Write, 1, "write data error"},
                        {FileStep::Rename, 1, "write data error"},
                        {FileStep::Open, 2, "write characters error"},
                        {FileStep::Sync, 2, "write characters error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error + std::string(" at write ") + std::to_string(c.nth));
    BuildWorld();
    Call("SaveToPersistent");
    const std::string old_world = ReadFile(world_file), old_objects = ReadFile(objects_file);
    ASSERT_FALSE(old_world.empty());
    // Both the objects and the changes are altered, so a new file of either kind would differ from
    // the old text compared below.
    om->Spawn(1, Vector3(9, 19, 9), QuaternionIdentity(), false);
    edits->changes.push_back(Change(Vector3(6, 26, 6), Vector2(0, 0), 31, 0));
    Log::Clear();
    // Messages from the good save above would otherwise still be showing, and the check that
    // "world data saved" is absent would fail.
    for (FadeTextAlpha* f : FindObjectsOfType<FadeTextAlpha>()) DestroyImmediate(f->gameObject());
    // The .bak copies are links, not atomic writes: the file writes are the first and second.
    Files::FailForTest(c.step, c.nth);
    Call("SaveToPersistent");
    // Injected failures are switched off before the next case, whose first save has to succeed.
    Files::ClearFailuresForTest();
    EXPECT_TRUE(Log::Contains(c.error));
    EXPECT_TRUE(Showing(c.error));
    EXPECT_TRUE(Showing("the world was not saved; the last save is kept"));
    EXPECT_FALSE(Showing("world data saved"));
    EXPECT_EQ(ReadFile(world_file), old_world);
    EXPECT_EQ(ReadFile(objects_file), old_objects);
  }
}

TEST_F(SavesSceneTest, NothingIsSavedWithNoWorldRunning) {
  // The fixture starts with no world running, and this test depends on that state.
  ASSERT_EQ(GlobalVars::gamestate, GlobalVars::GAME_READY);
  WriteFile(world_file, "7 0 18 2\n");
  Call("SaveToPersistent");
  EXPECT_EQ(ReadFile(world_file), "7 0 18 2\n");
  EXPECT_FALSE(Files::Exists(objects_file));
  EXPECT_TRUE(Log::Contains("no world is running: nothing saved"));
}

TEST_F(SavesSceneTest, LoadButtonsFollowTheWorldFile) {
  Button* load = RT().Find("btn_load")->GetComponent<Button>();
  ASSERT_EQ(saves->load_buttons.size(), 1u);
  ASSERT_EQ(saves->continue_buttons.size(), 1u);
  GameObject* cont = saves->continue_buttons[0].get();
  ASSERT_NE(cont, nullptr);
  EXPECT_FALSE(load->interactable) << "a fresh data folder has no saved world";
  EXPECT_FALSE(cont->activeSelf()) << "nothing to continue in a fresh data folder";
  Call("StartEmpty");
  Call("SaveToPersistent");
  // The save itself must refresh both buttons; no reload or further frame runs in between.
  EXPECT_TRUE(load->interactable);
  EXPECT_TRUE(cont->activeSelf());
  // A game started over a data folder with a save enables them on its first frame.
  load->interactable = false;
  cont->SetActive(false);
  // Both controls were just switched off by hand, so only Start finding the world file on disk can
  // turn them on again.
  saves->Start();
  EXPECT_TRUE(load->interactable);
  EXPECT_TRUE(cont->activeSelf());
}

TEST_F(SavesSceneTest, ContinueOnTheTitleLoadsTheSavedWorldAndRunsIt) {
  BuildWorld();
  Call("SaveToPersistent");
  const std::vector<std::string> objects = Standalone();
  std::string err;
  ASSERT_TRUE(RT().CallAction("Canvas", "SetPanel", "pnl_title", &err)) << err;
  Call("StartEmpty");  // a different world in memory: the tap must bring the saved one back
  // Seed 99 differs from the saved 4321, so the check after the tap shows that the file was loaded
  // and not that the world in memory was merely resumed.
  core->seed = 99;
  ASSERT_TRUE(RT().CallAction("Canvas", "SetPanel", "pnl_title", &err)) << err;
  Frames(2);
  Tap("btn_continue");
  EXPECT_EQ(core->seed, 4321);
  EXPECT_EQ(Standalone(), objects);
  EXPECT_EQ(ui->curr_pnl, "pnl_running");
}
