/*
 * Keeps one record for each held pointer, from its down to its up or cancel, and turns input
 * events into hook calls on canvas elements. Process passes each event to Press, Move, Drag or
 * Release; these hit-test the canvas, climb to an ancestor that answers the hook and call it
 * through Execute. Hit tests use the canvas as it stands, so it must be laid out before Process
 * runs. Handlers may destroy elements, so the records hold Refs that are read again after calls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"

namespace by {

namespace {

EventSystem*& Current() {
  static EventSystem* c = nullptr;
  return c;
}

using Hook = void (Behaviour::*)(PointerEventData&);

// A disabled or inactive behaviour does not count as a handler, so the search goes on to its
// ancestors.
bool Handles(const Behaviour* b, unsigned bit) {
  return b && b->alive() && b->isActiveAndEnabled() && (b->PointerHooks() & bit) != 0;
}

bool HasHandler(const GameObject* go, unsigned bit) {
  for (auto& b : go->behaviours())
    if (Handles(b.get(), bit)) return true;
  return false;
}

// The element itself or its nearest ancestor that answers `bit`.
GameObject* HandlerUp(GameObject* go, unsigned bit) {
  for (Transform* t = go ? &go->transform : nullptr; t; t = t->parent())
    if (HasHandler(t->gameObject(), bit)) return t->gameObject();
  return nullptr;
}

// Calls `hook` on every behaviour of `go` that answers `bit`. Handlers may destroy things,
// so the object is re-checked after each call.
void Execute(GameObject* go, unsigned bit, Hook hook, PointerEventData& d) {
  if (!go) return;
  // The Ref shows when a handler has destroyed the object. Index and size are read afresh each
  // round because a handler may also change the behaviour list.
  Ref<GameObject> keep(go);
  for (size_t i = 0; keep && i < go->behaviours().size(); ++i) {
    Behaviour* b = go->behaviours()[i].get();
    if (!Handles(b, bit)) continue;
    d.used = false;
    (b->*hook)(d);
  }
}

// Climbs from `a` until it finds an ancestor that also holds `b`: for two buttons on one panel,
// the panel. Null when either is missing or they share no ancestor.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* t = &a->transform; t; t = t->parent())
    if (b->transform.IsChildOf(t)) return t->gameObject();
  return nullptr;
}

PointerEventData::InputButton ButtonOf(int id) {
  switch (id) {
    case kMouseRight: return PointerEventData::InputButton::Right;
    case kMouseMiddle: return PointerEventData::InputButton::Middle;
    // Fingers land here too, so a touch acts as a left click.
    default: return PointerEventData::InputButton::Left;
  }
}

}  // namespace

EventSystem::EventSystem() { Current() = this; }

EventSystem::~EventSystem() {
  // Destroying an older system must not unregister a newer one.
  if (Current() == this) Current() = nullptr;
}

EventSystem* EventSystem::current() { return Current(); }

// Refreshes the raw pointers from the Refs. It is called again for each hook, since an earlier
// handler may have destroyed one of these elements, which then reads as null.
PointerEventData& EventSystem::Fill(Pointer& p) {
  p.data.pointerEnter = p.enter.get();
  p.data.pointerPress = p.press.get();
  p.data.pointerDrag = p.drag.get();
  p.data.pointerCurrentRaycast = p.current.get();
  return p.data;
}

void EventSystem::ExitEnter(Pointer& p, GameObject* target) {
  // Leaving everything (release, or nothing under the pointer): every hovered element exits.
  if (!target || !p.enter) {
    // Works on a copy with the record already emptied, so nothing here gets a second exit.
    auto hovered = p.hovered;
    p.hovered.clear();
    for (auto& h : hovered)
      if (GameObject* go = h.get()) Execute(go, kPointerExit, &Behaviour::OnPointerExit, Fill(p));
    // With a target, the entered element was missing or destroyed. There is then no common
    // ancestor below, and the whole chain from the target upwards gets an enter.
    if (!target) {
      p.enter = nullptr;
      return;
    }
  }
  if (p.enter.get() == target) return;
  // Exit from the old element up to (not including) the first ancestor both share, then
  // enter from the new element up to it: a parent of both stays entered.
  GameObject* old = p.enter.get();
  GameObject* root = CommonRoot(old, target);
  if (old) {
    for (Transform* t = &old->transform; t && (!root || t != &root->transform); t = t->parent()) {
      GameObject* go = t->gameObject();
      p.hovered.erase(std::remove_if(p.hovered.begin(), p.hovered.end(),
                                     [go](const Ref<GameObject>& r) { return !r || r.get() == go; }),
                      p.hovered.end());
      Execute(go, kPointerExit, &Behaviour::OnPointerExit, Fill(p));
    }
  }
  // Set before the enter calls, so their handlers see the new element in pointerEnter.
  p.enter = target;
  for (Transform* t = &target->transform; t && (!root || t != &root->transform); t = t->parent()) {
    GameObject* go = t->gameObject();
    // Keeps `hovered` free of duplicates, so an element gets one exit for its enter.
    if (std::none_of(p.hovered.begin(), p.hovered.end(), [go](const Ref<GameObject>& r) { return r.get() == go; }))
      p.hovered.push_back(go);
    Execute(go, kPointerEnter, &Behaviour::OnPointerEnter, Fill(p));
  }
}

void EventSystem::Press(Pointer& p) {
  GameObject* cur = CanvasHitTest(p.data.position);
  p.current = cur;
  PointerEventData& d = p.data;
  d.eligibleForClick = true;
  d.delta = Vector2(0.0f);
  d.dragging = false;
  d.pressPosition = d.position;
  if (p.enter.get() != cur) ExitEnter(p, cur);
  cur = p.current.get();  // an enter handler may have removed it

  GameObject* pressed = HandlerUp(cur, kPointerDown);
  // Without a down handler, the element that answers clicks becomes the press, so it can be
  // clicked without handling downs.
  if (pressed) Execute(pressed, kPointerDown, &Behaviour::OnPointerDown, Fill(p));
  else pressed = HandlerUp(cur, kPointerClick);

  // Stored apart from the pointer record, which is erased on release, so the count lasts from one
  // press to the next.
  ClickMemory& m = clicks_[d.pointerId];
  const double now = Time::unscaledTime;
  // The interval runs from the previous press, not the first: presses at 1.0, 1.2 and 1.4 s on one
  // element count 1, 2, 3, and one at 2.0 s starts again at 1. A press on nothing counts 1.
  if (pressed && m.press.get() == pressed && now - m.time < kMultiClickTime)
    ++m.count;
  else
    m.count = 1;
  m.press = pressed;
  m.time = now;
  d.clickCount = m.count;

  // Recorded after the down handlers have run, so OnPointerDown sees null in pointerPress and
  // pointerDrag.
  p.press = pressed;
  // Searched separately from the press: a button inside a draggable list takes the press while the
  // list takes the drag.
  p.drag = HandlerUp(p.current.get(), kDrag);
}

void EventSystem::Move(Pointer& p) {
  GameObject* cur = CanvasHitTest(p.data.position);
  p.current = cur;
  if (p.enter.get() != cur) ExitEnter(p, cur);
}

void EventSystem::Drag(Pointer& p) {
  PointerEventData& d = p.data;
  if (d.delta == Vector2(0.0f) || !p.drag) return;
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    // Compares squares to avoid a root. A move of 6, 8 gives 100, exactly the threshold, and
    // already starts the drag.
    if (glm::dot(moved, moved) < kDragThreshold * kDragThreshold) return;
    Execute(p.drag.get(), kBeginDrag, &Behaviour::OnBeginDrag, Fill(p));
    // Set after the call, so OnBeginDrag still sees `dragging` false.
    d.dragging = true;
  }
  // A press taken by another element than the drag ends here: it gets its up and no click.
  if (p.press && p.press.get() != p.drag.get()) {
    Execute(p.press.get(), kPointerUp, &Behaviour::OnPointerUp, Fill(p));
    d.eligibleForClick = false;
    // Clearing the press keeps Release from sending a second up.
    p.press = nullptr;
  }
  // Tested again because the begin-drag or up handlers may have destroyed the element.
  if (p.drag) Execute(p.drag.get(), kDrag, &Behaviour::OnDrag, Fill(p));
}

// The order is up, click, end-drag, then the exits. `press` and `drag` are cleared only after
// their own calls, so those handlers can still read them.
void EventSystem::Release(Pointer& p) {
  PointerEventData& d = p.data;
  GameObject* cur = CanvasHitTest(d.position);
  p.current = cur;
  if (p.press) Execute(p.press.get(), kPointerUp, &Behaviour::OnPointerUp, Fill(p));
  // Climbs from what lies under the pointer now, so lifting over a button's caption still finds
  // the button. Lifting elsewhere finds another element or none, and no click is sent.
  GameObject* click = HandlerUp(p.current.get(), kPointerClick);
  if (p.press && p.press.get() == click && d.eligibleForClick)
    Execute(click, kPointerClick, &Behaviour::OnPointerClick, Fill(p));
  d.eligibleForClick = false;
  p.press = nullptr;
  // OnEndDrag is sent only if the threshold was passed and OnBeginDrag went out.
  if (p.drag && d.dragging) Execute(p.drag.get(), kEndDrag, &Behaviour::OnEndDrag, Fill(p));
  p.drag = nullptr;
  d.dragging = false;
  ExitEnter(p, nullptr);
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
  for (auto& [id, p] : pointers_) p.moved_this_frame = false;
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& e = events[i];
    if (e.phase == PointerPhase::Move) {
      // Only the last of a run of moves counts: its delta is the whole movement.
      bool later_move = false;
      // Looks for this pointer's next event, passing over other pointers'. Skipped moves leave the
      // stored position alone: from x = 10, moves to 15 and 22 give one delta of 12. A down or up
      // in between ends the run.
      for (size_t j = i + 1; j < events.size(); ++j) {
        if (events[j].id != e.id) continue;
        later_move = events[j].phase == PointerPhase::Move;
        break;
      }
      if (later_move) continue;
    }
    auto it = pointers_.find(e.id);
    switch (e.phase) {
      case PointerPhase::Down: {
        if (it != pointers_.end()) {  // a down without an up: finish the old press first
          Release(it->second);
          pointers_.erase(it);
        }
        Pointer& p = pointers_[e.id];
        p.data.pointerId = e.id;
        p.data.button = ButtonOf(e.id);
        p.data.position = e.position;
        p.moved_this_frame = true;
        Press(p);
        break;
      }
      case PointerPhase::Move: {
        // A move without a held pointer is dropped, so a mouse with no button down causes no enter
        // or exit calls.
        if (it == pointers_.end()) break;
        Pointer& p = it->second;
        p.data.delta = e.position - p.data.position;
        p.data.position = e.position;
        p.moved_this_frame = true;
        Move(p);
        Drag(p);
        break;
      }
      case PointerPhase::Up:
      case PointerPhase::Cancel: {
        if (it == pointers_.end()) break;
        Pointer& p = it->second;
        // A cancelled pointer still gets its up, end-drag and exits; only the click is withheld.
        if (e.phase == PointerPhase::Cancel) p.data.eligibleForClick = false;  // not the player's release
        if (e.position != p.data.position) {  // the last stretch before lifting still drags
          p.data.delta = e.position - p.data.position;
          p.data.position = e.position;
          Move(p);
          Drag(p);
        }
        // The last stretch has been dragged already, so the release handlers see no movement.
        p.data.delta = Vector2(0.0f);
        Release(p);
        pointers_.erase(e.id);
        break;
      }
    }
  }
  // Held pointers that did not move: what is under them may have changed.
  std::vector<int> still;
  for (auto& [id, p] : pointers_)
    if (!p.moved_this_frame) still.push_back(id);
  // Ids are collected first and looked up again, because handlers may change the map during the
  // loop.
  for (int id : still) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) continue;
    it->second.data.delta = Vector2(0.0f);
    // Only Move, not Drag: a pointer at rest updates its hover but sends no drag.
    Move(it->second);
  }
}

// Tests the canvas afresh instead of using the stored element, so a change since the last Process
// counts. Negative ids mean the mouse; other ids that are not held give false.
bool EventSystem::PointerOverUI(int id) const {
  auto it = pointers_.find(id);
  if (it != pointers_.end()) return CanvasHitTest(it->second.data.position) != nullptr;
  if (id < 0) return CanvasHitTest(Input::mousePosition()) != nullptr;
  return false;
}

bool EventSystem::IsPointerOverUI(int id) {
  if (EventSystem* es = current()) return es->PointerOverUI(id);
  // With no event system, the position comes straight from Input.
  if (Input::IsPointerDown(id) || id < 0) return CanvasHitTest(Input::PointerPosition(id)) != nullptr;
  return false;
}

// The result points into the pointer's record, so it must not be kept past the release or Clear().
// Its element pointers date from the last Fill.
const PointerEventData* EventSystem::GetPointer(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

}  // namespace by
