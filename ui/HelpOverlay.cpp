/*
 * Raises the help panel over the running game and lays its notes beside the controls they
 * describe. Show either brings the panel up or, while another panel is current, leaves a pending
 * flag that Update turns into a later Show. While the panel is up, Update lays the notes out again
 * each frame and takes the panel down when the running panel goes. Only Dismiss stores the
 * preference that ends the first-run offer. PlaceNotes works in screen pixels: it gathers the
 * controls' rectangles first, then places the notes in list order, each avoiding those before it.
 */
#include "ui/HelpOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/ManageUI.h"

namespace by {

namespace {

constexpr const char* kShownKey = "help_shown";

// The screen rectangles of what the player sees of an element (its drawn descendants).
void Drawn(GameObject* go, std::vector<Rect>& out) {
  if (!go || !go->activeInHierarchy()) return;
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return;
  // The first visible graphic stands for its whole subtree, so the walk stops there; a disabled or
  // fully transparent one is looked through to its children.
  if (Graphic* g = go->GetComponent<Graphic>(); g && g->enabled && g->DrawColor().a > 0.0f) {
    out.push_back(rt->GetScreenRect());
    return;
  }
  for (Transform* c : go->transform.children()) Drawn(c->gameObject(), out);
}

// Rectangles that are apart or only touch give 0. Both sides are tested before multiplying, as two
// negative ones would make a positive area.
float Intersection(const Rect& a, const Rect& b) {
  const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
  const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// Needs at least one rectangle, since it reads rs[0]; PlaceNotes skips a note with no drawn target
// before calling it.
Rect Union(const std::vector<Rect>& rs) {
  float x0 = rs[0].xMin(), y0 = rs[0].yMin(), x1 = rs[0].xMax(), y1 = rs[0].yMax();
  for (const Rect& r : rs) {
    x0 = std::min(x0, r.xMin());
    y0 = std::min(y0, r.yMin());
    x1 = std::max(x1, r.xMax());
    y1 = std::max(y1, r.yMax());
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

void HelpOverlay::Awake() {
  RegisterAction("Show", [this](const std::string& a) {
    ActionArgs::None(a);
    Show();
  });
  RegisterAction("Dismiss", [this](const std::string& a) {
    ActionArgs::None(a);
    Dismiss();
  });
  if (GameObject* p = panel.get()) p->SetActive(false);
}

bool HelpOverlay::Visible() const {
  const GameObject* p = panel.get();
  return p && p->activeSelf();
}

void HelpOverlay::Show() {
  const ManageUI* ui = FindObjectOfType<ManageUI>();
  GameObject* p = panel.get();
  if (!p) return;
  // The request is kept rather than dropped: Update calls Show again once the running panel is
  // current.
  if (!ui || ui->curr_pnl != running_panel) {
    pending = true;
    return;
  }
  pending = false;
  p->SetActive(true);
  p->transform.SetAsLastSibling();
  PlaceNotes();
}

void HelpOverlay::Dismiss() {
  pending = false;
  if (GameObject* p = panel.get()) p->SetActive(false);
  PlayerPrefs::SetInt(kShownKey, 1);
  PlayerPrefs::Save();
}

void HelpOverlay::Update() {
  const ManageUI* ui = FindObjectOfType<ManageUI>();
  const bool running = ui && ui->curr_pnl == running_panel;
  if (Visible()) {
    // Another panel took over (the back key, the menu): the help goes with the game's view.
    if (!running) {
      if (GameObject* p = panel.get()) p->SetActive(false);
      // Not a dismissal: nothing is stored, and the flag brings the help back with the running
      // panel.
      pending = true;
      return;
    }
    PlaceNotes();
    return;
  }
  if (!running) return;
  if (pending) {
    Show();
    return;
  }
  if (!offered && show_on_first_run && !PlayerPrefs::HasKey(kShownKey)) {
    // Set before Show, so the offer is made once per object even if Show finds no panel to raise.
    offered = true;
    Show();
  }
}

void HelpOverlay::PlaceNotes() {
  Canvas* canvas = Canvas::Current();
  if (!canvas || canvas->scaleFactor() <= 0.0f) return;
  const float scale = canvas->scaleFactor();
  const float gap = 10.0f * scale, margin = 12.0f * scale;
  const float w = static_cast<float>(Screen::width);
  // y grows upward, so shortening the height keeps notes out of the reserved strip at the top.
  const float h = static_cast<float>(Screen::height) - std::max(0.0f, Screen::reserved_top);

  // Every control a note tells of stays in sight: no note covers any of them.
  std::vector<Rect> covered;
  for (const Note& n : notes)
    for (const Ref<GameObject>& t : n.targets) Drawn(t.get(), covered);
  for (const Ref<GameObject>& k : keep_visible) Drawn(k.get(), covered);
  std::vector<Rect> placed;
  for (const Note& n : notes) {
    GameObject* box = n.box.get();
    if (!box) continue;
    std::vector<Rect> mine;
    for (const Ref<GameObject>& t : n.targets) Drawn(t.get(), mine);
    const bool middle = n.away.x == 0.0f && n.away.y == 0.0f;
    // A note whose controls are all out of sight is hidden too; a middle note needs no controls.
    box->SetActive(middle || !mine.empty());
    if (!box->activeSelf()) continue;
    auto* rt = RectTransform::Of(box);
    const Vector2 size = rt->sizeDelta * scale;
    Vector2 c(w / 2.0f, h / 2.0f);
    Vector2 dir = n.away;
    if (!middle) {
      const Rect u = Union(mine);
      c.x = u.center().x;
      // With away (0, 1), scale 2, controls reaching up to y 200 and a note 60 pixels high, the
      // centre starts at 200 + 20 + 30 = 250.
      c.y = dir.y > 0.0f ? u.yMax() + gap + size.y / 2.0f : u.yMin() - gap - size.y / 2.0f;
    } else {
      dir = Vector2(0.0f, -1.0f);
    }
    auto clamp = [&](Vector2 p) {
      // std::clamp needs low <= high, so the upper bound is raised to the lower one when the note
      // is too wide for the screen; it then keeps its left margin.
      p.x = std::clamp(p.x, margin + size.x / 2.0f, std::max(margin + size.x / 2.0f, w - margin - size.x / 2.0f));
      p.y = std::clamp(p.y, margin + size.y / 2.0f, std::max(margin + size.y / 2.0f, h - margin - size.y / 2.0f));
      return p;
    };
    // How much a note at p would hide: controls count four times as much as other notes.
    auto hidden = [&](Vector2 p) {
      const Rect r(p.x - size.x / 2.0f, p.y - size.y / 2.0f, size.x, size.y);
      float a = 0.0f;
      for (const Rect& o : covered) a += 4.0f * Intersection(r, o);
      for (const Rect& o : placed) a += Intersection(r, o);
      return a;
    };
    // The nearest clear place, going out along its way costing least, back towards the
    // controls the most; on a crowded screen, the place that hides least.
    Vector2 best = clamp(c);
    if (hidden(best) > 0.0f) {
      const Vector2 side(dir.y, -dir.x);
      const float grid = 16.0f * scale;
      const int nx = static_cast<int>(w / grid) + 1, ny = static_cast<int>(h / grid) + 1;
      float best_cost = 1e30f, least = hidden(best);
      bool clear = false;
      for (int iy = -ny; iy <= ny; ++iy)
        for (int ix = -nx; ix <= nx; ++ix) {
          const Vector2 off(static_cast<float>(ix) * grid, static_cast<float>(iy) * grid);
          const float along = off.x * dir.x + off.y * dir.y, across = off.x * side.x + off.y * side.y;
          // For a note going up at scale 1, a step of 16 pixels costs 16 outward, 24 sideways and
          // 48 back. The cost uses the offset before clamping.
          const float cost = (along >= 0.0f ? along : -3.0f * along) + 1.5f * std::abs(across);
          // Until a clear place is found every step is measured; after that only cheaper ones are,
          // and equal costs keep the earlier find.
          if (clear && cost >= best_cost) continue;
          const Vector2 p = clamp(c + off);
          const float a = hidden(p);
          if (a <= 0.0f) {
            best = p;
            best_cost = cost;
            clear = true;
          } else if (!clear && a < least) {
            best = p;
            least = a;
          }
        }
    }
    // Later notes treat this one as an obstacle, so the order of the list decides which note gets
    // the nearer place.
    placed.push_back(Rect(best.x - size.x / 2.0f, best.y - size.y / 2.0f, size.x, size.y));
    // The panel covers the canvas from its lower-left corner, where each note is anchored.
    rt->SetAnchoredPosition(best / scale);
  }
}

}  // namespace by
