/*
 * Exercises file reading, atomic replacement, copies and the folder settings on a real file
 * system, inside a temporary folder per test. A write either puts the whole new text in place or
 * leaves the old file, with no temporary file behind; failures armed through FailForTest stop a
 * write at a chosen step to prove it. The tests that change Paths alter settings shared by the
 * whole process and reset them before they end.
 */
#include "platform/store/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/unit/platform/store/TempDir.h"

using namespace by;

namespace {

// A failed read is recorded as a test failure but does not stop the caller, which goes on to
// compare the string it gets.
std::string Read(const std::string& path) {
  std::string s;
  EXPECT_TRUE(Files::ReadAllText(path, s)) << path;
  return s;
}

// Gives each test its own folder and skips the test body if that folder could not be made.
// Clearing the armed failures at the end keeps one that was not reached from breaking a write in
// the next test.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
  void TearDown() override { Files::ClearFailuresForTest(); }
  TempDir dir;
};

}  // namespace

TEST_F(FilesTest, ReadAllLinesAcceptsEveryLineBreak) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},  // a final break adds no empty line
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR is two breaks
      {"a\r\rb", {"a", "", "b"}},
      {"  x y \t\n", {"  x y \t"}},
      {"\xEF\xBB\xBFseed\n", {"seed"}},  // an editor's byte-order mark is not part of the text
  };
  const std::string path = dir / "lines.txt";
  for (auto& c : cases) {
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, c.text));
    // The stale entry shows that reading replaces the list and does not append to it. For the
    // empty text the result must be an empty list.
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(Files::ReadAllLines(path, lines));
    EXPECT_EQ(lines, c.lines) << "text \"" << c.text << '"';
  }
}

TEST_F(FilesTest, ReadingWhatIsNotThereFailsWithAReason) {
  // A missing file and a folder must both fail, name the path in the error and leave the caller's
  // variables alone.
  for (const std::string& path : {dir / "missing.txt", dir.path()}) {
    std::string out = "untouched", err;
    EXPECT_FALSE(Files::ReadAllText(path, out, &err)) << path;
    EXPECT_EQ(out, "untouched");
    EXPECT_NE(err.find(path), std::string::npos) << err;
    std::vector<std::string> lines{"untouched"};
    EXPECT_FALSE(Files::ReadAllLines(path, lines));
    EXPECT_EQ(lines.size(), 1u);
  }
  EXPECT_FALSE(Files::Exists(dir.path()));  // a folder is not a file
  EXPECT_TRUE(Files::DirExists(dir.path()));
}

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFileAndKeepsItsMode) {
  const std::string path = dir / "world.txt";
  // The length is given because the text holds a null, at which the string would otherwise end.
  // The 20 bytes include the literal's own closing null.
  std::string bytes("line one\n\0binary\xff\r\n", 20);
  ASSERT_TRUE(Files::WriteAllTextAtomic(path, std::string(100000, 'x')));
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(Files::WriteAllTextAtomic(path, bytes));
  EXPECT_EQ(Read(path), bytes);  // shorter text: nothing of the old one remains
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Replacing a file by rename brings in a new file with its own mode, so the old 0640 has to be
  // carried over for this to hold.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.Names(), std::set<std::string>{"world.txt"});

  ASSERT_TRUE(Files::WriteAllLinesAtomic(path, {"1 2", "", "3"}));
  // Each line gets its own break, the last one included, so three lines give three breaks and an
  // empty list gives an empty file.
  EXPECT_EQ(Read(path), "1 2\n\n3\n");
  ASSERT_TRUE(Files::WriteAllLinesAtomic(path, {}));
  EXPECT_EQ(Read(path), "");

  std::string err;
  // Writing does not create missing parent folders; that takes a call to MakeDirs.
  EXPECT_FALSE(Files::WriteAllTextAtomic(dir / "no-such-folder/world.txt", "x", &err));
  EXPECT_FALSE(err.empty());
}

