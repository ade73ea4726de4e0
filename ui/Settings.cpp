/*
 * Turns named actions with text arguments into settings, stores the choices in PlayerPrefs and
 * applies them to live scene objects. Start reads the stored values and captures the scene's
 * original sensitivities, positions and alphas; the apply functions then work from that capture
 * and not from the current state, so they can run again without the effect adding up. Update fits
 * the control clusters again when the screen or steering side changes. Shadows, sound, music and
 * the steering side are held by other behaviours that offer a toggle, so their setters compare
 * first and toggle only on a difference.
 */
#include "ui/Settings.h"

#include <algorithm>

#include "platform/render/Screen.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/FPController.h"
#include "player/MyInput.h"
#include "player/SteeringButton.h"
#include "ui/ManageUI.h"
#include "ui/Options.h"
#include "ui/SoundManager.h"
#include "world/GlobalVars.h"

namespace by {

namespace {

constexpr const char* kLookKey = "look_sensitivity";
constexpr const char* kInvertKey = "invert_look";
constexpr const char* kFpsKey = "show_fps";
constexpr const char* kSizeKey = "control_size";
constexpr const char* kOpacityKey = "control_opacity";

// A stored percentage inside [lo, hi], else the default (a damaged or foreign value).
int StoredPercent(const char* key, int lo, int hi, int fallback) {
  // An out-of-range value is replaced, not clamped: a stored look speed of 500 gives the default
  // 100, not the maximum 300.
  if (!PlayerPrefs::HasKey(key)) return fallback;
  const int v = PlayerPrefs::GetInt(key, fallback);
  return v >= lo && v <= hi ? v : fallback;
}
// Only a stored 1 counts as on; a missing key or another number reads as off.
bool StoredFlag(const char* key) { return PlayerPrefs::HasKey(key) && PlayerPrefs::GetInt(key, 0) == 1; }

// Unlike the steppers, which clamp, a percentage given outright is refused when it lies outside
// lo..hi; both ends are accepted.
int PercentArg(const std::string& a, int lo, int hi) {
  ActionArgs args(a, "percent " + std::to_string(lo) + ".." + std::to_string(hi));
  args.Count(1);
  const int v = args.Int(0);
  if (v < lo || v > hi) args.Fail(args.Word(0) + " is out of range");
  return v;
}
int StepArg(const std::string& a) {
  ActionArgs args(a, "-1|1");
  args.Count(1);
  const int v = args.Int(0);
  if (v != -1 && v != 1) args.Fail("no step " + args.Word(0));
  return v;
}

std::string Percent(int v) { return std::to_string(v) + "%"; }
const char* OnOffWord(bool on) { return on ? "on" : "off"; }
void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* p = t.get()) p->text = s;
}

// The rectangles a player sees of an element: its own when it draws, else its drawn children's.
// Its panel may be hidden (then every rectangle of the panel is off by the same shift).
void DrawnRects(GameObject* go, std::vector<Rect>& out) {
  // Tests the object's own active flag, not its parents', which is what lets a hidden panel still
  // be measured. An inactive element contributes nothing, nor do its children.
  if (!go || !go->activeSelf()) return;
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return;
  // An element that draws stands for its whole subtree: its children are not visited, so a label
  // reaching outside its button is not counted.
  if (Graphic* g = go->GetComponent<Graphic>(); g && g->enabled) {
    out.push_back(rt->GetScreenRect());
    return;
  }
  for (Transform* c : go->transform.children()) DrawnRects(c->gameObject(), out);
}

// Rectangles that only touch, or overlap by up to half a unit, do not count as overlapping. With
// a.xMax at 100, a b.xMin of 99.6 is still clear, while 99 collides if the other sides do as well.
bool Overlap(const Rect& a, const Rect& b) {
  const float eps = 0.5f;
  return a.xMin() < b.xMax() - eps && b.xMin() < a.xMax() - eps && a.yMin() < b.yMax() - eps &&
         b.yMin() < a.yMax() - eps;
}

}  // namespace

