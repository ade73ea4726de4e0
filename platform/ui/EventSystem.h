// The pointer event system: turns each pointer's downs, moves and ups into enter, exit,
// down, up, click, begin-drag, drag and end-drag calls on canvas elements, per pointer, so
// several fingers and the mouse work at once. Run by the CanvasService in the input step of
// the frame, after Input; main thread.
#pragma once

#include <map>
#include <vector>

#include "platform/input/Input.h"
#include "platform/runtime/Object.h"
#include "platform/ui/PointerEventData.h"

namespace by {

class EventSystem {
 public:
  // Pixels a pointer must move from its press before it drags.
  static constexpr float kDragThreshold = 10.0f;
  // Two presses on one element within this many seconds make a double click.
  static constexpr double kMultiClickTime = 0.3;

  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system the canvas runs (the latest made that still exists), or nullptr.
  static EventSystem* current();

  // Dispatches one frame's pointer changes in order (consecutive moves of one pointer count
  // as one, so each frame gives at most one drag per pointer with the whole movement), then
  // lets every held pointer's enter and exit follow what is under it now (elements may have
  // moved or stopped taking hits).
  void Process(const std::vector<PointerEvent>& events);
  // Forgets every pointer without sending anything (a new scene).
  void Clear() { pointers_.clear(); }

  // Whether pointer `id` is over an element that takes hits: a held pointer where it is,
  // the mouse where it is even with no button down.
  bool PointerOverUI(int id) const;
  static bool IsPointerOverUI(int id);
  // A held pointer's state, or nullptr.
  const PointerEventData* GetPointer(int id) const;

 private:
  struct Pointer {
    PointerEventData data;
    Ref<GameObject> enter, press, drag, current;
    std::vector<Ref<GameObject>> hovered;  // every element that got enter and no exit yet
    bool moved_this_frame = false;
  };
  struct ClickMemory {
    Ref<GameObject> press;
    double time = -1e9;
    int count = 0;
  };

  void Press(Pointer& p);
  void Move(Pointer& p);
  void Drag(Pointer& p);
  void Release(Pointer& p);
  void ExitEnter(Pointer& p, GameObject* target);
  PointerEventData& Fill(Pointer& p);

  std::map<int, Pointer> pointers_;
  std::map<int, ClickMemory> clicks_;
};

}  // namespace by
