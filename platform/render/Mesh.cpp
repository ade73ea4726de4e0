#include "platform/render/Mesh.h"

#include <algorithm>

namespace by {

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0.0f));
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a < 0 || b < 0 || c < 0) continue;
    size_t n = vertices.size();
    if (static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n || static_cast<size_t>(c) >= n) continue;
    Vector3 fn = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += fn;
    normals[b] += fn;
    normals[c] += fn;
  }
  for (auto& n : normals) {
    float l = glm::length(n);
    n = l > 1e-12f ? n / l : Vector3(0, 1, 0);
  }
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (auto& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds = {lo, hi};
}

void Mesh::SetDrawSubset(MeshBuffer<int>&& subset) {
  draw_subset_ = std::move(subset);
  has_draw_subset_ = true;
  draw_version_ = NextResourceVersion();
}

void Mesh::ClearDrawSubset() {
  if (!has_draw_subset_) return;
  has_draw_subset_ = false;
  draw_subset_ = {};
  draw_version_ = NextResourceVersion();
}

void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  triangles.clear();
  normals.clear();
  colors.clear();
  bounds = {};
  MarkChanged();
}

}  // namespace by