TEST_F(FilesTest, InterruptedWriteLeavesThePreviousFile) {
  const std::string path = dir / "obdata.txt";
  const std::string old_text = "12345 1 10 5\n0 42 0 0 0 0 1 0 0 0 1\n";
  // Long enough to take several write calls, so the second one fails in the middle of the file.
  std::string new_text;
  while (new_text.size() < 3 * Files::kWriteChunk) new_text += "3 40 24 -25 50 7 2\n";

  // nth counts the calls of that one step. The new text is at least three chunks long, so a third
  // write call exists to fail.
  struct Case {
    FileStep step;
    int nth;
  } cases[] = {{FileStep::Open, 1},  {FileStep::Write, 1}, {FileStep::Write, 2},
               {FileStep::Write, 3}, {FileStep::Sync, 1},  {FileStep::Close, 1},
               {FileStep::Rename, 1}};
  for (auto& c : cases) {
    // The old text is put back before the failure is armed; armed earlier, it would hit this write
    // instead.
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, old_text));
    Files::FailForTest(c.step, c.nth);
    std::string err;
    EXPECT_FALSE(Files::WriteAllTextAtomic(path, new_text, &err))
        << "step " << static_cast<int>(c.step) << " call " << c.nth;
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(Read(path), old_text) << "step " << static_cast<int>(c.step);
    // The folder must hold the old file and nothing else, so a writer that stops halfway has to
    // delete its temporary file on each of these paths.
    EXPECT_EQ(dir.Names(), std::set<std::string>{"obdata.txt"}) << "a temporary file was left";
  }
  // The failure was one-off: the next write goes through.
  ASSERT_TRUE(Files::WriteAllTextAtomic(path, new_text));
  EXPECT_EQ(Read(path), new_text);
}

