#include "platform/services/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace by {
namespace {

// The general layout: shortest digits up to `precision`, exponent form outside [-4, precision)
// (0.0001 stays fixed, 1E-05 does not).
// to_chars rounds from the exact binary value, so the digits never depend on the locale or on
// a second rounding.
std::string FormatGeneral(double v, int precision) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also -0: a save file never needs to tell them apart

  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // [-]d.ddddde[+-]XX

  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t e_at = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_at))
    if (c != '.') digits.push_back(c);
  int exp = 0;
  std::string_view exp_text = sci.substr(e_at + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (negative) out.push_back('-');
  if (exp >= precision || exp < -4) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exp < 0 ? '-' : '+');
    int mag = exp < 0 ? -exp : exp;
    if (mag < 10) out.push_back('0');
    out += std::to_string(mag);
  } else if (exp >= 0) {
    size_t int_len = static_cast<size_t>(exp) + 1;
    if (digits.size() <= int_len) {
      out += digits;
      out.append(int_len - digits.size(), '0');
    } else {
      out.append(digits, 0, int_len);
      out.push_back('.');
      out.append(digits, int_len, std::string::npos);
    }
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off one leading sign; `body` is what follows it.
void SplitSign(std::string_view s, bool& negative, std::string_view& body) {
  negative = false;
  body = s;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
}

// The power of ten of the leading digit of a well-formed, unsigned, non-zero decimal text
// ("123.4" is 2, "0.05e-3" is -5); it only has to tell tiny values from huge ones.
long DecimalMagnitude(std::string_view body) {
  size_t e_at = body.find_first_of("eE");
  std::string_view mantissa = body.substr(0, e_at);
  long exp = 0;
  if (e_at != std::string_view::npos) {
    std::string_view e = body.substr(e_at + 1);
    bool neg = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+')) e.remove_prefix(1);
    for (char c : e) exp = std::min(exp * 10 + (c - '0'), 100000000L);
    if (neg) exp = -exp;
  }
  size_t point = mantissa.find('.');
  if (point == std::string_view::npos) point = mantissa.size();
  for (size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0') continue;
    long pos = i < point ? static_cast<long>(point - i - 1) : -static_cast<long>(i - point);
    return pos + exp;
  }
  return 0;
}

template <class I>
bool ParseIntegral(std::string_view text, I& out) {
  bool negative;
  std::string_view body;
  SplitSign(Trim(text), negative, body);
  if (body.empty()) return false;
  for (char c : body)
    if (!IsDigit(c)) return false;
  // Read the magnitude as unsigned so the most negative value fits before the sign is applied.
  unsigned long long mag = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), mag);
  if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return false;
  using L = std::numeric_limits<I>;
  if (negative) {
    unsigned long long limit = static_cast<unsigned long long>(-(L::min() + 1)) + 1;
    if (mag > limit) return false;
    out = mag == 0 ? I(0) : static_cast<I>(-static_cast<I>(mag - 1) - 1);
  } else {
    if (mag > static_cast<unsigned long long>(L::max())) return false;
    out = static_cast<I>(mag);
  }
  return true;
}

}  // namespace

std::string FormatFloat(float value) { return FormatGeneral(static_cast<double>(value), 7); }
std::string FormatDouble(double value) { return FormatGeneral(value, 15); }

std::string FormatInt(long long value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

bool ParseFloat(std::string_view text, float& out) {
  bool negative;
  std::string_view body;
  SplitSign(Trim(text), negative, body);
  // Check the whole form first: from_chars alone would also take "inf", "nan" and hex.
  size_t i = 0, mantissa_digits = 0;
  while (i < body.size() && IsDigit(body[i])) ++i, ++mantissa_digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && IsDigit(body[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < body.size() && IsDigit(body[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != body.size()) return false;

  float v = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    if (DecimalMagnitude(body) < 0) {
      v = 0;  // too small for a float: reads as zero
    } else {
      // Too large, except that a value just above the largest float still rounds to it.
      double d = 0;
      auto rd = std::from_chars(body.data(), body.data() + body.size(), d, std::chars_format::general);
      if (rd.ec != std::errc() || d >= 3.4028235677973366e38) return false;
      v = std::numeric_limits<float>::max();
    }
  } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
    return false;
  }
  out = negative ? -v : v;
  return true;
}

bool ParseInt(std::string_view text, int& out) { return ParseIntegral(text, out); }
bool ParseLong(std::string_view text, long long& out) { return ParseIntegral(text, out); }

bool ParseByte(std::string_view text, uint8_t& out) {
  int v;
  if (!ParseIntegral(text, v) || v < 0 || v > 255) return false;
  out = static_cast<uint8_t>(v);
  return true;
}

}  // namespace by
