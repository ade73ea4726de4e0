/*
 * Turns the text of model assets into meshes, either one mesh per file or a list of parts with a
 * mesh each. Both parsers walk the text line by line, split each line into words and stop at the
 * first fault with a reason. The part parser first sorts the records by part, then runs the
 * single-mesh record parser over each part's share, so both formats obey the same v and t rules.
 * Results are built in locals and moved to the caller's object only when every check has passed.
 * The loaders read the asset and add its path to parse errors.
 */
#include "world/ModelMesh.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/Files.h"

namespace by {
namespace {

// The words are views into the caller's text, which must outlive them. Carriage return counts as a
// blank, so files with CRLF line ends parse the same way.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // Trailing blanks bring the loop here with j equal to i; without the test they would add an
    // empty word, and callers read w[0][0].
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ToFloat(std::string_view s, float& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole word must be consumed, so "1.5x" is refused. from_chars accepts "inf" and "nan",
  // which isfinite then turns away.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

// Accepts a minus sign, so callers deal with negative values themselves; "3.5" fails because
// parsing stops at the point.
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

namespace {
bool ParseMeshRecords(const std::string& text, Mesh& out, std::string* error, bool need_end);
}  // namespace

bool ParseModelMesh(const std::string& text, Mesh& out, std::string* error) {
  return ParseMeshRecords(text, out, error, true);
}

namespace {

// The v and t records of one mesh; `need_end` for a whole file, which closes with its counts
// (a part of a model of parts has none of its own: the file's end record counts all parts).
bool ParseMeshRecords(const std::string& text, Mesh& out, std::string* error, bool need_end) {
  // Cleared before any parsing, so each failing return leaves the caller's mesh empty; the records
  // collect in m until the end.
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
    // The last line may lack a newline: it then runs to the end of the text, and start moves past
    // the size, which ends the loop.
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    start = end + 1;
    ++line_no;
    auto w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    // Reading goes on after the end record just to catch this; comments and blank lines may still
    // follow it.
    if (ended) return fail(Quoted(w[0], " after the end record"));
    if (w[0] == "end") {
      int nv = 0, nt = 0;
      // A negative count passes ToInt but becomes a huge size_t in the comparison below, so it
      // can't match. The triangle list holds three indexes per triangle: 36 entries are 12
      // triangles.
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
      // Position and texture coordinates are added together, which keeps both lists the same
      // length and under the same index.
      m.vertices.emplace_back(f[0], f[1], f[2]);
      m.uv.emplace_back(f[3], f[4]);
    } else if (w[0] == "t") {
      int t[3];
      if (w.size() != 4) return fail("a triangle needs three indexes");
      for (int i = 0; i < 3; ++i) {
        if (!ToInt(w[i + 1], t[i])) return fail(Quoted(w[i + 1], " is not an index"));
        // Only the sign can be judged here, as the number of vertices isn't known until the last
        // line.
        if (t[i] < 0) return fail("negative index");
      }
      m.triangles.insert(m.triangles.end(), {t[0], t[1], t[2]});
    } else {
      return fail(Quoted(w[0], " is not a record (v, t or end)"));
    }
  }
  // A file cut short loses its end record; an empty one never had any.
  if (need_end && !ended) {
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
  // Must follow the index check, since normals are worked out from the vertices that the triangles
  // point to.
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

}  // namespace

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
    // A failed model is pushed as null too, so the later ones keep their positions: fence stays at
    // index 2 even if table fails.
    out.push_back(LoadModelMesh(folder + "/" + name + ".txt", &err));
    if (!out.back()) Log::Write("model " + std::string(name) + ": " + err);
  }
  return out;
}

// Works in two passes: the first checks the part and end records and sets the other lines aside by
// part, the second parses each part's lines. A bad v or t record is therefore reported only once
// the file's structure has proved sound.
bool ParseModelParts(const std::string& text, std::vector<ModelPart>& out, std::string* error) {
  out.clear();
  std::vector<ModelPart> parts;
  // Each part's records, and the file line of each of them for the errors.
  struct Body {
    std::string text;
    // Entry k - 1 is the file line of the k-th line in text.
    std::vector<int> lines;
  };
  std::vector<Body> bodies;
  std::string_view all(text);
  int line_no = 0;
  bool ended = false;
  int end_vertices = 0, end_triangles = 0, end_line = 0;
  auto fail = [&](const std::string& why) {
    if (error) {
      *error = "line ";
      error->append(std::to_string(line_no)).append(": ").append(why);
    }
    return false;
  };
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
      if (w.size() != 3 || !ToInt(w[1], end_vertices) || !ToInt(w[2], end_triangles))
        return fail("the end record needs the vertex and triangle counts");
      ended = true;
      end_line = line_no;
      continue;
    }
    if (w[0] == "part") {
      if (w.size() != 6) return fail("a part needs NAME PARENT X Y Z");
      ModelPart p;
      p.name = std::string(w[1]);
      // Only parts already stored are searched, so a part can't be its own parent and parents come
      // before their children in the list.
      bool known = w[2] == "-";
      for (const ModelPart& q : parts) {
        if (q.name == p.name) return fail(Quoted(w[1], " is already a part"));
        known = known || q.name == w[2];
      }
      if (!known) return fail(Quoted(w[2], " is no earlier part"));
      if (w[2] != "-") p.parent = std::string(w[2]);
      for (int i = 0; i < 3; ++i)
        if (!ToFloat(w[3 + i], p.position[i])) return fail(Quoted(w[3 + i], " is not a number"));
      parts.push_back(std::move(p));
      bodies.emplace_back();
      continue;
    }
    if (parts.empty()) return fail("records before the first part");
    // Comments and blank lines never get here, so line numbers within a part differ from those of
    // the file.
    bodies.back().text.append(line).append("\n");
    bodies.back().lines.push_back(line_no);
  }
  if (parts.empty()) {
    if (error) *error = "no parts";
    return false;
  }
  if (!ended) {
    if (error) *error = "no end record: the file is cut short";
    return false;
  }
  size_t vertices = 0, triangles = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i].mesh = std::make_shared<Mesh>();
    std::string why;
    if (ParseMeshRecords(bodies[i].text, *parts[i].mesh, &why, false)) {
      vertices += parts[i].mesh->vertices.size();
      triangles += parts[i].mesh->triangles.size() / 3;
      continue;
    }
    // "line K: ..." counts the part's own records: name the file's line instead.
    int k = 0;
    if (why.rfind("line ", 0) == 0 && ToInt(std::string_view(why).substr(5, why.find(':') - 5), k) && k >= 1 &&
        static_cast<size_t>(k) <= bodies[i].lines.size())
      why = "line " + std::to_string(bodies[i].lines[static_cast<size_t>(k) - 1]) + why.substr(why.find(':'));
    if (error) *error = "part " + parts[i].name + ", " + why;
    return false;
  }
  if (static_cast<size_t>(end_vertices) != vertices || static_cast<size_t>(end_triangles) != triangles) {
    // The reading loop left line_no at the file's last line, so it is set back for fail to name
    // the end record.
    line_no = end_line;
    return fail("the end record counts " + std::to_string(end_vertices) + " vertices and " +
                std::to_string(end_triangles) + " triangles, the parts have " + std::to_string(vertices) + " and " +
                std::to_string(triangles));
  }
  out = std::move(parts);
  return true;
}

// A failed read returns before the parser clears `out`, which then keeps what it held.
bool LoadModelParts(const std::string& relative, std::vector<ModelPart>& out, std::string* error) {
  std::string text, why;
  if (!Assets::ReadText(relative, text, &why)) {
    if (error) *error = why;
    return false;
  }
  if (!ParseModelParts(text, out, &why)) {
    if (error) *error = relative + " " + why;
    return false;
  }
  return true;
}

}  // namespace by
