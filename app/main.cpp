// Entry point (on the phone SDL's activity calls it as SDL_main): reads the harness flags,
// starts the engine and plays, interactively in a window or from a script (offscreen with
// --headless).
#include <SDL_main.h>  // on the phone SDL's activity calls SDL_main: this renames main() to it

#include <cstdio>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  by::AppOptions opts;
  std::string error;
  if (!by::ParseOptions(argc, argv, opts, &error)) {
    std::fprintf(stderr, "blockyard: %s\n%s", error.c_str(), by::UsageText());
    return 2;
  }
  if (opts.help) {
    std::fputs(by::UsageText(), stdout);
    return 0;
  }
  // A script is read and checked before the window opens: a bad one costs nothing.
  std::vector<by::ScriptCommand> script;
  if (!opts.script.empty() && !by::LoadScript(opts.script, script, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!by::StartEngine(opts, &error)) {
    std::fprintf(stderr, "blockyard: %s\n", error.c_str());
    return 1;
  }
  int code = opts.script.empty() ? by::RunInteractive() : by::RunScripted(script);
  by::StopEngine();
  return code;
}
