// The voxel editors' ".vox" files: the reader of the chunked binary ("VOX " and a version,
// a MAIN chunk whose children are PACK, SIZE + XYZI pairs, RGBA and, in version 200 files,
// the scene graph of nTRN / nGRP / nSHP nodes), and the build that lays every model at its
// translation and turn in our axes. Pure functions of the bytes; any thread.
//
// The editor's axes are z up; ours are y up. An editor cell (x, y, z) becomes our (x, z, y):
// swapping two axes also turns the editor's right-handed frame into our left-handed one, so
// a model seen from the editor's front is seen the same from our -z side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace by {

struct VoxColour {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const VoxColour&) const = default;
};
// Colour index -> colour; index 0 is the empty voxel.
using VoxPalette = std::array<VoxColour, 256>;

// The palette an editor uses for a file that stores none.
const VoxPalette& DefaultVoxPalette();

// What a file may hold before it is refused. The defaults keep an import within what a phone
// builds and saves comfortably.
struct VoxLimits {
  size_t max_bytes = 4u << 20;
  int max_side = 256;         // cells along any axis of one model
  int max_models = 256;
  size_t max_voxels = 100000;  // over all models, as stored
  int max_nodes = 4096;        // scene-graph nodes
  int max_depth = 64;          // nodes from the root down to a shape
  int max_extent = 256;        // cells along any axis of the whole build
};

struct VoxModel {
  int sx = 0, sy = 0, sz = 0;                    // editor axes
  std::vector<std::array<uint8_t, 4>> voxels;    // x, y, z, colour index
};

// The file as read: its models, where each shape node puts one (editor axes, summed down
// the scene graph) and its palette.
struct VoxScene {
  int version = 0;
  std::vector<VoxModel> models;
  struct Placement {
    int model = 0;
    long long tx = 0, ty = 0, tz = 0;
    // The turn of the axes down the graph: editor cell = r * (cell - model centre) + t.
    std::array<std::array<int, 3>, 3> r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  };
  // Empty when the file has no scene graph: every model then stands with its corner at 0.
  std::vector<Placement> placements;
  VoxPalette palette{};
  bool palette_stored = false;
};

// One cell of a build in our axes (y up), its corner at 0.
struct VoxCell {
  int x = 0, y = 0, z = 0;
  uint8_t colour = 0;
  bool operator==(const VoxCell&) const = default;
};

struct VoxBuild {
  int sx = 0, sy = 0, sz = 0;   // our axes
  std::vector<VoxCell> cells;   // by y, then z, then x; one per cell (the later model wins)
  VoxPalette palette{};
};

// Reads the bytes; false and a reason a player can read on any refusal.
bool ReadVox(std::string_view bytes, VoxScene& out, std::string& error, const VoxLimits& limits = {});
// Lays the models out in our axes; false and a reason when the whole is too large.
bool BuildVox(const VoxScene& scene, VoxBuild& out, std::string& error, const VoxLimits& limits = {});
// Both.
bool LoadVox(std::string_view bytes, VoxBuild& out, std::string& error, const VoxLimits& limits = {});

}  // namespace by
