/*
 * Fits the current canvas to the screen and answers drawing, hit-test and look-up requests by
 * walking its tree. Layout must have run first, because the walks begin from the position, scale
 * and size it gives the root. From there Place derives each element's screen mapping from its
 * parent's node, so a walk carries its state down the recursion. The free functions at the end
 * start from Canvas::Current() and give an empty result when there is none.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace by {

namespace {

// Kept in creation order, which is what makes Current() prefer the earliest canvas.
std::vector<Ref<Canvas>>& Canvases() {
  static std::vector<Ref<Canvas>> all;
  return all;
}

// One element as the walks see it: its screen mapping and its rectangle in its own units.
struct Node {
  Transform* t = nullptr;
  RectTransform* rt = nullptr;
  UiXform x;
  Vector2 size{0.0f};
  // Local zero is the pivot: a 100 x 40 element with pivot 0.5 has the rectangle -50, -20, 100,
  // 40.
  Vector2 pivot{0.5f};
  Rect rect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
};

// The rectangle is synced against the parent's size and pivot before localPosition is read for the
// mapping. Rotation is not taken into account. An object without a RectTransform keeps size zero,
// and its children are then placed in a parent of size zero.
Node Place(Transform* t, const Node& parent) {
  Node n;
  n.t = t;
  n.rt = RectTransform::Of(t->gameObject());
  if (n.rt) n.rt->SyncIn(parent.size, parent.pivot);
  n.x = parent.x.Then(Vector2(t->localPosition), Vector2(t->localScale));
  if (n.rt) {
    n.size = n.rt->SizeIn(parent.size);
    n.pivot = n.rt->pivot;
  }
  return n;
}

Node RootNode(Canvas* c) {
  Node origin;  // identity mapping, no parent rectangle
  return Place(c->transform(), origin);
}

// A dead or disabled graphic counts as none, so the element neither draws nor takes hits, though
// its children still may.
Graphic* GraphicOf(const Node& n) {
  Graphic* g = n.rt ? n.rt->graphic() : n.t->gameObject()->GetComponent<Graphic>();
  return g && g->alive() && g->enabled ? g : nullptr;
}

// Returns the first hit of a depth-first search. Children are tested without regard to the
// parent's rectangle, so one that sticks out of its parent can still be hit.
GameObject* HitWalk(const Node& n, Vector2 p) {
  // Children draw above their parent and later siblings above earlier ones: test in reverse.
  const auto& kids = n.t->children();
  for (size_t i = kids.size(); i-- > 0;) {
    Transform* c = kids[i];
    if (!c->gameObject()->activeSelf()) continue;
    if (GameObject* hit = HitWalk(Place(c, n), p)) return hit;
  }
  if (Graphic* g = GraphicOf(n); g && g->raycastTarget) {
    Rect r = n.rect();
    // Two opposite corners are enough, because the mapping only moves and scales.
    if (Rect::FromCorners(n.x.Apply(r.min()), n.x.Apply(r.max())).Contains(p)) return n.t->gameObject();
  }
  return nullptr;
}

// Parent first, then children in order, so later entries lie on top; HitWalk has to stay the exact
// reverse of this.
void DrawWalk(const Node& n, UiDrawList& list) {
  if (Graphic* g = GraphicOf(n)) g->Populate(list, n.x, n.rect());
  const auto& kids = n.t->children();
  for (size_t i = 0; i < kids.size(); ++i) {
    Transform* c = kids[i];
    if (!c->gameObject()->activeSelf()) continue;
    DrawWalk(Place(c, n), list);
  }
}

GameObject* FindWalk(const Node& n, const std::string& name) {
  GameObject* go = n.t->gameObject();
  if (go->name == name) return go;
  for (Transform* c : n.t->children()) {
    if (!c->gameObject()->activeSelf()) continue;
    if (GameObject* f = FindWalk(Place(c, n), name)) return f;
  }
  return nullptr;
}

// Unlike the other walks this one descends into inactive elements; `active` turns false at the
// first inactive object and stays false below it.
void ListWalk(const Node& n, bool active, std::vector<CanvasElementInfo>& out) {
  GameObject* go = n.t->gameObject();
  active = active && go->activeSelf();
  CanvasElementInfo info;
  info.object = go;
  info.name = go->name;
  info.active = active;
  Rect r = n.rect();
  info.rect = Rect::FromCorners(n.x.Apply(r.min()), n.x.Apply(r.max()));
  if (auto* t = go->GetComponent<Text>()) {
    info.has_text = true;
    info.text = t->text;
  }
  out.push_back(std::move(info));
  for (Transform* c : n.t->children()) ListWalk(Place(c, n), active, out);
}

}  // namespace

// Blends the two ratios as logarithms. For 2560 x 720 against 1280 x 720 they are 1 and 0, so m =
// 0 gives 2, m = 1 gives 1 and m = 0.5 gives about 1.41.
float Canvas::ScaleFor(Vector2 screen, Vector2 reference, float m) {
  // Guards the divisions and logarithms; the result stays above zero, which Layout needs to divide
  // by it.
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
  return std::exp2(lw + (lh - lw) * std::clamp(m, 0.0f, 1.0f));
}

// Example: 0.1 mm at 508 dpi asks for 2 pixels per unit. A 1200 x 800 screen with minimumSize 800
// x 400 has room for min(1.5, 2) = 1.5. The fit to 1280 x 720 at match 0.5 is about 1.02, so the
// result is 1.5. A minimumSize axis of 0 sets no limit.
float Canvas::ScaleFor(Vector2 screen, float dpi) const {
  float s = ScaleFor(screen, referenceResolution, match);
  if (minimumUnitMm <= 0.0f || dpi <= 0.0f || screen.x <= 0 || screen.y <= 0) return s;
  float physical = minimumUnitMm * dpi / 25.4f;  // pixels per unit for that size on the glass
  // Room for the layout caps the floor, but never below the reference fit.
  float room = std::min(minimumSize.x > 0 ? screen.x / minimumSize.x : physical,
                        minimumSize.y > 0 ? screen.y / minimumSize.y : physical);
  return std::max(s, std::min(physical, room));
}

float Canvas::PixelMm() { return 25.4f / (Screen::dpi > 0.0f ? Screen::dpi : Screen::kDefaultDpi); }

void Canvas::Layout() {
  // The usable area: the screen less the strip a banner covers at the top, so no control
  // sits under it.
  const float top = std::clamp(Screen::reserved_top, 0.0f, static_cast<float>(Screen::height) * 0.5f);
  const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height) - top);
  scale_ = ScaleFor(screen, Screen::dpi);
  Transform* t = transform();
  // The centre of the usable area, not of the whole screen: 1080 x 1920 with 120 reserved leaves
  // 1080 x 1800, centred at 540, 900.
  t->localPosition = Vector3(screen * 0.5f, 0.0f);
  t->localRotation = QuaternionIdentity();
  t->localScale = Vector3(scale_, scale_, 1.0f);
  RectTransform* rt = RectTransform::Of(gameObject());
  if (!rt) rt = gameObject()->AddComponent<RectTransform>();  // the screen's rectangle
  rt->anchorMin = rt->anchorMax = Vector2(0.5f);
  rt->pivot = Vector2(0.5f);
  // Size in canvas units, so that multiplying by the scale gives the usable pixels again: 1080 x
  // 1800 at scale 1.5 is 720 x 1200 units.
  rt->sizeDelta = screen / scale_;
}

// Disabled canvases are passed over but stay in the list, so one can become current again when
// enabled.
Canvas* Canvas::Current() {
  for (auto& r : Canvases())
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Canvas::Awake() {
  auto& all = Canvases();
  all.erase(std::remove_if(all.begin(), all.end(), [](const Ref<Canvas>& r) { return !r; }), all.end());
  all.push_back(Ref<Canvas>(this));
}

void Canvas::OnDestroy() {
  auto& all = Canvases();
  all.erase(std::remove_if(all.begin(), all.end(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; }),
            all.end());
}

GameObject* CreateUiObject(const std::string& name, GameObject* parent, bool as_template) {
  GameObject* go = as_template ? RT().CreateTemplate(name, parent) : RT().CreateObject(name, parent);
  go->AddComponent<RectTransform>();
  return go;
}

GameObject* CreateCanvasObject(const std::string& name) {
  GameObject* go = CreateUiObject(name);
  // Laid out at once, so the root has a valid rectangle before the first frame.
  go->AddComponent<Canvas>()->Layout();
  return go;
}

GameObject* CanvasHitTest(Vector2 screen) {
  Canvas* c = Canvas::Current();
  return c ? HitWalk(RootNode(c), screen) : nullptr;
}

void PopulateCanvas(UiDrawList& list) {
  if (Canvas* c = Canvas::Current()) DrawWalk(RootNode(c), list);
}

GameObject* FindCanvasElement(const std::string& name) {
  Canvas* c = Canvas::Current();
  return c ? FindWalk(RootNode(c), name) : nullptr;
}

// `centre` is left untouched when the result is false.
bool CanvasElementCentre(const std::string& name, Vector2& centre) {
  GameObject* go = FindCanvasElement(name);
  RectTransform* rt = go ? RectTransform::Of(go) : nullptr;
  if (!rt) return false;
  centre = rt->GetScreenRect().center();
  return true;
}

std::vector<CanvasElementInfo> ListCanvasElements() {
  std::vector<CanvasElementInfo> out;
  if (Canvas* c = Canvas::Current()) ListWalk(RootNode(c), true, out);
  return out;
}

}  // namespace by
