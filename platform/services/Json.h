// A small streaming JSON writer for the scripted run's state dumps and any other JSON the
// game writes. Any thread (one writer per thread).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace by {

class JsonWriter {
 public:
  std::string str() const { return out_; }

  JsonWriter& BeginObject() { Sep(); out_ += '{'; first_.push_back(true); return *this; }
  JsonWriter& EndObject() { out_ += '}'; first_.pop_back(); return *this; }
  JsonWriter& BeginArray() { Sep(); out_ += '['; first_.push_back(true); return *this; }
  JsonWriter& EndArray() { out_ += ']'; first_.pop_back(); return *this; }
  JsonWriter& Key(const std::string& k) {
    Sep();
    Quote(k);
    out_ += ':';
    after_key_ = true;
    return *this;
  }
  JsonWriter& String(const std::string& s) { Sep(); Quote(s); return *this; }
  JsonWriter& Bool(bool b) { Sep(); out_ += b ? "true" : "false"; return *this; }
  JsonWriter& Int(long long v) { Sep(); out_ += std::to_string(v); return *this; }
  JsonWriter& Number(double v) {
    Sep();
    if (!std::isfinite(v)) {
      out_ += "null";
      return *this;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    out_ += buf;
    return *this;
  }
  // A number that reads back as a fraction even when whole ("1.0", not "1"), for values
  // whose kind matters to the reader (a float preference is not an int one).
  JsonWriter& Real(double v) {
    const size_t start = out_.size();
    Number(v);
    if (std::isfinite(v) && out_.find_first_of(".eE", start) == std::string::npos) out_ += ".0";
    return *this;
  }
  template <class V>
  JsonWriter& Vec(const V& v, int n) {
    BeginArray();
    for (int i = 0; i < n; ++i) Number(v[i]);
    return EndArray();
  }

 private:
  void Sep() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (!first_.empty()) {
      if (!first_.back()) out_ += ',';
      first_.back() = false;
    }
  }
  // A JSON string: quotes, backslashes and control characters escaped, and every byte that
  // is not part of valid UTF-8 (a log line cut mid-character, a name read from a damaged
  // file) replaced by U+FFFD, so any dump parses.
  void Quote(const std::string& s) {
    out_ += '"';
    for (size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c >= 0x80) {
        size_t n = Utf8Length(s, i);
        if (n == 0) {
          out_ += "\\ufffd";
          ++i;
        } else {
          out_.append(s, i, n);
          i += n;
        }
        continue;
      }
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
          if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out_ += b;
          } else {
            out_ += static_cast<char>(c);
          }
      }
      ++i;
    }
    out_ += '"';
  }
  // Bytes of the well-formed UTF-8 sequence starting at s[i] (a lead byte >= 0x80), or 0:
  // no stray continuation bytes, overlong forms, surrogates or code points past U+10FFFF.
  static size_t Utf8Length(const std::string& s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
      if ((at(i + k) & 0xC0) != 0x80) return 0;
    unsigned char c1 = at(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;   // overlong
    if (c == 0xED && c1 > 0x9F) return 0;   // surrogate halves
    if (c == 0xF0 && c1 < 0x90) return 0;   // overlong
    if (c == 0xF4 && c1 > 0x8F) return 0;   // past U+10FFFF
    return n;
  }
  std::string out_;
  std::vector<bool> first_;
  bool after_key_ = false;
};

}  // namespace by
