// Registers every scene of the game with the runtime: "init" (splash) and "game".
#pragma once

namespace by {
void RegisterScenes();
void BuildInitScene();
void BuildGameScene();
class Light;
void BuildGameCanvas(Light* light);
}  // namespace by
