#include "world/GameCore.h"

#include "platform/services/Log.h"

namespace by {

void GameCore::Awake() {
  instance = this;
  ParseUVTables();
}

void GameCore::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameCore::ParseUVTables() {
  block_names.clear();
  uvtables.clear();
  by::ParseUVTables(uvfile.text, block_names, uvtables);
}

uint8_t GameCore::GetBlockIndex(const std::string& str) const {
  return by::GetBlockIndex(block_names, str);
}

// TODO(lead): the back key against the panel names.
void GameCore::Update() {}

// TODO(lead): the world modes, the erase step and the menu actions.
void GameCore::StartEmpty() {}
void GameCore::StartWithStructures() {}
void GameCore::StartWithCubesBuilder() {}
void GameCore::StartGameFromSave() {}
void GameCore::EraseWorld() {}
void GameCore::ShowMessage(const std::string& /*str*/) {}
void GameCore::ResetPrefs() {}
void GameCore::DelPrefs() {}
void GameCore::Quit() {}
void GameCore::SaveToPersistent() {}
void GameCore::SaveEdit() {}

}  // namespace by
