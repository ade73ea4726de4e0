/*
 * Cells handed to Add gather into one step that Commit closes; Undo and Redo return that step, or
 * null at either end, and the counters show which steps the history still holds.
 */
#include "editing/EditHistory.h"

#include <gtest/gtest.h>

using namespace by;

namespace {

// The tests recognise a returned step by the x of its cells.
CellEdit Cell(float x, uint8_t before, uint8_t after) { return CellEdit{{x, 0, 0}, {0, 0}, before, 0, after, 0}; }

TEST(EditHistoryTest, StepsUndoAndRedoInOrderAndANewStepDropsTheRedoSide) {
  EditHistory h;
  EXPECT_EQ(h.Undo(), nullptr);
  h.Add(Cell(1, 0, 5));
  h.Commit();
  h.Add(Cell(2, 0, 6));
  h.Add(Cell(3, 0, 6));
  h.Commit();
  h.Commit();  // an empty step is no step
  EXPECT_EQ(h.UndoSteps(), 2u);
  EditStep* s = h.Undo();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->cells.size(), 2u);
  EXPECT_EQ(s->cells[0].pos.x, 2.0f);
  EXPECT_TRUE(h.CanRedo());
  EditStep* r = h.Redo();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->cells.size(), 2u);
  EXPECT_EQ(h.Redo(), nullptr);
  h.Undo();
  h.Undo();
  EXPECT_EQ(h.Undo(), nullptr);
  h.Add(Cell(4, 0, 7));
  h.Commit();
  // Both earlier steps were undone, so this commit discards all three of their cells and leaves
  // one step with one cell.
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.UndoSteps(), 1u);
  EXPECT_EQ(h.Cells(), 1u);
}

TEST(EditHistoryTest, TheOldestStepsGoPastTheBoundsButTheNewestStays) {
  EditHistory h;
  for (size_t i = 0; i < EditHistory::kMaxSteps + 10; ++i) {
    h.Add(Cell(static_cast<float>(i), 0, 1));
    h.Commit();
  }
  EXPECT_EQ(h.UndoSteps(), EditHistory::kMaxSteps);
  // The loop adds x from 0 to kMaxSteps + 9, so ten steps are dropped from the old end.
  EXPECT_EQ(h.Undo()->cells[0].pos.x, static_cast<float>(EditHistory::kMaxSteps + 9));

  // One step bigger than the cell bound alone is kept; the next one pushes it out.
  EditHistory big;
  for (size_t i = 0; i < EditHistory::kMaxCells + 1; ++i) big.Add(Cell(0, 0, 1));
  big.Commit();
  EXPECT_EQ(big.UndoSteps(), 1u);
  big.Add(Cell(1, 0, 1));
  big.Commit();
  EXPECT_EQ(big.UndoSteps(), 1u);
  EXPECT_EQ(big.Cells(), 1u);
}

}  // namespace
