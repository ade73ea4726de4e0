/*
 * Tells the game which platform it runs on and decides which links may be opened. OpenURL checks
 * the scheme, records the request whether accepted or refused, and calls SDL only when system
 * opening is on. platform() and isEditor() answer from the build's macros unless an override is
 * set. The record and the overrides are file-wide state that ResetForTest clears.
 */
#include "platform/services/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"

namespace by {
namespace {
std::string g_last_url;
std::vector<URLRequest> g_url_requests;
constexpr size_t kMaxURLRequests = 10000;

void Record(const std::string& url, bool accepted) {
  // At 10000 entries the oldest 5000 go at once, leaving 5001 after the new one, so the costly
  // shift is rare.
  if (g_url_requests.size() >= kMaxURLRequests)
    g_url_requests.erase(g_url_requests.begin(), g_url_requests.begin() + kMaxURLRequests / 2);
  g_url_requests.push_back({url, accepted});
}
bool g_system_opening = false;
std::optional<RuntimePlatform> g_platform_override;
std::optional<bool> g_editor_override;

bool HasOpenableScheme(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme == "http" || scheme == "https" || scheme == "market";
}
}  // namespace

void Application::Quit() { RT().RequestQuit(); }

bool Application::OpenURL(const std::string& url) {
  if (!HasOpenableScheme(url)) {
    Log::Write("OpenURL refused: " + url);
    Record(url, false);
    return false;
  }
  Record(url, true);
  g_last_url = url;
  // A failed SDL call is only logged: true means the URL was accepted, not that it opened.
  if (g_system_opening && SDL_OpenURL(url.c_str()) != 0)
    Log::Write("OpenURL failed: " + url + ": " + SDL_GetError());
  return true;
}

const std::string& Application::lastOpenedURL() { return g_last_url; }
// A live reference: later OpenURL calls may move or drop entries.
const std::vector<URLRequest>& Application::urlRequests() { return g_url_requests; }
void Application::SetSystemURLOpening(bool on) { g_system_opening = on; }

std::string Application::identifier() { return BY_PACKAGE_ID; }

RuntimePlatform Application::platform() {
  if (g_platform_override) return *g_platform_override;
#ifdef __ANDROID__
  return RuntimePlatform::Android;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}
void Application::SetPlatformOverride(std::optional<RuntimePlatform> p) { g_platform_override = p; }

bool Application::isEditor() {
  if (g_editor_override) return *g_editor_override;
#ifdef BY_DEVELOPMENT
  return true;
#else
  return false;
#endif
}
void Application::SetEditorOverride(std::optional<bool> editor) { g_editor_override = editor; }

void Application::ResetForTest() {
  g_last_url.clear();
  g_url_requests.clear();
  g_platform_override.reset();
  g_editor_override.reset();
}

}  // namespace by
