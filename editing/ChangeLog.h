// The change log: every edit of the world as one `Change`, oldest first. It is the whole
// record of the player's building (terrain is regenerated), what the world file stores and
// what chunks replay. Owned by AddDelCubes; read by chunks, saves and structure import.
// Main thread.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Math.h"

namespace by {

// One recorded edit: the cell in its chunk, the chunk origin, and what the cell became.
struct Change {
  Vector3 pos{0.0f};    // cell in chunk; y is the world height; whole numbers
  Vector2 chunk{0.0f};  // chunk origin x and z; whole multiples of the chunk size
  uint8_t block = 0;    // 0 = the cell was emptied
  uint8_t rot = 0;

  Change() = default;
  Change(const Vector3& pos_, const Vector2& chunk_, uint8_t block_, uint8_t rot_)
      : pos(pos_), chunk(chunk_), block(block_), rot(rot_) {}
  // "pos.x,pos.y,pos.z,chunk.x,chunk.y,block,rot", floats in the general 7-digit form with
  // "." and "-" whatever the device locale: 3,40,24,-25,50,7,2.
  std::string ParseData() const;
};

// Two positions name the same cell when their squared distance is below 1e-10 (exact for
// the whole numbers the log holds).
bool SameCell(const Vector3& a, const Vector3& b);
bool SameChunk(const Vector2& a, const Vector2& b);

// An ordered list of changes with a per-cell index (so an edit replaces the earlier entry of
// its cell without scanning the log) and a per-chunk index (so a chunk replays only its own
// entries, still in log order). Removed entries are tombstones until the next compaction;
// iteration and size() see only live entries.
class ChangeLog {
 private:
  struct Entry {
    Change change;
    uint32_t next_same_cell;  // next entry of the same cell key, or NONE
    bool live;
  };

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Change;
    using difference_type = std::ptrdiff_t;
    using pointer = const Change*;
    using reference = const Change&;
    const_iterator() = default;
    reference operator*() const { return it_->change; }
    pointer operator->() const { return &it_->change; }
    const_iterator& operator++() {
      ++it_;
      Skip();
      return *this;
    }
    const_iterator operator++(int) {
      auto t = *this;
      ++*this;
      return t;
    }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

   private:
    friend class ChangeLog;
    using Base = std::vector<Entry>::const_iterator;
    const_iterator(Base it, Base end) : it_(it), end_(end) { Skip(); }
    void Skip() {
      while (it_ != end_ && !it_->live) ++it_;
    }
    Base it_{}, end_{};
  };

  const_iterator begin() const { return {entries_.begin(), entries_.end()}; }
  const_iterator end() const { return {entries_.end(), entries_.end()}; }
  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  const Change& back() const;  // the newest entry; an all-zero Change when empty

  // Appends as it stands, even when the cell already has an entry (loading and structure
  // import do this; the later entry then wins on replay).
  void push_back(const Change& c);
  // Empties the log (erasing the world).
  void clear();
  // The one rule for an edit: removes the first earlier entry of the same cell (same pos
  // and chunk), if any, then appends `c`.
  void Record(const Change& c);

  // Calls f(const Change&) for every entry whose chunk is `origin`, oldest first; the cost
  // follows that chunk's entries, not the whole log.
  template <class F>
  void ForEachInChunk(const Vector2& origin, F&& f) const {
    auto it = chunks_.find(ChunkKeyOf(origin));
    if (it == chunks_.end()) return;
    for (uint32_t i : it->second.entries) {
      const Entry& e = entries_[i];
      if (e.live && SameChunk(e.change.chunk, origin)) f(e.change);
    }
  }

  std::vector<Change> ToVector() const { return {begin(), end()}; }

 private:
  static constexpr uint32_t NONE = 0xffffffffu;
  struct CellKey {
    int px, py, pz, cx, cz;
    bool operator==(const CellKey&) const = default;
  };
  struct ChunkKey {
    int cx, cz;
    bool operator==(const ChunkKey&) const = default;
  };
  struct KeyHash {
    size_t operator()(const CellKey& k) const;
    size_t operator()(const ChunkKey& k) const;
  };
  struct CellList {
    uint32_t head, tail;
  };
  struct ChunkList {
    std::vector<uint32_t> entries;  // indexes into entries_, ascending; may hold tombstones
    uint32_t dead = 0;
  };

  static int KeyOf(float v);
  static CellKey CellKeyOf(const Change& c);
  static ChunkKey ChunkKeyOf(const Vector2& chunk) { return {KeyOf(chunk.x), KeyOf(chunk.y)}; }
  void Index(uint32_t i);
  void Kill(uint32_t i);
  void CompactIfSparse();
  void CompactChunk(ChunkList& list);

  std::vector<Entry> entries_;
  size_t live_ = 0;
  std::unordered_map<CellKey, CellList, KeyHash> cells_;
  std::unordered_map<ChunkKey, ChunkList, KeyHash> chunks_;
};

}  // namespace by
