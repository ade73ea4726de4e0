/*
 * Converts between KeyCode values and their names. KeyName indexes kNames directly, while
 * KeyFromName folds the text and looks it up in a table built once, on first use, from the same
 * names plus short aliases. Spelling is therefore loose on the way in and fixed on the way out.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string_view>
#include <unordered_map>

namespace by {

namespace {

// Position is the enum value, so a key added to KeyCode needs its name at the same place here. One
// name too many does not compile, but one too few does and leaves a null pointer at the end, which
// NameTable would then read.
constexpr std::array<const char*, kKeyCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
    "Keypad9",
    "KeypadPeriod", "KeypadDivide", "KeypadMultiply", "KeypadMinus", "KeypadPlus", "KeypadEnter",
    "Escape", "Backspace", "Return", "Space", "Tab",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "PageUp", "PageDown", "Delete", "Insert", "Home", "End",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Quote", "Comma", "Period", "Slash",
    "Backslash", "BackQuote",
};

// "Left Shift", "left_shift" and "LEFT-SHIFT" all become "leftshift".
std::string Fold(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == ' ' || c == '_' || c == '-') continue;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

const std::unordered_map<std::string, KeyCode>& NameTable() {
  static const std::unordered_map<std::string, KeyCode> table = [] {
    std::unordered_map<std::string, KeyCode> t;
    for (int i = 1; i < kKeyCount; ++i) t[Fold(kNames[static_cast<size_t>(i)])] = static_cast<KeyCode>(i);
    // Short forms people type in scripts.
    for (int d = 0; d <= 9; ++d) {
      // Aliases are stored already folded, in lower case without separators, or no lookup would
      // match them. "7" gives Alpha7 and "kp7" gives Keypad7.
      t[std::to_string(d)] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + d);
      t["kp" + std::to_string(d)] = static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + d);
    }
    t["esc"] = KeyCode::Escape;
    t["back"] = KeyCode::Escape;  // the phone's Back button arrives as Escape
    t["enter"] = KeyCode::Return;
    t["up"] = KeyCode::UpArrow;
    t["down"] = KeyCode::DownArrow;
    t["left"] = KeyCode::LeftArrow;
    t["right"] = KeyCode::RightArrow;
    t["pgup"] = KeyCode::PageUp;
    t["pgdn"] = KeyCode::PageDown;
    t["del"] = KeyCode::Delete;
    t["ins"] = KeyCode::Insert;
    t["lshift"] = KeyCode::LeftShift;
    t["rshift"] = KeyCode::RightShift;
    t["shift"] = KeyCode::LeftShift;
    t["lctrl"] = KeyCode::LeftControl;
    t["ctrl"] = KeyCode::LeftControl;
    t["leftctrl"] = KeyCode::LeftControl;
    t["rightctrl"] = KeyCode::RightControl;
    return t;
  }();
  return table;
}

}  // namespace

KeyCode KeyFromName(const std::string& name) {
  auto& t = NameTable();
  auto it = t.find(Fold(name));
  return it == t.end() ? KeyCode::None : it->second;
}

// The returned text is a literal, so the caller never frees it.
const char* KeyName(KeyCode k) {
  int i = static_cast<int>(k);
  if (i < 0 || i >= kKeyCount) return "None";
  return kNames[static_cast<size_t>(i)];
}

}  // namespace by
