#include "editing/EditHistory.h"

namespace by {

// A cell written twice in one step needs no merging: undo walks the cells backwards (the
// first "before" is written last), redo forwards (the last "after" wins).
void EditHistory::Add(const CellEdit& e) { open_.cells.push_back(e); }

void EditHistory::Add(const PlacedObject& o) { open_.objects.push_back(o); }

void EditHistory::Commit() {
  if (open_.empty()) return;
  for (const EditStep& s : undone_) cells_ -= s.cells.size();
  undone_.clear();
  cells_ += open_.cells.size();
  done_.push_back(std::move(open_));
  open_ = EditStep{};
  Trim();
}

EditStep* EditHistory::Undo() {
  Commit();
  if (done_.empty()) return nullptr;
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  return &undone_.back();
}

EditStep* EditHistory::Redo() {
  Commit();
  if (undone_.empty()) return nullptr;
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  return &done_.back();
}

void EditHistory::Clear() {
  open_ = EditStep{};
  done_.clear();
  undone_.clear();
  cells_ = 0;
}

void EditHistory::Trim() {
  // The newest step always stays, however big: a fill the player just made can be undone.
  while (done_.size() > 1 && (done_.size() > kMaxSteps || cells_ > kMaxCells)) {
    cells_ -= done_.front().cells.size();
    done_.pop_front();
  }
}

}  // namespace by
