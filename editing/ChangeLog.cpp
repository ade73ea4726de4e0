/*
 * Edits sit in one vector in log order, and two hash maps, by cell and by chunk, hold indexes into
 * it. Record unlinks the older entry of a cell, marks it dead, then appends and indexes the new
 * one. Dead entries keep their place so that the stored indexes stay valid, until a compaction
 * drops them and rebuilds both maps.
 */
#include "editing/ChangeLog.h"

#include <cmath>

#include "platform/services/NumberText.h"

namespace by {

std::string Change::ParseData() const {
  std::string s;
  s.reserve(32);
  s += FormatFloat(pos.x);
  s += ',';
  s += FormatFloat(pos.y);
  s += ',';
  s += FormatFloat(pos.z);
  s += ',';
  s += FormatFloat(chunk.x);
  s += ',';
  s += FormatFloat(chunk.y);
  s += ',';
  // to_string widens the byte to a number; appending `block` directly would add one raw character.
  s += std::to_string(block);
  s += ',';
  s += std::to_string(rot);
  return s;
}

bool SameCell(const Vector3& a, const Vector3& b) {
  Vector3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

bool SameChunk(const Vector2& a, const Vector2& b) {
  Vector2 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

size_t ChangeLog::KeyHash::operator()(const CellKey& k) const {
  uint64_t h = 1469598103934665603ull;
  for (int v : {k.px, k.py, k.pz, k.cx, k.cz}) {
    h ^= static_cast<uint32_t>(v);
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h ^ (h >> 29));
}

size_t ChangeLog::KeyHash::operator()(const ChunkKey& k) const {
  uint64_t h = static_cast<uint32_t>(k.cx) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint32_t>(k.cz) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

// Groups positions by the nearest whole number; SameCell/SameChunk then decide within a
// group, so the index finds exactly the entries the plain comparison would.
int ChangeLog::KeyOf(float v) {
  if (!(std::fabs(v) < 1e9f)) return INT32_MIN;  // huge or NaN: one shared group
  return static_cast<int>(std::lround(v));
}

ChangeLog::CellKey ChangeLog::CellKeyOf(const Change& c) {
  return {KeyOf(c.pos.x), KeyOf(c.pos.y), KeyOf(c.pos.z), KeyOf(c.chunk.x), KeyOf(c.chunk.y)};
}

const Change& ChangeLog::back() const {
  // Static because back() returns a reference, which has to outlive the call.
  static const Change none;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->live) return it->change;
  return none;  // an empty log has no last entry: an all-zero change
}

// Must be called in ascending order of i: both the cell chain and the chunk list grow at their
// end, which keeps them in log order.
void ChangeLog::Index(uint32_t i) {
  Entry& e = entries_[i];
  e.next_same_cell = NONE;
  auto [it, fresh] = cells_.try_emplace(CellKeyOf(e.change), CellList{i, i});
  if (!fresh) {
    entries_[it->second.tail].next_same_cell = i;
    it->second.tail = i;
  }
  chunks_[ChunkKeyOf(e.change.chunk)].entries.push_back(i);
}

void ChangeLog::push_back(const Change& c) {
  entries_.push_back(Entry{c, NONE, true});
  ++live_;
  Index(static_cast<uint32_t>(entries_.size() - 1));
}

void ChangeLog::clear() {
  entries_.clear();
  cells_.clear();
  chunks_.clear();
  live_ = 0;
}

// Updates the counts and the chunk list only; the caller has to take the entry out of its cell
// chain.
void ChangeLog::Kill(uint32_t i) {
  Entry& e = entries_[i];
  e.live = false;
  --live_;
  auto it = chunks_.find(ChunkKeyOf(e.change.chunk));
  if (it == chunks_.end()) return;
  ChunkList& list = it->second;
  // The list's size includes its dead entries: 17 dead of 33 compacts (17 > 16), 17 of 34 does not
  // (17 > 17 fails).
  ++list.dead;
  // A chunk edited over and over must not replay a trail of tombstones.
  if (list.dead > 16 && list.dead > list.entries.size() / 2) CompactChunk(list);
}

void ChangeLog::CompactChunk(ChunkList& list) {
  size_t w = 0;
  for (uint32_t i : list.entries)
    if (entries_[i].live) list.entries[w++] = i;
  list.entries.resize(w);
  list.dead = 0;
}

void ChangeLog::Record(const Change& c) {
  auto it = cells_.find(CellKeyOf(c));
  if (it != cells_.end()) {
    CellList& list = it->second;
    uint32_t prev = NONE;
    for (uint32_t i = list.head; i != NONE; prev = i, i = entries_[i].next_same_cell) {
      const Change& old = entries_[i].change;
      // The key holds rounded coordinates, so entries sharing it still need the exact comparison.
      if (!SameCell(old.pos, c.pos) || !SameChunk(old.chunk, c.chunk)) continue;
      uint32_t next = entries_[i].next_same_cell;
      if (prev == NONE) {
        list.head = next;
      } else {
        entries_[prev].next_same_cell = next;
      }
      if (list.tail == i) list.tail = prev;
      Kill(i);
      // A list left empty would have NONE as its tail, and the next Index of this key would use
      // that as a position in entries_.
      if (list.head == NONE) cells_.erase(it);
      // One entry goes per edit, so further duplicates from push_back stay; `list` may also be
      // gone after the erase.
      break;
    }
  }
  push_back(c);
  CompactIfSparse();
}

void ChangeLog::CompactIfSparse() {
  size_t dead = entries_.size() - live_;
  // Waiting until the dead match the living spreads the cost of a rebuild over many edits: with
  // 5000 live entries it takes 5000 dead ones.
  if (dead < 1024 || dead < live_) return;
  std::vector<Entry> kept;
  kept.reserve(live_);
  for (auto& e : entries_)
    if (e.live) kept.push_back(e);
  entries_.swap(kept);
  cells_.clear();
  chunks_.clear();
  for (uint32_t i = 0; i < entries_.size(); ++i) Index(i);
}

}  // namespace by
