// The interface between the render service and a drawing backend: the service turns the
// scene into a FrameData (culled, sorted, with camera, light and shadow matrices) and the
// backend draws it. Backends: GLES3 (RenderBackendGles3.cpp) and null (RenderBackendNull.cpp,
// no GL at all, for unit and scene tests). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/UiDraw.h"

namespace by {

struct DrawItem {
  const std::shared_ptr<Mesh>* mesh = nullptr;  // the filter's handle, valid for the frame
  const Material* material = nullptr;
  Matrix4x4 model{1.0f};
  bool receiveShadows = true;
  float distance = 0.0f;  // camera to the world bounds' centre
};

// Meshes of objects with one tag, drawn and culled in a frame ("Chunk": the terrain).
struct TagDrawCount {
  std::string tag;
  int drawn = 0;   // inside the view (opaque or translucent)
  int culled = 0;  // outside it
};

struct FrameData {
  int width = 0;  // drawable pixels
  int height = 0;
  bool hasCamera = false;
  Matrix4x4 view{1.0f};
  Matrix4x4 proj{1.0f};
  Matrix4x4 viewProj{1.0f};
  Vector3 cameraPos{0.0f};
  Vector4 skyHorizon{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 skyTop{0.0f, 0.0f, 0.0f, 1.0f};
  float fogStart = 0.0f;
  float fogEnd = 0.0f;  // <= fogStart: no fog
  // Inside a medium (Camera::Medium): the fog goes by straight-line distance and every
  // surface is multiplied by mediumTint; the sky and fog colours above are the medium's.
  bool inMedium = false;
  Vector3 mediumTint{1.0f};

  bool hasLight = false;
  Vector3 lightDir{0.0f, -1.0f, 0.0f};  // direction the light travels
  Vector3 lightColor{0.0f};             // colour x intensity
  Vector3 ambient{1.0f};                // with no light everything is drawn at full colour
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.0f;
  Matrix4x4 lightViewProj{1.0f};
  int shadowResolution = 2048;
  float shadowTexelWorld = 0.0f;  // one shadow-map texel in world units
  float shadowDistance = 0.0f;    // shadows fade out toward this distance from the camera

  // The same pixels for less work: each draw uses a program made for its state (texture,
  // cut, light, shadows) instead of one general program, and a mesh's triangles are kept
  // by facing so the sides that face away from the camera are not sent. Off only to compare.
  bool shortcuts = true;

  std::vector<DrawItem> opaque;       // opaque, alpha-cut and object materials
  std::vector<DrawItem> translucent;  // far to near
  std::vector<DrawItem> casters;      // shadow casters inside the light's box
  int culled = 0;                     // drawable meshes outside the view
  std::vector<TagDrawCount> tags;     // drawn and culled per object tag
};

struct RenderStats {
  int draw_calls = 0;   // every draw the backend issued this frame (shadow map, sky, meshes, canvas)
  int opaque = 0;       // drawn this frame
  int translucent = 0;  // drawn this frame
  int casters = 0;
  int culled = 0;  // skipped by the view frustum
  int64_t triangles = 0;
  int64_t uploads = 0;  // mesh and texture uploads since start (GL backend)
  int ui_commands = 0;
  std::vector<TagDrawCount> tags;  // per object tag, in the order first met
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* Name() const = 0;
  // Called once a GL context is current (or at once for the null backend).
  virtual bool Init(std::string* error) = 0;
  virtual void Shutdown() = 0;
  // Draws the 3-D frame and then the canvas list on top, into the frame image.
  virtual void DrawFrame(const FrameData& frame, const UiDrawList& ui, RenderStats& stats) = 0;
  // Copies the frame image to the window's back buffer (before the swap).
  virtual void Present() {}
  // The last drawn frame image, RGBA8, row 0 at the bottom. False if there is none.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // The GL context is gone: forget every GL object (CPU data stays with meshes/textures).
  virtual void ForgetGpuObjects() {}
  // Number of GL objects of uploaded meshes and textures held now (for tests).
  virtual size_t residentMeshes() const { return 0; }
  virtual size_t residentTextures() const { return 0; }
};

std::unique_ptr<RenderBackend> MakeGles3Backend();
std::unique_ptr<RenderBackend> MakeNullBackend();

}  // namespace by
