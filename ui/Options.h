// The options of the settings panel: the light's real-time shadows on or off (preference
// "shadows"), the view distance (preference "view_distance": radius 2, 4, 6 or 8 chunks,
// 0 for auto, which steps the radius down and up to keep the frame within its budget), and
// auto-jump (preference "auto_jump", 1 or 0; when never chosen, on for a touch screen and
// off at a keyboard). On a scene object beside the options panel; main thread.
#pragma once

#include <chrono>
#include <string>

#include "platform/runtime/Runtime.h"

namespace by {

class Light;

class Options : public BehaviourOf<Options> {
  BY_BEHAVIOUR(Options)
 public:
  Ref<Light> light;                        // the scene's directional light
  Ref<GameObject> button_lights;           // the shadows button (carries a SteeringButtonToggleText)
  Ref<GameObject> button_view_distance;    // its caption shows the view distance choice

  static constexpr int VIEW_AUTO = 0;
  static constexpr int VIEW_CHOICES[4] = {2, 4, 6, 8};
  // Frame time the auto view distance keeps to (60 frames a second).
  float frame_budget_secs = 1.0f / 60.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void ToggleShadows();
  bool Shadows() const;
  // Auto-jump of the player's controller: "on" or "off" (remembered); throws ActionError on
  // anything else.
  void SetAutoJump(const std::string& choice);
  void SetAutoJump(bool on);
  bool AutoJump() const { return auto_jump; }
  // Auto-jump before the player chooses: on where the screen is the controls (a phone,
  // also the desktop's --simulate-android), off with a keyboard and a mouse.
  static bool AutoJumpDefault();
  // "2", "4", "6", "8" or "auto"; throws ActionError on anything else.
  void SetViewDistance(const std::string& choice);
  // 2, 4, 6, 8, auto, then 2 again.
  void CycleViewDistance();
  // -1 while never chosen (the scene's radius), VIEW_AUTO, or a radius.
  int ViewDistance() const { return view_distance; }
  // The radius the world streams now (what auto has chosen, under auto).
  int ViewRadius() const;
  std::string ViewDistanceCaption() const;
  // After the settings are reset: shadows off, the scene's view distance, the default
  // auto-jump, each as if never chosen (nothing is stored).
  void ResetToDefaults();
  // Auto's next radius from the radius now, the smoothed frame time and the seconds since
  // the radius last changed: a step down after a second over budget, a step up after three
  // seconds well within it (long enough for the larger circle to fill and its cost to show).
  static int NextAutoRadius(int radius, float frame_secs, float since_change_secs, float budget_secs);

 private:
  void ApplyViewDistance(int choice, bool remember);
  void ApplyAutoJump(bool on, bool remember);
  void SetRadius(int radius);
  void ShowViewDistance();

  int view_distance = -1;
  bool auto_jump = false;
  // Auto: a smoothed frame time and when the radius last changed.
  std::chrono::steady_clock::time_point last_frame{}, last_step{};
  float frame_secs = 0.0f;
};

}  // namespace by
