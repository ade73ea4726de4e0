// Input state as behaviours read it: keys held / pressed / released this frame, the mouse
// position, and pointers (the mouse buttons and every touch finger, each its own pointer).
// Filled once per frame by InputService::BeginFrame from SDL events and from injected ones
// (the scripted run, tests). Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/runtime/Math.h"

union SDL_Event;

namespace by {

// Cancel: the pointer went away without being lifted by the player (focus lost, app sent to
// the background): it is released like Up but never clicks.
enum class PointerPhase { Down, Move, Up, Cancel };

// Pointer ids: touch fingers are 0, 1, 2 ... (lowest free index at touch-down); the mouse's
// left button is kMouseLeft, its right and middle buttons the two after it.
inline constexpr int kMouseLeft = -1;
inline constexpr int kMouseRight = -2;
inline constexpr int kMouseMiddle = -3;

// One pointer change of this frame, in arrival order; the canvas dispatches these.
struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vector2 position{0.0f};  // screen pixels, origin bottom-left
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.0f};
  Vector2 deltaPosition{0.0f};  // movement this frame
  TouchPhase phase = TouchPhase::Stationary;
};

class Input {
 public:
  // ---- what behaviours read --------------------------------------------------------
  static bool GetKey(KeyCode k);      // held at the end of this frame's events
  static bool GetKeyDown(KeyCode k);  // went down this frame
  static bool GetKeyUp(KeyCode k);    // went up this frame
  static bool anyKey();
  static bool anyKeyDown();
  // Pixels, origin bottom-left; follows the mouse and mouse-button pointers.
  static Vector2 mousePosition();
  // 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Touch fingers currently down, ordered by finger id (ended touches are not listed).
  static int touchCount();
  static Touch GetTouch(int index);
  // Whether pointer `id` is down, and where.
  static bool IsPointerDown(int id);
  static Vector2 PointerPosition(int id);
  // This frame's pointer changes, in order (the event system consumes them).
  static const std::vector<PointerEvent>& pointerEvents();

  // ---- injection (scripted run, tests) ---------------------------------------------
  // Queued and applied in the next frame's input step exactly like platform events.
  static void InjectKey(KeyCode k, bool down);
  static void InjectPointer(int id, PointerPhase phase, Vector2 px);

  // ---- platform events -------------------------------------------------------------
  // Every SDL event polled is handed to each listener (the window: resize, close, pause).
  static int AddEventListener(std::function<void(const SDL_Event&)> fn);
  static void RemoveEventListener(int handle);
  static void DispatchToListeners(const SDL_Event& e);
  // Mouse movement with no pointer change (hover); updates mousePosition only.
  static void QueueMouseMotion(Vector2 px);
  // Queues an up for every held key and a cancel for every held pointer: focus lost or app
  // sent to the background, where the matching up events never arrive and a steering
  // button would stay held.
  static void ReleaseAll();

  // ---- the frame step --------------------------------------------------------------
  // Ends the previous frame's "this frame" state (down/up flags, pointer events).
  static void NewFrame();
  // Applies everything queued since, in order.
  static void ApplyQueued();
  // NewFrame + ApplyQueued: one input step without a platform (tests).
  static void Update() {
    NewFrame();
    ApplyQueued();
  }
  // Forgets all state, queued events and listeners.
  static void Reset();
};

}  // namespace by
