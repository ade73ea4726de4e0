/*
 * Applies the settings panel's three choices to the light, the chunk streamer and the player's
 * controller, and keeps them in PlayerPrefs. Start reads the stored values; view distance and
 * auto-jump go through Apply methods whose remember flag says whether to store, so loading and
 * resetting write nothing. Under auto view distance, Update smooths the frame time and lets
 * NextAutoRadius step the streamed radius, while the stored choice stays auto. view_distance holds
 * the choice; the radius in force is asked of the ChunkManager each time.
 */
#include "ui/Options.h"

#include <algorithm>

#include "platform/render/Light.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "player/FPController.h"
#include "player/SteeringButton.h"
#include "world/ChunkManager.h"

namespace by {

namespace {
ChunkManager* Streamer() { return FindObjectOfType<ChunkManager>(); }
bool IsChoice(int v) {
  // VIEW_AUTO counts as a choice; -1, the mark for never chosen or unreadable, does not.
  return v == Options::VIEW_AUTO || std::find(std::begin(Options::VIEW_CHOICES), std::end(Options::VIEW_CHOICES), v) !=
                                        std::end(Options::VIEW_CHOICES);
}
}  // namespace

void Options::Awake() {
  RegisterAction("ToggleShadows", [this](const std::string& a) {
    ActionArgs::None(a);
    ToggleShadows();
  });
  RegisterAction("SetViewDistance", [this](const std::string& a) { SetViewDistance(a); });
  RegisterAction("CycleViewDistance", [this](const std::string& a) {
    ActionArgs::None(a);
    CycleViewDistance();
  });
  RegisterAction("SetAutoJump", [this](const std::string& a) { SetAutoJump(a); });
}

void Options::Start() {
  // A stored value other than 1 or 0 is unknown: the default stands, as if never chosen.
  const int stored = PlayerPrefs::HasKey("auto_jump") ? PlayerPrefs::GetInt("auto_jump", -1) : -1;
  // The || binds tighter than the ?:, so 1 gives true, 0 gives false and -1 gives the default.
  ApplyAutoJump(stored == 0 || stored == 1 ? stored == 1 : AutoJumpDefault(), false);

  // An unknown stored value leaves the scene's radius.
  if (PlayerPrefs::HasKey("view_distance")) {
    const int v = PlayerPrefs::GetInt("view_distance", -1);
    if (IsChoice(v)) ApplyViewDistance(v, false);
  }
  ShowViewDistance();

  // Shadows are restored last because this part returns early.
  Light* l = light.get();
  if (PlayerPrefs::HasKey("shadows")) {
    // A value of another kind, or one that did not read, is unknown too, never "off".
    int v = PlayerPrefs::GetInt("shadows", -1);
    if (v == 1) {
      if (l) l->shadows = LightShadows::Hard;
      return;
    }
    if (v != 0) return;  // an unknown value leaves the light as the scene set it
  }
  // Off, or never chosen: no shadows, and the button shows the other state.
  if (l) l->shadows = LightShadows::None;
  if (GameObject* b = button_lights.get())
    if (auto* t = b->GetComponent<SteeringButtonToggleText>()) t->Swap();
}

void Options::ToggleShadows() {
  Light* l = light.get();
  // Without a light nothing is toggled and nothing is stored.
  if (!l) return;
  if (l->shadows == LightShadows::None) {
    l->shadows = LightShadows::Hard;
    PlayerPrefs::SetInt("shadows", 1);
  } else {
    l->shadows = LightShadows::None;
    PlayerPrefs::SetInt("shadows", 0);
  }
}

bool Options::Shadows() const {
  const Light* l = light.get();
  return l && l->shadows != LightShadows::None;
}

// ---- auto-jump ----------------------------------------------------------------------------

bool Options::AutoJumpDefault() { return Application::platform() == RuntimePlatform::Android; }

void Options::SetAutoJump(const std::string& choice) {
  ActionArgs args(choice, "on|off");
  args.Count(1);
  const std::string& w = args.Word(0);
  if (w != "on" && w != "off") args.Fail("no auto-jump choice " + w);
  SetAutoJump(w == "on");
}

void Options::SetAutoJump(bool on) { ApplyAutoJump(on, true); }

void Options::ApplyAutoJump(bool on, bool remember) {
  auto_jump = on;
  if (remember) PlayerPrefs::SetInt("auto_jump", on ? 1 : 0);
  // Without a controller in the scene the choice is still kept here, and stored if asked.
  if (FPController* fp = FindObjectOfType<FPController>()) fp->auto_jump = on;
}

// ---- view distance ------------------------------------------------------------------------

void Options::SetViewDistance(const std::string& choice) {
  ActionArgs args(choice, "2|4|6|8|auto");
  args.Count(1);
  const std::string& w = args.Word(0);
  if (w == "auto") return ApplyViewDistance(VIEW_AUTO, true);
  const int v = args.Int(0);
  // "0" parses to VIEW_AUTO but is refused, so auto can only be asked for by its word.
  if (v == VIEW_AUTO || !IsChoice(v)) args.Fail("no view distance " + w);
  ApplyViewDistance(v, true);
}

void Options::CycleViewDistance() {
  // Stands for auto, and also when no larger choice is found: never chosen with a scene radius of
  // 5 goes to 6, but with 8 it wraps to 2.
  int next = VIEW_CHOICES[0];
  if (view_distance == VIEW_CHOICES[3]) {
    next = VIEW_AUTO;
  } else if (view_distance != VIEW_AUTO) {
    const int now = view_distance < 0 ? ViewRadius() : view_distance;
    for (int c : VIEW_CHOICES)
      if (c > now) {
        next = c;
        break;
      }
  }
  ApplyViewDistance(next, true);
}

void Options::ApplyViewDistance(int choice, bool remember) {
  view_distance = choice;
  if (remember) PlayerPrefs::SetInt("view_distance", choice);
  if (choice == VIEW_AUTO) {
    // Auto starts from the nearest choice at or below the radius streamed now.
    int r = VIEW_CHOICES[0];
    // The last match is the largest only because the choices ascend: radius 5 gives 4, and
    // anything below 2 gives 2.
    for (int c : VIEW_CHOICES)
      if (c <= ViewRadius()) r = c;
    SetRadius(r);
    // Restarts the wait before the first step; the zero below makes Update begin its average
    // afresh from the next frame.
    last_step = std::chrono::steady_clock::now();
    frame_secs = 0.0f;
  } else {
    SetRadius(choice);
  }
  ShowViewDistance();
}

int Options::ViewRadius() const {
  ChunkManager* cm = Streamer();
  return cm ? cm->DrawRadius() : VIEW_CHOICES[0];
}

void Options::SetRadius(int radius) {
  if (ChunkManager* cm = Streamer()) cm->SetViewRadius(radius);
}

std::string Options::ViewDistanceCaption() const {
  // Auto leaves its radius out, so Update can step it without refreshing the caption.
  if (view_distance == VIEW_AUTO) return "View distance: auto";
  return "View distance: " + std::to_string(view_distance < 0 ? ViewRadius() : view_distance);
}

void Options::ShowViewDistance() {
  if (GameObject* b = button_view_distance.get())
    if (Text* t = b->GetComponentInChildren<Text>(true)) t->text = ViewDistanceCaption();
}

void Options::ResetToDefaults() {
  if (Light* l = light.get()) l->shadows = LightShadows::None;
  // Swap flips the button, so one with is_pressed already set is left as it is.
  if (GameObject* b = button_lights.get())
    if (auto* t = b->GetComponent<SteeringButtonToggleText>(); t && !t->is_pressed) t->Swap();
  // Set directly, since ApplyViewDistance would pass -1 on as a radius.
  view_distance = -1;
  if (ChunkManager* cm = Streamer()) cm->SetViewRadius(cm->SceneRadius());
  ShowViewDistance();
  ApplyAutoJump(AutoJumpDefault(), false);
}

void Options::Update() {
  const auto now = std::chrono::steady_clock::now();
  // A zero time point means no frame has been timed yet; subtracting it would give a meaningless
  // step.
  const float dt = last_frame.time_since_epoch().count() == 0
                       ? 0.0f
                       : std::chrono::duration<float>(now - last_frame).count();
  // Kept up to date outside auto too, so switching to auto does not begin with a long gap.
  last_frame = now;
  if (view_distance != VIEW_AUTO || dt <= 0.0f || dt > 1.0f) return;  // a long pause is no frame cost
  // One slow frame hardly moves the average: 16 ms followed by a 36 ms frame gives 15.2 + 1.8 = 17
  // ms.
  frame_secs = frame_secs <= 0.0f ? dt : 0.95f * frame_secs + 0.05f * dt;
  const int r = ViewRadius();
  const int next = NextAutoRadius(r, frame_secs, std::chrono::duration<float>(now - last_step).count(), frame_budget_secs);
  if (next != r) {
    SetRadius(next);
    last_step = now;
  }
}

int Options::NextAutoRadius(int radius, float frame_secs, float since_change_secs, float budget_secs) {
  int next = radius;
  // With a budget of 16.7 ms, steps down need more than 18.3 ms and steps up less than 10 ms. In
  // between the radius holds, which keeps it from swinging back and forth.
  if (frame_secs > budget_secs * 1.1f && since_change_secs > 1.0f) {
    // No break here: the last smaller choice is the nearest one, so 8 goes to 6, and 2 stays at 2.
    for (int c : VIEW_CHOICES)
      if (c < radius) next = c;
  } else if (frame_secs < budget_secs * 0.6f && since_change_secs > 3.0f) {
    // Here the first larger choice is the nearest, so 6 goes to 8, and 8 stays at 8.
    for (int c : VIEW_CHOICES)
      if (c > radius) {
        next = c;
        break;
      }
  }
  return next;
}

}  // namespace by
