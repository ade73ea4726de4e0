// The settings panel's own settings and its comings and goings: look speed and inverted look
// (applied to the first-person controller), the frame counter shown or not, the size and the
// opacity of the thumb controls, and the switches that other behaviours own (shadows and
// auto-jump on Options, sound and music on the sound manager, the steering side on MyInput),
// each a named action that remembers its choice in the preferences at once. The panel opens
// from the title and from the running game and goes back to where it came from. On the
// "Settings" scene object; main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

class FPController;
class Image;
class Text;

class Settings : public BehaviourOf<Settings> {
  BY_BEHAVIOUR(Settings)
 public:
  // Ranges, in percent, and the steppers' step.
  static constexpr int kLookMin = 20, kLookMax = 300, kLookDefault = 100;
  static constexpr int kSizeMin = 70, kSizeMax = 150, kSizeDefault = 100;
  static constexpr int kOpacityMin = 30, kOpacityMax = 100, kOpacityDefault = 100;
  static constexpr int kStep = 10;

  // A cluster of thumb controls that grows and shrinks together about `origin` (its corner
  // at the screen's edge, in its parent's anchored units): each element keeps its place
  // relative to that corner, scaled.
  struct Cluster {
    std::vector<Ref<GameObject>> elements;
    Vector2 origin{0.0f};
  };
  std::vector<Cluster> clusters;
  // Stands `follow_gap` above the highest of the clusters `followed` under it (the builder's
  // row above the right thumb's buttons, the pad or the actions as the side switch has it).
  Ref<GameObject> follower;
  std::vector<size_t> followed;
  float follow_gap = 12.0f;
  // What a grown cluster must never cover (the top rows, the bar); a cluster grows only as
  // far as that allows, and never below its normal size for it.
  std::vector<Ref<GameObject>> keep_clear;
  // Images whose alpha follows the opacity setting (the thumb and build buttons).
  std::vector<Ref<Image>> faded;
  Ref<GameObject> fps_counter;  // shown while "show frame rate" is on
  // Captions the panel keeps up to date.
  Ref<Text> look_caption, size_caption, opacity_caption;
  Ref<Text> invert_caption, fps_caption, auto_jump_caption;

  // The panels of the settings' own dialogs: opening from one of them keeps the way back.
  static constexpr const char* kPanel = "pnl_settings";

  void Awake() override;
  void Start() override;
  void Update() override;

  // Each throws ActionError on a value out of range or a word other than on/off.
  void SetLookSensitivity(int percent);
  void SetInvertLook(bool on);
  void SetShowFps(bool on);
  void SetControlSize(int percent);
  void SetControlOpacity(int percent);
  void SetShadows(bool on);
  void SetSound(bool on);
  void SetMusic(bool on);
  void SetLeftHanded(bool on);
  void SetAutoJump(bool on);

  // Opens the panel, remembering the panel to go back to (unless coming from the settings'
  // own dialogs); Back goes there.
  void Open();
  void Back();
  // After "Reset settings": every setting back to its default, live, as if never chosen.
  void ApplyDefaults();

  int LookSensitivity() const { return look; }
  bool InvertLook() const { return invert; }
  bool ShowFps() const { return show_fps; }
  int ControlSize() const { return size; }
  // The size the clusters have now: the chosen one, less where the screen has no room.
  float ClusterScale(size_t i) const { return i < applied_scale.size() ? applied_scale[i] : 1.0f; }
  int ControlOpacity() const { return opacity; }
  bool LeftHanded() const;
  const std::string& ReturnPanel() const { return return_panel; }

 private:
  void ApplyLook();
  void ApplySizes();
  void ApplyOpacity();
  void ShowCaptions();
  void Capture();
  bool ClusterFits(size_t i) const;
  void PlaceCluster(size_t i, float s);

  int look = kLookDefault;
  bool invert = false;
  bool show_fps = false;
  int size = kSizeDefault;
  int opacity = kOpacityDefault;
  std::string return_panel = "pnl_title";

  // The scene's layout, taken on the first frame.
  bool captured = false;
  float base_x_sensitivity = 0.0f, base_y_sensitivity = 0.0f;
  struct Placed {
    Ref<GameObject> element;
    Vector2 pos{0.0f};
  };
  std::vector<std::vector<Placed>> cluster_places;
  std::vector<float> applied_scale;
  Vector2 follower_pos{0.0f};
  std::vector<float> faded_alpha;
  // What the clusters were last fitted to: the screen and the steering side.
  struct LayoutKey {
    int w = 0, h = 0;
    float dpi = 0.0f, reserved_top = 0.0f, canvas_scale = 0.0f;
    int side = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  LayoutKey laid_out_for;
};

// The preference-backed choice of an on/off action: "on" or "off", else ActionError.
bool OnOff(const std::string& arg);

}  // namespace by
