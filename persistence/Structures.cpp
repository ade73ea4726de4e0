/*
 * Imports prebuilt structures by three routes that end in the change log of the AddDelCubes beside
 * this component. A voxel list is parsed here, its palette names become block ids, and its voxels
 * are appended with offsets; a world-and-objects pair goes through the line readers of Saves; a
 * cubes-builder template is copied, read child by child and destroyed. The voxel and builder
 * routes read flat_center_height when they run, so it must be set before them. Bad input is
 * logged, and whatever was good stays applied.
 */
#include "persistence/Structures.h"

#include <cmath>

#include "editing/AddDelCubes.h"
#include "editing/MyBuilder.h"
#include "persistence/Saves.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "world/GameCore.h"

namespace by {

namespace {

std::string LineNo(size_t line) { return "line " + FormatInt(static_cast<long long>(line)); }

// Lines cut at line feeds only (a carriage return stays at its line's end), empty lines
// dropped; the pair's lines also drop a lone carriage return.
std::vector<std::string_view> LfLines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    if (!l.empty()) out.push_back(l);
    start = end + 1;
  }
  return out;
}

// Appends a world cell to the log, split into chunk origin and cell in chunk; false when it
// lies too far out to be a cell.
bool AppendCell(AddDelCubes& edits, const GameCore& core, long long wx, long long wy, long long wz,
                uint8_t block) {
  // Nothing is logged when the split fails. Cells are not checked for duplicates: a cell given
  // twice gets two entries, in the order given.
  ChunkCell cc;
  if (!AddDelCubes::SplitCell(Vector3(static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wz)),
                              core.chunk_x_size, core.chunk_z_size, cc))
    return false;
  edits.changes.push_back(Change(cc.cell, cc.origin, block, 0));
  return true;
}

void Report(const std::string& what, const std::vector<std::string>& errors) {
  for (const std::string& e : errors) Log::Write("structure error: " + what + " " + e);
}

}  // namespace

// One pass serves palette and voxels, because a line can be both. Only a missing or bad palette
// count ends the read early; a bad voxel costs just its own line and adds an error.
VoxelList ParseVoxelList(std::string_view text) {
  VoxelList out;
  const auto lines = LfLines(text);
  if (lines.empty()) {
    out.errors.push_back("line 1: no palette count");
    return out;
  }
  int n = 0;
  const auto head = SplitFields(lines[0]);
  if (head.empty() || !ParseInt(head[0], n) || n < 0) {
    out.errors.push_back("line 1: the palette count is not a whole number of 0 or more");
    return out;
  }
  // Widening n before adding 1 keeps the largest int from overflowing, and the minimum copes with
  // a count larger than the file. With n = 3 and 10 lines the result is 4, so indices 1 to 3 are
  // palette lines.
  const size_t palette_end = std::min(lines.size(), static_cast<size_t>(n) + 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto f = SplitFields(lines[i]);
    if (i >= 1 && i < palette_end) {
      // A line of blanks still adds an empty name, so the palette numbers after it keep their
      // places. The last character is cut whatever it is, so palette lines must end in CRLF.
      std::string name = f.empty() ? std::string() : std::string(f[0]);
      if (!name.empty()) name.pop_back();
      out.palette.push_back(name);
    }
    // The fifth field is counted but never parsed, so a carriage return clinging to it does no
    // harm.
    if (f.size() != 5) continue;
    VoxelList::Voxel v;
    v.line = i + 1;
    long long p = 0;
    if (!ParseLong(f[0], v.x) || !ParseLong(f[1], v.y) || !ParseLong(f[2], v.z) || !ParseLong(f[3], p)) {
      out.errors.push_back(LineNo(v.line) + ": a voxel field is not a whole number");
      continue;
    }
    // The palette is still growing while its own lines are read: a five-field line at index 1 can
    // use palette number 0 only. This check also lets AddQubicleStructure index its ids without
    // testing again.
    if (p < 0 || p >= static_cast<long long>(out.palette.size())) {
      out.errors.push_back(LineNo(v.line) + ": palette number " + FormatInt(p) + " is not in the palette");
      continue;
    }
    v.palette = static_cast<int>(p);
    out.voxels.push_back(v);
  }
  return out;
}

BuilderBlock SnapBuilderBlock(const BuilderBlock& b) {
  // The cubes-builder cube's own rule, applied once when the template is made.
  BuilderBlock s;
  s.position = BuilderCube::SnapPosition(b.position);
  s.name = BuilderCube::TrimName(b.name);
  return s;
}

std::vector<BuilderBlock> ParseBuilderLayout(std::string_view text, std::vector<std::string>* errors) {
  std::vector<BuilderBlock> out;
  const auto lines = LfLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view l = lines[i];
    // Without this the carriage return would stay on the last field, which is the z coordinate.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    const auto f = SplitFields(l);
    if (f.empty() || f[0].front() == '#') continue;
    BuilderBlock b;
    bool ok = f.size() >= 4;
    // Counting from the end leaves the name free to hold blanks: "bricks (1) 2 0 5" has 5 fields,
    // so the position is read from fields 2, 3 and 4 and the name is "bricks (1)".
    for (size_t k = 0; ok && k < 3; ++k) ok = ParseFloat(f[f.size() - 3 + k], (&b.position.x)[k]);
    if (!ok) {
      if (errors) errors->push_back(LineNo(i + 1) + ": not \"name x y z\"");
      continue;
    }
    // The name is everything before the position, blanks included.
    b.name = std::string(f[0].data(), static_cast<size_t>(f[f.size() - 3].data() - f[0].data()));
    while (!b.name.empty() && (b.name.back() == ' ' || b.name.back() == '\t')) b.name.pop_back();
    out.push_back(b);
  }
  return out;
}

