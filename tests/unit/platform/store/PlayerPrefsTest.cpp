/*
 * Tests the preference store, which keeps typed values in memory and writes them to prefs.txt as
 * one line per key with tab-separated kind, key and value. Open replaces what is in memory with
 * what the file holds, setters and deletions change memory only, and Save writes the file. The
 * store is shared by the whole process, so many tests open the same folder again to prove that a
 * value really came from disk. Much of the rest covers damaged, unreadable or linked files, whose
 * content must outlive a save.
 */
#include "platform/store/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/store/Files.h"
#include "tests/unit/platform/store/TempDir.h"

using namespace by;

namespace {

// Plain comparison treats 0.0 and -0.0 as equal, so the bytes are compared to see a lost sign.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Opens the store on a fresh folder for each test, with an empty runtime and log. Armed file
// failures and the store itself are cleared afterwards, because both would outlive the fixture.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Log::Clear();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  }
  void TearDown() override {
    Files::ClearFailuresForTest();
    PlayerPrefs::ResetForTest();
  }
  std::string File() const { return dir / "prefs.txt"; }
  TempDir dir;
};

}  // namespace

TEST_F(PlayerPrefsTest, MissingKeysAndOtherKindsReadAsDefaults) {
  EXPECT_FALSE(PlayerPrefs::HasKey("money"));
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("money", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "");
  EXPECT_EQ(PlayerPrefs::GetString("name", "none"), "none");

  PlayerPrefs::SetInt("level1", 3);
  EXPECT_TRUE(PlayerPrefs::HasKey("level1"));
  // Kinds are not converted: the key holds the int 3, yet reading it as a float gives the default.
  EXPECT_EQ(PlayerPrefs::GetFloat("level1", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("level1", "x"), "x");
  PlayerPrefs::SetString("level1", "three");  // a key holds one value
  EXPECT_EQ(PlayerPrefs::GetInt("level1", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("level1"), "three");
  // Keys are compared exactly.
  EXPECT_FALSE(PlayerPrefs::HasKey("Level1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("level1 "));
}

TEST_F(PlayerPrefsTest, SavedValuesSurviveAReopenExactly) {
  // These need an exact text form. Seven digits would turn 1/3 into 0.3333333, which reads back as
  // the float just below it. 16777217 is 2^24 + 1, which a float cannot hold, so the value tested
  // is 16777216.
  const float floats[] = {0.1f,
                          1.0f / 3.0f,
                          -2.5e-7f,
                          16777217.0f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          -0.0f,
                          std::numeric_limits<float>::infinity()};
  // Keys may contain the very characters that separate fields and lines in the file. A real tab
  // and a backslash followed by t must stay different keys, and the length 6 keeps the text after
  // the null.
  const std::string odd_keys[] = {"", "a b", "tab\there", "line\nbreak", "cr\rlf", "back\\slash",
                                  "\\t", "#comment", "ünïcødé ключ", std::string("nul\0in", 6),
                                  "ctrl\x01\x7f"};
  for (size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(odd_keys); ++i) {
    // The value ends in a backslash and the characters x41, which must come back as written and
    // not be decoded into a letter.
    PlayerPrefs::SetString(odd_keys[i], "value of " + odd_keys[i] + "\n\t\\x41");
  }
  // The smallest int is written as a subtraction because 2147483648 by itself does not fit in an
  // int.
  PlayerPrefs::SetInt("money", -2147483647 - 1);
  PlayerPrefs::SetInt("hiscore", 2147483647);
  PlayerPrefs::SetString("empty", "");
  ASSERT_TRUE(PlayerPrefs::Save());

  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_TRUE(SameBits(PlayerPrefs::GetFloat("f" + std::to_string(i)), floats[i])) << floats[i];
  for (auto& key : odd_keys) {
    EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_EQ(PlayerPrefs::GetString(key), "value of " + key + "\n\t\\x41");
  }
  EXPECT_EQ(PlayerPrefs::GetInt("money"), -2147483647 - 1);
  EXPECT_EQ(PlayerPrefs::GetInt("hiscore"), 2147483647);
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  // The three extra keys are money, hiscore and empty.
  EXPECT_EQ(PlayerPrefs::Keys().size(), std::size(floats) + std::size(odd_keys) + 3);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front();
  // NaN survives too (any NaN).
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  // NaN compares unequal even to itself, so it is tested by class and not by value.
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
}

TEST_F(PlayerPrefsTest, WritesLiveInMemoryUntilSave) {
  PlayerPrefs::SetInt("shadows", 1);
  PlayerPrefs::SetInt("soundoff", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("shadows", 0);
  // One value changed, one key deleted and one added, so each kind of unsaved change is seen to
  // vanish on reopening.
  PlayerPrefs::DeleteKey("soundoff");
  PlayerPrefs::SetInt("rated", 1);
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));  // reopening without a save drops them
  EXPECT_EQ(PlayerPrefs::GetInt("shadows"), 1);
  EXPECT_TRUE(PlayerPrefs::HasKey("soundoff"));
  EXPECT_FALSE(PlayerPrefs::HasKey("rated"));

  PlayerPrefs::DeleteKey("soundoff");
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_FALSE(PlayerPrefs::HasKey("soundoff"));
  EXPECT_TRUE(PlayerPrefs::HasKey("shadows"));

  // Clearing works on memory as well; the file loses its keys only at the save that follows.
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(PlayerPrefs::Keys().empty());
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_TRUE(PlayerPrefs::Keys().empty());
}

TEST_F(PlayerPrefsTest, CorruptLinesAreSkippedWithALogLine) {
  ASSERT_TRUE(Files::WriteAllTextAtomic(File(),
                                        "# Blockyard preferences\n"
                                        "i\tmoney\t250\n"
                                        "garbage without tabs\n"
                                        "i\tlevel1\tabc\n"
                                        "x\tkind\t1\n"
                                        "s\tbad escape\t\\q\n"
                                        "s\tcut escape\t\\x4\n"
                                        "f\tvolume\t0.5.5\n"
                                        "i\ttoo\tmany\tfields\n"
                                        "\n"
                                        "f\tvolume\t0.75\r\n"
                                        "s\tname\tA\\tB\n"));
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 250);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);  // the good later line wins
  EXPECT_EQ(PlayerPrefs::GetString("name"), "A\tB");
  // A key whose value does not read exists, with a value of no kind: every getter defaults.
  for (const char* key : {"level1", "kind", "bad escape", "cut escape"}) {
    EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_EQ(PlayerPrefs::KindOf(key), PrefKind::Unknown) << key;
    EXPECT_EQ(PlayerPrefs::GetInt(key, -3), -3) << key;
    EXPECT_EQ(PlayerPrefs::GetString(key, "~"), "~") << key;
  }
  EXPECT_EQ(PlayerPrefs::KindOf("money"), PrefKind::Int);
  EXPECT_EQ(PlayerPrefs::KindOf("nothing"), PrefKind::None);
  // money, volume and name have good values, and the four keys in the loop above exist without
  // one. The lines with no tabs or too many fields add no key.
  EXPECT_EQ(PlayerPrefs::Keys().size(), 7u);
  for (int line : {3, 4, 5, 6, 7, 8, 9})
    EXPECT_TRUE(Log::Contains("prefs: skipped bad line " + std::to_string(line) + " of " + File()))
        << line;
  EXPECT_EQ(Log::Lines().size(), 7u);
}

TEST_F(PlayerPrefsTest, LinesTheReaderSkipsAreWrittenBackAndTheFileKeptAside) {
  const std::string original =
      "# Blockyard preferences\n"
      "# my own note\n"
      "i\tshadows\tyes\n"
      "garbage without tabs\n"
      "i\tmoney\t250\n"
      "i\tmoney\tlots\n"
      "q\tfuture\tkind\r\n";
  ASSERT_TRUE(Files::WriteAllTextAtomic(File(), original));
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("launches", 2);
  // Opening logged the lines it skipped; clearing here leaves just the messages of the save.
  Log::Clear();
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(Log::Contains("prefs: " + File() + " did not read whole; the old file is kept as " + File() + ".bad"));
  std::string bad, now;
  ASSERT_TRUE(Files::ReadAllText(File() + ".bad", bad));
  // The kept file is the original byte for byte, with its carriage return, while the rewritten one
  // below has plain line breaks.
  EXPECT_EQ(bad, original);
  ASSERT_TRUE(Files::ReadAllText(File(), now));
  // Keys come first in sorted order, each with its value or, as for future and shadows, its
  // unreadable line. The other lines follow in their old order. money already has the good value
  // 250, so the later bad line does not replace it and is carried along at the end.
  EXPECT_EQ(now,
            "# Blockyard preferences\n"
            "q\tfuture\tkind\n"
            "i\tlaunches\t2\n"
            "i\tmoney\t250\n"
            "i\tshadows\tyes\n"
            "# my own note\n"
            "garbage without tabs\n"
            "i\tmoney\tlots\n");
  // Setting a key replaces its unreadable line; what stays unread reads the same after the save.
  PlayerPrefs::SetInt("shadows", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("shadows"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 250);
  EXPECT_EQ(PlayerPrefs::KindOf("future"), PrefKind::Unknown);
  ASSERT_TRUE(Files::ReadAllText(File() + ".bad", bad));
  EXPECT_EQ(bad, original) << "a clean save does not touch the kept file";
}

TEST_F(PlayerPrefsTest, FileThatCannotBeReadGoesAsideBeforeASave) {
  // A folder, a FIFO: something stands where the file should be and cannot be read as one.
  for (bool fifo : {false, true}) {
    // Clears what the first round left under both names. The error code keeps a failed removal
    // from throwing.
    std::error_code ec;
    std::filesystem::remove_all(File(), ec);
    std::filesystem::remove_all(File() + ".bad", ec);
    if (fifo)
      ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    else
      ASSERT_TRUE(Files::MakeDirs(File()) && Files::WriteAllTextAtomic(dir / "prefs.txt/inside", "i\tmoney\t900\n"));
    Log::Clear();
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so Open has
    // to turn it down without waiting. The store is empty afterwards but still takes values.
    EXPECT_FALSE(PlayerPrefs::Open(dir.path()));
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    PlayerPrefs::SetInt("money", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(Log::Contains("prefs: " + File() + " did not read whole; the old file is kept as " + File() + ".bad"));
    struct stat st;
    // lstat shows that the object itself was moved aside under the new name, not a copy of what
    // could be read from it.
    ASSERT_EQ(::lstat((File() + ".bad").c_str(), &st), 0);
    EXPECT_EQ(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
    if (!fifo) {
      EXPECT_TRUE(Files::Exists(dir / "prefs.txt.bad/inside"));
    }
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 5);
  }
}

TEST_F(PlayerPrefsTest, LinkedFileIsReadAndSavedAsAFileOfItsOwn) {
  const std::string target = dir / "elsewhere.txt";
  ASSERT_TRUE(Files::WriteAllTextAtomic(target, "i\tmoney\t7\n"));
  ASSERT_EQ(::symlink(target.c_str(), File().c_str()), 0);
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 7);
  PlayerPrefs::SetInt("launches", 1);
  // The link reads like a normal file, but a save does not write through it. The link moves to the
  // .bad name and a regular file takes its place.
  ASSERT_TRUE(PlayerPrefs::Save());
  struct stat st;
  ASSERT_EQ(::lstat(File().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(::lstat((File() + ".bad").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::string kept;
  // The file the link pointed to still has its old text, without the launches key.
  ASSERT_TRUE(Files::ReadAllText(target, kept));
  EXPECT_EQ(kept, "i\tmoney\t7\n") << "written through the link";
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("launches"), 1);
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsTheOldFileAndTriesAgain) {
  PlayerPrefs::SetInt("money", 10);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("money", 20);
  Files::FailForTest(FileStep::Write, 1);
  EXPECT_FALSE(PlayerPrefs::Save());
  ASSERT_FALSE(Log::Lines().empty());
  // rfind with start position 0 can match only at the beginning, so this checks that the line
  // starts with the text.
  EXPECT_EQ(Log::Lines().back().rfind("prefs: save failed: ", 0), 0u) << Log::Lines().back();
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 20);  // memory keeps the newer value

  // The old file is still whole.
  PlayerPrefs::ResetForTest();
  // The reset dropped the unsaved 20 from memory, so the 10 read next must come from the file.
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 10);

  PlayerPrefs::SetInt("money", 20);
  Files::FailForTest(FileStep::Rename, 1);
  // The first call uses up the armed failure. A failed save must leave the store marked as
  // changed, or the second call would have nothing to write.
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(PlayerPrefs::Save());  // still unsaved, so this one writes
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 20);
  EXPECT_EQ(dir.Names(), std::set<std::string>{"prefs.txt"});
}

TEST_F(PlayerPrefsTest, SavesInTheDataFolderItCreates) {
  Paths::SetDataDir(dir / "fresh/data");
  // The fixture already opened another folder, and the store would go on using it without this
  // reset.
  PlayerPrefs::ResetForTest();  // the next use opens the pref folder
  PlayerPrefs::SetInt("launches", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::FilePath(), dir / "fresh/data/prefs.txt");
  EXPECT_TRUE(Files::Exists(dir / "fresh/data/prefs.txt"));

  // Saving into a folder that vanished meanwhile makes it again.
  PlayerPrefs::Open(dir / "gone/later");
  PlayerPrefs::SetInt("launches", 2);
  // Neither gone nor later exists yet, so Save has to create both levels before it writes.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(Files::Exists(dir / "gone/later/prefs.txt"));
  // The data folder lies inside this test's temporary folder, so the setting must not reach the
  // next test.
  Paths::ResetForTest();
}

TEST_F(PlayerPrefsTest, ServiceSavesWhenTheAppGoesToTheBackground) {
  // The service has to be added before the services start, since pausing and stopping reach the
  // store through it.
  RT().AddService<PrefsService>();
  ASSERT_TRUE(RT().StartServices());
  PlayerPrefs::SetInt("side_steering", 1);
  RT().Pause(false);  // coming back saves nothing
  EXPECT_FALSE(Files::Exists(File()));
  RT().Pause(true);
  ASSERT_TRUE(Files::Exists(File()));
  // Set after the save made on pausing, so only the save at shutdown can bring it to disk.
  PlayerPrefs::SetInt("musicoff", 1);
  RT().StopServices();  // and at shutdown
  // Reading the file again proves that both values were written and are not just left over in
  // memory.
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("side_steering"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("musicoff"), 1);
}

// Whatever bytes the file holds (a half-written file from another program, a disk error),
// opening reads what it can, and what it read saves and reads back the same.
TEST_F(PlayerPrefsTest, AnyFileOpensAndWhatItReadSurvivesASave) {
  // The pieces are the format's own kinds, separators and escapes, mixed with numbers and odd
  // bytes, so that random joins give both good and nearly good lines.
  const char pieces[][12] = {"i", "f", "s", "\t", "\\", "\\x", "\\t", "\n", "\r", "1", "-2.5",
                            "e9", "key", "\xC3\xA9", "\x00", "nan", "#", " ", "9999999999"};
  std::mt19937 gen(777);
  Log::SetEcho(false);
  for (int n = 0; n < 100; ++n) {
    std::string text;
    int count = static_cast<int>(gen() % 40);
    for (int i = 0; i < count; ++i) {
      const char* p = pieces[gen() % std::size(pieces)];
      // The null piece looks like an empty C string, so it is added as a one-byte string instead.
      text += p[0] ? std::string(p) : std::string(1, '\0');
    }
    ASSERT_TRUE(Files::WriteAllTextAtomic(File(), text));
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    std::vector<std::string> keys = PlayerPrefs::Keys();
    // Each key is read through all three getters, and a getter of the wrong kind gives its
    // default, so the joined text shows a change of kind as well as of value. Floats go in as
    // text, which also lets NaN compare equal.
    std::vector<std::string> values;
    for (auto& k : keys)
      values.push_back(PlayerPrefs::GetString(k, "~") + "|" + std::to_string(PlayerPrefs::GetInt(k, -7)) +
                       "|" + FormatFloat(PlayerPrefs::GetFloat(k, -7)));
    // No key from the file can be hit by this: no piece holds the byte, or a 0 with which to spell
    // it as an escape.
    PlayerPrefs::SetInt("\x01", 1);  // make the store dirty, then take the mark away again
    PlayerPrefs::DeleteKey("\x01");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // The keys must match in order too, since the values below are compared by position.
    ASSERT_EQ(PlayerPrefs::Keys(), keys) << text;
    for (size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(PlayerPrefs::GetString(keys[i], "~") + "|" + std::to_string(PlayerPrefs::GetInt(keys[i], -7)) +
                    "|" + FormatFloat(PlayerPrefs::GetFloat(keys[i], -7)),
                values[i]);
  }
  Log::SetEcho(true);
}
