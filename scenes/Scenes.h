// Registers every scene of the game with the runtime: "init" (splash) and "game".
#pragma once

#include <string>

namespace by {
void RegisterScenes();
// The shipped block table every world is built from.
inline constexpr const char* kBlockTablePath = "blocks/uvtable.txt";
// Checks the shipped assets the scenes cannot do without (the block table), so a damaged
// install stops at start with the reason instead of building an empty world; false + reason.
bool CheckSceneAssets(std::string* error);
void BuildInitScene();
void BuildGameScene();
class Light;
class GameCore;
// The game scene's world values (chunk size, terrain heights and scales) put on a core: the
// scene and the benchmarks measure the same world.
void SetGameWorldValues(GameCore* core);
class Image;
// Builds the canvas; returns the crosshair the aim goes through.
Image* BuildGameCanvas(Light* light, const std::string& uvtable);
class GameObject;
class ManageUI;
class MyBuilder;
// The inventory bar, the block and object grids and the drag anchor (the canvas' last child).
void BuildInventory(GameObject* canvas, GameObject* running, GameObject* inventory, ManageUI* ui,
                    const std::string& uvtable);
// The builder's touch controls, box size and fill progress on the running panel.
void BuildBuilderControls(GameObject* running, MyBuilder* b);
// Every process-wide value the game keeps, back to what a fresh launch has (tests, between
// cases). A runtime reset removes objects without their destroy hooks, so the instances
// are cleared here too. A subsystem that adds a static resets it here.
void ResetGameStatics();
class ObjectManager;
// Fills the manager's template list (furniture, villagers, the tractor) in object-number order.
void BuildObjectTemplates(ObjectManager* om);
// The aim cursor ("aim_cursor") and its behaviour ("AimCursor").
void BuildAimCursor();
}  // namespace by
