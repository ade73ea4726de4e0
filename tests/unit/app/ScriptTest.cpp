/*
 * Script text passes through ParseScript into a list of ScriptCommand, and RunScript plays that
 * list against a ScriptHost. Here the host is FakeHost, which counts frames, advances a pretend
 * clock and logs the input and calls it receives, so a run can be compared with exact frames and
 * text. In these runs the result is 0 for success or a requested quit, 2 for a failing command,
 * and 128 plus the signal number for a stop. The last test covers ParseOptions by itself, with
 * good and bad command lines.
 */
#include <gtest/gtest.h>

#include "app/Script.h"

using namespace by;

TEST(ScriptParseTest, ReadsCommandsAndSkipsCommentsAndBlanks) {
  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(ParseScript("# demo\n\npress w\r\n  frames 10  # ten\ncall Game.SetMessage hello there\n"
                          "pointer down 10 20 3\nquit\n",
                          cmds, &err))
      << err;
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].verb, "press");
  EXPECT_EQ(cmds[0].line, 3);
  EXPECT_EQ(cmds[1].args, (std::vector<std::string>{"10"}));
  // A call keeps everything after OBJECT.ACTION as one argument, inner blanks included, so the
  // message is not cut into words.
  EXPECT_EQ(cmds[2].args, (std::vector<std::string>{"Game.SetMessage", "hello there"}));
  EXPECT_EQ(cmds[3].args.size(), 4u);
  EXPECT_EQ(cmds[4].line, 7);
}

TEST(ScriptParseTest, NamesWithBlanksAreTheRestOfATapOrQuoted) {
  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(ParseScript("tap Level (2)  # the second level\ntap \"Level #3\"\n"
                          "drag \"Level (2)\" 10 -5 4\nwait-for \"Level (2)\" 3\nwait-for btn_add\n",
                          cmds, &err))
      << err;
  ASSERT_EQ(cmds.size(), 5u);
  // An unquoted tap name runs to the end of the line, less the trailing blanks and comment. Inside
  // quotes a # belongs to the name, as "Level #3" shows.
  EXPECT_EQ(cmds[0].args, (std::vector<std::string>{"Level (2)"}));
  EXPECT_EQ(cmds[1].args, (std::vector<std::string>{"Level #3"}));
  // Numbers follow the name in drag and wait-for, so a name with blanks has to be quoted there;
  // the quotes themselves are dropped.
  EXPECT_EQ(cmds[2].args, (std::vector<std::string>{"Level (2)", "10", "-5", "4"}));
  EXPECT_EQ(cmds[3].args, (std::vector<std::string>{"Level (2)", "3"}));
  EXPECT_EQ(cmds[4].args, (std::vector<std::string>{"btn_add"}));
}

TEST(ScriptParseTest, BadLinesNameTheLineAndTheReason) {
  struct Case {
    const char* text;
    // The whole message is compared, so a change to its wording, a range or the line number in the
    // parser must be made here too.
    const char* error;
  } cases[] = {
      {"frames 1\njump\n", "script line 2: unknown command \"jump\""},
      {"frames x\n", "script line 1: frames needs a whole number from 0 to 5184000, got \"x\""},
      {"frames -1\n", "script line 1: frames needs a whole number from 0 to 5184000, got \"-1\""},
      // Huge counts are refused before they can overflow the frame arithmetic.
      {"frames 5184001\n", "script line 1: frames needs a whole number from 0 to 5184000, got \"5184001\""},
      {"wait 1e17\n", "script line 1: wait needs seconds from 0 to 86400, got \"1e17\""},
      {"wait-for btn 86401\n", "script line 1: wait-for SECONDS must be from 0 to 86400, got \"86401\""},
      {"drag btn 1 2 1e9\n", "script line 1: drag FRAMES must be a whole number from 1 to 5184000"},
      {"drag \"Level (2) 1 2\n", "script line 1: a quote is not closed"},
      {"drag x\"y \"z\n", "script line 1: drag takes 3 to 4 argument(s), got 2"},  // a quote mid-word
      // A lone CR ends a line like LF does, so the bad line is the third.
      {"frames 1\rframes 2\rpress\r", "script line 3: press takes 1 argument(s), got 0"},
      {"wait\n", "script line 1: wait takes 1 argument(s), got 0"},
      {"pointer sideways 1 2\n", "script line 1: pointer needs down, move or up, got \"sideways\""},
      {"pointer down 1\n", "script line 1: pointer takes 3 to 4 argument(s), got 2"},
      {"call GameStartEmpty\n", "script line 1: call needs OBJECT.ACTION, got \"GameStartEmpty\""},
      {"drag btn 1 2 0\n", "script line 1: drag FRAMES must be a whole number from 1 to 5184000"},
      {"quit now\n", "script line 1: quit takes 0 argument(s), got 1"},
  };
  for (auto& c : cases) {
    std::vector<ScriptCommand> cmds;
    std::string err;
    EXPECT_FALSE(ParseScript(c.text, cmds, &err)) << c.text;
    EXPECT_EQ(err, c.error);
  }
}

