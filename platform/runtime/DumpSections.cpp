/*
 * Keeps named dump writers in one list, searched by name on registration and run front to back on
 * a shared JSON writer.
 */
#include "platform/runtime/DumpSections.h"

#include <utility>
#include <vector>

#include "platform/services/Json.h"

namespace by {

namespace {
std::vector<std::pair<std::string, DumpSection>>& Sections() {
  // Built on first use, so registering during static initialisation also finds a constructed list.
  static std::vector<std::pair<std::string, DumpSection>> sections;
  return sections;
}
}  // namespace

void RegisterDumpSection(const std::string& name, DumpSection fn) {
  for (auto& s : Sections())
    if (s.first == name) {
      s.second = std::move(fn);
      return;
    }
  Sections().emplace_back(name, std::move(fn));
}

void WriteDumpSections(JsonWriter& j) {
  for (auto& s : Sections()) s.second(j);
}

std::vector<std::string> DumpSectionNames() {
  std::vector<std::string> out;
  for (auto& s : Sections()) out.push_back(s.first);
  return out;
}

}  // namespace by
