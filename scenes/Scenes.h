// Registers every scene of the game with the runtime: "init" (splash) and "game".
#pragma once

namespace by {
void RegisterScenes();
void BuildInitScene();
void BuildGameScene();
class Light;
class Image;
// Builds the canvas; returns the crosshair the aim goes through.
Image* BuildGameCanvas(Light* light);
}  // namespace by
