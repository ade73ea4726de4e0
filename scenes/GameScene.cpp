// The "game" scene (placeholder until the world lands): a few cubes, light and a canvas.
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace by {

void BuildGameScene() {
  auto cube = kit::CubeMesh();
  GameObject* g = RT().CreateObject("Ground");
  g->transform.SetPosition({0, -0.5f, 0});
  g->transform.localScale = {30, 1, 30};
  g->AddComponent<MeshFilter>()->mesh = cube;
  g->AddComponent<MeshRenderer>()->material = MakeMaterial(MaterialKind::Object, nullptr, {0.45f, 0.7f, 0.35f, 1});
  GameObject* cam = RT().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.SetPosition({-3, 3.5f, -6});
  cam->transform.SetRotation(LookRotation(Vector3(0, 0.5f, 0) - Vector3(-3, 3.5f, -6)));
  cam->AddComponent<Camera>()->farClipPlane = 60;
  GameObject* sun = RT().CreateObject("Directional Light");
  sun->transform.SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->shadows = LightShadows::Hard;
  GameObject* canvas = CreateCanvasObject();
  kit::TextButton("btn_demo", canvas, {0.5f, 0.1f}, {0, 0}, {300, 70}, "Blockyard", {});
}

}  // namespace by
