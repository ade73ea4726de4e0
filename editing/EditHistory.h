// What the player can take back: each step is one edit, one whole box fill or one object
// placement, with what every touched cell held before and after. Undo and redo write cells
// through the change log like any edit, so the log stays the whole record of the world.
// Bounded in memory: past kMaxSteps steps, or kMaxCells cells in all, the oldest steps go.
// Pure bookkeeping; AddDelCubes applies the steps. Main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/runtime/Object.h"

namespace by {

struct CellEdit {
  Vector3 pos{0.0f};    // cell in chunk
  Vector2 chunk{0.0f};  // chunk origin
  uint8_t old_block = 0, old_rot = 0;
  uint8_t new_block = 0, new_rot = 0;
};

// An object the step placed: its number and where it stood, so a redo can place it again.
struct PlacedObject {
  int number = 0;
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Ref<GameObject> live;  // the copy standing now; none once undone
};

struct EditStep {
  std::vector<CellEdit> cells;
  std::vector<PlacedObject> objects;
  bool empty() const { return cells.empty() && objects.empty(); }
};

class EditHistory {
 public:
  static constexpr size_t kMaxSteps = 64;
  static constexpr size_t kMaxCells = 1 << 20;

  // Cells and objects go into the open step; Commit closes it (an empty one is dropped) and
  // forgets what could be redone.
  void Add(const CellEdit& e);
  void Add(const PlacedObject& o);
  void Commit();
  // The step to take back (nullptr: none); it moves to the redo side.
  EditStep* Undo();
  // The step to do again (nullptr: none); it moves back to the undo side.
  EditStep* Redo();
  void Clear();

  bool CanUndo() const { return !done_.empty(); }
  bool CanRedo() const { return !undone_.empty(); }
  size_t UndoSteps() const { return done_.size(); }
  size_t RedoSteps() const { return undone_.size(); }
  size_t Cells() const { return cells_; }

 private:
  void Trim();
  EditStep open_;
  std::deque<EditStep> done_, undone_;
  size_t cells_ = 0;  // cells held by done_ and undone_
};

}  // namespace by
