#include "platform/render/RenderService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/UiDraw.h"
#include "platform/render/Window.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC  // private to this file: other layers may carry their own copy
#include <stb_image_write.h>

namespace by {

namespace {
// Orders draw items by distance (sign -1: far first), equal distances in list order. Sorted
// through (key, index) pairs: with GCC 12 at -O3, std::stable_sort over types holding
// GLM values built with GLM_FORCE_CTOR_INIT gave uninitialised reads and lost entries here.
void SortByDistance(std::vector<DrawItem>& items, float sign) {
  std::vector<std::pair<float, size_t>> keys(items.size());
  for (size_t i = 0; i < items.size(); ++i) keys[i] = {sign * items[i].distance, i};
  std::sort(keys.begin(), keys.end());
  std::vector<DrawItem> sorted;
  sorted.reserve(items.size());
  for (auto& k : keys) sorted.push_back(items[k.second]);
  items.swap(sorted);
}
}  // namespace


namespace {

// Six planes (a, b, c, d) with a point inside when a x + b y + c z + d >= 0.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& m) {
    Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vector4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vector4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vector4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  bool Touches(const Vector3& c, const Vector3& e) const {
    for (const Vector4& p : planes) {
      Vector3 n(p);
      float reach = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
      if (glm::dot(n, c) + p.w + reach < 0.0f) return false;
    }
    return true;
  }
};

// World-space centre and half extents of a mesh's bounds under a model matrix.
void WorldBox(const Bounds& b, const Matrix4x4& m, Vector3& centre, Vector3& extents) {
  Vector3 c = b.center(), e = b.size() * 0.5f;
  centre = Vector3(m * Vector4(c, 1.0f));
  Matrix4x4 a(1.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = std::abs(m[i][j]);
  extents = Vector3(a * Vector4(e, 0.0f));
}

void CountTag(std::vector<TagDrawCount>& tags, const std::string& tag, bool drawn) {
  auto it = std::find_if(tags.begin(), tags.end(), [&](const TagDrawCount& t) { return t.tag == tag; });
  if (it == tags.end()) it = tags.insert(tags.end(), TagDrawCount{tag, 0, 0});
  ++(drawn ? it->drawn : it->culled);
}

bool IsDrawable(const MeshRenderer* r, const MeshFilter*& filter) {
  if (!r->enabled || !r->gameObject() || r->gameObject()->isTemplate() || !r->alive()) return false;
  if (!r->gameObject()->activeInHierarchy()) return false;
  filter = r->gameObject()->GetComponent<MeshFilter>();
  return filter && filter->enabled && filter->mesh && filter->mesh->drawIndexCount() > 0;
}

// The light's box: follows the camera but keeps a fixed size and moves in steps of a
// whole number of shadow-map texels (about one world unit), so shadow edges stay put as
// the camera moves (no shimmering) and the map itself only has to be drawn again when the
// box takes a step or a caster changes.
void ShadowBox(const Camera& cam, const Light& light, FrameData& f) {
  const Transform& ct = cam.gameObject()->transform;
  float dist = std::max(1.0f, std::min(light.shadowDistance, cam.farClipPlane));
  const float step_goal = 1.0f;  // world units between the box's positions
  // 0.8 x dist covers the view out to `dist` for fields of view up to ~100 degrees; one
  // more step keeps it covered wherever the snapped box sits.
  float radius = dist * 0.8f + step_goal;
  Vector3 centre = ct.position() + ct.forward() * (dist * 0.5f);
  Vector3 L = f.lightDir;
  Vector3 up = std::abs(L.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  Matrix4x4 rot = glm::lookAtLH(Vector3(0.0f), L, up);
  int res = std::max(16, light.shadowResolution);
  float texel = 2.0f * radius / static_cast<float>(res);
  float step = std::max(1.0f, std::round(step_goal / texel)) * texel;
  Vector3 ls = Vector3(rot * Vector4(centre, 1.0f));
  ls = glm::floor(ls / step) * step;  // depth too: moving along the light changes the map
  centre = Vector3(glm::inverse(rot) * Vector4(ls, 1.0f));
  // Casters up to `behind` units upwind of the box still shade it (tall terrain, trees).
  const float behind = 120.0f;
  Vector3 eye = centre - L * (radius + behind);
  Matrix4x4 view = glm::lookAtLH(eye, centre, up);
  Matrix4x4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + behind);
  f.lightViewProj = proj * view;
  f.shadowResolution = res;
  f.shadowTexelWorld = texel;
  f.shadowDistance = dist;
}

}  // namespace

RenderService::RenderService(std::unique_ptr<RenderBackend> backend, Window* window)
    : backend_(std::move(backend)), window_(window) {
  if (!backend_) backend_ = MakeNullBackend();
}

RenderService::~RenderService() {
  if (started_) Stop();
}

bool RenderService::Start() {
  std::string err;
  if (!backend_->Init(&err)) {
    Log::Write(std::string("renderer ") + backend_->Name() + " failed: " + err);
    return false;
  }
  if (window_) {
    window_->onContextLost = [this] { OnContextLost(); };
    window_->onContextRestored = [this] { OnContextRestored(); };
  }
  started_ = true;
  return true;
}

void RenderService::Stop() {
  if (!started_) return;
  if (window_) {
    window_->onContextLost = nullptr;
    window_->onContextRestored = nullptr;
  }
  if (context_lost_)
    backend_->ForgetGpuObjects();
  else
    backend_->Shutdown();
  started_ = false;
}

void RenderService::OnContextLost() {
  backend_->ForgetGpuObjects();
  context_lost_ = true;
  for (auto hook : context_lost_hooks) hook();
}

void RenderService::OnContextRestored() { context_lost_ = false; }

FrameData RenderService::BuildFrame() const {
  FrameData f;
  f.width = Screen::width;
  f.height = Screen::height;
  Camera* cam = Camera::main();
  Light* light = Light::Active();
  if (light) {
    f.hasLight = true;
    f.lightDir = light->direction();
    f.lightColor = Vector3(light->color) * light->intensity;
    f.ambient = Vector3(light->ambient);
    f.shadows = light->shadows;
    f.shadowStrength = Clamp01(light->shadowStrength);
  }
  if (!cam) return f;  // nothing to look through: only the canvas is drawn
  f.hasCamera = true;
  f.shortcuts = draw_shortcuts;
  f.view = cam->worldToCameraMatrix();
  f.proj = cam->projectionMatrix();
  f.viewProj = f.proj * f.view;
  f.cameraPos = cam->gameObject()->transform.position();
  f.skyHorizon = cam->backgroundColor;
  f.skyTop = cam->skyTopColor;
  if (cam->fog) {
    f.fogStart = cam->FogStartDistance();
    f.fogEnd = cam->FogEndDistance();
  }
  if (cam->medium.inside) {
    f.skyHorizon = f.skyTop = cam->medium.color;
    f.fogStart = cam->medium.fogStart;
    f.fogEnd = cam->medium.fogEnd;
    f.inMedium = true;
    f.mediumTint = Vector3(cam->medium.tint);
  }
  bool shadows = light && light->shadows != LightShadows::None;
  if (shadows) ShadowBox(*cam, *light, f);
  Frustum view(f.viewProj);
  Frustum lightBox(f.lightViewProj);
  for (MeshRenderer* r : MeshRenderer::All()) {
    const MeshFilter* filter = nullptr;
    if (!IsDrawable(r, filter)) continue;
    DrawItem d;
    d.mesh = &filter->mesh;
    d.material = r->material.get();
    d.model = r->gameObject()->transform.localToWorldMatrix();
    d.receiveShadows = r->receiveShadows;
    Vector3 c, e;
    WorldBox((*d.mesh)->bounds, d.model, c, e);
    d.distance = glm::length(c - f.cameraPos);
    bool translucent = d.material && d.material->kind == MaterialKind::Translucent;
    if (shadows && r->castShadows && !translucent && lightBox.Touches(c, e)) f.casters.push_back(d);
    bool seen = !frustum_culling || view.Touches(c, e);
    CountTag(f.tags, r->gameObject()->tag, seen);
    if (!seen) {
      ++f.culled;
      continue;
    }
    (translucent ? f.translucent : f.opaque).push_back(d);
  }
  // Translucent surfaces far to near so nearer water blends over farther water.
  SortByDistance(f.translucent, -1.0f);
  // Solid surfaces near to far lets the depth test reject hidden pixels early.
  SortByDistance(f.opaque, 1.0f);
  return f;
}

void RenderService::Render() {
  UiDrawList& ui = CurrentUiDrawList();
  if (!started_ || context_lost_) {
    ui.Clear();
    return;
  }
  if (window_) window_->RefreshSize();
  FrameData frame = BuildFrame();
  int64_t uploads = stats_.uploads;
  stats_ = {};
  stats_.uploads = uploads;
  stats_.culled = frame.culled;
  stats_.opaque = static_cast<int>(frame.opaque.size());
  stats_.translucent = static_cast<int>(frame.translucent.size());
  stats_.casters = static_cast<int>(frame.casters.size());
  stats_.tags = std::move(frame.tags);
  backend_->DrawFrame(frame, ui, stats_);
  ui.Clear();
  // Headless frames stay in the frame image; only a real window gets the copy and swap.
  if (window_ && !window_->headless()) {
    backend_->Present();
    window_->Swap();
  }
}

bool RenderService::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!started_ || context_lost_) return false;
  return backend_->ReadPixels(rgba, width, height);
}

bool RenderService::Screenshot(const std::string& path, std::string* error) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    if (error) *error = std::string("no frame to capture (renderer ") + backend_->Name() + ")";
    return false;
  }
  return WritePNG(path, w, h, px, error);
}

bool WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    if (error) *error = "no pixels to write";
    return false;
  }
  // GL rows run bottom to top; PNG rows top to bottom: flip once here.
  size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped(stride * height);
  for (int y = 0; y < height; ++y)
    std::copy_n(&rgba[static_cast<size_t>(height - 1 - y) * stride], stride, &flipped[static_cast<size_t>(y) * stride]);
  // Encoded in memory, then written atomically: a full disk or a bad path leaves no cut PNG.
  std::string png;
  auto append = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, flipped.data(), static_cast<int>(stride))) {
    if (error) *error = "cannot encode " + path;
    return false;
  }
  return Files::WriteAllTextAtomic(path, png, error);
}

}  // namespace by
