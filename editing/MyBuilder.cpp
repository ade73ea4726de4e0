/*
 * Turns keys and named actions into block building. Two markers set opposite corners of a box,
 * aim_stage counts them, and a fill or a cancel removes both and returns the stage to 0. The
 * newest marker's AimCube moves it and writes its corner back into aim1 or aim2 through
 * MyBuilder::instance, which Start sets. ShowState derives the controls, outline and labels from
 * that state every frame, while AddDelCubes does the block edits themselves.
 */
#include "editing/MyBuilder.h"

#include <algorithm>
#include <cmath>

#include "editing/AddDelCubes.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/NumberText.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/Chunk.h"

namespace by {

namespace {

constexpr const char* kAim1 = "aim1";
constexpr const char* kAim2 = "aim2";

// Truncation toward zero, as the box fill reads a corner, kept inside the int range.
float TruncCell(float v) {
  // Written as a negated test so that NaN also ends up here.
  if (!(v > -2e9f)) return -2e9f;
  if (!(v < 2e9f)) return 2e9f;
  // Adding zero turns a negative zero into a plain one: -0.5 truncates to -0, then becomes 0.
  return std::trunc(v) + 0.0f;
}

void Show(const Ref<GameObject>& go, bool on) {
  // ShowState runs every frame, so SetActive is called only on a real change.
  if (GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}

// Capped at two billion so that the narrowing to int cannot overflow.
std::string Cells(long long n) { return FormatInt(static_cast<int>(std::min<long long>(n, 2000000000))); }

}  // namespace

// ---- MyBuilder ------------------------------------------------------------------------------

void MyBuilder::Awake() {
  RegisterAction("ToggleEditMode", [this](const std::string&) { ToggleEditMode(); });
  RegisterAction("BuildBox", [this](const std::string& arg) {
    ActionArgs a(arg, "block id");
    a.Count(1);
    const int num = a.Int(0);
    // The change log stores a block id in one byte, hence the upper limit of 255.
    if (num < 0 || num > 255) a.Fail("no block id " + a.Word(0));
    BuildBox(num);
  });
  RegisterAction("PlaceMarker", [this](const std::string&) { PlaceMarker(); });
  RegisterAction("NudgeMarker", [this](const std::string& arg) {
    ActionArgs a(arg, "dx dy dz");
    a.Count(3);
    NudgeMarker(Vector3(a.Float(0), a.Float(1), a.Float(2)));
  });
  RegisterAction("FillBox", [this](const std::string&) {
    AddDelCubes* edits = AddDelCubes::instance;
    // BuildBox reads aim1 and aim2 whatever the stage, so this action first makes sure both were
    // set.
    if (aim_stage != 2) throw ActionError("place both markers first");
    if (!edits) throw ActionError("no world to fill");
    BuildBox(edits->current_block);
  });
  RegisterAction("CancelBox", [this](const std::string&) { CancelBox(); });
  RegisterAction("SetFillBudget", [this](const std::string& arg) {
    ActionArgs a(arg, "cells per frame");
    a.Count(1);
    const int n = a.Int(0);
    if (n < 1) a.Fail("a fill needs at least one cell per frame");
    fill_cells_per_frame = n;
  });
}

void MyBuilder::Start() {
  instance = this;
  aim_stage = 0;
  ShowState();
}

void MyBuilder::OnDestroy() {
  // If another builder has registered itself since, its pointer is kept.
  if (instance == this) instance = nullptr;
}

// Gives the centre of the cell in front of the aimed surface, or the world origin when there is no
// main camera or the ray hits nothing; a marker is then placed there all the same.
Vector3 MyBuilder::PlaceCursor() const {
  Camera* cam = Camera::main();
  if (!cam) return Vector3(0.0f);
  Vector2 at;
  if (edit_mode) {
    at = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  } else if (Image* img = img_crosshair.get()) {
    const RectTransform* rt = RectTransform::Of(img->gameObject());
    at = rt ? rt->ScreenXform().t : Vector2(img->transform()->position());
  } else {
    at = Vector2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) * 0.5f;
  }
  RaycastHit hit;
  const float length = edit_mode ? 5.0f * ray_length : ray_length;
  if (!Physics::Raycast(cam->ScreenPointToRay(at), length, hit)) return Vector3(0.0f);
  // Half a unit along the normal leaves the block: a top face at y = 5 gives 5.5, floored to cell
  // 5, whose centre is 5.5.
  return glm::floor(hit.point + hit.normal * 0.5f) + Vector3(0.5f);
}

void MyBuilder::Update() {
  // Markers can be placed outside edit mode too; the keys below need it.
  if (Input::GetKeyDown(KeyCode::Keypad0)) PlaceMarker();
  if (edit_mode) {
    static constexpr KeyCode kDigits[6] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                           KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6};
    // The stage is read again for every key: after a fill, a second key adds one block.
    for (int k = 0; k < 6; ++k)
      if (Input::GetKeyDown(kDigits[k])) QuickSlot(k);
    if (AddDelCubes* edits = AddDelCubes::instance) {
      if (Input::GetKeyDown(KeyCode::Backspace)) edits->DelCube();
      if (Input::GetKeyDown(KeyCode::RightShift)) edits->RotateCube();
    }
  }
  ShowState();
}

