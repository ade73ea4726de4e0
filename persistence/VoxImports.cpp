/*
 * Turns the .vox files of two folders into a paged list and lays a chosen one into a freshly
 * erased world. Refresh reads and builds each file in full to learn its size or its error, and
 * fills the entries that ShowPage, Pick, Import and DumpImports work from. Import looks only in
 * that list, so a Refresh has to come before it. It then loads the file again, maps the palette to
 * block ids and hands cells and ids to Structures. Refusals go through Fail, which keeps the
 * reason for DumpImports.
 */
#include "persistence/VoxImports.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editing/AddDelCubes.h"
#include "persistence/Structures.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/store/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"
#include "world/GameCore.h"
#include "world/GlobalVars.h"

namespace by {

namespace {

// Letter case does not matter, so "Castle.VOX" counts. Five characters is the least, which leaves
// one before the extension: "a.vox" passes and a bare ".vox" does not.
bool IsVoxName(const std::string& n) {
  if (n.size() < 5) return false;
  std::string ext = n.substr(n.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".vox";
}

std::string SizeText(int x, int y, int z) {
  return FormatInt(x) + " x " + FormatInt(y) + " x " + FormatInt(z) + " cells";
}

}  // namespace

void VoxImports::Awake() {
  instance = this;
  RegisterAction("Refresh", [this](const std::string&) { Refresh(); });
  RegisterAction("NextPage", [this](const std::string&) { ShowPage(page + 1); });
  RegisterAction("PrevPage", [this](const std::string&) { ShowPage(page - 1); });
  RegisterAction("Pick", [this](const std::string& a) {
    ActionArgs args(a, "row");
    args.Count(1);
    const int row = args.Int(0);
    const int index = page * kRowsPerPage + row;
    // Pick ignores a bad row silently, so the action checks it first to give a reason. With 6
    // files, row 2 of page 1 is index 1 * 4 + 2 = 6, one past the end.
    if (row < 0 || row >= kRowsPerPage || index >= static_cast<int>(entries.size()))
      args.Fail("no listed file on row " + FormatInt(row) + " of this page");
    Pick(row);
  });
  RegisterAction("Import", [this](const std::string& a) {
    ActionArgs args(a, "file.vox");
    args.Count(1);
    const std::string name = args.Word(0);
    // Listing again first lets a file added since the last look be imported by name. It also puts
    // the panel back on its first page.
    Refresh();
    if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; }))
      args.Fail("no importable file is named \"" + name + "\"");
    Import(name);
  });
}

void VoxImports::Start() { Refresh(); }

void VoxImports::OnDestroy() {
  // A newer object may have taken over the pointer in its own Awake; only the current holder
  // clears it.
  if (instance == this) instance = nullptr;
}

std::string VoxImports::DataFolder() { return Paths::PersistentDataPath() + "/structures"; }
std::string VoxImports::ShippedFolder() { return Paths::AssetsDir() + "/structures"; }

bool VoxImports::ReadFile(const std::string& path, size_t max_bytes, std::string& bytes, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "the file cannot be read";
    return false;
  }
  // A file of exactly the limit passes. An empty file passes too and comes back as no bytes, which
  // LoadVox then refuses for its missing "VOX " start.
  if (size > max_bytes) {
    error = "the file is larger than " + FormatInt(static_cast<long long>(max_bytes >> 20)) + " MB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes.assign(static_cast<size_t>(size), '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    error = "the file cannot be read";
    return false;
  }
  return true;
}

