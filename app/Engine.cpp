#include "app/Engine.h"

#include <SDL.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/Script.h"
#include "platform/Engine.h"
#include "platform/EngineDump.h"
#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/input/KeyCode.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SimActions.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/services/PhoneBridges.h"
#include "platform/services/Random.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "scenes/Scenes.h"
#include "ui/HelpOverlay.h"

namespace by {

namespace {
Window g_window;
std::string g_shots_dir;
int g_window_listener = 0;
constexpr float kScriptStep = 1.0f / 60.0f;  // the scripted run's fixed frame time

// The signal that asked a scripted run to stop. Set by the handler, read between frames.
volatile std::sig_atomic_t g_stop_signal = 0;

void OnStopSignal(int sig) { g_stop_signal = sig; }

// SDL turns SIGINT and SIGTERM into a quit request, which a script cannot tell from the
// game quitting; a scripted run takes them itself from before SDL starts, so a run cut
// short, even during start-up, never looks finished.
void CatchStopSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

std::string OutPath(const std::string& p) {
  if (p.empty() || p[0] == '/' || g_shots_dir.empty()) return p;
  return g_shots_dir + "/" + p;
}
}  // namespace

bool StartEngine(const AppOptions& o, std::string* error) {
  if (!(o.data_dir.empty() ? Paths::UseSystemDataDir(error) : Paths::SetDataDir(o.data_dir, error))) {
    if (error) *error = "data folder: " + *error;
    return false;
  }
  if (o.random_seed) Random::InitState(*o.random_seed);
  g_shots_dir = o.shots_dir;
  if (!g_shots_dir.empty() && !Files::MakeDirs(g_shots_dir, error)) {
    if (error) *error = "shots folder: " + *error;
    return false;
  }
  if (!o.script.empty()) CatchStopSignals();
  // The simulated consent plug-in is the default Java bridge; the ad SDK is the simulator.
  if (o.simulate_android) Application::SetPlatformOverride(RuntimePlatform::Android);
  // Interactive desktop play may open the player's browser; scripted and headless runs never do.
  Application::SetSystemURLOpening(!o.headless && o.script.empty());
  // A script's first tap must reach its control: the first-run help waits for `Help.Show`.
  HelpOverlay::show_on_first_run = o.script.empty();

  WindowConfig wc;
  wc.width = o.width;
  wc.height = o.height;
  wc.headless = o.headless;
  wc.vsync = o.script.empty();
  // The controls are laid out for thumbs on a wide screen: phones keep the game landscape.
  wc.orientations = "LandscapeLeft LandscapeRight";
  if (!g_window.Open(wc, error)) return false;
  // On the phone, the real Java bridge and ad SDK replace the simulators (SDL is up now);
  // --simulate-android keeps the simulators, and the desktop has nothing to install.
  if (!o.simulate_android) InstallPhoneBridges();
  // A scripted run that plays a given device overrides what the display reports.
  if (o.dpi) Screen::SetDpi(*o.dpi);
  g_window_listener = Input::AddEventListener([](const SDL_Event& e) { g_window.HandleEvent(e); });

  EngineSetup setup;
  setup.render_backend = MakeGles3Backend();
  setup.window = &g_window;
  setup.audio = o.headless ? AudioBackendKind::Silent : AudioBackendKind::Auto;
  AddEngineServices(std::move(setup));
  Runtime& rt = RT();
  if (!rt.StartServices()) {
    if (error) *error = "an engine service failed to start (see the log)";
    return false;
  }
  RegisterScenes();
  if (!CheckSceneAssets(error)) return false;
  if (!rt.LoadSceneNow(o.first_scene)) {
    if (error) *error = "no scene named \"" + o.first_scene + "\"";
    return false;
  }
  return true;
}

void StopEngine() {
  Runtime& rt = RT();
  rt.Quit();
  PlayerPrefs::Save();
  rt.StopServices();
  if (g_window_listener) Input::RemoveEventListener(g_window_listener);
  // Objects go now, while the log and the window still exist, not in static destruction.
  Runtime::Reset();
  ReleasePhoneBridges();  // after the objects that held Java objects, while SDL still runs
  g_window.Close();
}

int RunInteractive() {
  Runtime& rt = RT();
  auto last = std::chrono::steady_clock::now();
  while (!rt.quitRequested()) {
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // A stall (a breakpoint, a window drag) must not turn into a giant step.
    if (dt > 0.25f) dt = 0.25f;
    rt.Frame(dt);
  }
  return 0;
}

namespace {

// One lifecycle event, delivered the way the phone's own arrive: down the input service's
// event path, where the window pauses or resumes the runtime (behaviours and services).
void DeliverAppEvent(uint32_t type) {
  SDL_Event e{};
  e.type = type;
  if (InputService* in = RT().GetService<InputService>()) in->Deliver(e);
}

// The harness's own simulators of the phone.
void RegisterHarnessSimActions() {
  RegisterSimAction("Background", [](const std::string& a) {
    ActionArgs::None(a);
    DeliverAppEvent(SDL_APP_WILLENTERBACKGROUND);
    DeliverAppEvent(SDL_APP_DIDENTERBACKGROUND);
  });
  RegisterSimAction("Foreground", [](const std::string& a) {
    ActionArgs::None(a);
    DeliverAppEvent(SDL_APP_WILLENTERFOREGROUND);
    DeliverAppEvent(SDL_APP_DIDENTERFOREGROUND);
  });
  // What a phone's low-memory kill does: the process is gone, no quit hooks, no saves.
  RegisterSimAction("Kill", [](const std::string& a) {
    ActionArgs::None(a);
    std::fputs("Sim.Kill: the process ends now, without quit hooks or saves\n", stderr);
    std::fflush(stderr);
    std::_Exit(0);
  });
  RegisterSimAction("Dpi", [](const std::string& a) {
    // The densities of real screens, from an old monitor to the sharpest phone.
    ActionArgs args(a, "pixels per inch, 20 to 2000");
    args.Count(1);
    float dpi = args.Float(0);
    if (!(dpi >= 20.0f && dpi <= 2000.0f)) args.Fail(args.Word(0) + " is not a screen's density");
    Screen::SetDpi(dpi);
  });
}

class GameHost : public ScriptHost {
 public:
  void RunFrame() override { RT().Frame(kScriptStep); }
  float FrameStep() const override { return kScriptStep; }
  double GameTime() const override { return Time::time; }
  bool Key(const std::string& key, bool down, std::string* error) override {
    KeyCode k = KeyFromName(key);
    if (k == KeyCode::None) {
      *error = "unknown key \"" + key + "\"";
      return false;
    }
    Input::InjectKey(k, down);
    return true;
  }
  bool Pointer(const std::string& phase, float x, float y, int id, std::string*) override {
    PointerPhase p = phase == "down" ? PointerPhase::Down : phase == "up" ? PointerPhase::Up : PointerPhase::Move;
    Input::InjectPointer(id, p, Vector2(x, y));
    return true;
  }
  bool ElementCentre(const std::string& name, float& x, float& y, std::string* error) override {
    Vector2 c;
    if (!CanvasElementCentre(name, c)) {
      *error = "no active canvas element named \"" + name + "\"";
      return false;
    }
    x = c.x;
    y = c.y;
    return true;
  }
  bool NamedActive(const std::string& name) const override {
    return FindCanvasElement(name) != nullptr || RT().Find(name) != nullptr;
  }
  bool Call(const std::string& object, const std::string& action, const std::string& arg,
            std::string* error) override {
    return RT().CallAction(object, action, arg, error);
  }
  bool Simulate(const std::string& action, const std::string& arg, std::string* error) override {
    return CallSimAction(action, arg, error);
  }
  bool Screenshot(const std::string& path, std::string* error) override {
    RenderService* r = RT().GetService<RenderService>();
    if (!r) {
      *error = "screenshot: no renderer";
      return false;
    }
    std::string p = OutPath(path);
    if (!r->Screenshot(p, error)) return false;
    Log::Write("screenshot: " + p);
    return true;
  }
  bool Dump(const std::string& path, std::string* error) override {
    std::string p = OutPath(path);
    return Files::WriteAllTextAtomic(p, DumpState() + "\n", error);
  }
  bool QuitRequested() const override { return RT().quitRequested(); }
  int StopSignal() const override { return g_stop_signal; }
};

}  // namespace

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& cmds, std::string* error) {
  std::string text, why;
  if (!Files::ReadAllText(path, text, &why)) {
    if (error) *error = "cannot read script " + path + ": " + why;
    return false;
  }
  return ParseScript(text, cmds, error);
}

int RunScripted(const std::vector<ScriptCommand>& cmds) {
  RegisterHarnessSimActions();
  GameHost host;
  // One frame first, so the first scene has started and drawn before any command.
  host.RunFrame();
  std::string error;
  int code = RunScript(cmds, host, &error);
  if (code != 0) std::fprintf(stderr, "%s\n", error.c_str());
  return code;
}

}  // namespace by
