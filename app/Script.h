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

// Parses the whole script first so that a bad line stops the run before anything plays.
// Returns false with "script line N: reason" in *error.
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
  virtual bool Call(const std::string& object, const std::string& action, const std::string& arg,
                    std::string* error) = 0;
  virtual bool Screenshot(const std::string& path, std::string* error) = 0;
  virtual bool Dump(const std::string& path, std::string* error) = 0;
  virtual bool QuitRequested() const = 0;
};

// Plays the commands. Returns 0 when the script ran to its end or to `quit`, 2 on a failing
// line (with "script line N: reason" in *error).
int RunScript(const std::vector<ScriptCommand>& cmds, ScriptHost& host, std::string* error);

}  // namespace by
