#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/PointerEventData.h"
#include "player/TouchArea.h"

using namespace by;

namespace {

class Counter : public BehaviourOf<Counter> {
  BY_BEHAVIOUR(Counter)
 public:
  int adds = 0, deletes = 0;
  void Awake() override {
    RegisterAction("AddCube", [this](const std::string&) { ++adds; });
    RegisterAction("DelCube", [this](const std::string&) { ++deletes; });
  }
};

class TouchAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    counter = RT().CreateObject("Game")->AddComponent<Counter>();
    area = RT().CreateObject("TouchArea")->AddComponent<TouchArea>();
    area->mouse_left_click.push_back({"Game", "DelCube", ""});
    area->mouse_right_click.push_back({"Game", "AddCube", ""});
    RT().Frame(0.02f);
  }
  PointerEventData Event(int id, Vector2 delta = Vector2(0.0f)) {
    PointerEventData e;
    e.pointerId = id;
    e.delta = delta;
    return e;
  }
  Counter* counter = nullptr;
  TouchArea* area = nullptr;
};

}  // namespace

TEST_F(TouchAreaTest, TheDeltaIsWhatWasDraggedSinceTheLastFrame) {
  EXPECT_EQ(TouchArea::instance, area) << "set on the first frame";
  PointerEventData e = Event(0);
  area->OnPointerDown(e);
  EXPECT_EQ(area->delta_pos, Vector2(0.0f));
  // Two drag events in one frame add up; the frame uses them and the next starts from none.
  e = Event(0, {12, -3});
  area->OnDrag(e);
  e = Event(0, {-2, 5});
  area->OnDrag(e);
  EXPECT_EQ(area->delta_pos, Vector2(10, 2));
  RT().Frame(0.02f);
  EXPECT_EQ(area->delta_pos, Vector2(0.0f));
  // The finger rests: frames pass without events and nothing is left to turn by.
  RT().Frame(0.02f);
  EXPECT_EQ(area->delta_pos, Vector2(0.0f));

  // A drag just before the finger lifts, or before another finger lands, still counts.
  e = Event(0, {-1, 4});
  area->OnDrag(e);
  area->OnPointerUp(e);
  PointerEventData other = Event(1);
  area->OnPointerDown(other);
  EXPECT_EQ(area->delta_pos, Vector2(-1, 4));
  RT().Frame(0.02f);

  // Hiding the area mid-drag drops what it had.
  e = Event(0, {5, 5});
  area->OnDrag(e);
  area->gameObject()->SetActive(false);
  EXPECT_EQ(area->delta_pos, Vector2(0.0f));
}

TEST_F(TouchAreaTest, MouseClickWithoutDragEditsTouchesAndDragsDoNot) {
  struct Row {
    const char* what;
    int pointer;
    bool drag;
    int adds, deletes;
  };
  const Row rows[] = {
      {"left click deletes", kMouseLeft, false, 0, 1},
      {"right click adds", kMouseRight, false, 1, 0},
      {"left drag only looks", kMouseLeft, true, 0, 0},
      {"right drag only looks", kMouseRight, true, 0, 0},
      {"a tap of a finger edits nothing", 0, false, 0, 0},
      {"the middle button edits nothing", kMouseMiddle, false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    counter->adds = counter->deletes = 0;
    PointerEventData e = Event(r.pointer);
    area->OnPointerDown(e);
    if (r.drag) {
      e.dragging = true;
      e.delta = {15, 0};
      area->OnDrag(e);
    }
    area->OnPointerUp(e);
    // A click still follows a drag on an element that takes both.
    area->OnPointerClick(e);
    EXPECT_EQ(counter->adds, r.adds);
    EXPECT_EQ(counter->deletes, r.deletes);
  }
}

TEST_F(TouchAreaTest, InstanceIsClearedWhenTheAreaGoes) {
  Destroy(area->gameObject());
  RT().Frame(0.02f);
  EXPECT_EQ(TouchArea::instance, nullptr);
}
