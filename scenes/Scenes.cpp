#include "scenes/Scenes.h"

#include "editing/EditDump.h"
#include "editing/ObjectDump.h"
#include "persistence/SavesDump.h"
#include "platform/runtime/DumpSections.h"
#include "platform/runtime/Runtime.h"
#include "world/BlockCatalogue.h"
#include "player/PlayerDump.h"
#include "ui/UiDump.h"
#include "world/WorldDump.h"

namespace by {

bool CheckSceneAssets(std::string* error) { return CheckBlockTable(kBlockTablePath, error); }

void RegisterScenes() {
  RT().RegisterScene("init", BuildInitScene);
  RT().RegisterScene("game", BuildGameScene);
  // The game's sections of the state dump, each written beside its subsystem's code; a new
  // subsystem registers its own here.
  RegisterDumpSection("world", DumpWorld);
  RegisterDumpSection("edits", DumpEdits);
  RegisterDumpSection("object_manager", DumpObjectManager);
  RegisterDumpSection("standalone", DumpStandalone);
  RegisterDumpSection("aim_cursor", DumpAimCursor);
  RegisterDumpSection("saves", DumpSaves);
  RegisterDumpSection("structures", DumpStructures);
  RegisterDumpSection("player", DumpPlayer);
  RegisterDumpSection("ui", DumpUi);
}

}  // namespace by