TEST_F(FilesTest, AtomicWriteReplacesOnlyRegularFiles) {
  ASSERT_TRUE(Files::WriteAllTextAtomic(dir / "real.txt", "kept"));
  ASSERT_EQ(::symlink((dir / "real.txt").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_TRUE(Files::MakeDirs(dir / "folder"));
  // Each pair is a name and the word its error must contain. The device joins the list only where
  // the system lets this process create one.
  std::vector<std::pair<std::string, std::string>> targets = {
      {"link", "symbolic link"}, {"fifo", "FIFO"}, {"folder", "folder"}};
  // A null device of our own: what "dump /dev/null" as root would have replaced.
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) targets.push_back({"null", "device"});
  for (auto& [name, kind] : targets) {
    struct stat before;
    // lstat looks at the link itself; stat would follow it and report on real.txt.
    ASSERT_EQ(::lstat((dir / name).c_str(), &before), 0);
    std::string err;
    EXPECT_FALSE(Files::WriteAllTextAtomic(dir / name, "new", &err)) << name;
    EXPECT_NE(err.find(kind), std::string::npos) << err;
    struct stat after;
    ASSERT_EQ(::lstat((dir / name).c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
    // A rename over the target would leave a different inode under the same name, even if type and
    // mode happened to match.
    EXPECT_EQ(after.st_ino, before.st_ino) << name << " was replaced";
  }
  EXPECT_EQ(Read(dir / "real.txt"), "kept");  // not written through the link either
  for (const std::string& n : dir.Names()) EXPECT_EQ(n.find(".tmp-"), std::string::npos) << n;
}

TEST_F(FilesTest, DataDirRemovesOnlyOurStaleTemporaries) {
  const std::string data = dir / "data";
  ASSERT_TRUE(Files::MakeDirs(data + "/.keep.tmp-abcdef"));  // a folder, not a file of ours
  // Names of this shape are removed: a leading dot, the file name, ".tmp-" and exactly six letters
  // or digits.
  const char* stale[] = {".prefs.txt.tmp-a1B2c3", ".world.txt.tmp-ZZZZZZ"};
  // Each of these misses the shape in one way: no temporary suffix at all, three characters
  // instead of six, no leading dot, a '$' among the six, or seven characters.
  const char* kept[] = {"prefs.txt", ".prefs.txt.tmp-abc", "notes.tmp-abcdef", ".prefs.txt.tmp-ab$def",
                        ".prefs.txt.tmp-abcdefg"};
  for (const char* n : stale) ASSERT_TRUE(Files::WriteAllTextAtomic(data + "/" + n, "cut sh"));
  for (const char* n : kept) ASSERT_TRUE(Files::WriteAllTextAtomic(data + "/" + n, "mine"));
  // Choosing the data folder is what triggers the clean-up, so the files have to be in place
  // before this call.
  ASSERT_TRUE(Paths::SetDataDir(data));
  std::set<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(data)) left.insert(e.path().filename());
  std::set<std::string> expected(std::begin(kept), std::end(kept));
  // Its name fits the shape, but it is a folder and must stay.
  expected.insert(".keep.tmp-abcdef");
  EXPECT_EQ(left, expected);
  Paths::ResetForTest();
}

TEST_F(FilesTest, DataDirThatCannotBeUsedIsRefused) {
  ASSERT_TRUE(Files::WriteAllTextAtomic(dir / "file", "x"));
  // A usable folder is set first, so the loop can show that a refused one does not displace it.
  ASSERT_TRUE(Paths::SetDataDir(dir / "good"));
  // No path at all, a path that is a file, and a path that would need a folder below a file.
  std::vector<std::string> bad = {"", dir / "file", dir / "file/sub"};
  // Permission bits stop everyone but root; a read-only mount is the end-to-end test's case.
  if (::geteuid() != 0) {
    ASSERT_TRUE(Files::MakeDirs(dir / "locked"));
    ::chmod((dir / "locked").c_str(), 0555);
    // Mode 0555 lets the folder be listed and entered but not written, so its mere existence must
    // not be enough to accept it.
    bad.push_back(dir / "locked");
  }
  for (const std::string& d : bad) {
    std::string err;
    EXPECT_FALSE(Paths::SetDataDir(d, &err)) << '"' << d << '"';
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(Paths::PersistentDataPath(), dir / "good") << "a refused folder replaced the good one";
  }
  for (const std::string& n : std::set<std::string>(dir.Names())) EXPECT_EQ(n.find(".tmp-"), std::string::npos);
  Paths::ResetForTest();
}

TEST_F(FilesTest, FailedFolderFlushIsReportedThoughTheFileIsReplaced) {
  const std::string path = dir / "prefs.txt";
  ASSERT_TRUE(Files::WriteAllTextAtomic(path, "old"));
  // The folder is flushed after the rename. When that fails the new text is already in place, so
  // the call reports failure although the old file is gone; a caller must not take false to mean
  // that nothing changed.
  Files::FailForTest(FileStep::SyncFolder, 1);
  std::string err;
  EXPECT_FALSE(Files::WriteAllTextAtomic(path, "new", &err));
  EXPECT_NE(err.find("folder"), std::string::npos) << err;
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(dir.Names(), std::set<std::string>{"prefs.txt"});
}

TEST_F(FilesTest, CopyRemoveAndMakeDirs) {
  const std::string a = dir / "a.txt", b = dir / "b.txt";
  ASSERT_TRUE(Files::WriteAllTextAtomic(a, "\xEF\xBB\xBFkept as is"));
  ASSERT_TRUE(Files::WriteAllTextAtomic(b, "older"));
  ASSERT_TRUE(Files::Copy(a, b));
  std::string raw;
  ASSERT_TRUE(Files::ReadAllText(b, raw));
  EXPECT_EQ(raw, "kept as is");
  EXPECT_TRUE(Files::Exists(a));  // the source stays

  // A failed copy leaves the target as it was.
  EXPECT_FALSE(Files::Copy(dir / "missing.txt", b));
  EXPECT_TRUE(Files::Exists(b));

  EXPECT_TRUE(Files::Remove(b));
  EXPECT_FALSE(Files::Exists(b));
  // Removal reports whether the file is absent afterwards, not whether this call deleted it.
  EXPECT_TRUE(Files::Remove(b));  // already gone is fine

  const std::string deep = dir / "x/y/z";
  EXPECT_TRUE(Files::MakeDirs(deep));
  // A folder that exists already counts as success, and a trailing slash makes no difference.
  EXPECT_TRUE(Files::MakeDirs(deep + "/"));
  EXPECT_TRUE(Files::DirExists(deep));
  std::string err;
  EXPECT_FALSE(Files::MakeDirs(a + "/sub", &err));  // under a file
  EXPECT_FALSE(err.empty());
}

TEST_F(FilesTest, KeptCopyStaysTheOldGenerationWhenTheFileIsWrittenAgain) {
  const std::string f = dir / "world.txt", bak = dir / "world.txt.bak";
  ASSERT_TRUE(Files::WriteAllTextAtomic(f, "first"));
  ASSERT_TRUE(Files::WriteAllTextAtomic(bak, "older backup"));
  ASSERT_TRUE(Files::KeepCopy(f, bak));
  EXPECT_EQ(Read(bak), "first");
  // The backup may be a second name for the same file, so this holds only because writing puts a
  // new file under the name. Writing into the old file in place would change the backup too.
  ASSERT_TRUE(Files::WriteAllTextAtomic(f, "second"));
  EXPECT_EQ(Read(bak), "first");
  EXPECT_EQ(Read(f), "second");
  // Nothing to keep: the old backup stays and no temporary file is left.
  EXPECT_FALSE(Files::KeepCopy(dir / "missing.txt", bak));
  EXPECT_EQ(Read(bak), "first");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"world.txt", "world.txt.bak"}));
  // Kept twice with no write between (a save that failed, then another): the backup is
  // already the same file, and still no temporary file is left.
  ASSERT_TRUE(Files::KeepCopy(f, bak));
  // POSIX rename does nothing when both names already belong to one file, so a temporary name
  // linked to it would stay behind unless it is removed separately.
  ASSERT_TRUE(Files::KeepCopy(f, bak));
  EXPECT_EQ(Read(bak), "second");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"world.txt", "world.txt.bak"}));
}

