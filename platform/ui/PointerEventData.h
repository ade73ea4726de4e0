// What a pointer hook of a behaviour is told: the pointer, where it is and what it is
// pressing or hovering. Filled by the EventSystem before each call; main thread.
#pragma once

#include "platform/runtime/Math.h"

namespace by {

class GameObject;

struct PointerEventData {
  enum class InputButton { Left, Right, Middle };

  int pointerId = 0;                 // finger index 0, 1, ...; mouse buttons -1, -2, -3
  Vector2 position{0.0f};            // screen pixels, origin bottom-left
  Vector2 delta{0.0f};               // movement since the previous event of this pointer
  Vector2 pressPosition{0.0f};       // where the press began
  bool dragging = false;             // past the drag threshold since the press
  bool eligibleForClick = false;     // a release over the pressed element clicks
  GameObject* pointerEnter = nullptr;  // the element the pointer is over (takes hits)
  GameObject* pointerPress = nullptr;  // the element that took the press (down or click handler)
  GameObject* pointerDrag = nullptr;   // the element that takes the drag events
  GameObject* pointerCurrentRaycast = nullptr;  // topmost hit element at `position`
  InputButton button = InputButton::Left;
  int clickCount = 0;                // 2 for a double tap
  bool used = false;                 // a handler may mark the event as consumed
};

}  // namespace by
