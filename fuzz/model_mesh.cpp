// Fuzz target of the model mesh reader: any text either gives a consistent mesh (one uv and
// one normal per vertex, whole triangles, every index inside the vertex list) or fails with
// a reason and an empty mesh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/render/Mesh.h"
#include "platform/services/Log.h"
#include "world/ModelMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  by::Log::SetEcho(false);
  by::Log::Clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  by::Mesh mesh;
  // A mesh with leftovers shows whether a failed parse really leaves it empty.
  mesh.vertices.emplace_back(1.0f, 2.0f, 3.0f);
  mesh.triangles = {0, 0, 0};
  std::string error;
  const bool ok = by::ParseModelMesh(text, mesh, &error);
  if (!ok) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(mesh.vertices.empty() && mesh.triangles.empty() && mesh.uv.empty() &&
               mesh.normals.empty());
    return 0;
  }
  FUZZ_CHECK(mesh.uv.size() == mesh.vertices.size());
  FUZZ_CHECK(mesh.normals.size() == mesh.vertices.size());
  FUZZ_CHECK(mesh.triangles.size() % 3 == 0);
  for (int t : mesh.triangles) FUZZ_CHECK(t >= 0 && static_cast<size_t>(t) < mesh.vertices.size());
  // The bounds hold every vertex; with coordinates of a sane size every normal is a unit
  // vector (a degenerate triangle must not leave a NaN or zero normal for the shader).
  bool sane = true;
  for (const auto& v : mesh.vertices) {
    FUZZ_CHECK(glm::all(glm::lessThanEqual(mesh.bounds.min, v)) &&
               glm::all(glm::lessThanEqual(v, mesh.bounds.max)));
    sane = sane && std::fabs(v.x) <= 1e4f && std::fabs(v.y) <= 1e4f && std::fabs(v.z) <= 1e4f;
  }
  if (sane)
    for (const auto& n : mesh.normals) FUZZ_CHECK(std::fabs(glm::length(n) - 1.0f) < 1e-3f);
  // Parsing the same text again gives the same mesh.
  by::Mesh again;
  FUZZ_CHECK(by::ParseModelMesh(text, again, nullptr));
  FUZZ_CHECK(again.triangles == mesh.triangles && again.vertices.size() == mesh.vertices.size());
  return 0;
}
