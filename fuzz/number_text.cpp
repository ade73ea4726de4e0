// Fuzz target of the number readers: they never crash, leave the output untouched on a
// refusal, agree with each other (a byte is an int in 0..255, an int is a long in the int
// range) and read back what the writers write.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/services/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  float f = 12345.5f;
  if (by::ParseFloat(text, f)) {
    FUZZ_CHECK(std::isfinite(f));
    float back = 0.0f;
    FUZZ_CHECK(by::ParseFloat(by::FormatFloat(f), back));
    // Seven significant digits: the read-back is within a relative 1e-6 of the value.
    FUZZ_CHECK(std::fabs(back - f) <= std::fabs(f) * 1e-6f + std::numeric_limits<float>::denorm_min());
  } else {
    FUZZ_CHECK(f == 12345.5f);
  }

  int i = -777;
  const bool int_ok = by::ParseInt(text, i);
  if (int_ok) {
    int back = 0;
    FUZZ_CHECK(by::ParseInt(by::FormatInt(i), back) && back == i);
    float as_float = 0.0f;
    FUZZ_CHECK(by::ParseFloat(text, as_float));  // every int text is also a float text
  } else {
    FUZZ_CHECK(i == -777);
  }

  long long l = -888;
  const bool long_ok = by::ParseLong(text, l);
  if (long_ok) {
    long long back = 0;
    FUZZ_CHECK(by::ParseLong(by::FormatInt(l), back) && back == l);
  } else {
    FUZZ_CHECK(l == -888);
  }
  const bool long_fits_int = long_ok && l >= std::numeric_limits<int>::min() &&
                             l <= std::numeric_limits<int>::max();
  FUZZ_CHECK(int_ok == long_fits_int);
  if (int_ok) FUZZ_CHECK(static_cast<long long>(i) == l);

  uint8_t b = 99;
  const bool byte_ok = by::ParseByte(text, b);
  FUZZ_CHECK(byte_ok == (int_ok && i >= 0 && i <= 255));
  if (byte_ok)
    FUZZ_CHECK(b == i);
  else
    FUZZ_CHECK(b == 99);

  // The writers on the raw bytes as a value: whatever they write reads back (or is refused
  // for the non-finite values).
  if (size >= sizeof(float)) {
    float raw;
    std::memcpy(&raw, data, sizeof raw);
    float back = 0.0f;
    const bool read = by::ParseFloat(by::FormatFloat(raw), back);
    FUZZ_CHECK(read == std::isfinite(raw));
  }
  if (size >= sizeof(long long)) {
    long long raw;
    std::memcpy(&raw, data, sizeof raw);
    long long back = 0;
    FUZZ_CHECK(by::ParseLong(by::FormatInt(raw), back) && back == raw);
  }
  return 0;
}
