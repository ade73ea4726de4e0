#include "platform/store/PlayerPrefs.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <type_traits>
#include <variant>

#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/store/Files.h"

namespace by {
namespace {

// The file: a comment line, then one entry per line: kind ("i", "f" or "s"), key, value,
// separated by tabs. Keys and strings are escaped so any character survives; floats are written
// with 9 significant digits, which every float reads back from exactly.
// Nothing the reader cannot use is dropped: an entry whose value does not read keeps its key
// and its line, other lines (comments, damaged lines) are written back as they stood, and a
// file that did not read whole is set aside as "prefs.txt.bad" before the first save over it.
constexpr const char* kFileName = "prefs.txt";
constexpr const char* kHeader = "# Blockyard preferences";
constexpr const char* kSetAsideSuffix = ".bad";

// The line of an entry whose value does not read as its kind says (or whose kind is not one
// of ours): the key exists, every getter gives its default, and a save writes the line back.
struct Unreadable {
  std::string line;
};
using Value = std::variant<int, float, std::string, Unreadable>;

struct Store {
  bool open = false;
  bool dirty = false;
  std::string folder;
  std::map<std::string, Value> values;
  std::vector<std::string> other_lines;  // lines with no key to file them under, in file order
  bool set_aside = false;                // the file on disk goes aside before the next write
};
Store g_store;

std::string Escape(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': out.push_back('\\'); break;
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 'x': {
        if (i + 2 >= s.size()) return false;
        int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

std::string FloatText(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 9);
  return std::string(buf, r.ptr);
}

enum class LineRead { Entry, KeyOnly, Nothing };

// One entry line: Entry with key and value; KeyOnly when the key reads but the value does not
// (value is then Unreadable); Nothing when not even a key can be told.
LineRead ParseLine(const std::string& line, std::string& key, Value& value) {
  size_t t1 = line.find('\t');
  if (t1 == std::string::npos) return LineRead::Nothing;
  size_t t2 = line.find('\t', t1 + 1);
  if (t2 == std::string::npos || line.find('\t', t2 + 1) != std::string::npos) return LineRead::Nothing;
  std::string_view kind(line.data(), t1);
  std::string_view key_text(line.data() + t1 + 1, t2 - t1 - 1);
  std::string_view value_text(line.data() + t2 + 1, line.size() - t2 - 1);
  if (!Unescape(key_text, key)) return LineRead::Nothing;
  value = Unreadable{line};
  if (kind == "i") {
    int v;
    if (!ParseInt(value_text, v)) return LineRead::KeyOnly;
    value = v;
  } else if (kind == "f") {
    float v;
    auto r = std::from_chars(value_text.data(), value_text.data() + value_text.size(), v);
    if (value_text.empty() || r.ec != std::errc() || r.ptr != value_text.data() + value_text.size())
      return LineRead::KeyOnly;
    value = v;
  } else if (kind == "s") {
    std::string v;
    if (!Unescape(value_text, v)) return LineRead::KeyOnly;
    value = std::move(v);
  } else {
    return LineRead::KeyOnly;
  }
  return LineRead::Entry;
}

// Moves or copies the file that did not read whole to "prefs.txt.bad", so the save about to
// replace it loses nothing. False (and a log line) if that failed: the save must not go on.
bool SetAside(const std::string& path) {
  const std::string bad = path + kSetAsideSuffix;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return true;  // gone meanwhile: nothing to keep
  std::string err;
  bool ok;
  if (S_ISREG(st.st_mode)) {
    // A copy where the bytes can be read; the original stays until the atomic save replaces it.
    ok = Files::Copy(path, bad, &err);
    if (!ok && std::rename(path.c_str(), bad.c_str()) == 0) ok = true;
  } else {
    // A folder, a device or a link where the file should be: moved out of the way whole.
    ok = std::rename(path.c_str(), bad.c_str()) == 0;
    if (!ok) err = bad + ": cannot move " + path + " there";
  }
  if (!ok) {
    Log::Write("prefs: cannot keep the unreadable file aside: " + err);
    return false;
  }
  Log::Write("prefs: " + path + " did not read whole; the old file is kept as " + bad);
  return true;
}

Store& Opened() {
  if (!g_store.open) PlayerPrefs::Open(Paths::PrefFolder());
  return g_store;
}

template <class T>
const T* Find(const std::string& key) {
  static_assert(!std::is_same_v<T, Unreadable>);
  auto& v = Opened().values;
  auto it = v.find(key);
  return it == v.end() ? nullptr : std::get_if<T>(&it->second);
}

void Put(const std::string& key, Value v) {
  Store& s = Opened();
  s.values[key] = std::move(v);
  s.dirty = true;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& folder) {
  g_store = Store{};
  g_store.open = true;
  g_store.folder = folder;
  const std::string path = FilePath();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return true;  // no file yet: an empty store
  if (!Files::Exists(path)) {
    Log::Write("prefs: " + path + " is not a file; it goes aside at the next save");
    g_store.set_aside = true;
    return false;
  }
  std::vector<std::string> lines;
  std::string err;
  if (!Files::ReadAllLines(path, lines, &err)) {
    Log::Write("prefs: cannot read " + err);
    g_store.set_aside = true;
    return false;
  }
  // Read through a link, but saved as a file of its own: the link goes aside, its target is
  // never written through.
  if (S_ISLNK(st.st_mode)) g_store.set_aside = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line == kHeader) continue;
    if (line[0] == '#') {
      g_store.other_lines.push_back(line);
      continue;
    }
    std::string key;
    Value value;
    LineRead got = ParseLine(line, key, value);
    if (got != LineRead::Entry) {
      Log::Write("prefs: skipped bad line " + std::to_string(i + 1) + " of " + path);
      g_store.set_aside = true;
    }
    if (got == LineRead::Nothing) {
      g_store.other_lines.push_back(line);
      continue;
    }
    auto it = g_store.values.find(key);
    if (got == LineRead::KeyOnly && it != g_store.values.end() && !std::holds_alternative<Unreadable>(it->second)) {
      g_store.other_lines.push_back(line);  // a good value read earlier wins; the line stays
      continue;
    }
    g_store.values[key] = std::move(value);
  }
  return true;
}

std::string PlayerPrefs::FilePath() {
  const std::string& folder = g_store.open ? g_store.folder : Paths::PrefFolder();
  return folder + "/" + kFileName;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Opened().values.count(key) != 0; }

int PlayerPrefs::GetInt(const std::string& key, int default_value) {
  const int* v = Find<int>(key);
  return v ? *v : default_value;
}
float PlayerPrefs::GetFloat(const std::string& key, float default_value) {
  const float* v = Find<float>(key);
  return v ? *v : default_value;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& default_value) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : default_value;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Put(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = Opened();
  if (s.values.erase(key)) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  Store& s = Opened();
  s.values.clear();
  s.other_lines.clear();
  s.dirty = true;
}

PrefKind PlayerPrefs::KindOf(const std::string& key) {
  auto& v = Opened().values;
  auto it = v.find(key);
  if (it == v.end()) return PrefKind::None;
  switch (it->second.index()) {
    case 0: return PrefKind::Int;
    case 1: return PrefKind::Float;
    case 2: return PrefKind::String;
    default: return PrefKind::Unknown;
  }
}

bool PlayerPrefs::Save() {
  Store& s = Opened();
  if (!s.dirty) return true;
  std::string text = std::string(kHeader) + "\n";
  for (auto& [key, value] : s.values) {
    if (auto* i = std::get_if<int>(&value))
      text += "i\t" + Escape(key) + "\t" + FormatInt(*i) + "\n";
    else if (auto* f = std::get_if<float>(&value))
      text += "f\t" + Escape(key) + "\t" + FloatText(*f) + "\n";
    else if (auto* str = std::get_if<std::string>(&value))
      text += "s\t" + Escape(key) + "\t" + Escape(*str) + "\n";
    else
      text += std::get<Unreadable>(value).line + "\n";
  }
  for (const std::string& line : s.other_lines) text += line + "\n";
  std::string err;
  if (!Files::MakeDirs(s.folder, &err)) {
    Log::Write("prefs: save failed: " + err);
    return false;
  }
  if (s.set_aside) {
    if (!SetAside(FilePath())) return false;
    s.set_aside = false;
  }
  if (!Files::WriteAllTextAtomic(FilePath(), text, &err)) {
    Log::Write("prefs: save failed: " + err);
    return false;
  }
  s.dirty = false;
  return true;
}

std::vector<std::string> PlayerPrefs::Keys() {
  std::vector<std::string> keys;
  for (auto& kv : Opened().values) keys.push_back(kv.first);
  return keys;
}

void PlayerPrefs::ResetForTest() { g_store = Store{}; }

bool PrefsService::Start() {
  Opened();
  return true;
}
void PrefsService::Stop() { PlayerPrefs::Save(); }
void PrefsService::OnPause(bool paused) {
  if (paused) PlayerPrefs::Save();
}

}  // namespace by