// The match is exact and case-sensitive: "On" or "1" is refused just as an unknown word is.
bool OnOff(const std::string& arg) {
  ActionArgs args(arg, "on|off");
  args.Count(1);
  const std::string& w = args.Word(0);
  if (w != "on" && w != "off") args.Fail("no choice " + w);
  return w == "on";
}

void Settings::Awake() {
  RegisterAction("SetLookSensitivity", [this](const std::string& a) {
    SetLookSensitivity(PercentArg(a, kLookMin, kLookMax));
  });
  RegisterAction("StepLookSensitivity", [this](const std::string& a) {
    // Clamped before the setter sees it, because the setter throws outside the range: from 295 a
    // step up asks for 305 and gets 300, and at 300 a further step changes nothing.
    SetLookSensitivity(std::clamp(look + kStep * StepArg(a), kLookMin, kLookMax));
  });
  RegisterAction("SetControlSize", [this](const std::string& a) { SetControlSize(PercentArg(a, kSizeMin, kSizeMax)); });
  RegisterAction("StepControlSize", [this](const std::string& a) {
    SetControlSize(std::clamp(size + kStep * StepArg(a), kSizeMin, kSizeMax));
  });
  RegisterAction("SetControlOpacity", [this](const std::string& a) {
    SetControlOpacity(PercentArg(a, kOpacityMin, kOpacityMax));
  });
  RegisterAction("StepControlOpacity", [this](const std::string& a) {
    SetControlOpacity(std::clamp(opacity + kStep * StepArg(a), kOpacityMin, kOpacityMax));
  });
  const std::pair<const char*, void (Settings::*)(bool)> switches[] = {
      {"InvertLook", &Settings::SetInvertLook}, {"ShowFps", &Settings::SetShowFps},
      {"Shadows", &Settings::SetShadows},       {"Sound", &Settings::SetSound},
      {"Music", &Settings::SetMusic},           {"LeftHanded", &Settings::SetLeftHanded},
      {"AutoJump", &Settings::SetAutoJump},
  };
  // The member pointer is copied into the lambda because the table is local to Awake, while the
  // action runs later.
  for (auto& [name, fn] : switches)
    RegisterAction(std::string("Set") + name, [this, fn = fn](const std::string& a) { (this->*fn)(OnOff(a)); });
  // The panel's toggles: each flips its switch.
  RegisterAction("ToggleInvertLook", [this](const std::string& a) {
    ActionArgs::None(a);
    SetInvertLook(!invert);
  });
  RegisterAction("ToggleShowFps", [this](const std::string& a) {
    ActionArgs::None(a);
    SetShowFps(!show_fps);
  });
  RegisterAction("ToggleAutoJump", [this](const std::string& a) {
    ActionArgs::None(a);
    // Options holds the auto-jump state, so it is read there at the moment of the toggle. Without
    // an Options object it counts as off.
    const Options* o = FindObjectOfType<Options>();
    SetAutoJump(!(o && o->AutoJump()));
  });
  RegisterAction("ToggleLeftHanded", [this](const std::string& a) {
    ActionArgs::None(a);
    SetLeftHanded(!LeftHanded());
  });
  RegisterAction("Open", [this](const std::string& a) {
    ActionArgs::None(a);
    Open();
  });
  RegisterAction("Back", [this](const std::string& a) {
    ActionArgs::None(a);
    Back();
  });
  RegisterAction("ApplyDefaults", [this](const std::string& a) {
    ActionArgs::None(a);
    ApplyDefaults();
  });
}

// The values are loaded first, then Capture runs before the apply calls: ApplyLook and ApplySizes
// return at once while nothing is captured, and ApplyOpacity finds no base alphas.
void Settings::Start() {
  look = StoredPercent(kLookKey, kLookMin, kLookMax, kLookDefault);
  invert = StoredFlag(kInvertKey);
  show_fps = StoredFlag(kFpsKey);
  size = StoredPercent(kSizeKey, kSizeMin, kSizeMax, kSizeDefault);
  opacity = StoredPercent(kOpacityKey, kOpacityMin, kOpacityMax, kOpacityDefault);
  Capture();
  ApplyLook();
  ApplyOpacity();
  if (GameObject* f = fps_counter.get()) f->SetActive(show_fps);
  ApplySizes();
  ShowCaptions();
}

