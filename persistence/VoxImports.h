// The voxel-editor builds a player can bring into a world: every ".vox" file in the data
// folder's structures/ folder and those shipped in assets/structures/, listed on the imports
// panel with their sizes in cells, a page of rows at a time. Importing one starts a fresh
// flat-centre world (as the shipped structures do) and lays the build in front of the player
// through the change log, so a saved world keeps it. A file that cannot be read shows its
// reason and changes nothing. On the object "Imports"; main thread.
#pragma once

#include <string>
#include <vector>

#include "persistence/VoxBlocks.h"
#include "persistence/VoxFile.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Object.h"

namespace by {

class JsonWriter;
class Text;

class VoxImports : public BehaviourOf<VoxImports> {
  BY_BEHAVIOUR(VoxImports)
 public:
  struct Entry {
    std::string name;  // the file name
    std::string path;
    bool shipped = false;
    int sx = 0, sy = 0, sz = 0;
    size_t cells = 0;
    std::string error;  // why it cannot be imported; empty when it can
  };

  static inline VoxImports* instance = nullptr;
  static constexpr int kRowsPerPage = 4;
  static constexpr int kFront = 3;  // cells between the player and the build's near side

  // The rows of the panel (a button with a caption each), the page caption, the text shown
  // when there is nothing to list, and the previous and next page buttons.
  std::vector<Ref<GameObject>> rows;
  std::vector<Ref<Text>> row_texts;
  Ref<Text> page_text;
  Ref<GameObject> empty_text;
  Ref<GameObject> prev_button, next_button;
  // Exact colours a game maker sets, "rrggbb block_name" lines (shipped); the data folder's
  // structures/vox_colours.txt is read after it, so a player's lines win.
  std::string colour_overrides_asset = "structures/vox_colours.txt";
  VoxLimits limits;
  // The block atlas the colours are averaged from (the scene's).
  TexturePtr atlas;

  std::vector<Entry> entries;
  int page = 0;
  // The last import: its file, cells placed and the build's near lower-left cell.
  std::string last_import;
  size_t last_cells = 0;
  long long last_origin[3] = {0, 0, 0};
  std::string last_error;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Lists the files again and shows the first page.
  void Refresh();
  void ShowPage(int p);
  // Imports the file of row `row` on the shown page.
  void Pick(int row);
  // Imports the listed file of that name (the data folder's before a shipped one). False,
  // with the reason shown, when it cannot be imported; the world is then left as it was.
  bool Import(const std::string& name);
  // The colour table of the running catalogue and atlas, with the overrides read.
  VoxColourTable ColourTable() const;

  // Folders searched, data folder first.
  static std::string DataFolder();
  static std::string ShippedFolder();
  // Reads a file whole, refusing one over the byte limit before reading it.
  static bool ReadFile(const std::string& path, size_t max_bytes, std::string& bytes, std::string& error);

 private:
  void Fail(const std::string& name, const std::string& reason);
};

// "imports": the listed files (name, shipped, size, cells, error), the page and the last
// import or refusal.
void DumpImports(JsonWriter& j);

}  // namespace by
