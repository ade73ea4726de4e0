// Application services the game asks of the platform: quitting, opening a URL, the package
// identifier, the running platform and the development (editor) flag. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace by {

enum class RuntimePlatform { LinuxPlayer, Android };

// One OpenURL request, as the app asked it.
struct URLRequest {
  std::string url;
  bool accepted = false;  // false: refused for its scheme
};

class Application {
 public:
  // Asks the runtime to quit after the current frame (the app runs the quit hooks).
  static void Quit();

  // Opens an http, https or market URL with the system (browser or store). Any other scheme
  // (file:, intent:, javascript:, ...) is refused with a log line, so no scene value can make
  // the game launch a local program. Returns whether the URL was accepted.
  // NOTE: the system opener is off until the app turns it on (SetSystemURLOpening), so tests
  // and headless runs only record the URL.
  static bool OpenURL(const std::string& url);
  // The last URL OpenURL accepted ("" if none since the last ResetForTest).
  static const std::string& lastOpenedURL();
  // Every URL the app asked to open since start (or the last ResetForTest), accepted or
  // not, oldest first; a very long run keeps the most recent several thousand.
  static const std::vector<URLRequest>& urlRequests();
  static void SetSystemURLOpening(bool on);

  // The package identifier of this build (a build setting).
  static std::string identifier();

  static RuntimePlatform platform();
  // Tests pretend to run on another platform; nullopt goes back to the real one.
  static void SetPlatformOverride(std::optional<RuntimePlatform> p);

  // True in development (debug) builds, where development-only controls exist.
  static bool isEditor();
  static void SetEditorOverride(std::optional<bool> editor);

  // Clears the overrides and the recorded URLs.
  static void ResetForTest();
};

}  // namespace by
