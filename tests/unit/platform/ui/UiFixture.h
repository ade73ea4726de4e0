// Shared set-up of the canvas tests: a fresh runtime with the input and canvas services, a
// 1280 x 720 screen with a canvas of the same reference size (one unit = one pixel), and
// helpers to add elements and press pointers frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"

namespace by::test {

// Writes "name.hook" for each pointer hook it answers into a shared log.
class PointerRecorder : public BehaviourOf<PointerRecorder> {
  BY_BEHAVIOUR(PointerRecorder)
 public:
  unsigned hooks = kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kPointerClick | kBeginDrag |
                   kDrag | kEndDrag;
  std::vector<std::string>* log = nullptr;
  std::vector<Vector2> drag_deltas;
  std::function<void(PointerRecorder*, const char*)> on_event;

  unsigned PointerHooks() const override { return hooks; }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
  void OnDrag(PointerEventData& e) override {
    drag_deltas.push_back(e.delta);
    Note("drag");
  }
  void OnEndDrag(PointerEventData&) override { Note("enddrag"); }

 private:
  void Note(const char* what) {
    if (log) log->push_back(name() + "." + what);
    if (on_event) on_event(this, what);
  }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Input::Reset();
    Screen::width = 1280;
    Screen::height = 720;
    RT().AddService<InputService>();
    RT().AddService<CanvasService>();
    canvas_go = CreateCanvasObject();
    canvas = canvas_go->GetComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->Layout();
  }
  void TearDown() override {
    Runtime::Reset();
    Input::Reset();
  }

  // An element with an Image: anchored at the parent's lower-left corner, pivot lower-left,
  // so (x, y, w, h) is its rectangle in the parent's units.
  GameObject* Box(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
    GameObject* go = CreateUiObject(name, parent ? parent : canvas_go);
    auto* rt = go->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f);
    rt->sizeDelta = {w, h};
    rt->SetAnchoredPosition({x, y});
    go->AddComponent<Image>();
    return go;
  }
  PointerRecorder* Record(GameObject* go, unsigned hooks = ~0u) {
    auto* r = go->AddComponent<PointerRecorder>();
    if (hooks != ~0u) r->hooks = hooks;
    r->log = &log;
    return r;
  }

  void Frame() { RT().Frame(1.0f / 60.0f); }
  void Down(float x, float y, int id = 0) { Input::InjectPointer(id, PointerPhase::Down, {x, y}); }
  void MoveTo(float x, float y, int id = 0) { Input::InjectPointer(id, PointerPhase::Move, {x, y}); }
  void Up(float x, float y, int id = 0) { Input::InjectPointer(id, PointerPhase::Up, {x, y}); }
  std::vector<std::string> Take() {
    auto l = log;
    log.clear();
    return l;
  }

  GameObject* canvas_go = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> log;
};

using Seq = std::vector<std::string>;

}  // namespace by::test
