// Numbers as text in the game's files, names and log lines: floats in the general format with
// at most 7 significant digits, integers in plain decimal, always "." and "-" whatever the
// device locale, and the matching readers. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace by {

// Shortest general form with at most 7 significant digits: 0.3, 344.9387, 1234568,
// 1.234568E+07, 1E-05, -25. Exponent form when the decimal exponent is >= 7 or <= -5.
// Non-finite values give "NaN", "Infinity", "-Infinity" (which ParseFloat refuses).
std::string FormatFloat(float value);
// The same layout with at most 15 significant digits, for doubles shown to the player or logged.
std::string FormatDouble(double value);
std::string FormatInt(long long value);

// The readers accept blanks (space, tab, line breaks) around the number and one leading sign.
// Floats also take a decimal point (digits on at least one side) and an exponent
// ("e"/"E", optional sign, digits). Group separators are refused: "1,5" written by a
// comma-decimal device must not silently read as 15. Values beyond the float range and
// NaN/Infinity are refused; values too small for a float read as zero.
// On failure `out` is left untouched.
bool ParseFloat(std::string_view text, float& out);
// Plain decimal, range-checked to int ("1.5", "1e3" and "2147483648" are refused).
bool ParseInt(std::string_view text, int& out);
bool ParseLong(std::string_view text, long long& out);
// 0..255 ("256" and "-1" are refused; "-0" is 0).
bool ParseByte(std::string_view text, uint8_t& out);

}  // namespace by
