// Fuzz target of the reader of models of parts: any text either gives parts whose parents
// come before them, each with a consistent mesh, or fails with a reason and no parts.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/services/Log.h"
#include "world/ModelMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  by::Log::SetEcho(false);
  by::Log::Clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<by::ModelPart> parts(1);  // leftovers show whether a failure really empties it
  std::string error;
  if (!by::ParseModelParts(text, parts, &error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(parts.empty());
    return 0;
  }
  FUZZ_CHECK(!parts.empty());
  std::set<std::string> seen;
  for (const by::ModelPart& p : parts) {
    FUZZ_CHECK(p.parent.empty() || seen.count(p.parent) == 1);
    FUZZ_CHECK(seen.insert(p.name).second);
    FUZZ_CHECK(p.mesh != nullptr);
    FUZZ_CHECK(p.mesh->uv.size() == p.mesh->vertices.size());
    FUZZ_CHECK(p.mesh->triangles.size() % 3 == 0);
    for (int t : p.mesh->triangles) FUZZ_CHECK(t >= 0 && static_cast<size_t>(t) < p.mesh->vertices.size());
  }
  return 0;
}
