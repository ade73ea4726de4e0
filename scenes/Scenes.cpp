/*
 * Connects the game to the runtime: scene builders are registered by name, and so are the
 * functions that write each section of the state dump. Registration only hands the functions over;
 * none of them runs here. The other half puts the game's process-wide values back to their
 * starting state, so a static added to a class above usually needs a line there too.
 */
#include "scenes/Scenes.h"

#include "ads/MyPlugin.h"
#include "editing/AddDelCubes.h"
#include "editing/BuilderDump.h"
#include "editing/EditDump.h"
#include "editing/MyBuilder.h"
#include "editing/ObjectDump.h"
#include "editing/ObjectManager.h"
#include "editing/SingleBlocks.h"
#include "editing/BuilderDump.h"
#include "editing/MyBuilder.h"
#include "inventory/InventoryDump.h"
#include "inventory/InventoryManager.h"
#include "meta/Challenge.h"
#include "meta/ManageScore.h"
#include "meta/MetaCommon.h"
#include "meta/MetaDump.h"
#include "meta/Shop.h"
#include "persistence/SavesDump.h"
#include "persistence/VoxImports.h"
#include "platform/runtime/DumpSections.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/PhoneSims.h"
#include "player/MyInput.h"
#include "world/BlockCatalogue.h"
#include "player/PlayerDump.h"
#include "player/TouchArea.h"
#include "ui/HelpOverlay.h"
#include "ui/SoundManager.h"
#include "ui/UiDump.h"
#include "world/BlockCatalogue.h"
#include "world/Chunk.h"
#include "world/GameCore.h"
#include "world/GlobalVars.h"
#include "world/WorldDump.h"

namespace by {

// The block table is the only asset that can stop the start. A missing sprite or atlas is just
// logged by SceneKit when a scene first asks for it.
bool CheckSceneAssets(std::string* error) { return CheckBlockTable(kBlockTablePath, error); }

void RegisterScenes() {
  RT().RegisterScene("init", BuildInitScene);
  RT().RegisterScene("game", BuildGameScene);
  RT().RegisterScene("menu", BuildMenuScene);
  RT().RegisterScene("gameover", BuildGameOverScene);
  // The game's sections of the state dump, each written beside its subsystem's code; a new
  // subsystem registers its own here.
  RegisterDumpSection("world", DumpWorld);
  RegisterDumpSection("edits", DumpEdits);
  RegisterDumpSection("object_manager", DumpObjectManager);
  RegisterDumpSection("standalone", DumpStandalone);
  RegisterDumpSection("aim_cursor", DumpAimCursor);
  RegisterDumpSection("saves", DumpSaves);
  RegisterDumpSection("structures", DumpStructures);
  RegisterDumpSection("builder", DumpBuilder);
  RegisterDumpSection("inventory", DumpInventory);
  RegisterDumpSection("imports", DumpImports);
  RegisterDumpSection("player", DumpPlayer);
  RegisterDumpSection("ui", DumpUi);
  RegisterDumpSection("options", DumpOptions);
  RegisterDumpSection("ads", DumpAds);
  RegisterDumpSection("sim", DumpSim);
  RegisterPhoneSimActions();
  RegisterDumpSection("sound", DumpSound);
  RegisterDumpSection("meta", DumpMeta);
}

// Only assigns values: instance pointers are set to null without destroying what they point to, so
// this belongs with a runtime reset that removes the objects themselves.
void ResetGameStatics() {
  GlobalVars::gamestate = GlobalVars::GAME_READY;
  GlobalVars::first_launch = true;
  GlobalVars::sounds = true;
  GlobalVars::music = false;
  GameCore::instance = nullptr;
  // Tables such as this one and SoundManager::sounds outlive a scene, so entries of the last case
  // would still be there for the next.
  GameCore::uvtables.clear();
  // Hooks are cleared along with the instances, since one left set could call into objects that
  // are already gone.
  Chunk::on_meshes_built = nullptr;
  AddDelCubes::instance = nullptr;
  ObjectManager::instance = nullptr;
  MyBuilder::instance = nullptr;
  InventoryManager::instance = nullptr;
  SingleBlocks::instance = nullptr;
  MyInput::instance = nullptr;
  TouchArea::instance = nullptr;
  // A case that ended with the stick pushed or a jump pending would otherwise pass that input on
  // to the next case's player.
  MyInput::my_steering_h = MyInput::my_steering_v = MyInput::my_steering_up_down = 0.0f;
  MyInput::jump = false;
  Chunk::build_cost_secs = 0.0f;
  MyPlugin::instance = nullptr;
  MyPlugin::reward_receiver = nullptr;
  SoundManager::sounds.clear();
  // Money and score go back in memory only. PlayerPrefs isn't touched here, so a selected sky
  // theme stays stored until a test clears it.
  Shop::money = 0;
  Shop::instance = nullptr;
  ManageScore::score = ManageScore::hiscore = 0;
  ManageScore::hiscorePassed = false;
  ManageScore::instance = nullptr;
  RewardReceiver::instance = nullptr;
  ChallengeDirector::level = 0;
  ChallengeDirector::free_start = false;
  WaitPanelHook = nullptr;
  // Tests drive the scene as scripts do: no first-run help unless a test asks for it.
  HelpOverlay::show_on_first_run = false;
  VideoAdHook = nullptr;
}

}  // namespace by
