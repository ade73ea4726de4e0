// The preference store: ints, floats and strings by key, kept in memory and written to
// "prefs.txt" in the pref folder on Save (atomically), when the app goes to the background and
// at shutdown (PrefsService). Read by settings, shop, score, levels and ads. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

// What a key holds. Unknown: its line in the file did not read (a damaged value, a kind this
// build does not know); every getter then gives its default, and the line is saved back as is.
enum class PrefKind { None, Int, Float, String, Unknown };

class PlayerPrefs {
 public:
  // Loads FOLDER/prefs.txt, replacing what is in memory. A missing file is an empty store. A
  // line that does not read is skipped with a log line but kept: its key (if one can be read)
  // exists with an unknown value, and the next save writes the line back as it stood. False
  // (and a log line) when the file exists but cannot be read; the store is then empty. A file
  // that did not read whole is copied (or, if unreadable, moved) to "prefs.txt.bad", with a
  // log line, before the first save replaces it; so is a symbolic link (the store is saved as
  // a regular file, never written through the link).
  // NOTE: without an Open, the first use opens the pref folder of Paths.
  static bool Open(const std::string& folder);
  // The file the store reads and saves.
  static std::string FilePath();

  static bool HasKey(const std::string& key);
  static PrefKind KindOf(const std::string& key);
  // A key holding another kind of value reads as the default.
  static int GetInt(const std::string& key, int default_value = 0);
  static float GetFloat(const std::string& key, float default_value = 0.0f);
  static std::string GetString(const std::string& key, const std::string& default_value = "");
  // A key holds one value: setting another kind replaces it.
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store if anything changed since it was opened or last saved. False (and a log
  // line) if the write failed; the file then still holds what it held before, and the next
  // Save tries again.
  static bool Save();

  // Every key, sorted (the scripted run's state dump).
  static std::vector<std::string> Keys();
  // Forgets the store without saving; the next use opens it again (tests).
  static void ResetForTest();
};

// Saves the store when the app goes to the background (phones kill paused apps without a
// quit) and when the services stop at shutdown.
class PrefsService : public EngineService {
 public:
  const char* Name() const override { return "prefs"; }
  bool Start() override;
  void Stop() override;
  void OnPause(bool paused) override;
};

}  // namespace by