GameObject* MakeCubesBuilderTemplate(const std::vector<BuilderBlock>& layout) {
  GameObject* root = RT().CreateTemplate("cubes_builder");
  for (const BuilderBlock& b : layout) {
    const BuilderBlock s = SnapBuilderBlock(b);
    GameObject* child = RT().CreateTemplate(s.name, root);
    child->transform.localPosition = s.position;
  }
  return root;
}

// A voxel list that has a name but no text still counts as set: it is tried and its missing
// palette count logged, and the pair is not used instead.
void Structures::AddStructure() {
  if (IsSet(qef_u_data_file))
    AddQubicleStructure();
  else if (IsSet(changes_data_file))
    AddMyStructure();
}

void Structures::AddQubicleStructure() {
  GameCore* core = GameCore::instance;
  auto* edits = gameObject()->GetComponent<AddDelCubes>();
  if (!core || !edits) return;
  VoxelList list = ParseVoxelList(qef_u_data_file.text);
  std::vector<uint8_t> ids;
  ids.reserve(list.palette.size());
  // Names are looked up once per palette entry, not once per voxel; ids stays parallel to the
  // palette, so a voxel's palette number indexes both.
  for (const std::string& name : list.palette) ids.push_back(core->GetBlockIndex(name));
  // With x_off 10, z_off 5 and a flat centre height of 20, voxel (2, 0, -1) lands at (12, 20, 4).
  for (const VoxelList::Voxel& v : list.voxels) {
    // In 64 bits: a far offset or height cannot wrap around into the world.
    if (!AppendCell(*edits, *core, v.x + x_off, v.y + core->flat_center_height, v.z + z_off,
                    ids[static_cast<size_t>(v.palette)]))
      list.errors.push_back(LineNo(v.line) + ": a cell beyond the world's reach");
  }
  Report(qef_u_data_file.name, list.errors);
}

void Structures::AddMyStructure() {
  auto* saves = gameObject()->GetComponent<Saves>();
  if (!saves) return;
  // Carriage returns go before the emptiness test, so a line holding nothing else is dropped too.
  // Failure line numbers therefore count only the lines kept here.
  auto lines_of = [](const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view l : LfLines(text)) {
      if (l.back() == '\r') l.remove_suffix(1);
      if (!l.empty()) lines.emplace_back(l);
    }
    return lines;
  };
  ReadFailure failure;
  // A failure here does not stop the import: the objects file is still read after it.
  if (!saves->ReadBlocksFromArray(lines_of(changes_data_file.text), &failure))
    Report(changes_data_file.name, {LineNo(failure.line) + ": " + failure.reason});
  if (!IsSet(npc_data_file)) {
    Log::Write("structure error: " + changes_data_file.name + " has no objects file");
    return;
  }
  if (!saves->ReadNPCsFromArray(lines_of(npc_data_file.text), &failure))
    Report(npc_data_file.name, {LineNo(failure.line) + ": " + failure.reason});
}

void Structures::AddCubesBuilder() {
  GameCore* core = GameCore::instance;
  auto* edits = gameObject()->GetComponent<AddDelCubes>();
  GameObject* tpl = cubesBuilderPfb.get();
  if (!core || !edits || !tpl) return;
  GameObject* copy = Instantiate(tpl, Vector3(0.0f), QuaternionIdentity());
  for (Transform* child : copy->transform.children()) {
    const Vector3 p = child->position();
    // Written as a negated "within range" so that NaN, which fails every comparison, is refused
    // too. It must come before the casts below, since converting an out-of-range double to an
    // integer is undefined.
    if (!(std::fabs(p.x) < 1e9f && std::fabs(p.y) < 1e9f && std::fabs(p.z) < 1e9f)) {
      Log::Write("structure error: cubes builder child " + child->gameObject()->name + " lies beyond the world's reach");
      continue;
    }
    // Floor rather than a plain cast, which would round towards zero: -0.5 belongs to cell -1, not
    // 0. With a flat centre height of 20, a child at (2, 0, -3) is logged at (2, 21, -3).
    const long long a = static_cast<long long>(std::floor(static_cast<double>(p.x)));
    const long long b = static_cast<long long>(std::floor(static_cast<double>(p.y)));
    const long long c = static_cast<long long>(std::floor(static_cast<double>(p.z)));
    // One cell higher than the voxel list: the template's ground row stands on the flat top.
    AppendCell(*edits, *core, a, b + core->flat_center_height + 1, c, core->GetBlockIndex(child->gameObject()->name));
  }
  // At once: the copy's children must not be seen by this frame's rays or drawn.
  DestroyImmediate(copy);
}

}  // namespace by
