// The central behaviour of the game scene: the world settings every chunk copies, the
// block catalogue (read at creation), the player and the message template, and the world
// modes. Reached by everything else through GameCore::instance. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/store/Files.h"
#include "world/BlockCatalogue.h"

namespace by {

class Material;

// What the world modes and the back key ask of the game's parts above world/ (the editing
// and interface folders). Those parts implement these and GameCore finds them by type, so
// the world needs none of their headers.

// The change log of the player's edits, on GameCore's own object.
class EditLog {
 public:
  virtual ~EditLog() = default;
  virtual void ClearEdits() = 0;
};

// The world files: the player's save and its load.
class WorldFiles {
 public:
  virtual ~WorldFiles() = default;
  // Writes the running world into the folder; reports its own outcome on screen.
  virtual void SaveWorldTo(const std::string& folder) = 0;
  // Reads the persistent save into the freshly erased world.
  virtual void LoadWorld() = 0;
};

// The shipped structures placed by the world modes.
class WorldImports {
 public:
  virtual ~WorldImports() = default;
  virtual void PlaceStructure() = 0;
  virtual void PlaceCubesBuilder() = 0;
};

// The scene's panel manager.
class PanelSwitch {
 public:
  virtual ~PanelSwitch() = default;
  virtual const std::string& CurrentPanel() const = 0;
  virtual const std::string& PreviousPanel() const = 0;
  virtual void ShowPanel(const std::string& name) = 0;
  // Hangs the inventory bar under its parent number `i`.
  virtual void MoveInventoryBar(int i) = 0;
};

class GameCore : public BehaviourOf<GameCore> {
  BY_BEHAVIOUR(GameCore)
 public:
  // The one live GameCore, set at creation.
  static inline GameCore* instance = nullptr;
  // Tile rows of the catalogue, one per block id; aligned with block_names.
  static inline std::vector<TileRow> uvtables;

  // The UV table asset (one "tiles;name" line per block), set by the scene.
  TextAsset uvfile;
  int seed = 0;
  // Its texture is the block atlas; the inventory shows that texture.
  std::shared_ptr<Material> inventory_material;
  // Tiles along each side of the atlas.
  int uvsize = 16;
  int chunk_x_size = 25;
  // Not read by the world code: the grid keeps its own height of 100.
  int chunk_y_size = 100;
  // Must equal chunk_x_size: the streamer assumes square chunks.
  int chunk_z_size = 25;
  Ref<GameObject> player;
  // Template of one on-screen message line.
  Ref<GameObject> message;
  float height_scale = 30.0f;
  // Divides the noise coordinates: larger values give broader hills.
  float detail_scale = 40.0f;
  int base_y = 20;
  int level_snow = 45;
  int level_grass = 28;
  int level_water = 28;
  bool flat_center = false;
  // Radius of the flat centre in chunk indexes.
  int flat_center_size = 2;
  int flat_center_height = 30;
  // When set, StartEmpty leaves flat_center as it is.
  bool flat_center_override = false;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Reads uvfile's text into block_names and uvtables (replacing what they held).
  void ParseUVTables();
  // Id of the first block named exactly `str`; 0 if none.
  uint8_t GetBlockIndex(const std::string& str) const;
  const std::vector<std::string>& BlockNames() const { return block_names; }

  // World modes and menu actions.
  // A new world from a random seed; the player drops in from above the start corner, or
  // above the nearest dry land when the corner is under water.
  void StartEmpty();
  // Where (x, z) a new world drops the player: the start corner (0, 0) unless it is under
  // water, else the centre of the nearest dry column inside the loaded circle.
  Vector2 DryStart() const;
  void StartWithStructures();
  void StartWithCubesBuilder();
  void StartGameFromSave();
  void EraseWorld();
  void ShowMessage(const std::string& str);
  // A message is one line on screen: longer text is cut to this many characters and an
  // ellipsis, so a runaway string cannot cost the canvas seconds of glyphs every frame.
  static constexpr size_t kMaxMessageLength = 200;
  static std::string CapMessage(const std::string& str);
  // Deletes the settings keys (everything but coins, purchases, the selected item, the high
  // score, the levels, the launch count and the rating), saves, shows "prefs reset".
  void ResetPrefs();
  void DelPrefs();
  void Quit();
  void SaveToPersistent();
  void SaveEdit();

 private:
  std::vector<std::string> block_names;
};

}  // namespace by
