// The canvas' draw list for one frame: textured, coloured triangles in screen pixels
// ((0, 0) bottom-left). The canvas fills it in its Render step; the renderer draws it after
// the 3-D scene and clears it. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/runtime/Math.h"

namespace by {

struct UiVertex {
  Vector2 pos;    // screen pixels
  Vector2 uv;     // texture coordinates, (0, 0) = texture origin (lower-left)
  Vector4 color;  // multiplies the texture; premultiplied alpha is not used
};

struct UiDrawCmd {
  const Texture2D* texture = nullptr;  // nullptr = plain white
  uint32_t first_index = 0;
  uint32_t index_count = 0;
};

class UiDrawList {
 public:
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCmd> cmds;

  // A quad from four corners in order lower-left, lower-right, upper-right, upper-left.
  void AddQuad(const Texture2D* tex, const Vector2 p[4], const Vector2 uv[4], const Vector4& color) {
    if (cmds.empty() || cmds.back().texture != tex) {
      cmds.push_back({tex, static_cast<uint32_t>(indices.size()), 0});
    }
    uint32_t base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], color});
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), idx, idx + 6);
    cmds.back().index_count += 6;
  }
  void Clear() {
    vertices.clear();
    indices.clear();
    cmds.clear();
  }
};

// The one list of the current frame.
UiDrawList& CurrentUiDrawList();

// Something the platform draws above the canvas (the desktop's simulated banner ad), added
// to the list after the canvas; none by default.
void SetUiOverlay(std::function<void(UiDrawList&)> overlay);
void DrawUiOverlay(UiDrawList& list);

}  // namespace by