void Settings::Capture() {
  // Must run only once. A second capture would take already scaled positions and sensitivities as
  // the originals, and the factors would multiply.
  if (captured) return;
  captured = true;
  if (FPController* fp = FindObjectOfType<FPController>()) {
    base_x_sensitivity = fp->XSensitivity;
    base_y_sensitivity = fp->YSensitivity;
  }
  cluster_places.clear();
  for (const Cluster& c : clusters) {
    std::vector<Placed> places;
    for (const Ref<GameObject>& r : c.elements)
      if (GameObject* g = r.get())
        if (auto* rt = g->GetComponent<RectTransform>()) places.push_back({r, rt->anchoredPosition()});
    // Pushed even when no element of the cluster is alive, so that index i means the same cluster
    // in clusters, cluster_places and applied_scale.
    cluster_places.push_back(std::move(places));
  }
  applied_scale.assign(clusters.size(), 1.0f);
  if (GameObject* f = follower.get())
    if (auto* rt = f->GetComponent<RectTransform>()) follower_pos = rt->anchoredPosition();
  faded_alpha.clear();
  // A dead image still gets an entry, which keeps faded_alpha in step with faded by index.
  for (const Ref<Image>& r : faded) faded_alpha.push_back(r.get() ? r->color.w : 1.0f);
}

void Settings::Update() {
  // A new screen size, density or steering side: fit the clusters again.
  const MyInput* in = MyInput::instance;
  const Canvas* canvas = Canvas::Current();
  // With no input object the side counts as 1, the right-handed layout. A default-constructed key
  // has width 0 and side 0, so the first Update on a real screen fits the clusters once more after
  // Start.
  const LayoutKey key{Screen::width,           Screen::height, Screen::dpi, Screen::reserved_top,
                      canvas ? canvas->scaleFactor() : 0.0f, in ? in->side_modifier : 1};
  if (!(key == laid_out_for)) {
    laid_out_for = key;
    ApplySizes();
  }
  // What other behaviours own (auto-jump) may change under the panel: its captions follow.
  if (const ManageUI* ui = FindObjectOfType<ManageUI>(); ui && ui->curr_pnl == kPanel) ShowCaptions();
}

// ---- look -----------------------------------------------------------------------------

void Settings::SetLookSensitivity(int percent) {
  // Checked here too, since code can call the setter directly without passing through the action's
  // parser. Nothing is stored or changed when it throws.
  if (percent < kLookMin || percent > kLookMax) throw ActionError("look speed " + std::to_string(percent) + " is out of range");
  look = percent;
  PlayerPrefs::SetInt(kLookKey, look);
  ApplyLook();
  ShowCaptions();
}

void Settings::SetInvertLook(bool on) {
  invert = on;
  PlayerPrefs::SetInt(kInvertKey, on ? 1 : 0);
  ApplyLook();
  ShowCaptions();
}

// Multiplies the captured sensitivities, never the current ones. At 150 percent with inversion on,
// X becomes 1.5 times its base and Y minus 1.5 times; inversion touches the vertical axis only.
void Settings::ApplyLook() {
  FPController* fp = FindObjectOfType<FPController>();
  if (!fp || !captured) return;
  const float f = static_cast<float>(look) / 100.0f;
  fp->XSensitivity = base_x_sensitivity * f;
  fp->YSensitivity = base_y_sensitivity * f * (invert ? -1.0f : 1.0f);
}

// ---- the frame counter ------------------------------------------------------------------

void Settings::SetShowFps(bool on) {
  show_fps = on;
  PlayerPrefs::SetInt(kFpsKey, on ? 1 : 0);
  if (GameObject* f = fps_counter.get()) f->SetActive(on);
  ShowCaptions();
}