namespace {
// A fake game: records what the script asked for.
class FakeHost : public ScriptHost {
 public:
  std::vector<std::string> log;
  int frames = 0;
  double time = 0;
  float scale = 1.0f;
  bool quit = false;
  int appears_at = -1;     // the frame from which "late" is active (-1: never)
  int signal_at = -1;      // the frame at which a stop signal arrives (-1: never)
  int signal = 0;
  // Only the clock is scaled, not the frame count: with scale 0 frames still pass while time
  // stands still. The signal is raised inside the frame, so the runner can first see it once frame
  // signal_at has been run.
  void RunFrame() override {
    ++frames;
    time += 0.02 * scale;
    if (frames == signal_at) signal = 15;
  }
  int StopSignal() const override { return signal; }
  // "btn" is active from the start, "late" only once appears_at frames have run, and any other
  // name never.
  bool NamedActive(const std::string& name) const override {
    return name == "btn" || (name == "late" && appears_at >= 0 && frames >= appears_at);
  }
  bool Simulate(const std::string& a, const std::string& arg, std::string* e) override {
    // Logged before the action is checked, so a refused call still shows up in the log.
    log.push_back("sim " + a + "(" + arg + ")");
    if (a != "Background") {
      *e = "Sim has no action \"" + a + "\"";
      return false;
    }
    return true;
  }
  // The step stays at 0.02 s whatever the scale, unlike GameTime, which RunFrame advances by the
  // scaled step.
  float FrameStep() const override { return 0.02f; }
  double GameTime() const override { return time; }
  bool Key(const std::string& k, bool down, std::string*) override {
    log.push_back("key " + k + (down ? " down@" : " up@") + std::to_string(frames));
    return true;
  }
  bool Pointer(const std::string& ph, float x, float y, int id, std::string*) override {
    // Coordinates are cut to whole numbers to keep the log text stable; the part after @ is the
    // number of frames already run.
    log.push_back(ph + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " #" + std::to_string(id) +
                  "@" + std::to_string(frames));
    return true;
  }
  bool ElementCentre(const std::string& name, float& x, float& y, std::string* e) override {
    if (name != "btn") {
      *e = "no active canvas element named \"" + name + "\"";
      return false;
    }
    x = 100;
    y = 50;
    return true;
  }
  bool Call(const std::string& o, const std::string& a, const std::string& arg, std::string*) override {
    log.push_back("call " + o + "." + a + "(" + arg + ")");
    // Quitting is only a flag that QuitRequested reports. The call itself succeeds, and it is up
    // to the runner to stop before the next command.
    if (a == "Quit") quit = true;
    return true;
  }
  bool Screenshot(const std::string&, std::string*) override { return true; }
  bool Dump(const std::string&, std::string*) override { return true; }
  bool QuitRequested() const override { return quit; }
};

int PlayScript(const std::string& text, FakeHost& h, std::string* err) {
  std::vector<ScriptCommand> cmds;
  // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
  // After a parse failure the test is marked failed, but the run still goes ahead with whatever is
  // in cmds.
  EXPECT_TRUE(ParseScript(text, cmds, err)) << *err;
  return RunScript(cmds, h, err);
}
}  // namespace

TEST(ScriptRunTest, PressTapDragAndWaitDriveFrames) {
  FakeHost h;
  std::string err;
  // The log pins the frame of each event. Press takes frame 0 to 1, tap 1 to 3, and the drag 3 to
  // 8: down, three moves of 30 / 3 = 10 pixels, then up, with a frame after each.
  EXPECT_EQ(PlayScript("press space\ntap btn\ndrag btn 30 0 3\nwait 1\n", h, &err), 0) << err;
  std::vector<std::string> want = {
      "key space down@0", "key space up@1",                    // one frame held
      "down 100,50 #0@1", "up 100,50 #0@2",                    // tap: down, frame, up, frame
      "down 100,50 #0@3", "move 110,50 #0@4", "move 120,50 #0@5", "move 130,50 #0@6", "up 130,50 #0@7",
  };
  EXPECT_EQ(h.log, want);
  EXPECT_EQ(h.frames, 8 + 50);  // wait 1 s at 0.02 s a frame
}

TEST(ScriptRunTest, FailuresStopWithLineAndAStoppedClockDoesNotHang) {
  FakeHost h;
  std::string err;
  EXPECT_EQ(PlayScript("frames 2\ntap nothing\nframes 5\n", h, &err), 2);
  EXPECT_EQ(err, "script line 2: no active canvas element named \"nothing\"");
  // Still 2: the failed tap ran no frame of its own, and the "frames 5" after it was never
  // reached.
  EXPECT_EQ(h.frames, 2);

  FakeHost paused;
  // With the clock frozen at 0 the 0.1 s can never pass, so the runner must notice this and fail
  // instead of looping for ever.
  paused.scale = 0.0f;
  EXPECT_EQ(PlayScript("wait 0.1\n", paused, &err), 2);
  EXPECT_EQ(err, "script line 1: wait: game time is not advancing (is the time scale 0?)");

  FakeHost q;
  EXPECT_EQ(PlayScript("call Game.Quit\nframes 100\n", q, &err), 0);
  EXPECT_EQ(q.frames, 0);  // nothing runs after the game asked to quit
}

