#include "world/ModelMesh.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/Files.h"

namespace by {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ToFloat(std::string_view s, float& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

bool ToInt(std::string_view s, int& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

// Built with append: GCC 12 at -O3 misreports "literal" + std::string as overlapping.
std::string Quoted(std::string_view word, const char* after) {
  std::string s = "'";
  s.append(word).append("'").append(after);
  return s;
}

}  // namespace

bool ParseModelMesh(const std::string& text, Mesh& out, std::string* error) {
  out.Clear();
  Mesh m;
  std::string_view all(text);
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    if (error) {
      *error = "line ";
      error->append(std::to_string(line_no)).append(": ").append(why);
    }
    return false;
  };
  bool ended = false;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    start = end + 1;
    ++line_no;
    auto w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (ended) return fail(Quoted(w[0], " after the end record"));
    if (w[0] == "end") {
      int nv = 0, nt = 0;
      if (w.size() != 3 || !ToInt(w[1], nv) || !ToInt(w[2], nt)) return fail("the end record needs the vertex and triangle counts");
      if (static_cast<size_t>(nv) != m.vertices.size() || static_cast<size_t>(nt) != m.triangles.size() / 3)
        return fail("the end record counts " + std::to_string(nv) + " vertices and " + std::to_string(nt) +
                    " triangles, the file has " + std::to_string(m.vertices.size()) + " and " +
                    std::to_string(m.triangles.size() / 3));
      ended = true;
    } else if (w[0] == "v") {
      float f[5];
      if (w.size() != 6) return fail("a vertex needs x y z u v");
      for (int i = 0; i < 5; ++i)
        if (!ToFloat(w[i + 1], f[i])) return fail(Quoted(w[i + 1], " is not a number"));
      m.vertices.emplace_back(f[0], f[1], f[2]);
      m.uv.emplace_back(f[3], f[4]);
    } else if (w[0] == "t") {
      int t[3];
      if (w.size() != 4) return fail("a triangle needs three indexes");
      for (int i = 0; i < 3; ++i) {
        if (!ToInt(w[i + 1], t[i])) return fail(Quoted(w[i + 1], " is not an index"));
        if (t[i] < 0) return fail("negative index");
      }
      m.triangles.insert(m.triangles.end(), {t[0], t[1], t[2]});
    } else {
      return fail(Quoted(w[0], " is not a record (v, t or end)"));
    }
  }
  // A file cut short loses its end record; an empty one never had any.
  if (!ended) {
    line_no = 0;
    if (error)
      *error = m.vertices.empty() && m.triangles.empty() ? "empty model file: no vertices, no triangles"
                                                         : "no end record: the file is cut short";
    return false;
  }
  // Triangles may come before the vertices they use; check once everything is read.
  for (int t : m.triangles)
    if (static_cast<size_t>(t) >= m.vertices.size()) {
      line_no = 0;
      if (error) *error = "triangle index " + std::to_string(t) + " past the last vertex";
      return false;
    }
  m.RecalculateNormals();
  m.RecalculateBounds();
  out.vertices = std::move(m.vertices);
  out.uv = std::move(m.uv);
  out.triangles = std::move(m.triangles);
  out.normals = std::move(m.normals);
  out.bounds = m.bounds;
  out.MarkChanged();
  return true;
}

std::shared_ptr<Mesh> LoadModelMesh(const std::string& relative, std::string* error) {
  std::string text, why;
  if (!Assets::ReadText(relative, text, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  if (!ParseModelMesh(text, *mesh, &why)) {
    if (error) {
      *error = relative;
      error->append(" ").append(why);
    }
    return nullptr;
  }
  return mesh;
}

std::vector<std::shared_ptr<Mesh>> LoadSingleBlockMeshes(const std::string& folder) {
  std::vector<std::shared_ptr<Mesh>> out;
  for (const char* name : {"chair", "table", "fence", "books"}) {
    std::string err;
    out.push_back(LoadModelMesh(folder + "/" + name + ".txt", &err));
    if (!out.back()) Log::Write("model " + std::string(name) + ": " + err);
  }
  return out;
}

}  // namespace by
