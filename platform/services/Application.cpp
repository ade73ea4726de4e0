#include "platform/services/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"

namespace by {
namespace {
std::string g_last_url;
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
    return false;
  }
  g_last_url = url;
  if (g_system_opening && SDL_OpenURL(url.c_str()) != 0)
    Log::Write("OpenURL failed: " + url + ": " + SDL_GetError());
  return true;
}

const std::string& Application::lastOpenedURL() { return g_last_url; }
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
  g_platform_override.reset();
  g_editor_override.reset();
}

}  // namespace by
