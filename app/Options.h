// The desktop binary's command line: the flags of the scripted run.
#pragma once

#include <optional>
#include <string>

namespace by {

struct AppOptions {
  bool headless = false;        // render offscreen, no window
  std::string script;           // script file to play; empty = interactive
  int width = 1280;
  int height = 720;
  std::optional<float> dpi;     // the screen's density to play (a phone: about 400)
  std::optional<int> random_seed;
  std::string data_dir;         // replaces the saved-world and preference folders
  std::string shots_dir;        // relative screenshot and dump paths are taken from here
  std::string first_scene = "init";
  // Plays an Android phone: the platform says Android and the consent plug-in is simulated.
  bool simulate_android = false;
  bool help = false;
};

// Returns false with a message for a bad command line.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string* error);
const char* UsageText();

}  // namespace by
