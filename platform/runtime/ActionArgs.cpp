/*
 * Splits an action's argument text once, in the constructor, and converts words to numbers only
 * when a getter asks. Errors from the getters and the count check end in Fail, which throws, so
 * callers need not test results.
 */
#include "platform/runtime/ActionArgs.h"

#include "platform/runtime/Object.h"
#include "platform/services/NumberText.h"

namespace by {

ActionArgs::ActionArgs(std::string_view text, std::string usage) : usage_(std::move(usage)) {
  std::string w;
  for (char c : text) {
    // A run of separators counts as one: "1, 2,,3" gives three words. There is no quoting.
    if (c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r') {
      if (!w.empty()) words_.push_back(std::move(w));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words_.push_back(std::move(w));
}

const ActionArgs& ActionArgs::Count(size_t min, size_t max) const {
  if (words_.size() < min || words_.size() > max)
    Fail(words_.empty() ? "no arguments" : std::to_string(words_.size()) + " argument" + (words_.size() == 1 ? "" : "s"));
  return *this;
}

const std::string& ActionArgs::Word(size_t i) const {
  // Indexes start at 0, but the message counts from 1.
  if (i >= words_.size()) Fail("argument " + std::to_string(i + 1) + " is missing");
  return words_[i];
}

int ActionArgs::Int(size_t i) const {
  int v = 0;
  // Word checks the index first, so words_[i] in the message is in range.
  if (!ParseInt(Word(i), v)) Fail("\"" + words_[i] + "\" is not a whole number");
  return v;
}

float ActionArgs::Float(size_t i) const {
  float v = 0;
  if (!ParseFloat(Word(i), v)) Fail("\"" + words_[i] + "\" is not a number");
  return v;
}

std::string ActionArgs::Rest(size_t i) const {
  std::string out;
  // An index past the end gives an empty string, not an error.
  for (size_t k = i; k < words_.size(); ++k) out += (k > i ? " " : "") + words_[k];
  return out;
}

void ActionArgs::None(std::string_view text) {
  // Uses the same splitting, so text of blanks and commas alone passes.
  ActionArgs args(text, "");
  if (args.size() > 0) throw ActionError("takes no arguments, got \"" + std::string(text) + "\"");
}

void ActionArgs::Fail(const std::string& reason) const {
  throw ActionError(reason + " (expected \"" + usage_ + "\")");
}

}  // namespace by