void VoxImports::Refresh() {
  entries.clear();
  // The folder a player puts their files in exists from the first look, so they find it.
  Files::MakeDirs(DataFolder());
  for (const auto& [folder, shipped] : {std::pair{DataFolder(), false}, std::pair{ShippedFolder(), true}}) {
    std::vector<Entry> found;
    std::error_code ec;
    // The error code forms do not throw: a folder that cannot be opened lists nothing, and a
    // failed step ends the loop with the files found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!IsVoxName(name) || !it->is_regular_file(ec)) continue;
      Entry e;
      e.name = name;
      e.path = it->path().string();
      e.shipped = shipped;
      std::string bytes;
      VoxBuild b;
      // A file that fails is still listed, with its reason in the entry and its size left at 0.
      if (ReadFile(e.path, limits.max_bytes, bytes, e.error) && LoadVox(bytes, b, e.error, limits)) {
        e.sx = b.sx;
        e.sy = b.sy;
        e.sz = b.sz;
        e.cells = b.cells.size();
      }
      found.push_back(std::move(e));
    }
    // Sorted within one folder at a time, so the data folder's files stay ahead of the shipped
    // ones. Import takes the first match and relies on this order.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    entries.insert(entries.end(), found.begin(), found.end());
  }
  ShowPage(0);
}

void VoxImports::ShowPage(int p) {
  // Rounds up: 9 files give (9 + 3) / 4 = 3 pages. An empty list still has one page, which keeps
  // the clamp below valid, and stepping past either end stays on the last valid page.
  const int pages = std::max(1, (static_cast<int>(entries.size()) + kRowsPerPage - 1) / kRowsPerPage);
  page = std::clamp(p, 0, pages - 1);
  for (size_t r = 0; r < rows.size(); ++r) {
    GameObject* row = rows[r].get();
    if (!row) continue;
    const size_t i = static_cast<size_t>(page * kRowsPerPage) + r;
    row->SetActive(i < entries.size());
    if (i >= entries.size()) continue;
    const Entry& e = entries[i];
    std::string caption = e.name + "   " + (e.error.empty() ? SizeText(e.sx, e.sy, e.sz) : "cannot be read");
    if (e.shipped) caption += "   (shipped)";
    if (r < row_texts.size())
      if (Text* t = row_texts[r].get()) t->text = caption;
  }
  if (Text* t = page_text.get()) t->text = FormatInt(page + 1) + " / " + FormatInt(pages);
  if (GameObject* g = empty_text.get()) g->SetActive(entries.empty());
  if (GameObject* g = prev_button.get())
    if (auto* b = g->GetComponent<Button>()) b->interactable = page > 0;
  if (GameObject* g = next_button.get())
    if (auto* b = g->GetComponent<Button>()) b->interactable = page + 1 < pages;
}

void VoxImports::Pick(int row) {
  const size_t i = static_cast<size_t>(page * kRowsPerPage + row);
  // By path: a file named in both folders is the one the row lists.
  if (row >= 0 && i < entries.size()) Import(entries[i].path);
}

// Without a running GameCore the table is empty, and Import then refuses because no colour finds a
// block. Without an atlas only the exact colours count. Bad override lines are logged and do not
// stop the import.
VoxColourTable VoxImports::ColourTable() const {
  VoxColourTable t;
  GameCore* core = GameCore::instance;
  if (!core) return t;
  if (atlas) t.blocks = AverageTopColours(*atlas, core->uvsize, core->BlockNames(), GameCore::uvtables);
  std::string text;
  if (Assets::Exists(colour_overrides_asset) && Assets::ReadText(colour_overrides_asset, text))
    for (const std::string& e : t.AddOverrides(text, core->BlockNames()))
      Log::Write("vox colours: " + colour_overrides_asset + " " + e);
  const std::string mine = DataFolder() + "/vox_colours.txt";
  if (Files::Exists(mine) && Files::ReadAllText(mine, text))
    for (const std::string& e : t.AddOverrides(text, core->BlockNames())) Log::Write("vox colours: " + mine + " " + e);
  return t;
}

void VoxImports::Fail(const std::string& name, const std::string& reason) {
  last_error = name + ": " + reason;
  Log::Write("vox import refused: " + last_error);
  if (ManageUI* ui = FindObjectOfType<ManageUI>())
    ui->SetMessage("Cannot import " + name + ":\n" + reason);
}