// ---- the thumb controls' size and opacity -----------------------------------------------

void Settings::SetControlSize(int percent) {
  if (percent < kSizeMin || percent > kSizeMax) throw ActionError("control size " + std::to_string(percent) + " is out of range");
  size = percent;
  PlayerPrefs::SetInt(kSizeKey, size);
  ApplySizes();
  ShowCaptions();
}

void Settings::SetControlOpacity(int percent) {
  if (percent < kOpacityMin || percent > kOpacityMax)
    throw ActionError("control opacity " + std::to_string(percent) + " is out of range");
  opacity = percent;
  PlayerPrefs::SetInt(kOpacityKey, opacity);
  ApplyOpacity();
  ShowCaptions();
}

void Settings::ApplyOpacity() {
  const float f = static_cast<float>(opacity) / 100.0f;
  // The setting scales each image's own captured alpha, so differences between images remain: at
  // 50 percent an alpha of 0.8 becomes 0.4 and one of 1.0 becomes 0.5.
  for (size_t i = 0; i < faded.size() && i < faded_alpha.size(); ++i)
    if (Image* img = faded[i].get()) img->color.w = faded_alpha[i] * f;
}

void Settings::PlaceCluster(size_t i, float s) {
  const Vector2 origin = clusters[i].origin;
  for (const Placed& p : cluster_places[i])
    if (GameObject* g = p.element.get()) {
      RectTransform::Of(g)->SetAnchoredPosition(origin + (p.pos - origin) * s);
      g->transform.localScale = Vector3(s, s, 1.0f);
    }
  applied_scale[i] = s;
}

// Judges the layout as it stands now, so cluster i and the follower must already be placed for the
// scale under test. Inactive elements are left out by DrawnRects and do not block growth.
bool Settings::ClusterFits(size_t i) const {
  std::vector<Rect> mine;
  for (const Placed& p : cluster_places[i]) DrawnRects(p.element.get(), mine);
  std::vector<Rect> others;
  for (const Ref<GameObject>& k : keep_clear) DrawnRects(k.get(), others);
  for (size_t j = 0; j < cluster_places.size(); ++j)
    if (j != i)
      for (const Placed& p : cluster_places[j]) DrawnRects(p.element.get(), others);
  std::vector<Rect> follower_rects;
  DrawnRects(follower.get(), follower_rects);
  for (const Rect& a : mine)
    for (const Rect& b : others)
      if (Overlap(a, b)) return false;
  // Growing a followed cluster lifts the row above it, so this test is only meaningful after
  // place_follower has run for the same scale.
  for (const Rect& a : mine)
    for (const Rect& b : follower_rects)
      if (Overlap(a, b)) return false;
  // The row that follows the thumb's buttons up must stay clear of the top rows too, and of
  // the clusters it does not stand on.
  std::vector<Rect> fixed;
  for (const Ref<GameObject>& k : keep_clear) DrawnRects(k.get(), fixed);
  for (size_t j = 0; j < cluster_places.size(); ++j)
    if (std::find(followed.begin(), followed.end(), j) == followed.end())
      for (const Placed& p : cluster_places[j]) DrawnRects(p.element.get(), fixed);
  for (const Rect& a : follower_rects)
    for (const Rect& b : fixed)
      if (Overlap(a, b)) return false;
  return true;
}

