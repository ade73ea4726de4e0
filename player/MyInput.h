// The steering state of the player: every frame MyInput polls the on-screen steering
// buttons and the keys into the static steering values the first-person controller reads
// each physics step. It also owns the fly toggle (which buttons show, which mode the
// controller is in) and the mirrored steering side, remembered across launches under
// "side_steering". One live object; main thread.
#pragma once

#include <unordered_map>

#include "platform/runtime/Runtime.h"
#include "player/SteeringButton.h"
#include "player/Steering.h"

namespace by {

class MyInput : public BehaviourOf<MyInput> {
  BY_BEHAVIOUR(MyInput)
 public:
  // The live MyInput, set at creation.
  static inline MyInput* instance = nullptr;
  // Steering values, each -1, 0 or 1; written every frame, read by the controller.
  static inline float my_steering_v = 0.0f;        // forward +1, backward -1
  static inline float my_steering_h = 0.0f;        // right +1, left -1 (after the side swap)
  static inline float my_steering_up_down = 0.0f;  // up +1, down -1 (flying)
  static inline bool jump = false;                 // the jump input is held

  Ref<SteeringButton> b_left, b_right, b_forward, b_backward, b_jump, b_up, b_down;
  Ref<SteeringButtonToggle> b_run;
  // The fly toggle: it shows pressed while flying, however the mode was switched (its own
  // press, or Space twice on desktop).
  Ref<SteeringButtonToggle> b_fly;
  // The input side is in fly mode: the up/down buttons show instead of jump.
  bool fly_mode = false;
  // 1: steering buttons on their scene side; -1: mirrored. Always matches the x scale of
  // the steering panel once the first frame has run.
  int side_modifier = 1;
  // The side-switch button; carries a SteeringButtonToggleText.
  Ref<GameObject> switch_steering_button;

  ~MyInput() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  // Going to the background also records the side: a phone app is often killed there
  // without a quit, and the store is saved right after the behaviours hear of it.
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
  void RemapRefs(const std::unordered_map<const Object*, Object*>& copies) override;

  // The fly button: flips fly_mode, swaps jump for up/down and tells the controller.
  void ToogleFlyMode();
  // The side-switch button: mirrors the panel holding the steering buttons.
  void SwitchSteeringSides();

  // What the buttons report this frame (an unset button counts as released).
  SteeringButtonsHeld ButtonsHeld() const;
  static constexpr double kDoubleTapSecs = 0.35;
  // Whether the run toggle is on (or, on desktop, Left Shift is held).
  bool RunToggled() const;

 private:
  void ShowFlyButtons(bool flying);
  double last_space_down_ = -1e9;
};

}  // namespace by
