// The layout rectangle of a canvas element: anchors, pivot, anchored position, size and the
// corner offsets, on top of the object's Transform (whose local scale it uses and whose
// local position it keeps in step). Read and written by UI behaviours and the canvas;
// main thread.
#pragma once

#include <cstddef>

#include "platform/runtime/Object.h"
#include "platform/ui/Rect.h"

namespace by {

class Graphic;

// Where a canvas element lands on screen: screen = t + s * local (rotation is not used on
// the canvas; a negative s mirrors).
struct UiXform {
  Vector2 t{0.0f};
  Vector2 s{1.0f};
  Vector2 Apply(Vector2 p) const { return t + s * p; }
  UiXform Then(Vector2 local_pos, Vector2 local_scale) const { return {Apply(local_pos), s * local_scale}; }
};

// Positions are in the parent's units: a child's anchored position is its pivot measured
// from its anchor reference point (the anchors' box in the parent, blended by the pivot).
// The Transform's local position is the pivot relative to the parent's pivot, so moving the
// object through its Transform (for example re-parenting with the world position kept, or
// setting a world position) moves the rectangle too.
class RectTransform : public BehaviourOf<RectTransform> {
 public:
  // The canvas looks every element's rectangle up each frame: comparing this name's
  // address is much cheaper than a dynamic cast.
  static constexpr const char kTypeName[] = "RectTransform";
  const char* TypeName() const override { return kTypeName; }

  Vector2 anchorMin{0.5f};   // fractions of the parent's rectangle
  Vector2 anchorMax{0.5f};
  Vector2 pivot{0.5f};       // fraction of this rectangle
  Vector2 sizeDelta{100.0f}; // size minus the anchors' box

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // Lower-left corner relative to the lower-left anchor.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  // Upper-right corner relative to the upper-right anchor.
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }

  // This rectangle in its own units, relative to its pivot.
  Rect rect() const;
  Vector2 size() const;
  // Screen pixels, origin bottom-left (the bounding box if mirrored).
  Rect GetScreenRect() const;
  // The rectangle's corners on screen in the order lower-left, lower-right, upper-right,
  // upper-left of its own rectangle (a mirrored element has them mirrored).
  void GetScreenCorners(Vector2 out[4]) const;
  UiXform ScreenXform() const;

  // ---- canvas internals -------------------------------------------------------------
  // Size inside a parent of that size.
  Vector2 SizeIn(Vector2 parent_size) const { return parent_size * (anchorMax - anchorMin) + sizeDelta; }
  // Reconciles the Transform's local position with the anchored position, given the
  // parent's size and pivot: a changed local position (someone moved the Transform) wins;
  // otherwise the anchored position is kept and the local position follows the parent.
  void SyncIn(Vector2 parent_size, Vector2 parent_pivot) const;
  // The rectangle of another object, or nullptr (the canvas' look-up of each element).
  static RectTransform* Of(const GameObject* go);
  // The element's Graphic (the first one on its object; an element has at most one that
  // draws), cached until the object's behaviours change.
  Graphic* graphic() const;

 private:
  Vector2 AnchorReference(Vector2 parent_size, Vector2 parent_pivot) const;
  void Sync() const;
  void WriteAnchored(Vector2 p);
  mutable Vector2 anchored_{0.0f};
  mutable Vector2 last_local_{0.0f};
  mutable Vector2 last_ref_{0.0f};
  mutable bool synced_ = false;
  // A copy of the element must look its own graphic up.
  struct GraphicCache {
    Ref<Graphic> graphic;
    size_t seen = static_cast<size_t>(-1);
    bool found = false;
    GraphicCache() = default;
    GraphicCache(const GraphicCache&) {}
    GraphicCache& operator=(const GraphicCache&) { return *this; }
  };
  mutable GraphicCache cache_;
};

}  // namespace by
