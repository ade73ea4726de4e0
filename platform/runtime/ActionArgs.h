// The argument text of a named action read as words (split by blanks or commas), with typed
// getters that throw ActionError naming what the action expects. Main thread, like actions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace by {

class ActionArgs {
 public:
  // `usage` is what the action expects, e.g. "x y z": it ends every error message.
  ActionArgs(std::string_view text, std::string usage);

  size_t size() const { return words_.size(); }
  bool Has(size_t i) const { return i < words_.size(); }
  // Throws unless there are exactly `n` words (or between `min` and `max`).
  const ActionArgs& Count(size_t n) const { return Count(n, n); }
  const ActionArgs& Count(size_t min, size_t max) const;

  const std::string& Word(size_t i) const;
  int Int(size_t i) const;
  float Float(size_t i) const;
  // The words from `i` on, joined by single blanks (a name with blanks, a message).
  std::string Rest(size_t i) const;

  // For an action that takes nothing: throws unless `text` holds no words, so a stray
  // argument is a typo reported, not ignored.
  static void None(std::string_view text);

  // Throws ActionError("REASON (expected \"USAGE\")").
  [[noreturn]] void Fail(const std::string& reason) const;

 private:
  std::vector<std::string> words_;
  std::string usage_;
};

}  // namespace by
