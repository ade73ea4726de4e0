// The one screen-space canvas: the root object named "Canvas" whose rectangle is the screen,
// scaled from a reference resolution so phones and tablets get the same layout. Also the
// tree walks every canvas user shares: draw order, the pointer hit test, look-ups by name
// for the scripted run. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/render/UiDraw.h"
#include "platform/runtime/Object.h"
#include "platform/ui/RectTransform.h"

namespace by {

class Canvas : public BehaviourOf<Canvas> {
  BY_BEHAVIOUR(Canvas)
 public:
  Vector2 referenceResolution{1280.0f, 720.0f};
  // 0: scale by width, 1: by height, between: a blend of the two (in log space, so a
  // screen twice as wide and half as high keeps scale 1 at 0.5).
  float match = 0.5f;
  // The smallest a canvas unit may be on the glass, in millimetres: on a small, dense screen
  // (a phone) the canvas scales up past the reference fit so that touch targets keep their
  // size under a thumb. 0: no floor.
  float minimumUnitMm = 0.0f;
  // That floor never leaves the canvas smaller than this, in units: the layout needs room.
  Vector2 minimumSize{0.0f};

  // Canvas units to screen pixels, as last laid out.
  float scaleFactor() const { return scale_; }
  static float ScaleFor(Vector2 screen, Vector2 reference, float match);
  // The scale for a screen of that size and density under this canvas' settings.
  float ScaleFor(Vector2 screen, float dpi) const;
  // Millimetres on the glass of one screen pixel at the current density.
  static float PixelMm();
  // Makes the root rectangle the screen (Screen::width x height, less Screen::reserved_top at
  // the top) at the current scale.
  void Layout();
  // The live canvas: the earliest created one that is alive and active, or nullptr.
  static Canvas* Current();

  void Awake() override;
  void OnDestroy() override;

 private:
  float scale_ = 1.0f;
};

// A new canvas element (object + RectTransform), live or as part of a template.
GameObject* CreateUiObject(const std::string& name, GameObject* parent = nullptr, bool as_template = false);
// The root "Canvas" object with its rectangle and Canvas behaviour.
GameObject* CreateCanvasObject(const std::string& name = "Canvas");

// Topmost active element under a screen point that takes pointer hits (has an enabled
// Graphic with raycastTarget), or nullptr. Later siblings are above earlier ones, children
// above their parent.
GameObject* CanvasHitTest(Vector2 screen);
// Appends every active, enabled Graphic of the canvas to `list` in draw order.
void PopulateCanvas(UiDrawList& list);
// First active canvas element of that object name in draw order, or nullptr.
GameObject* FindCanvasElement(const std::string& name);
// Centre of that element's screen rectangle (the scripted run's `tap NAME`); false if there
// is no such active element.
bool CanvasElementCentre(const std::string& name, Vector2& centre);

struct CanvasElementInfo {
  GameObject* object = nullptr;
  std::string name;
  bool active = false;  // active in the hierarchy
  Rect rect;            // screen pixels
  bool has_text = false;
  std::string text;     // of its Text, if it has one
};
// Every element of the canvas (active or not) in draw order, for dumps.
std::vector<CanvasElementInfo> ListCanvasElements();

}  // namespace by