void MyBuilder::QuickSlot(int slot) {
  if (slot < 0 || slot >= 6) return;
  AddDelCubes* edits = AddDelCubes::instance;
  if (!edits) return;
  const QuickObject& o = quick_objects[static_cast<size_t>(slot)];
  if (o.num > 0) {
    // An object in the bar is placed as an object, never read as a block id.
    if (o.npc)
      edits->AddItemNPC(o.num);
    else
      edits->AddItem(o.num);
    return;
  }
  const int block = block_nums[static_cast<size_t>(slot)];
  // With both markers standing the key fills the whole box, and BuildBox resets the stage, so the
  // next press adds a single block.
  if (aim_stage == 2) {
    BuildBox(block);
  } else {
    // AddCube takes its block from current_block, so this has to be set first.
    edits->current_block = block;
    edits->AddCube();
  }
}

void MyBuilder::PlaceMarker() {
  // A third marker is ignored until a fill or a cancel resets the stage.
  if (aim_stage >= 2) return;
  const GameObject* tpl = aim_cube.get();
  if (!tpl) return;
  GameObject* m = Instantiate(tpl, PlaceCursor(), QuaternionIdentity());
  const bool first = aim_stage == 0;
  // The name is the marker's identity: nudging, removal and AimCube all tell the two apart by it.
  m->name = first ? kAim1 : kAim2;
  (first ? aim1 : aim2) = m->transform.position() - Vector3(0.5f);
  aim_stage = first ? 1 : 2;
  ShowState();
}

void MyBuilder::NudgeMarker(const Vector3& d) {
  if (aim_stage == 0) return;
  GameObject* m = FindObject(aim_stage == 1 ? kAim1 : kAim2);
  // Move also stores the new corner, so the ShowState below already measures the changed box.
  if (AimCube* c = m ? m->GetComponent<AimCube>() : nullptr) c->Move(d);
  ShowState();
}

void MyBuilder::RemoveMarkers() {
  // At once: a marker placed in the same frame must not find the old one still standing.
  for (const char* n : {kAim1, kAim2})
    if (GameObject* m = FindObject(n)) DestroyImmediate(m);
}

void MyBuilder::CancelBox() {
  aim_stage = 0;
  RemoveMarkers();
  ShowState();
}

void MyBuilder::BuildBox(int num) {
  // At least one cell per frame is passed on, because 0 would ask for the whole fill at once.
  if (AddDelCubes* edits = FindObjectOfType<AddDelCubes>())
    edits->BeginBoxOfCubes(aim1, aim2, num, std::max<long long>(1, fill_cells_per_frame));
  aim_stage = 0;
  RemoveMarkers();
  ShowState();
}

// The markers may stand in either order on each axis: corners (7, 3, 2) and (4, 5, 2) give lo (4,
// 3, 2) and hi (7, 5, 2), both inclusive.
void MyBuilder::BoxCells(Vector3& lo, Vector3& hi) const {
  const Vector3 a(TruncCell(aim1.x), TruncCell(aim1.y), TruncCell(aim1.z));
  const Vector3 b(TruncCell(aim2.x), TruncCell(aim2.y), TruncCell(aim2.z));
  lo = glm::min(a, b);
  hi = glm::max(a, b);
}

// Expects the children in a fixed order: four edges along x, four along y, four along z, then the
// faces as the thirteenth. With fewer children, the parts that exist are still laid out.
void MyBuilder::LayoutOutline(GameObject* outline, const Vector3& lo, const Vector3& hi, float width) {
  if (!outline) return;
  // The box covers whole cells: from the low corner to the far side of the high cell.
  const Vector3 a = lo, b = hi + Vector3(1.0f), size = b - a, mid = (a + b) * 0.5f;
  // The parent is reset so that world cell coordinates can be used as the children's local
  // positions.
  outline->transform.SetPosition(Vector3(0.0f));
  outline->transform.SetRotation(QuaternionIdentity());
  const auto& kids = outline->transform.children();
  size_t i = 0;
  for (int axis = 0; axis < 3 && i < kids.size(); ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int k = 0; k < 4 && i < kids.size(); ++k, ++i) {
      Vector3 p = mid, s(width);
      // The two bits of k pick the low or high side on the other two axes: for an x edge, k = 2
      // means low y and high z.
      p[u] = (k & 1) ? b[u] : a[u];
      p[v] = (k & 2) ? b[v] : a[v];
      // The extra width reaches half an edge's thickness past each end, so the edges meet fully at
      // the corners.
      s[axis] = size[axis] + width;
      kids[i]->localPosition = p;
      kids[i]->localScale = s;
    }
  }
  // The faces, a hair larger than the box so they do not fight with the blocks inside.
  if (i < kids.size()) {
    kids[i]->localPosition = mid;
    kids[i]->localScale = size + Vector3(0.02f);
  }
}

