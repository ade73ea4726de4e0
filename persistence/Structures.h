// Prebuilt structures put into a freshly erased world: a voxel list placed on the flat centre,
// a shipped world-and-objects pair read as a save is, or the cubes-builder template of single
// blocks. Every imported block becomes a change-log entry, appended as it stands; no chunk is
// touched (the streamer builds the chunks and they replay the log). On the main game object,
// beside GameCore, AddDelCubes and Saves; called by the world modes; main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/store/Files.h"

namespace by {

// A voxel list as read: the palette's block names and the voxels, each with its line number.
struct VoxelList {
  struct Voxel {
    long long x = 0, y = 0, z = 0;
    int palette = 0;
    size_t line = 0;  // 1-based, counting the non-empty lines
  };
  std::vector<std::string> palette;
  std::vector<Voxel> voxels;
  // Lines that could not be used, "line N: why", in file order.
  std::vector<std::string> errors;
};

// Reads a voxel list: lines cut at line feeds, empty lines dropped, fields cut at blanks. Line 1
// is the palette count N; the next N lines each give a block name as their first field minus
// its last character (the carriage return of the format's CRLF line ends); every line of
// exactly 5 fields, palette lines included, is a voxel "x y z palette-number unused".
// A voxel whose palette number is not yet in the palette is dropped with an error.
VoxelList ParseVoxelList(std::string_view text);

// One direct child of the cubes-builder template as laid out by hand: a block name, maybe
// with an editor's copy suffix ("bricks (1)"), on a position near a whole cell.
struct BuilderBlock {
  std::string name;
  Vector3 position{0.0f};
};
// The layout snapped as the template needs it: every coordinate rounded to the nearest whole
// number (halves to even) and the name cut at its first blank.
BuilderBlock SnapBuilderBlock(const BuilderBlock& b);
// Reads "name x y z" lines (the name may hold blanks: the last three fields are the position);
// bad lines are skipped and reported in `errors`.
std::vector<BuilderBlock> ParseBuilderLayout(std::string_view text, std::vector<std::string>* errors = nullptr);
// Makes the cubes-builder template "cubes_builder" from a layout: one child per block,
// snapped and trimmed here, once, so nothing has to snap at play time.
GameObject* MakeCubesBuilderTemplate(const std::vector<BuilderBlock>& layout);

class Structures : public BehaviourOf<Structures> {
  BY_BEHAVIOUR(Structures)
 public:
  // Voxel list; when set (named or holding text) it is the structure AddStructure uses.
  TextAsset qef_u_data_file;
  // A world file and its objects file, in the save formats.
  TextAsset changes_data_file;
  TextAsset npc_data_file;
  // Template whose direct children are single blocks named by block name on whole cells.
  Ref<GameObject> cubesBuilderPfb;
  // World offsets of every voxel of the voxel list.
  int x_off = 0;
  int z_off = 0;

  // The voxel list if set, else the world-and-objects pair if set, else nothing.
  void AddStructure();
  // Each voxel at (x + x_off, y + flat_center_height, z + z_off), rotation code 0.
  void AddQubicleStructure();
  // Reads the pair as a save is loaded: seed, flat centre, the player's pose (2 up), changes,
  // then the objects.
  void AddMyStructure();
  // Each child of a copy of the template at (floor x, floor y + flat_center_height + 1,
  // floor z), then the copy is destroyed at once.
  void AddCubesBuilder();

  static bool IsSet(const TextAsset& t) { return !t.name.empty() || !t.text.empty(); }
};

}  // namespace by
