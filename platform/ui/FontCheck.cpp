#include "platform/ui/FontCheck.h"

#include <cstring>
#include <functional>

namespace by::detail {
namespace {

// Big-endian reads at byte offsets; every read is checked with In() first.
struct Bytes {
  const uint8_t* d;
  uint64_t n;
  bool In(uint64_t off, uint64_t len) const { return off <= n && len <= n - off; }
  uint16_t U16(uint64_t off) const { return static_cast<uint16_t>(d[off] << 8 | d[off + 1]); }
  int16_t S16(uint64_t off) const { return static_cast<int16_t>(U16(off)); }
  uint32_t U32(uint64_t off) const {
    return static_cast<uint32_t>(d[off]) << 24 | static_cast<uint32_t>(d[off + 1]) << 16 |
           static_cast<uint32_t>(d[off + 2]) << 8 | d[off + 3];
  }
};

struct Table {
  uint64_t off = 0, len = 0;
  bool found = false;
};

bool Fail(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

// "BEFORE N AFTER", built with append: GCC 12 at -O3 misreports "literal" + std::string.
std::string Numbered(const char* before, uint64_t n, const char* after) {
  std::string s(before);
  s.append(std::to_string(n)).append(after);
  return s;
}

std::string Tagged(const char* before, const uint8_t* tag, const char* after) {
  std::string s(before);
  s.append(reinterpret_cast<const char*>(tag), 4).append(after);
  return s;
}

// The first directory entry with this tag, as the library picks it.
Table Find(const Bytes& b, int num_tables, const char* tag) {
  Table t;
  for (int i = 0; i < num_tables; ++i) {
    const uint64_t rec = 12 + 16 * static_cast<uint64_t>(i);
    if (std::memcmp(b.d + rec, tag, 4) == 0) {
      t.off = b.U32(rec + 8);
      t.len = b.U32(rec + 12);
      t.found = true;
      return t;
    }
  }
  return t;
}

// Walks one glyph's outline as the library does; `points` gets the vertex count it will
// allocate, `parts` the glyph ids a compound glyph is made of.
bool CheckGlyph(const Bytes& b, uint64_t g, uint64_t len, int num_glyphs, uint64_t& points,
                std::vector<int>& parts) {
  points = 0;
  if (len < 10) return false;
  const int contours = b.S16(g);
  const uint64_t end = g + len;
  if (contours > 0) {
    const uint64_t ends = g + 10;
    if (!b.In(ends, 2 * static_cast<uint64_t>(contours) + 2) || ends + 2 * contours + 2 > end) return false;
    int last = -1;
    for (int c = 0; c < contours; ++c) {
      const int e = b.U16(ends + 2 * c);
      if (e <= last) return false;  // contour ends must rise, or the outline walk overruns
      last = e;
    }
    const uint64_t n = static_cast<uint64_t>(last) + 1;
    const uint64_t ins = b.U16(ends + 2 * contours);
    uint64_t p = ends + 2 * contours + 2 + ins;
    // Flags, with repeats, then x and y deltas whose sizes the flags give.
    std::vector<uint8_t> flags;
    flags.reserve(n);
    while (flags.size() < n) {
      if (p >= end) return false;
      const uint8_t f = b.d[p++];
      uint64_t repeat = 0;
      if (f & 8) {
        if (p >= end) return false;
        repeat = b.d[p++];
      }
      for (uint64_t r = 0; r <= repeat && flags.size() < n; ++r) flags.push_back(f);
    }
    uint64_t coords = 0;
    for (uint8_t f : flags) coords += (f & 2) ? 1 : (f & 16) ? 0 : 2;
    for (uint8_t f : flags) coords += (f & 4) ? 1 : (f & 32) ? 0 : 2;
    if (coords > end - p) return false;
    // A last contour of one off-curve point makes the library look one point past its list.
    const uint64_t last_start = contours > 1 ? static_cast<uint64_t>(b.U16(ends + 2 * (contours - 2))) + 1 : 0;
    if (last_start == n - 1 && !(flags[n - 1] & 1)) return false;
    points = n + 2 * static_cast<uint64_t>(contours);
    return true;
  }
  if (contours == 0) return true;
  // A compound glyph: parts placed by offsets, each perhaps scaled.
  uint64_t p = g + 10;
  for (bool more = true; more;) {
    if (p + 4 > end) return false;
    const uint16_t flags = b.U16(p);
    const int part = b.U16(p + 2);
    p += 4;
    if (!(flags & 2)) return false;  // parts matched by point numbers are not supported
    p += (flags & 1) ? 4 : 2;
    if (flags & (1 << 3))
      p += 2;
    else if (flags & (1 << 6))
      p += 4;
    else if (flags & (1 << 7))
      p += 8;
    if (p > end) return false;
    if (part >= num_glyphs) return false;
    parts.push_back(part);
    more = flags & (1 << 5);
  }
  return true;
}

bool CheckCmap(std::vector<uint8_t>& data, const Bytes& b, const Table& cmap, std::string* why) {
  if (cmap.len < 4) return Fail(why, "character map too short");
  const int subtables = b.U16(cmap.off + 2);
  if (!b.In(cmap.off + 4, 8 * static_cast<uint64_t>(subtables))) return Fail(why, "character map cut short");
  // The library takes the last Unicode subtable it understands.
  uint64_t map = 0;
  for (int i = 0; i < subtables; ++i) {
    const uint64_t rec = cmap.off + 4 + 8 * static_cast<uint64_t>(i);
    const int platform = b.U16(rec), encoding = b.U16(rec + 2);
    if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) map = cmap.off + b.U32(rec + 4);
  }
  if (map == 0) return Fail(why, "no Unicode character map");
  if (!b.In(map, 4)) return Fail(why, "character map subtable outside the file");
  const int format = b.U16(map);
  switch (format) {
    case 0: {
      const uint64_t bytes = b.U16(map + 2);
      if (!b.In(map, bytes < 6 ? 6 : bytes)) return Fail(why, "character map cut short");
      return true;
    }
    case 6: {
      if (!b.In(map, 10) || !b.In(map + 10, 2 * static_cast<uint64_t>(b.U16(map + 8))))
        return Fail(why, "character map cut short");
      return true;
    }
    case 4: {
      if (!b.In(map, 14)) return Fail(why, "character map cut short");
      const uint64_t segs = b.U16(map + 6) >> 1;
      if (segs == 0 || !b.In(map, 16 + 8 * segs)) return Fail(why, "character map cut short");
      // The search fields follow from the segment count; written here, they cannot mislead.
      uint64_t range = 1, selector = 0;
      while (range * 2 <= segs) {
        range *= 2;
        ++selector;
      }
      auto put = [&](uint64_t off, uint64_t v) {
        data[off] = static_cast<uint8_t>(v >> 8);
        data[off + 1] = static_cast<uint8_t>(v);
      };
      put(map + 8, 2 * range);
      put(map + 10, selector);
      put(map + 12, 2 * (segs - range));
      for (uint64_t i = 0; i < segs; ++i) {
        const uint64_t last = b.U16(map + 14 + 2 * i);
        const uint64_t first = b.U16(map + 16 + 2 * segs + 2 * i);
        const uint64_t at = map + 16 + 6 * segs + 2 * i;
        const uint64_t offset = b.U16(at);
        if (offset == 0 || first > last) continue;
        if (!b.In(at + offset + 2 * (last - first), 2)) return Fail(why, "character map points outside the file");
      }
      return true;
    }
    case 12:
    case 13: {
      if (!b.In(map, 16) || !b.In(map + 16, 12 * static_cast<uint64_t>(b.U32(map + 12))))
        return Fail(why, "character map cut short");
      return true;
    }
    default: return Fail(why, Numbered("character map format ", static_cast<uint64_t>(format), " is not supported"));
  }
}

bool KernIsWhole(const Bytes& b, const Table& kern) {
  if (!kern.found || !b.In(kern.off, kern.len) || kern.len < 18) return false;
  return 18 + 6 * static_cast<uint64_t>(b.U16(kern.off + 10)) <= kern.len;
}

// The parts of 'GPOS' the library reads for pair kerning: the lookup list, and in each pair
// lookup its coverage, pair sets or class tables, for every index they can produce.
bool GposIsWhole(const Bytes& file, const Table& gpos) {
  if (!gpos.found || !file.In(gpos.off, gpos.len) || gpos.len < 10) return false;
  // Held to the table's own bytes, and to a bounded amount of work: a damaged table full of
  // large counts is dropped rather than walked for seconds.
  const Bytes b{file.d + gpos.off, gpos.len};
  uint64_t budget = uint64_t(1) << 22;
  auto spend = [&budget](uint64_t n) {
    if (n > budget) return false;
    budget -= n;
    return true;
  };
  const uint64_t base = 0;
  if (b.U16(base) != 1 || b.U16(base + 2) != 0) return true;  // not read past the version
  const uint64_t list = base + b.U16(base + 8);
  if (!b.In(list, 2)) return false;
  const uint64_t lookups = b.U16(list);
  if (!b.In(list + 2, 2 * lookups) || !spend(lookups)) return false;
  for (uint64_t i = 0; i < lookups; ++i) {
    const uint64_t lookup = list + b.U16(list + 2 + 2 * i);
    if (!b.In(lookup, 6)) return false;
    if (b.U16(lookup) != 2) continue;
    const uint64_t subs = b.U16(lookup + 4);
    if (!b.In(lookup + 6, 2 * subs) || !spend(subs)) return false;
    for (uint64_t s = 0; s < subs; ++s) {
      const uint64_t t = lookup + b.U16(lookup + 6 + 2 * s);
      if (!b.In(t, 4)) return false;
      const int pos_format = b.U16(t);
      const uint64_t cov = t + b.U16(t + 2);
      if (!b.In(cov, 4)) return false;
      // The largest coverage index the table can give.
      int64_t max_index = -1;
      const int cov_format = b.U16(cov);
      const uint64_t count = b.U16(cov + 2);
      if (cov_format == 1) {
        if (!b.In(cov + 4, 2 * count)) return false;
        max_index = static_cast<int64_t>(count) - 1;
      } else if (cov_format == 2) {
        if (!b.In(cov + 4, 6 * count) || !spend(count)) return false;
        for (uint64_t r = 0; r < count; ++r) {
          const uint64_t rec = cov + 4 + 6 * r;
          const int64_t first = b.U16(rec), last = b.U16(rec + 2), start = b.U16(rec + 4);
          if (last >= first && start + last - first > max_index) max_index = start + last - first;
        }
      } else {
        continue;  // not a coverage the library reads
      }
      if (max_index < 0 || (pos_format != 1 && pos_format != 2)) continue;
      if (!b.In(t, 16)) return false;
      if (b.U16(t + 4) != 4 || b.U16(t + 6) != 0) continue;  // value formats it does not read
      if (pos_format == 1) {
        const uint64_t sets = b.U16(t + 8);
        if (!b.In(t + 10, 2 * static_cast<uint64_t>(max_index + 1)) || !spend(static_cast<uint64_t>(max_index) + 1))
          return false;
        for (int64_t k = 0; k <= max_index; ++k) {
          const uint64_t set = t + b.U16(t + 10 + 2 * k);
          if (!b.In(set, 2)) return false;
          if (static_cast<uint64_t>(k) < sets && !b.In(set + 2, 4 * static_cast<uint64_t>(b.U16(set)))) return false;
        }
      } else {
        for (uint64_t def : {t + b.U16(t + 8), t + b.U16(t + 10)}) {
          if (!b.In(def, 4)) return false;
          const int def_format = b.U16(def);
          if (def_format == 1) {
            if (!b.In(def, 6) || !b.In(def + 6, 2 * static_cast<uint64_t>(b.U16(def + 4)))) return false;
          } else if (def_format == 2) {
            if (!b.In(def + 4, 6 * static_cast<uint64_t>(b.U16(def + 2)))) return false;
          }
        }
        const uint64_t class1 = b.U16(t + 12), class2 = b.U16(t + 14);
        if (!b.In(t + 16, 2 * class1 * class2)) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool CheckFontData(std::vector<uint8_t>& data, FontTables& out, std::string* why) {
  out = FontTables{};
  const Bytes b{data.data(), data.size()};
  if (!b.In(0, 12)) return Fail(why, "too short for a font");
  const uint32_t tag = b.U32(0);
  if (tag == 0x74746366) return Fail(why, "font collections are not supported");  // "ttcf"
  if (tag != 0x00010000 && tag != 0x74727565)  // TrueType outlines: 1.0 or "true"
    return Fail(why, "not a TrueType font");
  const int num_tables = b.U16(4);
  if (!b.In(12, 16 * static_cast<uint64_t>(num_tables))) return Fail(why, "table directory cut short");

  // Every table must lie in the file: one that runs past the end means the file was cut short.
  for (int i = 0; i < num_tables; ++i) {
    const uint64_t rec = 12 + 16 * static_cast<uint64_t>(i);
    if (!b.In(b.U32(rec + 8), b.U32(rec + 12)))
      return Fail(why, Tagged("'", b.d + rec, "' table runs past the end of the file (cut short?)"));
  }
  const char* required[] = {"cmap", "loca", "head", "glyf", "hhea", "hmtx", "maxp"};
  Table t[7];
  for (int i = 0; i < 7; ++i) {
    t[i] = Find(b, num_tables, required[i]);
    if (!t[i].found) return Fail(why, Tagged("no '", reinterpret_cast<const uint8_t*>(required[i]), "' table"));
  }
  const Table &cmap = t[0], &loca = t[1], &head = t[2], &glyf = t[3], &hhea = t[4], &hmtx = t[5], &maxp = t[6];

  if (head.len < 54) return Fail(why, "'head' table too short");
  const int units = b.U16(head.off + 18);
  const int loca_format = b.U16(head.off + 50);
  if (units < 16 || units > 16384) return Fail(why, "units per em out of range");
  if (loca_format > 1) return Fail(why, "unknown glyph location format");
  if (maxp.len < 6) return Fail(why, "'maxp' table too short");
  const int glyphs = b.U16(maxp.off + 4);
  if (glyphs == 0) return Fail(why, "no glyphs");
  if (hhea.len < 36) return Fail(why, "'hhea' table too short");
  const uint64_t long_metrics = b.U16(hhea.off + 34);
  if (long_metrics == 0) return Fail(why, "no horizontal metrics");
  const uint64_t short_metrics = static_cast<uint64_t>(glyphs) > long_metrics ? glyphs - long_metrics : 0;
  if (4 * long_metrics + 2 * short_metrics > hmtx.len) return Fail(why, "'hmtx' table too short");

  const uint64_t entry = loca_format ? 4 : 2;
  if (entry * (static_cast<uint64_t>(glyphs) + 1) > loca.len) return Fail(why, "'loca' table too short");
  auto at = [&](int i) -> uint64_t {
    const uint64_t e = loca.off + entry * static_cast<uint64_t>(i);
    return loca_format ? b.U32(e) : 2 * static_cast<uint64_t>(b.U16(e));
  };
  std::vector<uint64_t> points(static_cast<size_t>(glyphs), 0);
  std::vector<std::vector<int>> parts(static_cast<size_t>(glyphs));
  for (int i = 0; i < glyphs; ++i) {
    const uint64_t g1 = at(i), g2 = at(i + 1);
    if (g1 > g2 || g2 > glyf.len) return Fail(why, Numbered("glyph ", static_cast<uint64_t>(i), " lies outside 'glyf'"));
    if (g1 == g2) continue;  // an empty glyph
    if (!CheckGlyph(b, glyf.off + g1, g2 - g1, glyphs, points[static_cast<size_t>(i)], parts[static_cast<size_t>(i)]))
      return Fail(why, Numbered("glyph ", static_cast<uint64_t>(i), " is damaged"));
  }
  // Compound glyphs: no cycles, a sane depth, and a bounded outline once expanded.
  constexpr int kMaxDepth = 16;
  constexpr uint64_t kMaxPoints = 1u << 20;
  std::vector<int> state(static_cast<size_t>(glyphs), 0);  // 0 new, 1 on the path, 2 done
  std::vector<uint64_t> total(static_cast<size_t>(glyphs), 0);
  std::function<bool(int, int)> expand = [&](int g, int depth) {
    const size_t i = static_cast<size_t>(g);
    if (state[i] == 2) return true;
    if (state[i] == 1 || depth > kMaxDepth) return false;
    state[i] = 1;
    uint64_t sum = points[i];
    for (int p : parts[i]) {
      if (!expand(p, depth + 1)) return false;
      sum += total[static_cast<size_t>(p)];
      if (sum > kMaxPoints) return false;
    }
    total[i] = sum;
    state[i] = 2;
    return true;
  };
  for (int i = 0; i < glyphs; ++i)
    if (!parts[static_cast<size_t>(i)].empty() && !expand(i, 0))
      return Fail(why, Numbered("compound glyph ", static_cast<uint64_t>(i), " loops or is too large"));

  if (!CheckCmap(data, b, cmap, why)) return false;
  out.num_glyphs = glyphs;
  out.use_kern = KernIsWhole(b, Find(b, num_tables, "kern"));
  out.use_gpos = GposIsWhole(b, Find(b, num_tables, "GPOS"));
  return true;
}

}  // namespace by::detail
