// The scripted run: reads a script of one command per line and plays it against the real
// game, frame by frame. Used by the end-to-end tests, the benchmarks of whole frames and the
// offscreen demo. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace by {

struct ScriptCommand {
  int line = 0;                    // 1-based line in the script file
  std::string verb;                // "press", "tap", "frames", ...
  std::vector<std::string> args;   // the words after the verb
};

// The most a single `wait` or `wait-for` may ask for (one day of game time), and the most
// frames one `frames` line may run (a day at 60 frames a second). Anything larger is a typo
// or an attack, never a test.
inline constexpr double kMaxScriptSeconds = 86400.0;
inline constexpr int kMaxScriptFrames = 86400 * 60;
// How long `wait-for` waits when the line gives no limit.
inline constexpr double kDefaultWaitForSeconds = 10.0;

// The harness's own call target: `call Sim.ACTION` is handled by the host before any scene
// object is asked, so no object of that name can shadow it.
inline constexpr const char* kSimTarget = "Sim";

// Parses the whole script first so that a bad line stops the run before anything plays.
// Lines end at LF, CRLF or a lone CR. Returns false with "script line N: reason" in *error.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string* error);

// What the script drives; the app provides the real game, tests a fake.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual void RunFrame() = 0;                          // one whole frame at the fixed step
  virtual float FrameStep() const = 0;                  // seconds of real time per frame
  virtual double GameTime() const = 0;                  // seconds of game time so far
  virtual bool Key(const std::string& key, bool down, std::string* error) = 0;
  virtual bool Pointer(const std::string& phase, float x, float y, int id, std::string* error) = 0;
  // Centre of the first active canvas element of that object name, in screen pixels.
  virtual bool ElementCentre(const std::string& name, float& x, float& y, std::string* error) = 0;
  // True when a canvas element or a scene object of that name is active.
  virtual bool NamedActive(const std::string& name) const = 0;
  virtual bool Call(const std::string& object, const std::string& action, const std::string& arg,
                    std::string* error) = 0;
  // A `Sim.ACTION` call: the simulated phone (going to the background, a kill, ...).
  virtual bool Simulate(const std::string& action, const std::string& arg, std::string* error) = 0;
  virtual bool Screenshot(const std::string& path, std::string* error) = 0;
  virtual bool Dump(const std::string& path, std::string* error) = 0;
  virtual bool QuitRequested() const = 0;
  // The signal that asked the run to stop (SIGTERM, SIGINT), or 0.
  virtual int StopSignal() const { return 0; }
};

// Plays the commands. Returns 0 when the script ran to its end or to `quit`, 2 on a failing
// line (with "script line N: reason" in *error), 128 + N when signal N stopped the run
// before the script finished.
int RunScript(const std::vector<ScriptCommand>& cmds, ScriptHost& host, std::string* error);

}  // namespace by