// Works in two passes. All clusters first go to the chosen size or normal size, whichever is
// smaller, so growth is measured against neighbours that are not still enlarged from an earlier
// call. They then grow one by one in index order, so an earlier cluster takes shared room before a
// later one.
void Settings::ApplySizes() {
  if (!captured || cluster_places.empty()) return;
  const float want = static_cast<float>(size) / 100.0f;
  for (size_t i = 0; i < cluster_places.size(); ++i) PlaceCluster(i, std::min(want, 1.0f));
  // The builder's row stands above whichever thumb's buttons are under it: as far above as
  // the rows at the top leave room for.
  auto place_follower = [this] {
    GameObject* f = follower.get();
    Canvas* canvas = Canvas::Current();
    if (!f || !canvas || canvas->scaleFactor() <= 0.0f) return;
    auto* rt = RectTransform::Of(f);
    // Back to the captured position before measuring, because the shift computed below is added to
    // follower_pos and not to wherever the last call left the row.
    rt->SetAnchoredPosition(follower_pos);
    const Rect fr = rt->GetScreenRect();
    float top = -1e9f;
    // Whole clusters, hidden buttons included (the fly buttons come and go).
    for (size_t i : followed)
      if (i < cluster_places.size())
        for (const Placed& p : cluster_places[i])
          if (GameObject* g = p.element.get(); g && g->activeSelf()) {
            const Rect r = RectTransform::Of(g)->GetScreenRect();
            // Only elements sharing some horizontal extent with the row count as under it, so a
            // followed cluster at the other side of the screen does not lift it.
            if (r.xMax() > fr.xMin() && r.xMin() < fr.xMax()) top = std::max(top, r.yMax());
          }
    if (top < -1e8f) return;  // nothing under it: it keeps the scene's place
    std::vector<Rect> above;
    for (const Ref<GameObject>& k : keep_clear) DrawnRects(k.get(), above);
    for (size_t j = 0; j < cluster_places.size(); ++j)
      if (std::find(followed.begin(), followed.end(), j) == followed.end())
        for (const Placed& p : cluster_places[j]) DrawnRects(p.element.get(), above);
    const float unit = canvas->scaleFactor();
    // Tries the full gap, then half, then none: 12, 6 and 0 with the default. If even the last is
    // not clear the row stays there, and ClusterFits then rejects the scale being tried.
    for (float gap : {follow_gap, follow_gap / 2.0f, 0.0f}) {
      // Rectangles are in screen units and anchored positions in canvas units, hence the division.
      // With top 300, fr.yMin 240, unit 2 and gap 12, dy is (300 + 24 - 240) / 2 = 42. A negative
      // dy moves the row down.
      const float dy = (top + gap * unit - fr.yMin()) / unit;
      rt->SetAnchoredPosition({follower_pos.x, follower_pos.y + dy});
      std::vector<Rect> mine;
      DrawnRects(f, mine);
      bool clear = true;
      for (const Rect& a : mine)
        for (const Rect& b : above) clear = clear && !Overlap(a, b);
      if (clear) return;
    }
  };
  place_follower();
  // Grown clusters: each as large as chosen, or as the room around it allows.
  if (want > 1.0f)
    for (size_t i = 0; i < cluster_places.size(); ++i) {
      float s = want;
      // Walks down in steps of 0.05 until the cluster fits: a choice of 120 percent tries about
      // 1.2, 1.15, 1.1 and 1.05. The max stops it at exactly 1, which is accepted without a test,
      // so lack of room never shrinks a cluster below normal size.
      for (; s > 1.0f; s = std::max(1.0f, s - 0.05f)) {
        PlaceCluster(i, s);
        place_follower();
        if (ClusterFits(i)) break;
      }
      // Needed when no larger scale fitted: the loop ends with s at 1 while the cluster still
      // stands at the last scale tried.
      PlaceCluster(i, s);
      place_follower();
    }
}

// ---- switches other behaviours own -------------------------------------------------------

void Settings::SetShadows(bool on) {
  Options* o = FindObjectOfType<Options>();
  // Options offers a toggle, so asking for the state it already has must do nothing, or the call
  // would reverse it.
  if (!o || o->Shadows() == on) return;
  o->ToggleShadows();
  // This button counts as pressed while shadows are off, the reverse of the steering button in
  // SetLeftHanded, so its text is swapped when is_pressed equals the new state.
  if (GameObject* b = o->button_lights.get())
    if (auto* t = b->GetComponent<SteeringButtonToggleText>(); t && t->is_pressed == on) t->Swap();
}

