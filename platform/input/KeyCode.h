// The keys the game and the scripted run know by name. KeyFromName reads the scripted run's
// names ("w", "space", "pageup", "keypad5", "1"); KeyName gives the canonical one ("PageUp").
// Pure functions; any thread.
#pragma once

#include <string>

namespace by {

enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
  Escape, Backspace, Return, Space, Tab,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  PageUp, PageDown, Delete, Insert, Home, End,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash,
  BackQuote,
  Count  // number of key codes; not a key
};

inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// Case-insensitive; blanks, '_' and '-' are ignored ("Page Up" = "pageup"). None if unknown.
KeyCode KeyFromName(const std::string& name);
// The canonical name, "None" for an out-of-range value.
const char* KeyName(KeyCode k);

}  // namespace by