TEST(ScriptRunTest, WaitForRunsFramesUntilTheNameIsActiveOrTheLimit) {
  FakeHost h;
  h.appears_at = 30;
  std::string err;
  EXPECT_EQ(PlayScript("wait-for btn\nwait-for late\n", h, &err), 0) << err;
  // Each ends with one frame in which the name is active from the start: one for what is
  // already there, then up to frame 30 and one more.
  EXPECT_EQ(h.frames, 31);

  FakeHost never;
  // The leading "frames 1" shows that the limit counts from the start of the wait-for, not of the
  // script: 0.5 / 0.02 = 25 frames after the first one. The last command would make it 27 if it
  // ran.
  EXPECT_EQ(PlayScript("frames 1\nwait-for late 0.5\nframes 1\n", never, &err), 2);
  EXPECT_EQ(err, "script line 2: wait-for: nothing named \"late\" became active within 0.5 s");
  EXPECT_EQ(never.frames, 1 + 25);  // 0.5 s of 0.02 s frames, then the run stops
}

TEST(ScriptRunTest, SimCallsGoToTheHarnessAndAFailingCallStopsTheRun) {
  FakeHost h;
  std::string err;
  EXPECT_EQ(PlayScript("call Sim.Background\ncall Game.Fly\ncall Sim.Reboot now\nframes 3\n", h, &err), 2);
  // The object name Sim is routed to Simulate and other objects to Call. The refused Reboot is the
  // last entry, and no frame follows it.
  EXPECT_EQ(h.log, (std::vector<std::string>{"sim Background()", "call Game.Fly()", "sim Reboot(now)"}));
  EXPECT_EQ(err, "script line 3: Sim has no action \"Reboot\"");
  EXPECT_EQ(h.frames, 0);
}

TEST(ScriptRunTest, AStopSignalEndsTheRunWithItsCodeAndSaysTheScriptDidNotFinish) {
  FakeHost h;
  h.signal_at = 40;
  std::string err;
  EXPECT_EQ(PlayScript("frames 10\nwait 100\nframes 10\n", h, &err), 128 + 15);
  EXPECT_EQ(err, "script line 2: stopped by SIGTERM (signal 15); the script did not finish");
  EXPECT_EQ(h.frames, 40);  // the long wait ends at the signal's frame
}

#include "app/Options.h"

TEST(OptionsTest, ParsesHarnessFlagsAndRejectsBadOnes) {
  const char* good[] = {"blockyard", "--headless", "--script", "s.txt", "--size", "800x600",
                        "--random-seed", "7", "--data-dir", "/tmp/x"};
  AppOptions o;
  std::string err;
  // The count of 10 includes the program name at index 0. ParseOptions takes char**, hence the
  // cast on the string literals.
  ASSERT_TRUE(ParseOptions(10, const_cast<char**>(good), o, &err)) << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.random_seed, 7);
  EXPECT_EQ(o.data_dir, "/tmp/x");
  struct Case {
    std::vector<const char*> argv;
    // Sizes are matched strictly: a sign or a blank anywhere in the value is refused, even where a
    // lenient number reader would accept it.
    const char* error;
  } bad[] = {
      {{"b", "--size", "800"}, "--size needs WxH with each side from 64 to 8192, got \"800\""},
      {{"b", "--random-seed", "x1"}, "--random-seed needs a whole number, got \"x1\""},
      {{"b", "--script"}, "--script needs a value"},
      {{"b", "--script", ""}, "--script needs a file, got an empty path"},
      // A flag with its value missing never takes the next flag as the value.
      {{"b", "--size", "--data-dir", "/tmp/x"}, "--size needs a value"},
      {{"b", "--script", "--headless"}, "--script needs a value"},
      {{"b", "--size", "+800x600"}, "--size needs WxH with each side from 64 to 8192, got \"+800x600\""},
      {{"b", "--size", "800x 600"}, "--size needs WxH with each side from 64 to 8192, got \"800x 600\""},
      {{"b", "--size", " 800x600"}, "--size needs WxH with each side from 64 to 8192, got \" 800x600\""},
      {{"b", "--fly"}, "unknown option \"--fly\""},
  };
  for (auto& c : bad) {
    // Fresh options for each case, so nothing set by one bad line carries over to the next; err is
    // shared and must be replaced by each failure.
    AppOptions p;
    EXPECT_FALSE(ParseOptions(static_cast<int>(c.argv.size()), const_cast<char**>(c.argv.data()), p, &err));
    EXPECT_EQ(err, c.error);
  }
}