void MyBuilder::ShowState() {
  const bool box = aim_stage == 2;
  for (const auto& c : marker_controls) Show(c, aim_stage >= 1);
  for (const auto& c : box_controls) Show(c, box);
  Show(box_outline, box);
  if (Text* t = txt_box_size.get()) {
    Show(Ref<GameObject>(t->gameObject()), box);
    if (box) {
      Vector3 lo, hi;
      BoxCells(lo, hi);
      // Both end cells count: from 4 to 7 is 4 cells.
      const Vector3 n = hi - lo + Vector3(1.0f);
      t->text = "Box " + Cells(static_cast<long long>(n.x)) + " x " + Cells(static_cast<long long>(n.y)) + " x " +
                Cells(static_cast<long long>(n.z));
    }
  }
  if (box) {
    Vector3 lo, hi;
    BoxCells(lo, hi);
    LayoutOutline(box_outline.get(), lo, hi, kEdgeWidth);
  }
  if (Text* t = txt_edit_mode.get()) t->text = edit_mode ? "Edit\non" : "Edit\noff";
  if (Text* t = txt_fill_progress.get()) {
    const AddDelCubes* edits = AddDelCubes::instance;
    const bool running = edits && edits->BoxFillRunning();
    Show(Ref<GameObject>(t->gameObject()), running);
    if (running) {
      // A total of 0 is raised to 1 to keep the percentage from dividing by zero; 250 of 1000
      // cells gives 25.
      const long long done = edits->BoxFillDone(), total = std::max<long long>(1, edits->BoxFillTotal());
      t->text = "Filling the box: " + Cells(done * 100 / total) + "% (" + Cells(done) + " of " + Cells(total) +
                " cells)";
    }
  }
}

// ---- AimCube --------------------------------------------------------------------------------

void AimCube::Update() {
  const MyBuilder* b = MyBuilder::instance;
  if (!b) return;
  const std::string& n = gameObject()->name;
  // Only the newest marker moves: the first is fixed once the second stands.
  if (!((b->aim_stage == 1 && n == kAim1) || (b->aim_stage == 2 && n == kAim2))) return;
  struct KeyMove {
    KeyCode key;
    Vector3 d;
  };
  static const KeyMove kMoves[] = {
      {KeyCode::PageUp, {0, 1, 0}},  {KeyCode::PageDown, {0, -1, 0}}, {KeyCode::Keypad6, {1, 0, 0}},
      {KeyCode::Keypad4, {-1, 0, 0}}, {KeyCode::Keypad8, {0, 0, 1}},   {KeyCode::Keypad2, {0, 0, -1}},
  };
  for (const KeyMove& m : kMoves)
    if (Input::GetKeyDown(m.key)) Move(m.d);
}

void AimCube::Move(const Vector3& d) {
  // The stored corner has to follow each move, since the outline and the fill read aim1 and aim2,
  // not the marker.
  transform()->SetPosition(transform()->position() + d);
  UpdateAimPos();
}

void AimCube::UpdateAimPos() {
  MyBuilder* b = MyBuilder::instance;
  if (!b) return;
  const std::string& n = gameObject()->name;
  // The marker stands at a cell's centre: (4.5, 3.5, 2.5) stores the corner (4, 3, 2).
  const Vector3 corner = transform()->position() - Vector3(0.5f);
  if (n == kAim1) b->aim1 = corner;
  if (n == kAim2) b->aim2 = corner;
}

// ---- BuilderCube ----------------------------------------------------------------------------

void BuilderCube::Update() {
  // Snapping every frame pulls the cube back to whole coordinates however it was moved.
  transform()->SetPosition(SnapPosition(transform()->position()));
  gameObject()->name = TrimName(gameObject()->name);
}

Vector3 BuilderCube::SnapPosition(const Vector3& p) { return Vector3(Round(p.x), Round(p.y), Round(p.z)) + Vector3(0.0f); }

// Keeps the part before the first blank: "Wall (2)" becomes "Wall". Without a blank, find returns
// npos and the whole name stays.
std::string BuilderCube::TrimName(const std::string& name) { return name.substr(0, name.find(' ')); }

}  // namespace by
