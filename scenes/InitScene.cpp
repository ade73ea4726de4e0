// The "init" scene: a short splash with the game's name over the sky colour, then "game".
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "ui/SplashTimer.h"

namespace by {

void BuildInitScene() {
  GameObject* cam = RT().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<Camera>();
  c->backgroundColor = {0.53f, 0.72f, 0.92f, 1.0f};
  GameObject* canvas = CreateCanvasObject();
  kit::Panel("splash", canvas, {0.10f, 0.16f, 0.24f, 1.0f});
  kit::Label("txt_splash_title", canvas, {0.5f, 0.55f}, {0, 0}, {900, 140}, "Blockyard", 110);
  kit::Label("txt_splash_sub", canvas, {0.5f, 0.40f}, {0, 0}, {900, 60}, "build your world, block by block", 32,
             TextAnchor::MiddleCenter, {0.85f, 0.9f, 1.0f, 0.9f});
  RT().CreateObject("splash_timer")->AddComponent<SplashTimer>();
}

}  // namespace by
