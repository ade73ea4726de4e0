// Reader of the model mesh assets (assets/models/*.txt): the shapes of chair, table, fence
// and books that SingleBlocks holds. Called by the scene set-up; main thread.
//
// The format, one record per line ('#' starts a comment line, blank lines are skipped):
//   v X Y Z U V    a vertex: position (z up, origin at the centre of the base, one unit per
//                  cell) and its texture coordinates in the block atlas
//   t A B C        a triangle of 0-based vertex indexes, visible side where
//                  (B - A) x (C - A) points
//   end V T        the last record: the counts of vertices and triangles, so a file cut
//                  short (or empty) is refused instead of read as a smaller model
//
// A model of parts (assets/models/objects/*.txt: objects, NPCs, vehicles) adds one record
// that starts each part; the v and t records after it are that part's, in its own frame
// (y up, +z forward, the origin at its pivot), with indexes counted within the part:
//   part NAME PARENT X Y Z   PARENT is an earlier part's name, or "-" for the model's root;
//                            X Y Z is the pivot's place in the parent's frame
// and its one end record, the last, counts the vertices and triangles of all its parts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace by {

// Parses `text` into `out` (vertices, uv, triangles, then normals and bounds). On a bad
// line, false with the line number and the reason in `error`; `out` is left empty.
bool ParseModelMesh(const std::string& text, Mesh& out, std::string* error);
// Reads and parses a shipped model, `relative` to the assets folder ("models/chair.txt");
// nullptr (with the reason) when it cannot be read or parsed.
std::shared_ptr<Mesh> LoadModelMesh(const std::string& relative, std::string* error);
// The meshes SingleBlocks holds, in its order chair, table, fence, books, from `folder`
// under the assets folder; a model that fails is logged and left null, so its blocks show
// only their invisible box.
std::vector<std::shared_ptr<Mesh>> LoadSingleBlockMeshes(const std::string& folder = "models");

// One part of a model of parts.
struct ModelPart {
  std::string name;
  std::string parent;  // "" for the model's root
  Vector3 position{0.0f};
  std::shared_ptr<Mesh> mesh;
};
// Parses a model of parts into `out`, parents before their children. On a bad line, false
// with the line number and the reason in `error`; `out` is left empty.
bool ParseModelParts(const std::string& text, std::vector<ModelPart>& out, std::string* error);
// Reads and parses a shipped model of parts, `relative` to the assets folder.
bool LoadModelParts(const std::string& relative, std::vector<ModelPart>& out, std::string* error);

}  // namespace by
