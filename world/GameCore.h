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
  void StartEmpty();
  void StartWithStructures();
  void StartWithCubesBuilder();
  void StartGameFromSave();
  void EraseWorld();
  void ShowMessage(const std::string& str);
  // A message is one line on screen: longer text is cut to this many characters and an
  // ellipsis, so a runaway string cannot cost the canvas seconds of glyphs every frame.
  static constexpr size_t kMaxMessageLength = 200;
  static std::string CapMessage(const std::string& str);
  void ResetPrefs();
  void DelPrefs();
  void Quit();
  void SaveToPersistent();
  void SaveEdit();

 private:
  std::vector<std::string> block_names;
};

}  // namespace by
