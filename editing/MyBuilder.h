// The builder: two aim markers that mark opposite corner cells of a box, nudged a cell at a
// time, and the fill of that box with one block; the edit mode in which the block edits aim
// through the pointer and the keyboard adds, deletes and turns blocks; the six quick slots
// the inventory bar feeds. Also the box outline, the on-screen controls for touch players
// and the progress of a fill spread over frames. AimCube moves the markers; BuilderCube keeps
// the cubes of the cubes-builder template on whole cells. Main thread.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"

namespace by {

class Image;
class Text;

class MyBuilder : public BehaviourOf<MyBuilder> {
  BY_BEHAVIOUR(MyBuilder)
 public:
  bool edit_mode = false;
  // The one live builder, set on its first frame.
  static inline MyBuilder* instance = nullptr;
  // The marker template; it carries an AimCube. NOTE: it must have no collider, or the
  // second marker's aim would land on the first.
  Ref<GameObject> aim_cube;
  // Markers are placed through it outside edit mode (none: the screen centre).
  Ref<Image> img_crosshair;
  // Reach of the marker ray; five times as far in edit mode.
  float ray_length = 8.0f;
  // 0: no marker; 1: "aim1" placed; 2: "aim1" and "aim2" placed.
  int aim_stage = 0;
  // Corner cells of the two markers (whole numbers).
  Vector3 aim1{0.0f};
  Vector3 aim2{0.0f};
  // The quick blocks: block_nums[k - 1] is the block id of number key k.
  std::array<int, 6> block_nums{};
  // An object in a quick slot: number key k places object quick_objects[k - 1] (0: none,
  // the slot's block counts). Only object items of the bar write these; never block_nums.
  struct QuickObject {
    int num = 0;
    bool npc = false;
  };
  std::array<QuickObject, 6> quick_objects{};

  // ---- what the player sees (scene) --------------------------------------------------
  // The box between the markers: twelve edge children laid out on the box's edges, and a
  // thirteenth over its faces, if there is one. NOTE: no collider.
  Ref<GameObject> box_outline;
  // The box's size in cells while both markers stand ("10 x 3 x 10").
  Ref<Text> txt_box_size;
  // The progress of a fill spread over frames.
  Ref<Text> txt_fill_progress;
  // The edit mode control's caption.
  Ref<Text> txt_edit_mode;
  // Shown while a marker stands (the nudges), and while both do (fill, cancel).
  std::vector<Ref<GameObject>> marker_controls;
  std::vector<Ref<GameObject>> box_controls;
  // A box fill does this many cells in one frame; a bigger box spreads over frames.
  long long fill_cells_per_frame = 2048;

  static constexpr float kEdgeWidth = 0.06f;

  // Registers "ToggleEditMode", "BuildBox" (block id), "PlaceMarker", "NudgeMarker"
  // ("dx dy dz"), "FillBox" (with the current block), "CancelBox" and "SetFillBudget"
  // (cells per frame).
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  void ToggleEditMode() { edit_mode = !edit_mode; }
  // Centre of the add cell under the builder's aim, or (0, 0, 0) when nothing is hit.
  Vector3 PlaceCursor() const;
  // Fills the box between aim1 and aim2 with block `num` (spread over frames when it is
  // bigger than a frame's budget) and removes both markers at once.
  void BuildBox(int num);

  // Keypad 0: the next marker at PlaceCursor(); nothing once both stand.
  void PlaceMarker();
  // Moves the newest marker by `d` cells, as the marker keys do; nothing without a marker.
  void NudgeMarker(const Vector3& d);
  // Both markers go, the box is not filled.
  void CancelBox();
  // Number key k (slot k - 1): the quick slot's object, a box fill, or one block.
  void QuickSlot(int slot);

  // The box the markers span, as the fill reads it: the corner cells truncated toward zero,
  // the smaller first on every axis.
  void BoxCells(Vector3& lo, Vector3& hi) const;
  // Lays out the twelve edges (and faces) of `outline` on the box from `lo` to `hi`.
  static void LayoutOutline(GameObject* outline, const Vector3& lo, const Vector3& hi, float width);

 private:
  void ShowState();
  void RemoveMarkers();
};

// The aim marker: the newest marker moves with Page Up / Page Down and keypad 6, 4, 8, 2 along
// the world axes.
class AimCube : public BehaviourOf<AimCube> {
  BY_BEHAVIOUR(AimCube)
 public:
  void Update() override;
  // Copies the marker's corner cell into aim1 or aim2, by its name.
  void UpdateAimPos();
  // The marker moved by `d`, then UpdateAimPos.
  void Move(const Vector3& d);
};

// Keeps a cube of the cubes-builder template on a whole cell, and its name a block name.
class BuilderCube : public BehaviourOf<BuilderCube> {
  BY_BEHAVIOUR(BuilderCube)
 public:
  void Update() override;
  // Every coordinate to the nearest whole number, halves to even (2.5 -> 2, -2.5 -> -2).
  static Vector3 SnapPosition(const Vector3& p);
  // The name up to its first blank ("bricks (1)" -> "bricks").
  static std::string TrimName(const std::string& name);
};

}  // namespace by