TEST_F(FilesTest, DataDirReplacesBothFolders) {
  Paths::SetDataDir(dir / "data/");
  // The trailing slash is dropped, so paths built by adding "/" and a name do not get two.
  EXPECT_EQ(Paths::PersistentDataPath(), dir / "data");
  EXPECT_EQ(Paths::PrefFolder(), dir / "data");
  EXPECT_TRUE(Files::DirExists(dir / "data"));
  Paths::ResetForTest();
}

TEST_F(FilesTest, DefaultDataFolderIsTheSystemPrefFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied because a later setenv may invalidate the pointer from getenv. After that
  // the pointer serves only to tell whether the variable was set.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  // Forgets the folder in use, so the next request works it out again from the changed variable.
  Paths::ResetForTest();
  EXPECT_EQ(Paths::PersistentDataPath(), dir / "blockyard/Blockyard");
  EXPECT_TRUE(Files::DirExists(Paths::PersistentDataPath()));
  EXPECT_EQ(Paths::PrefFolder(), Paths::PersistentDataPath());
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  Paths::ResetForTest();
}

TEST_F(FilesTest, TextAssetsComeFromTheAssetsFolder) {
  // By default the folder beside the test binary, which the build fills.
  Paths::ResetForTest();
  EXPECT_TRUE(Files::DirExists(Paths::AssetsDir())) << Paths::AssetsDir();

  Paths::SetAssetsDir(dir.path() + "/");
  ASSERT_TRUE(Files::MakeDirs(dir / "structures"));
  // The literal is split because a hex escape takes in all hex digits that follow: joined, \xBF
  // and the 1 would be read as one escape.
  ASSERT_TRUE(Files::WriteAllTextAtomic(dir / "structures/house.txt", "\xEF\xBB\xBF" "1 2 3 4\n"));
  TextAsset asset;
  ASSERT_TRUE(Assets::Load("structures/house.txt", asset));
  EXPECT_EQ(asset.name, "structures/house.txt");
  EXPECT_EQ(asset.text, "1 2 3 4\n");
  EXPECT_TRUE(Assets::Exists("structures/house.txt"));

  // A folder inside the assets fails like a missing file, and the output stays as it was.
  for (const char* missing : {"structures/none.txt", "structures"}) {
    std::string out = "untouched", err;
    EXPECT_FALSE(Assets::ReadText(missing, out, &err)) << missing;
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(err.empty());
  }
  Paths::ResetForTest();
}