// Must not refresh the list: Pick passes a reference to a path inside entries, and e points into
// it as well.
bool VoxImports::Import(const std::string& name_or_path) {
  // A listed name (the data folder's first), or the path of a listed file.
  const Entry* e = nullptr;
  for (const Entry& x : entries)
    if (x.name == name_or_path || x.path == name_or_path) {
      e = &x;
      break;
    }
  if (!e) {
    Fail(name_or_path, "it is not in the structures folders");
    return false;
  }
  const std::string name = e->name;
  std::string bytes, error;
  VoxBuild build;
  // The listing kept only sizes, so the file is read anew and may have changed or gone since then.
  if (!ReadFile(e->path, limits.max_bytes, bytes, error) || !LoadVox(bytes, build, error, limits)) {
    Fail(name, error);
    return false;
  }
  GameCore* core = GameCore::instance;
  Structures* st = core ? core->gameObject()->GetComponent<Structures>() : nullptr;
  if (!core || !st) {
    Fail(name, "there is no world to import into");
    return false;
  }
  // The build fills the layers from flat_center_height up, so one that ends exactly at the top
  // fits. With ground at 40 and a height of 128, 88 cells pass and 89 do not.
  if (core->flat_center_height + build.sy > core->chunk_y_size) {
    Fail(name, "it is " + FormatInt(build.sy) + " cells tall; the world holds " +
                   FormatInt(core->chunk_y_size - core->flat_center_height) + " above the ground");
    return false;
  }
  const VoxColourTable table = ColourTable();
  uint8_t ids[256] = {};
  // Indexed by palette entry, as the cells' colours are. Entry 0 is the empty voxel and keeps id
  // 0.
  for (size_t c = 1; c < 256; ++c) ids[c] = table.Map(build.palette[c]);
  if (std::all_of(std::begin(ids) + 1, std::end(ids), [](uint8_t id) { return id == 0; })) {
    Fail(name, "no block of the catalogue can stand for its colours");
    return false;
  }

  // A fresh flat-centre world, the player at the start facing +z, and the build on the flat
  // ground in front of them, centred across their view.
  core->flat_center = true;
  // Every refusal has returned by now, which is what leaves the old world standing when an import
  // fails. A new check belongs above this step.
  core->EraseWorld();
  if (GameObject* p = core->player.get()) {
    p->transform.SetPosition(Vector3(0.0f, 40.0f, 0.0f));
    p->transform.SetRotation(QuaternionIdentity());
  }
  // Whole division puts the odd cell evenly and an even width one cell to the left: 5 wide covers
  // x -2 to 2, 4 wide covers -2 to 1.
  last_origin[0] = -(build.sx / 2);
  last_origin[1] = core->flat_center_height;
  last_origin[2] = kFront;
  last_cells = st->AddVoxCells(build, ids, last_origin[0], last_origin[1], last_origin[2]);
  last_import = name;
  last_error.clear();
  Log::Write("vox import: " + name + " " + SizeText(build.sx, build.sy, build.sz) + ", " +
             FormatInt(static_cast<long long>(last_cells)) + " placed");
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
  if (ManageUI* ui = FindObjectOfType<ManageUI>()) ui->SetPanel("pnl_running");
  return true;
}

// Writes nothing, not even the key, when no VoxImports exists. The key goes into an object the
// caller has already opened.
void DumpImports(JsonWriter& j) {
  VoxImports* im = VoxImports::instance;
  if (!im) return;
  j.Key("imports").BeginObject();
  j.Key("files").BeginArray();
  for (const VoxImports::Entry& e : im->entries) {
    j.BeginObject().Key("name").String(e.name).Key("shipped").Bool(e.shipped);
    j.Key("size").BeginArray().Int(e.sx).Int(e.sy).Int(e.sz).EndArray();
    j.Key("cells").Int(static_cast<long long>(e.cells)).Key("error").String(e.error).EndObject();
  }
  j.EndArray();
  // Counted from 0, while the panel's caption counts from 1.
  j.Key("page").Int(im->page);
  j.Key("last_import").String(im->last_import);
  j.Key("last_cells").Int(static_cast<long long>(im->last_cells));
  j.Key("last_origin").BeginArray().Int(im->last_origin[0]).Int(im->last_origin[1]).Int(im->last_origin[2]).EndArray();
  // Empty after a successful import. A refusal leaves last_import alone, so both can be filled at
  // once.
  j.Key("last_error").String(im->last_error);
  j.EndObject();
}

}  // namespace by
