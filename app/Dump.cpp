/*
 * Builds one JSON text of the game's state at the moment of the call. DumpState opens the root
 * object, writes the scene and clock values, lets the registered sections add theirs, then lists
 * world objects, canvas elements, preference keys and log lines. All parts write in turn to the
 * same JsonWriter, so each has to close what it opens.
 */
#include "app/Dump.h"

#include "platform/runtime/DumpSections.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"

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
    // The order is x, y, width, height; a reader has only the position to go by.
    j.Key("rect").BeginArray().Number(e.rect.x).Number(e.rect.y).Number(e.rect.width).Number(e.rect.height).EndArray();
    // Left out for elements without text, so an empty text can be told from none.
    if (e.has_text) j.Key("text").String(e.text);
    j.EndObject();
  }
  j.EndArray();
}

}  // namespace

std::string DumpState() {
  JsonWriter j;
  j.BeginObject();
  j.Key("scene").String(RT().activeSceneName());
  j.Key("frame").Int(Time::frameCount);
  j.Key("time").Number(Time::time);
  j.Key("time_scale").Number(Time::timeScale);
  // The game's own sections (world, edits, player, panels, ...), registered by the scenes.
  WriteDumpSections(j);
  Objects(j);
  CanvasElements(j);
  j.Key("prefs").BeginArray();
  for (const std::string& k : PlayerPrefs::Keys()) j.String(k);
  j.EndArray();
  j.Key("log").BeginArray();
  for (const std::string& l : Log::Lines()) j.String(l);
  j.EndArray();
  j.EndObject();
  return j.str();
}

}  // namespace by