void Settings::SetSound(bool on) {
  SoundManager* s = FindObjectOfType<SoundManager>();
  // ToggleSound flips the flag, stores it and updates the button image, so nothing more is needed
  // here.
  if (s && GlobalVars::sounds != on) s->ToggleSound();
}

void Settings::SetMusic(bool on) {
  SoundManager* s = FindObjectOfType<SoundManager>();
  if (!s || GlobalVars::music == on) return;
  s->ToggleMusic();
  // ToggleMusic changes only the flag, the stored key and the image. This call starts or stops the
  // track, and has to come second because it reads the new flag.
  SoundManager::FollowMusicSwitch("snd_music");
}

bool Settings::LeftHanded() const { return MyInput::instance && MyInput::instance->side_modifier == -1; }

void Settings::SetLeftHanded(bool on) {
  MyInput* in = MyInput::instance;
  // No refit is requested here: the changed side_modifier alters the layout key, and the next
  // Update fits the clusters.
  if (!in || LeftHanded() == on) return;
  in->SwitchSteeringSides();
  // Stored after the switch, so that the new side is what gets written.
  PlayerPrefs::SetInt("side_steering", in->side_modifier);
  if (GameObject* sw = in->switch_steering_button.get())
    if (auto* t = sw->GetComponent<SteeringButtonToggleText>(); t && t->is_pressed != on) t->Swap();
}

void Settings::SetAutoJump(bool on) {
  if (Options* o = FindObjectOfType<Options>()) o->SetAutoJump(on);
  ShowCaptions();
}

// ---- the panel ---------------------------------------------------------------------------

void Settings::Open() {
  ManageUI* ui = FindObjectOfType<ManageUI>();
  if (!ui) return;
  const std::string cur = ui->curr_pnl;
  // Opening from the settings panel itself or from its reset dialog keeps the earlier target;
  // otherwise Back would lead to the settings again.
  if (cur != kPanel && cur != "pnl_reset") return_panel = cur;
  ui->SetPanel(kPanel);
  // The back key goes where Back goes, also after one of the panel's own dialogs.
  ui->prev_pnl = return_panel;
  ShowCaptions();
}

void Settings::Back() {
  // What was chosen survives a kill from here on.
  PlayerPrefs::Save();
  if (ManageUI* ui = FindObjectOfType<ManageUI>()) ui->SetPanel(return_panel);
}

// Sets the fields directly because the setters would write a key for each. The five keys of this
// class are neither written nor deleted here, so the defaults outlast the next Start only if those
// keys are gone or hold the defaults.
void Settings::ApplyDefaults() {
  look = kLookDefault;
  invert = false;
  show_fps = false;
  size = kSizeDefault;
  opacity = kOpacityDefault;
  ApplyLook();
  ApplyOpacity();
  if (GameObject* f = fps_counter.get()) f->SetActive(false);
  ApplySizes();
  if (Options* o = FindObjectOfType<Options>()) o->ResetToDefaults();
  // Sound and music on and the pad on the left: what a store without those keys means.
  SetSound(true);
  SetMusic(true);
  SetLeftHanded(false);
  // Those switches stored their new state; the reset leaves them as never chosen.
  for (const char* k : {"soundoff", "musicoff", "side_steering"}) PlayerPrefs::DeleteKey(k);
  PlayerPrefs::Save();
  ShowCaptions();
}

// Rebuilds every caption from current state, so callers need not say what changed. Captions that
// are not set are skipped by SetText.
void Settings::ShowCaptions() {
  SetText(look_caption, "Look speed\n" + Percent(look));
  SetText(size_caption, "Control size\n" + Percent(size));
  SetText(opacity_caption, "Opacity\n" + Percent(opacity));
  SetText(invert_caption, std::string("Invert look: ") + OnOffWord(invert));
  SetText(fps_caption, std::string("Frame rate: ") + OnOffWord(show_fps));
  const Options* o = FindObjectOfType<Options>();
  SetText(auto_jump_caption, std::string("Auto-jump: ") + OnOffWord(o && o->AutoJump()));
}

}  // namespace by
