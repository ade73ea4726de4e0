/*
 * Computes normals and bounds, works out which triangles are drawn, and decodes or frees packed
 * block vertices. Block meshes store no triangle list, so DrawTriangles() and Unpacked() each
 * derive six indexes per quad from its position and must keep the same pattern.
 * RecalculateNormals() and Clear() bump version_, while SetHiddenQuads() bumps only draw_version_.
 */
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
    // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more in a
    // shared vertex's normal.
    Vector3 fn = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += fn;
    normals[b] += fn;
    normals[c] += fn;
  }
  for (auto& n : normals) {
    float l = glm::length(n);
    // A vertex in no valid triangle, or whose face normals cancel out, points up instead of
    // dividing by zero.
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

void Mesh::SetHiddenQuads(std::vector<uint32_t>&& first_indexes) {
  if (first_indexes == hidden_) return;  // the same quads: nothing to upload again
  hidden_ = std::move(first_indexes);
  draw_version_ = NextResourceVersion();
}

MeshBuffer<int> Mesh::DrawTriangles() const {
  MeshBuffer<int> out;
  const size_t n = indexCount();
  if (released_ || n == 0) return out;
  out.reserve(drawIndexCount());
  size_t h = 0;
  for (size_t i = 0; i < n;) {
    // Walks both lists in step. An entry passed without a match would hold h there, and the quads
    // listed after it would be drawn.
    if (h < hidden_.size() && hidden_[h] == i) {
      i += 6;
      ++h;
      continue;
    }
    if (blocks) {
      // Quad 2 starts at index 12, so its corners are vertices 8 to 11.
      const int q = static_cast<int>(i / 6) * 4;
      out.insert(out.end(), {q, q + 2, q + 1, q, q + 3, q + 2});
      i += 6;
    } else {
      out.push_back(triangles[i++]);
    }
  }
  return out;
}

void Mesh::ReleaseCpuData() {
  if (!blocks || released_) return;
  released_ = true;
  // The swap frees the memory, which clear() would keep; block_count_ stays, so the counts still
  // answer.
  MeshBuffer<BlockVertex>().swap(block_vertices);
}

size_t Mesh::CpuBytes() const {
  return (vertices.capacity() + normals.capacity()) * sizeof(Vector3) + uv.capacity() * sizeof(Vector2) +
         triangles.capacity() * sizeof(int) + colors.capacity() * sizeof(Vector4) +
         block_vertices.capacity() * sizeof(BlockVertex) + hidden_.capacity() * sizeof(uint32_t);
}

Mesh Mesh::Unpacked(bool positions_only) const {
  Mesh m;
  if (!blocks) {
    m.vertices.assign(vertices.begin(), vertices.end());
    m.triangles.assign(triangles.begin(), triangles.end());
    if (!positions_only) {
      m.uv.assign(uv.begin(), uv.end());
      m.normals.assign(normals.begin(), normals.end());
      m.colors = colors;
    }
    m.bounds = bounds;
    return m;
  }
  // Rounds down to whole quads, so 10 vertices give 8; a released mesh has an empty buffer and
  // gives 0.
  const size_t n = std::min(block_vertices.size(), block_count_) / 4 * 4;
  m.vertices.resize(n);
  if (!positions_only) {
    m.uv.resize(n);
    m.normals.resize(n);
  }
  for (size_t i = 0; i < n; ++i) {
    const BlockVertex& b = block_vertices[i];
    const float* off = BLOCK_OFFSETS[(b.code >> 3) & 3];
    m.vertices[i] = Vector3(static_cast<float>(b.x) + off[0], static_cast<float>(b.y) + off[1],
                            static_cast<float>(b.z) + off[2]);
    if (positions_only) continue;
    const float* nm = BLOCK_NORMALS[std::min(b.code & 7, 5)];
    m.normals[i] = Vector3(nm[0], nm[1], nm[2]);
    m.uv[i] = Vector2(TileEdge(b.u, block_tiles), TileEdge(b.v, block_tiles));
  }
  m.triangles.resize(n / 4 * 6);
  for (size_t q = 0; q < n / 4; ++q) {
    const int v = static_cast<int>(q * 4);
    int* t = &m.triangles[q * 6];
    t[0] = v, t[1] = v + 2, t[2] = v + 1, t[3] = v, t[4] = v + 3, t[5] = v + 2;
  }
  m.bounds = bounds;
  return m;
}

// The blocks flag, block_tiles and release_after_upload survive, so the mesh can be refilled in
// the same format.
void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  triangles.clear();
  normals.clear();
  colors.clear();
  block_vertices.clear();
  block_count_ = 0;
  released_ = false;
  hidden_.clear();
  bounds = {};
  MarkChanged();
}

}  // namespace by
