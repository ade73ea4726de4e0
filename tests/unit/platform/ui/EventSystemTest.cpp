/*
 * Checks which elements receive pointer events, and in what order, when fake fingers and mouse
 * buttons press, move and release on a canvas. A test builds boxes, usually attaches recorders,
 * injects input with Down, MoveTo and Up, and then calls Frame, which is when the injected input
 * turns into events. Recorders write "name.event" entries to one shared log; Take returns the
 * entries since the last Take, so the expected sequences are exact, and an extra event fails a
 * test just as a missing one does. The later tests read button state, drag deltas or the event
 * system directly.
 */
#include "platform/ui/EventSystem.h"

#include "platform/ui/Button.h"
#include "tests/unit/platform/ui/UiFixture.h"

using namespace by;
using namespace by::test;

namespace {

class EventSystemTest : public UiTest {};

// Drives one pointer through a list of steps, one frame each.
struct Step {
  char phase;  // 'd' down, 'm' move, 'u' up, 'c' cancel
  float x, y;
};

}  // namespace

// The threshold is ten pixels from the press point. From 150, moves to 155 and 159 stay under it,
// while 162 is 12 away and gives begin-drag and a first drag in one frame, then 170 gives the
// second drag. Within a frame, enter and exit come before drag events, and a release sends up,
// click, end-drag, then exit.
TEST_F(EventSystemTest, PointerSequencesFollowPressMoveAndRelease) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Seq expected;
  };
  // "a" is at (100, 100)-(300, 300) and answers every hook; "b" beside it at (400, 100).
  const std::vector<Case> cases = {
      {"tap", {{'d', 150, 150}, {'u', 150, 150}}, {"a.enter", "a.down", "a.up", "a.click", "a.exit"}},
      {"moves under the threshold are no drag",
       {{'d', 150, 150}, {'m', 155, 150}, {'m', 159, 150}, {'u', 159, 150}},
       {"a.enter", "a.down", "a.up", "a.click", "a.exit"}},
      {"drag past the threshold; one element handling press and drag still clicks",
       {{'d', 150, 150}, {'m', 155, 150}, {'m', 162, 150}, {'m', 170, 150}, {'u', 170, 150}},
       {"a.enter", "a.down", "a.begindrag", "a.drag", "a.drag", "a.up", "a.click", "a.enddrag", "a.exit"}},
      {"exactly ten pixels starts the drag",
       {{'d', 150, 150}, {'m', 150, 160}, {'u', 150, 160}},
       {"a.enter", "a.down", "a.begindrag", "a.drag", "a.up", "a.click", "a.enddrag", "a.exit"}},
      {"release outside: no click",
       {{'d', 150, 150}, {'m', 350, 150}, {'u', 350, 150}},
       {"a.enter", "a.down", "a.exit", "a.begindrag", "a.drag", "a.up", "a.enddrag"}},
      {"enter and exit follow the pointer while dragging; the drag stays with the pressed element",
       {{'d', 150, 150}, {'m', 450, 150}, {'m', 460, 150}, {'u', 460, 150}},
       {"a.enter", "a.down", "a.exit", "b.enter", "a.begindrag", "a.drag", "a.drag", "a.up", "a.enddrag",
        "b.exit"}},
      {"cancelled (app sent away): released without a click",
       {{'d', 150, 150}, {'c', 150, 150}},
       {"a.enter", "a.down", "a.up", "a.exit"}},
      {"press on nothing, move over an element", {{'d', 50, 50}, {'m', 150, 150}, {'u', 150, 150}},
       {"a.enter", "a.exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest has already run SetUp once before the body. Running it again per case starts from a
    // new canvas, so boxes and pointer state of the previous case cannot add events to this one.
    SetUp();
    Record(Box("a", 100, 100, 200, 200));
    Record(Box("b", 400, 100, 200, 200));
    Frame();
    for (const Step& s : c.steps) {
      if (s.phase == 'd') Down(s.x, s.y);
      if (s.phase == 'm') MoveTo(s.x, s.y);
      if (s.phase == 'u') Up(s.x, s.y);
      // Down, MoveTo and Up without an id act on pointer 0, so the cancel has to name 0 to end the
      // same press.
      if (s.phase == 'c') Input::InjectPointer(0, PointerPhase::Cancel, {s.x, s.y});
      Frame();
    }
    EXPECT_EQ(Take(), c.expected);
  }
}

TEST_F(EventSystemTest, DragDeltasAreSinceTheLastEventAndMovesInOneFrameMerge) {
  auto* a = Record(Box("a", 0, 0, 500, 500));
  Frame();
  Down(100, 100);
  Frame();
  MoveTo(120, 100);  // past the threshold: begin-drag and the first drag together
  Frame();
  MoveTo(125, 103);
  MoveTo(130, 110);  // two moves in one frame: one drag with the whole movement
  Frame();
  Frame();  // a held, still pointer sends no drag
  Up(130, 110);
  Frame();
  // The first delta counts from the press, 120 - 100 = 20, not from where the threshold was
  // crossed. The second is 130 - 120 and 110 - 100, both moves summed. The still frame and the
  // release add none.
  ASSERT_EQ(a->drag_deltas.size(), 2u);
  EXPECT_EQ(a->drag_deltas[0], Vector2(20, 0));
  EXPECT_EQ(a->drag_deltas[1], Vector2(10, 10));
}

TEST_F(EventSystemTest, TwoFingersAndTheMouseArePointersOfTheirOwn) {
  // A steering button held by finger 0 while finger 1 drags the look area and the mouse
  // taps a third element.
  GameObject* area = Box("area", 0, 0, 1280, 720);
  Record(area);
  Record(Box("left", 20, 20, 100, 100));
  Record(Box("menu", 1100, 600, 100, 100));
  Frame();
  Down(50, 50, 0);
  Frame();
  EXPECT_EQ(Take(), (Seq{"left.enter", "left.down"}));  // siblings: the area below gets nothing
  Down(600, 300, 1);
  Frame();
  MoveTo(640, 300, 1);
  Frame();
  // Press and release injected before one Frame are both kept, so a tap shorter than a frame still
  // gives the full sequence from enter to exit.
  Down(1150, 650, kMouseLeft);
  Up(1150, 650, kMouseLeft);
  Frame();
  EXPECT_EQ(Take(), (Seq{"area.enter", "area.down", "area.begindrag", "area.drag", "menu.enter", "menu.down", "menu.up",
                         "menu.click", "menu.exit"}));
  EXPECT_TRUE(Input::IsPointerDown(0));
  // The count covers the two fingers still held; the mouse is not a touch.
  EXPECT_EQ(Input::touchCount(), 2);
  Up(50, 50, 0);
  Up(640, 300, 1);
  Frame();
  // Finger 0 never moved, so its release has no end-drag. Finger 1 moved 40 pixels but is still
  // over the area, which handles both press and drag, so it gets a click as well.
  EXPECT_EQ(Take(), (Seq{"left.up", "left.click", "left.exit", "area.up", "area.click", "area.enddrag", "area.exit"}));
}

TEST_F(EventSystemTest, ElementsThatTakeNoHitsAreInvisibleToPointers) {
  struct Case {
    const char* what;
    std::function<void(GameObject* cover)> change;
  };
  const std::vector<Case> cases = {
      {"raycastTarget off", [](GameObject* c) { c->GetComponent<Image>()->raycastTarget = false; }},
      {"image disabled", [](GameObject* c) { c->GetComponent<Image>()->enabled = false; }},
      {"inactive", [](GameObject* c) { c->SetActive(false); }},
      {"no graphic at all", [](GameObject* c) { Destroy(c->GetComponent<Image>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Record(Box("below", 0, 0, 400, 400));
    GameObject* cover = Box("cover", 0, 0, 400, 400);  // later sibling: on top
    // The cover records too, so an event it wrongly received would show up in the log.
    Record(cover);
    c.change(cover);
    // Destroy takes effect at the end of a frame, so this frame must pass before the press or the
    // cover's image would still be there to take the hit.
    Frame();
    Down(100, 100);
    Up(100, 100);
    Frame();
    EXPECT_EQ(Take(), (Seq{"below.enter", "below.down", "below.up", "below.click", "below.exit"}));
  }
}

TEST_F(EventSystemTest, EventsGoToTheFirstHandlerUpTheParentsAndEnterToEveryAncestor) {
  GameObject* panel = Box("panel", 0, 0, 600, 600);
  Record(panel, kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kPointerClick);
  GameObject* icon = Box("icon", 10, 10, 100, 100, panel);
  Record(icon, kPointerEnter | kPointerExit);  // answers no press: the panel takes it
  GameObject* later = Box("later", 50, 50, 100, 100);  // a later sibling of the panel, on top
  Record(later, kPointerDown);
  Frame();
  Down(20, 20);
  Up(20, 20);
  Frame();
  // The press goes to one handler, while enter and exit reach both elements, innermost first.
  EXPECT_EQ(Take(), (Seq{"icon.enter", "panel.enter", "panel.down", "panel.up", "panel.click", "icon.exit",
                         "panel.exit"}));
  Down(60, 60);
  Up(60, 60);
  Frame();
  // The point (60, 60) also lies inside the icon and the panel, but neither is a parent of
  // "later", so nothing passes on to them.
  EXPECT_EQ(Take(), (Seq{"later.down"}));
}

TEST_F(EventSystemTest, APressedElementMovedAwayKeepsItsOldParentEntered) {
  // An icon lifted out of its slot at press and put under a drag layer: the slot was
  // entered with it and gets no exit until the pointer leaves for good (release).
  GameObject* slot = Box("slot", 100, 100, 100, 100);
  Record(slot, kPointerEnter | kPointerExit);
  GameObject* layer = CreateUiObject("layer", canvas_go);
  GameObject* icon = Box("icon", 0, 0, 100, 100, slot);
  auto* rec = Record(icon, kPointerDown | kPointerUp | kPointerClick);
  // Box places a child relative to its parent, so the icon covers (100, 100)-(200, 200) and the
  // press hits it. The up handler puts it back in the slot before the click is sent.
  rec->on_event = [&](PointerRecorder* r, const char* what) {
    if (std::string(what) == "down") r->transform()->SetParent(&layer->transform, true);
    if (std::string(what) == "up") r->transform()->SetParent(&slot->transform, true);
  };
  Frame();
  Down(150, 150);
  Frame();
  Frame();
  Up(150, 150);
  Frame();
  EXPECT_EQ(Take(), (Seq{"slot.enter", "icon.down", "icon.up", "icon.click", "slot.exit"}));
}

TEST_F(EventSystemTest, HandlersMayDestroyWhatTheyAreCalledOn) {
  GameObject* a = Box("a", 0, 0, 300, 300);
  auto* r = Record(a);
  r->on_event = [](PointerRecorder* self, const char* what) {
    // The recorder is destroyed along with its object, so nothing may touch self after this call.
    if (std::string(what) == "down") DestroyImmediate(self->gameObject());
  };
  Frame();
  Down(10, 10);
  Frame();
  MoveTo(100, 100);
  Frame();
  Up(100, 100);
  Frame();
  // The move is well past the drag threshold and the release is inside the old box, yet a
  // destroyed element gets no drag, up, click or exit.
  EXPECT_EQ(Take(), (Seq{"a.enter", "a.down"}));
}

TEST_F(EventSystemTest, ButtonsClickOnlyWhenInteractableAndShowPressedLook) {
  GameObject* go = Box("button", 100, 100, 200, 80);
  auto* b = go->AddComponent<Button>();
  int clicks = 0;
  b->AddListener([&] { ++clicks; });
  GameObject* target = RT().CreateObject("target");
  struct Counter : BehaviourOf<Counter> {
    BY_BEHAVIOUR(Counter)
    int* n = nullptr;
    void Awake() override {
      // The action reads n when it runs, not when it is registered, so n can be set after
      // AddComponent but must be set before the first click. Adding 10 only for "ten" lets the
      // total show that the argument arrived.
      RegisterAction("Hit", [this](const std::string& arg) { *n += arg == "ten" ? 10 : 1; });
    }
  };
  int action_hits = 0;
  auto* counter = target->AddComponent<Counter>();
  counter->n = &action_hits;
  // Object name, action name and argument. This entry runs on a click in addition to the listener
  // above.
  b->onClick.push_back({"target", "Hit", "ten"});
  auto* img = go->GetComponent<Image>();
  Frame();

  Down(150, 120);
  Frame();
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(img->tint, b->pressedColor);
  MoveTo(500, 500);  // slides off: no longer looks pressed
  Frame();
  EXPECT_FALSE(b->isPressed());
  Up(500, 500);
  Frame();
  EXPECT_EQ(clicks, 0);

  Down(150, 120);
  Up(150, 120);
  Frame();
  EXPECT_EQ(clicks, 1);
  // Exactly 10 means the action ran once with its argument, and not for the earlier press that was
  // released outside.
  EXPECT_EQ(action_hits, 10);
  EXPECT_EQ(img->tint, b->normalColor);

  b->interactable = false;
  Down(150, 120);
  Up(150, 120);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(img->tint, b->disabledColor);

  // The right mouse button does not click.
  b->interactable = true;
  Down(150, 120, kMouseRight);
  Up(150, 120, kMouseRight);
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerOverUiIsTrueOnlyOverElementsThatTakeHits) {
  GameObject* a = Box("a", 0, 0, 100, 100);
  a->GetComponent<Image>()->color.a = 0;  // invisible but still takes hits (a touch area)
  GameObject* label = Box("label", 200, 0, 100, 100);
  label->GetComponent<Image>()->raycastTarget = false;
  Frame();
  Down(50, 50, 0);
  Down(250, 50, 1);
  Frame();
  EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
  EXPECT_FALSE(EventSystem::IsPointerOverUI(1));
  EXPECT_FALSE(EventSystem::IsPointerOverUI(5));  // no such finger
}

TEST_F(EventSystemTest, DoubleTapCountsClicks) {
  Record(Box("a", 0, 0, 100, 100));
  Frame();
  int count = 0;
  // The box is the canvas's only child, so child 0 is the element that was just given a recorder.
  auto* r = canvas_go->transform.GetChild(0)->gameObject()->GetComponent<PointerRecorder>();
  for (int i = 0; i < 2; ++i) {
    r->on_event = [&](PointerRecorder*, const char* what) {
      // The click count is read while the click is being delivered. The second tap, one frame
      // later at the same point, overwrites the 1 of the first with 2.
      if (std::string(what) == "click") count = EventSystem::current()->GetPointer(0)->clickCount;
    };
    Down(50, 50);
    Up(50, 50);
    Frame();
  }
  EXPECT_EQ(count, 2);
}
