/*
 * Writes the current state of the interface, the sound and the settings as JSON, for something
 * outside to read. Each of the three functions adds keys to an object the caller has already
 * opened and must close itself. They look up live objects at the time of the call and change
 * nothing. Keys whose source object is absent are left out rather than written as null, so a
 * reader has to treat them as optional.
 */
#include "ui/UiDump.h"

#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"
#include "ui/Options.h"
#include "ui/SmallControls.h"
#include "world/GlobalVars.h"

namespace by {

void DumpUi(JsonWriter& j) {
  j.Key("gamestate").Int(GlobalVars::gamestate);
  if (ManageUI* ui = FindObjectOfType<ManageUI>()) {
    j.Key("panels").BeginObject();
    j.Key("curr_pnl").String(ui->curr_pnl);
    j.Key("prev_pnl").String(ui->prev_pnl);
    j.EndObject();
  }
  if (Options* o = FindObjectOfType<Options>()) {
    // The option as chosen ("auto", or a radius in chunks) and the radius streamed now.
    const int v = o->ViewDistance();
    // A chosen number is written as text, so 8 becomes "8"; a negative value other than VIEW_AUTO
    // is replaced by the radius in use.
    j.Key("view_distance").String(v == Options::VIEW_AUTO ? "auto" : std::to_string(v < 0 ? o->ViewRadius() : v));
    j.Key("view_radius").Int(o->ViewRadius());
  }
  // On-screen messages are the fading texts.
  j.Key("messages").BeginArray();
  // A fading object without a Text beside it adds no entry, and with none at all the array is
  // still written, empty.
  for (FadeTextAlpha* f : FindObjectsOfType<FadeTextAlpha>())
    if (Text* t = f->gameObject()->GetComponent<Text>()) j.String(t->text);
  j.EndArray();
}

}  // namespace by

#include "ui/SoundManager.h"

namespace by {

void DumpSound(JsonWriter& j) {
  j.Key("sound").BeginObject();
  j.Key("sounds").Bool(GlobalVars::sounds);
  j.Key("music").Bool(GlobalVars::music);
  j.Key("collected").BeginArray();
  // Sources that are gone are skipped, so a position in this array need not match the index in
  // SoundManager::sounds.
  for (const Ref<AudioSource>& r : SoundManager::sounds)
    if (AudioSource* s = r.get()) j.String(s->gameObject()->name);
  j.EndArray();
  j.Key("playing").BeginArray();
  for (const Ref<AudioSource>& r : SoundManager::sounds)
    if (AudioSource* s = r.get(); s && s->isPlaying()) j.String(s->gameObject()->name);
  j.EndArray();
  j.EndObject();
}

}  // namespace by

#include "platform/store/PlayerPrefs.h"
#include "ui/HelpOverlay.h"
#include "ui/Settings.h"

namespace by {

void DumpOptions(JsonWriter& j) {
  Settings* s = FindObjectOfType<Settings>();
  // Without a Settings object the whole "options" key is missing, even though the sound flags
  // could still be read.
  if (!s) return;
  const Options* o = FindObjectOfType<Options>();
  j.Key("options").BeginObject();
  j.Key("look_sensitivity").Int(s->LookSensitivity());
  j.Key("invert_look").Bool(s->InvertLook());
  if (o) {
    const int v = o->ViewDistance();
    j.Key("view_distance").String(v == Options::VIEW_AUTO ? "auto" : std::to_string(v < 0 ? o->ViewRadius() : v));
    j.Key("shadows").Bool(o->Shadows());
    j.Key("auto_jump").Bool(o->AutoJump());
  }
  j.Key("sound").Bool(GlobalVars::sounds);
  j.Key("music").Bool(GlobalVars::music);
  j.Key("show_fps").Bool(s->ShowFps());
  j.Key("control_size").Int(s->ControlSize());
  // The size the thumb clusters have now (the chosen one, less where the screen is short).
  j.Key("control_scale").BeginArray();
  // One number per cluster, in the order of the clusters list, so the position tells which cluster
  // it belongs to.
  for (size_t i = 0; i < s->clusters.size(); ++i) j.Number(s->ClusterScale(i));
  j.EndArray();
  j.Key("control_opacity").Int(s->ControlOpacity());
  j.Key("left_handed").Bool(s->LeftHanded());
  j.Key("return_panel").String(s->ReturnPanel());
  if (const HelpOverlay* h = FindObjectOfType<HelpOverlay>()) {
    j.Key("help_visible").Bool(h->Visible());
    j.Key("help_pending").Bool(h->Pending());
  }
  // Tests only that the key exists, whatever its value, and is written even when there is no
  // overlay object.
  j.Key("help_shown").Bool(PlayerPrefs::HasKey("help_shown"));
  j.EndObject();
}

}  // namespace by
