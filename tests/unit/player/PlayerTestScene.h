// A small steering scene for the player tests: the steering panel with its seven buttons,
// the run toggle, the side switch with a caption, MyInput wired to them, and a preference
// store in a fresh temporary folder. Main thread.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "editing/AddDelCubes.h"
#include "platform/input/Input.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "player/MyInput.h"
#include "player/TouchArea.h"
#include "world/GameCore.h"
#include "world/GlobalVars.h"

namespace by::test {

// Clears every static the player code keeps, so one test cannot leak into the next.
inline void ResetPlayerStatics() {
  MyInput::my_steering_h = MyInput::my_steering_v = MyInput::my_steering_up_down = 0.0f;
  MyInput::jump = false;
  GlobalVars::gamestate = GlobalVars::GAME_READY;
  // A runtime reset removes objects without their destroy hooks: never read a core left
  // behind by an earlier test.
  GameCore::instance = nullptr;
  AddDelCubes::instance = nullptr;
}

// A preference folder of its own, removed afterwards.
class PrefsFolder {
 public:
  PrefsFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "blockyard-player-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
    PlayerPrefs::ResetForTest();
    PlayerPrefs::Open(path_);
  }
  ~PrefsFolder() {
    PlayerPrefs::ResetForTest();
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct SteeringScene {
  GameObject* panel = nullptr;
  SteeringButton *left = nullptr, *right = nullptr, *forward = nullptr, *backward = nullptr;
  SteeringButton *jump = nullptr, *up = nullptr, *down = nullptr;
  SteeringButtonToggle* run = nullptr;
  SteeringButtonToggleText* side_switch = nullptr;
  Text* caption = nullptr;
  MyInput* input = nullptr;

  // Builds the objects; `fly_mode` is MyInput's scene value.
  explicit SteeringScene(bool fly_mode = false) {
    panel = RT().CreateObject("pnl_steering");
    auto button = [&](const char* name) {
      return RT().CreateObject(name, panel)->AddComponent<SteeringButton>();
    };
    left = button("btn_left");
    right = button("btn_right");
    forward = button("btn_forward");
    backward = button("btn_backward");
    jump = button("btn_jump");
    up = button("btn_up");
    down = button("btn_down");
    run = RT().CreateObject("btn_run", panel)->AddComponent<SteeringButtonToggle>();
    GameObject* sw = RT().CreateObject("btn_switch_side");
    side_switch = sw->AddComponent<SteeringButtonToggleText>();
    side_switch->text_released = "left hand";
    side_switch->text_pressed = "right hand";
    caption = RT().CreateObject("caption", sw)->AddComponent<Text>();
    GameObject* go = RT().CreateObject("Input");
    input = go->AddComponent<MyInput>();
    input->fly_mode = fly_mode;
    input->b_left = left;
    input->b_right = right;
    input->b_forward = forward;
    input->b_backward = backward;
    input->b_jump = jump;
    input->b_up = up;
    input->b_down = down;
    input->b_run = run;
    input->switch_steering_button = sw;
  }
};

// One frame of input and game: injected keys land, then the whole frame runs.
inline void Step(float dt = 0.02f) {
  Input::Update();
  RT().Frame(dt);
}

}  // namespace by::test
