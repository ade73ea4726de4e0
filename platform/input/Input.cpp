/*
 * Holds the program's input state in one State object and changes it in steps. The Inject calls
 * and QueueMouseMotion only queue; NewFrame then clears the per-frame flags, and ApplyQueued plays
 * the queue in arrival order through ApplyKey and ApplyPointer, so what behaviours read stays the
 * same between steps. NewFrame must run before ApplyQueued, or it would wipe the presses just
 * applied. Pointers that are down share one map, mouse buttons under negative ids and fingers from
 * 0 up.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace by {

namespace {

struct Queued {
  enum Kind { Key, Pointer, MouseMotion } kind = Key;
  KeyCode key = KeyCode::None;
  bool down = false;
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vector2 pos{0.0f};
};

struct PointerState {
  Vector2 position{0.0f};
  Vector2 frame_start{0.0f};  // position when this frame began (touch deltas)
  bool began_this_frame = false;
};

// Edges are kept apart from held so that a key pressed and released within one batch still shows
// in both down and up, though held ends false.
struct State {
  std::array<bool, kKeyCount> held{};
  std::array<bool, kKeyCount> down{};
  std::array<bool, kKeyCount> up{};
  bool any_down = false;
  Vector2 mouse{0.0f};
  std::map<int, PointerState> pointers;  // pointers that are down, by id
  std::array<bool, 3> mouse_down{};       // this frame, per button
  std::array<bool, 3> mouse_up{};
  std::vector<PointerEvent> events;
  std::vector<Queued> queue;
  std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> listeners;
  int next_listener = 1;
};

State& S() {
  static State s;
  return s;
}

// Codes out of range map to slot 0. ApplyKey refuses that slot, so it stays false and the getters
// can read it without a check of their own.
size_t KeyIndex(KeyCode k) {
  int i = static_cast<int>(k);
  return i > 0 && i < kKeyCount ? static_cast<size_t>(i) : 0;
}

// Ids -1, -2, -3 give 0, 1, 2 (left, right, middle); other ids give -1.
int MouseButtonIndex(int id) { return id >= kMouseMiddle && id <= kMouseLeft ? -id - 1 : -1; }

void ApplyKey(KeyCode k, bool down) {
  State& s = S();
  size_t i = KeyIndex(k);
  if (i == 0) return;
  if (down) {
    if (s.held[i]) return;  // auto-repeat or a duplicate down is not a new press
    s.held[i] = true;
    s.down[i] = true;
    s.any_down = true;
  } else {
    if (!s.held[i]) return;
    s.held[i] = false;
    s.up[i] = true;
  }
}

void ApplyPointer(int id, PointerPhase phase, Vector2 pos) {
  State& s = S();
  int mb = MouseButtonIndex(id);
  // Set before the phase is looked at, so a mouse Move with no button down still updates the
  // cursor although the event itself is dropped below.
  if (mb >= 0) s.mouse = pos;
  auto it = s.pointers.find(id);
  switch (phase) {
    case PointerPhase::Down:
      if (it != s.pointers.end()) {
        // A second down without an up (lost event): close the first press properly.
        s.events.push_back({id, PointerPhase::Up, it->second.position});
        s.pointers.erase(it);
      }
      s.pointers[id] = PointerState{pos, pos, true};
      if (mb >= 0) s.mouse_down[static_cast<size_t>(mb)] = true;
      break;
    case PointerPhase::Move:
      if (it == s.pointers.end()) return;  // moves of a pointer that is not down mean nothing
      it->second.position = pos;
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (it == s.pointers.end()) return;
      s.pointers.erase(it);
      if (mb >= 0) s.mouse_up[static_cast<size_t>(mb)] = true;
      break;
  }
  s.events.push_back({id, phase, pos});
}

}  // namespace

bool Input::GetKey(KeyCode k) { return S().held[KeyIndex(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().down[KeyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().up[KeyIndex(k)]; }

bool Input::anyKey() {
  const State& s = S();
  // Starts at 1 to skip slot 0. mouse_down is tested as well because a click pressed and released
  // in one batch has already left pointers.
  return std::any_of(s.held.begin() + 1, s.held.end(), [](bool b) { return b; }) ||
         std::any_of(s.mouse_down.begin(), s.mouse_down.end(), [](bool b) { return b; }) ||
         !s.pointers.empty();
}

bool Input::anyKeyDown() { return S().any_down; }

Vector2 Input::mousePosition() { return S().mouse; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && IsPointerDown(-button - 1); }
bool Input::GetMouseButtonDown(int button) {
  return button >= 0 && button < 3 && S().mouse_down[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
  return button >= 0 && button < 3 && S().mouse_up[static_cast<size_t>(button)];
}

int Input::touchCount() {
  int n = 0;
  for (auto& [id, p] : S().pointers)
    if (id >= 0) ++n;
  return n;
}

// The index is a place in the list, not a finger id: with fingers 0 and 2 down, index 1 gives
// finger 2. An index out of range gives a default Touch, whose fingerId is also 0, so check
// touchCount first.
Touch Input::GetTouch(int index) {
  Touch t;
  int n = 0;
  for (auto& [id, p] : S().pointers) {
    if (id < 0) continue;
    if (n++ != index) continue;
    t.fingerId = id;
    t.position = p.position;
    // Movement is the sum over the frame: from (10, 10) via (14, 10) to (17, 12) gives (7, 2). A
    // finger that landed this frame reports zero even if it moved after landing.
    t.deltaPosition = p.began_this_frame ? Vector2(0.0f) : p.position - p.frame_start;
    t.phase = p.began_this_frame                 ? TouchPhase::Began
              : t.deltaPosition != Vector2(0.0f) ? TouchPhase::Moved
                                                 : TouchPhase::Stationary;
    return t;
  }
  return t;
}

bool Input::IsPointerDown(int id) { return S().pointers.count(id) != 0; }

// A mouse button that is up answers with the cursor position, a finger that is up with the origin.
Vector2 Input::PointerPosition(int id) {
  auto& p = S().pointers;
  auto it = p.find(id);
  if (it != p.end()) return it->second.position;
  return MouseButtonIndex(id) >= 0 ? S().mouse : Vector2(0.0f);
}

const std::vector<PointerEvent>& Input::pointerEvents() { return S().events; }

void Input::InjectKey(KeyCode k, bool down) {
  Queued q;
  q.kind = Queued::Key;
  q.key = k;
  q.down = down;
  S().queue.push_back(q);
}

void Input::InjectPointer(int id, PointerPhase phase, Vector2 px) {
  Queued q;
  q.kind = Queued::Pointer;
  q.id = id;
  q.phase = phase;
  q.pos = px;
  S().queue.push_back(q);
}

void Input::QueueMouseMotion(Vector2 px) {
  Queued q;
  q.kind = Queued::MouseMotion;
  q.pos = px;
  S().queue.push_back(q);
}

// Only queues, so keys stay held until the next ApplyQueued. Two calls before then do no harm: the
// second release finds nothing held and is dropped.
void Input::ReleaseAll() {
  State& s = S();
  for (int i = 1; i < kKeyCount; ++i)
    if (s.held[static_cast<size_t>(i)]) InjectKey(static_cast<KeyCode>(i), false);
  for (auto& [id, p] : s.pointers) InjectPointer(id, PointerPhase::Cancel, p.position);
}

int Input::AddEventListener(std::function<void(const SDL_Event&)> fn) {
  State& s = S();
  int h = s.next_listener++;
  s.listeners.emplace_back(h, std::move(fn));
  return h;
}

void Input::RemoveEventListener(int handle) {
  auto& l = S().listeners;
  l.erase(std::remove_if(l.begin(), l.end(), [&](auto& e) { return e.first == handle; }), l.end());
}

void Input::DispatchToListeners(const SDL_Event& e) {
  // A copy: a listener may add or remove listeners.
  auto listeners = S().listeners;
  for (auto& [h, fn] : listeners)
    if (fn) fn(e);
}

void Input::NewFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.any_down = false;
  s.mouse_down.fill(false);
  s.mouse_up.fill(false);
  s.events.clear();
  for (auto& [id, p] : s.pointers) {
    p.frame_start = p.position;
    p.began_this_frame = false;
  }
}

void Input::ApplyQueued() {
  State& s = S();
  // Swap out first: applying never queues, but keep the loop safe if it ever does.
  std::vector<Queued> q;
  q.swap(s.queue);
  for (const Queued& e : q) {
    switch (e.kind) {
      case Queued::Key: ApplyKey(e.key, e.down); break;
      case Queued::Pointer: ApplyPointer(e.id, e.phase, e.pos); break;
      case Queued::MouseMotion: s.mouse = e.pos; break;
    }
  }
}

// The handle counter starts at 1 again, so a handle from before must not be used afterwards: it
// could name a new listener.
void Input::Reset() { S() = State{}; }

}  // namespace by
