// How a mesh looks: shared material descriptions (atlas blocks, alpha-cut leaves and
// plants, translucent water, vertex-coloured or textured objects). Game code and scene
// builders create them; the renderer reads them. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "platform/runtime/Math.h"

namespace by {

enum class MaterialKind {
  Opaque,       // solid, depth-written
  AlphaCut,     // solid where texture alpha x colour alpha >= cutoff, holes elsewhere
  Translucent,  // blended, drawn after every solid mesh, far to near, no depth write
  Object,       // solid; vertex colours times the texture (if any) times the colour
};

class Material {
 public:
  Material() = default;
  Material(MaterialKind k, TexturePtr tex, Vector4 col = Vector4(1.0f)) : kind(k), texture(std::move(tex)), color(col) {}

  std::string name;
  MaterialKind kind = MaterialKind::Object;
  TexturePtr texture;  // nullptr = plain colour
  Vector4 color{1.0f};
  float cutoff = 0.5f;  // AlphaCut only
  // Lit by the light (false: full colour, e.g. a marker that must always read clearly).
  bool lit = true;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(MaterialKind kind, TexturePtr tex = nullptr, Vector4 color = Vector4(1.0f)) {
  return std::make_shared<Material>(kind, std::move(tex), color);
}

}  // namespace by
