// Registers every scene of the game with the runtime: "init" (splash), "game", "menu" and
// "gameover".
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
void BuildMenuScene();
void BuildGameOverScene();
class Light;
class GameCore;
// The game scene's world values (chunk size, terrain heights and scales) put on a core: the
// scene and the benchmarks measure the same world.
void SetGameWorldValues(GameCore* core);
class Image;
class SoundManager;
class GameObject;
// Builds the canvas; returns the crosshair the aim goes through.
Image* BuildGameCanvas(Light* light, const std::string& uvtable, SoundManager* sound);
class GameObject;
class ManageUI;
class MyBuilder;
// The inventory bar, the block and object grids and the drag anchor (the canvas' last child).
void BuildInventory(GameObject* canvas, GameObject* running, GameObject* inventory, ManageUI* ui,
                    const std::string& uvtable);
// The builder's touch controls, box size and fill progress on the running panel.
void BuildBuilderControls(GameObject* running, MyBuilder* b);
// The last of the game canvas, once the builder's controls stand: the thumb clusters learn
// of the bar and the builder's row, and the help overlay goes over everything.
void FinishGameCanvas();
// The challenge layer of the game scene: its HUD on the running panel, the tap-to-start
// overlay, the game-over pop-up, and the score, money, game-over and challenge objects.
void BuildChallengeLayer(GameObject* canvas, GameObject* running_panel);
class ObjectManager;
// Fills the manager's template list (furniture, villagers, the tractor) in object-number order.
void BuildObjectTemplates(ObjectManager* om);
// The aim cursor ("aim_cursor") and its behaviour ("AimCursor").
void BuildAimCursor();
// Every process-wide value the game keeps, back to what a fresh launch has (tests, between
// cases). A runtime reset removes objects without their destroy hooks, so the instances
// are cleared here too. A subsystem that adds a static resets it here.
void ResetGameStatics();
// The ad service object ("AdService", with its panel templates) and "AdCalls"; after the canvas.
void BuildAdService();
}  // namespace by
