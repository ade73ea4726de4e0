// Fuzz target of the preference file reader: any file opens without a crash, and what it
// read survives a save and a reopen unchanged (keys and strings escaped, floats exact, lines
// that did not read written back as they were).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"

namespace {

struct Entry {
  bool has_int, has_float;
  int i;
  float f;
  std::string s;
};

std::map<std::string, Entry> Snapshot() {
  std::map<std::string, Entry> out;
  for (const auto& k : by::PlayerPrefs::Keys()) {
    Entry e{};
    // A stored int never equals both defaults, so two reads tell whether it is there.
    e.has_int = by::PlayerPrefs::GetInt(k, 1) != 1 || by::PlayerPrefs::GetInt(k, 2) != 2;
    e.i = by::PlayerPrefs::GetInt(k, 0);
    const float f1 = by::PlayerPrefs::GetFloat(k, 1.0f);
    e.has_float = !(f1 == 1.0f && by::PlayerPrefs::GetFloat(k, 2.0f) == 2.0f);
    e.f = by::PlayerPrefs::GetFloat(k, 0.0f);
    e.s = by::PlayerPrefs::GetString(k, "");
    out[k] = e;
  }
  return out;
}

bool SameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  by::Log::SetEcho(false);
  by::Log::Clear();
  static const std::string folder = "/tmp/blockyard-fuzz-prefs-" + std::to_string(getpid());
  FUZZ_CHECK(by::Files::MakeDirs(folder));
  FUZZ_CHECK(by::Files::WriteAllTextAtomic(folder + "/prefs.txt",
                                           std::string(reinterpret_cast<const char*>(data), size)));
  by::PlayerPrefs::ResetForTest();
  FUZZ_CHECK(by::PlayerPrefs::Open(folder));
  const auto read = Snapshot();
  std::map<std::string, by::PrefKind> kinds;
  for (const auto& [k, e] : read) kinds[k] = by::PlayerPrefs::KindOf(k);

  // A save that changes nothing keeps every key with its kind, unreadable lines included.
  by::PlayerPrefs::SetInt("\x01", 1);
  by::PlayerPrefs::DeleteKey("\x01");
  FUZZ_CHECK(by::PlayerPrefs::Save());
  by::PlayerPrefs::ResetForTest();
  FUZZ_CHECK(by::PlayerPrefs::Open(folder));
  for (const auto& [k, kind] : kinds) FUZZ_CHECK(by::PlayerPrefs::KindOf(k) == kind);
  FUZZ_CHECK(by::PlayerPrefs::Keys().size() == kinds.size());

  // Rewrite every entry so the store is dirty, save, reopen: nothing may change.
  by::PlayerPrefs::DeleteAll();
  for (const auto& [k, e] : read) {
    if (e.has_int)
      by::PlayerPrefs::SetInt(k, e.i);
    else if (e.has_float)
      by::PlayerPrefs::SetFloat(k, e.f);
    else
      by::PlayerPrefs::SetString(k, e.s);
  }
  FUZZ_CHECK(by::PlayerPrefs::Save());
  by::PlayerPrefs::ResetForTest();
  FUZZ_CHECK(by::PlayerPrefs::Open(folder));
  const auto again = Snapshot();
  FUZZ_CHECK(again.size() == read.size());
  for (const auto& [k, e] : read) {
    auto it = again.find(k);
    FUZZ_CHECK(it != again.end());
    const Entry& a = it->second;
    FUZZ_CHECK(a.has_int == e.has_int && a.has_float == e.has_float);
    FUZZ_CHECK(a.i == e.i && a.s == e.s && SameFloat(a.f, e.f));
  }
  by::PlayerPrefs::ResetForTest();
  by::Log::Clear();
  return 0;
}
