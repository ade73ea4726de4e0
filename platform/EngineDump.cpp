/*
 * Builds the state dump as one JSON text in a single pass. DumpState opens the root object and
 * hands the same writer to one helper after another; each adds its own top-level keys and closes
 * whatever it opened. The helpers share nothing but that writer, so each must run while the root
 * object is still open. Sections without data mostly appear as empty arrays, but the draw
 * statistics are left out when there is no renderer.
 */
#include "platform/EngineDump.h"

#include <algorithm>
#include <set>

#include "platform/audio/AudioService.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/runtime/DumpSections.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SimActions.h"
#include "platform/services/Application.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace by {

namespace {

void Objects(JsonWriter& j) {
  j.Key("objects").BeginArray();
  for (GameObject* g : RT().AllObjects()) {
    // Canvas elements are listed under "canvas".
    if (g->GetComponent<RectTransform>()) continue;
    j.BeginObject();
    j.Key("name").String(g->name);
    j.Key("tag").String(g->tag);
    j.Key("active").Bool(g->activeInHierarchy());
    j.Key("position").Vec(g->transform.position(), 3);
    j.EndObject();
  }
  j.EndArray();
}

void CanvasElements(JsonWriter& j) {
  j.Key("canvas").BeginArray();
  for (const CanvasElementInfo& e : ListCanvasElements()) {
    j.BeginObject();
    j.Key("name").String(e.name);
    j.Key("active").Bool(e.active);
    j.Key("rect").BeginArray().Number(e.rect.x).Number(e.rect.y).Number(e.rect.width).Number(e.rect.height).EndArray();
    // The text, interactable and sprite keys are written just for elements that have them, so a
    // reader must test for their presence. An image without a sprite still writes the key, with an
    // empty name.
    if (e.has_text) j.Key("text").String(e.text);
    if (const Button* b = e.object->GetComponent<Button>()) j.Key("interactable").Bool(b->interactable);
    if (const Image* im = e.object->GetComponent<Image>()) j.Key("sprite").String(im->sprite ? im->sprite.name : "");
    j.EndObject();
  }
  j.EndArray();
}

// The store tells a key's kind only through its getters: a getter of another kind returns
// its default, so a value that reads the same under two different defaults is of that kind.
void PrefValue(JsonWriter& j, const std::string& key) {
  // A stored 7 reads 7 under both defaults and is written as an integer. A stored string reads 0
  // and then 1 here, and 0.0 and then 1.0 below, so it falls through to the string getter.
  int i = PlayerPrefs::GetInt(key, 0);
  if (i == PlayerPrefs::GetInt(key, 1)) {
    j.Int(i);
    return;
  }
  float f = PlayerPrefs::GetFloat(key, 0.0f);
  if (f == PlayerPrefs::GetFloat(key, 1.0f)) {
    j.Real(f);
    return;
  }
  j.String(PlayerPrefs::GetString(key));
}

void Prefs(JsonWriter& j) {
  // One snapshot of the keys feeds both the array and the object, so the two list the same keys in
  // the same order.
  const std::vector<std::string> keys = PlayerPrefs::Keys();
  j.Key("prefs").BeginArray();
  for (const std::string& k : keys) j.String(k);
  j.EndArray();
  j.Key("pref_values").BeginObject();
  for (const std::string& k : keys) {
    j.Key(k);
    PrefValue(j, k);
  }
  j.EndObject();
}

// "Object.Action" for every named action of an active object, sorted.
void Actions(JsonWriter& j) {
  // The set both sorts and merges: two active objects named "Door" that each offer "Open" give a
  // single "Door.Open".
  std::set<std::string> names;
  for (GameObject* g : RT().AllObjects()) {
    if (!g->activeInHierarchy()) continue;
    for (Behaviour* b : g->GetComponents<Behaviour>())
      for (const auto& a : b->actions()) names.insert(g->name + "." + a.first);
  }
  // The harness's simulated phone answers calls too.
  for (const std::string& n : SimActionNames()) names.insert(std::string("Sim.") + n);
  j.Key("actions").BeginArray();
  for (const std::string& n : names) j.String(n);
  j.EndArray();
}

void Audio(JsonWriter& j) {
  // There may be no audio service; the backend then reads "none" and paused reads false. The
  // sounds array is written regardless, since silentLog() gives an empty list when nothing keeps
  // records.
  AudioService* audio = AudioService::Current();
  j.Key("audio").BeginObject();
  j.Key("backend").String(audio ? audio->backendName() : "none");
  j.Key("paused").Bool(audio && audio->paused());
  j.EndObject();
  j.Key("sounds").BeginArray();
  for (const PlayRecord& r : AudioService::silentLog()) {
    j.BeginObject();
    j.Key("clip").String(r.clip);
    j.Key("source").String(r.source);
    j.Key("frame").Int(r.frame);
    j.Key("loop").Bool(r.loop);
    j.EndObject();
  }
  j.EndArray();
}

void Urls(JsonWriter& j) {
  j.Key("urls").BeginArray();
  for (const URLRequest& u : Application::urlRequests()) {
    j.BeginObject();
    j.Key("url").String(u.url);
    j.Key("accepted").Bool(u.accepted);
    j.EndObject();
  }
  j.EndArray();
}

void Render(JsonWriter& j) {
  // Without a renderer the whole "render" key is absent, not zeroed.
  const RenderService* r = RT().GetService<RenderService>();
  if (!r) return;
  const RenderStats& s = r->stats();
  j.Key("render").BeginObject();
  j.Key("draw_calls").Int(s.draw_calls);
  j.Key("triangles").Int(s.triangles);
  // Drawn meshes are the sum of both passes: 40 opaque and 3 translucent give 43. Culled ones are
  // counted separately.
  j.Key("meshes_drawn").Int(s.opaque + s.translucent);
  j.Key("meshes_culled").Int(s.culled);
  j.Key("shadow_casters").Int(s.casters);
  j.Key("ui_commands").Int(s.ui_commands);
  // Each tag becomes a key of this object, so the list must hold a tag once for the keys to stay
  // unique.
  j.Key("tags").BeginObject();
  for (const TagDrawCount& t : s.tags) {
    j.Key(t.tag).BeginObject();
    j.Key("drawn").Int(t.drawn);
    j.Key("culled").Int(t.culled);
    j.EndObject();
  }
  j.EndObject();
  j.EndObject();
}

}  // namespace

std::string DumpState() {
  JsonWriter j;
  j.BeginObject();
  j.Key("scene").String(RT().activeSceneName());
  j.Key("frame").Int(Time::frameCount);
  j.Key("time").Number(Time::time);
  j.Key("time_scale").Number(Time::timeScale);
  j.Key("screen").BeginObject();
  j.Key("width").Int(Screen::width);
  j.Key("height").Int(Screen::height);
  j.Key("dpi").Number(Screen::dpi);
  j.EndObject();
  // The game's own sections (world, edits, player, panels, ...), registered by the scenes.
  WriteDumpSections(j);
  Objects(j);
  CanvasElements(j);
  Prefs(j);
  Actions(j);
  Audio(j);
  Urls(j);
  Render(j);
  // Read after the other sections, so lines logged while those were being written are in the dump
  // too.
  j.Key("log").BeginArray();
  for (const std::string& l : Log::Lines()) j.String(l);
  j.EndArray();
  j.EndObject();
  return j.str();
}

}  // namespace by
