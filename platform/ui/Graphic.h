// Canvas elements that draw: the Graphic base (colour, whether it takes pointer hits) and
// the two image kinds, Image (a sprite) and RawImage (a texture and a texture rectangle, as
// the inventory's atlas icons use). The canvas calls Populate while it walks the tree in
// draw order; main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "platform/render/UiDraw.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace by {

class Graphic : public Behaviour {
 public:
  Vector4 color{1.0f};
  // Whether the element takes pointer hits; one that does not is invisible to pointers.
  bool raycastTarget = true;
  // Multiplied into `color` when drawn; buttons set it for their pressed and disabled looks.
  Vector4 tint{1.0f};

  // Appends this element's quads; `x` maps its own units to screen pixels, `r` is its
  // rectangle in its own units.
  virtual void Populate(UiDrawList& list, const UiXform& x, const Rect& r) = 0;
  Vector4 DrawColor() const { return color * tint; }

 protected:
  // A quad over the local rectangle `r` with texture rectangle `uv` (fractions).
  static void AddRectQuad(UiDrawList& list, const Texture2D* tex, const UiXform& x, const Rect& r,
                          const Rect& uv, const Vector4& c);
};

template <class Derived>
class GraphicOf : public Graphic {
 public:
  std::unique_ptr<Behaviour> CloneBehaviour() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// A texture, or a rectangle of one (fractions of the texture, origin lower-left). A sprite
// with a border draws as nine slices: the corners keep their size, the edges stretch along
// their length and the centre both ways, so a rounded button of any shape keeps round corners.
struct Sprite {
  TexturePtr texture;
  Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
  std::string name;
  // Border widths in texels: left, bottom, right, top. All 0: the sprite stretches whole.
  Vector4 border{0.0f};
  // Texels per canvas unit of the border as drawn.
  float pixelsPerUnit = 1.0f;

  Sprite() = default;
  explicit Sprite(TexturePtr t, std::string n = {}) : texture(std::move(t)), name(std::move(n)) {}
  // A sprite cut from `t` at pixel rectangle `px` (origin lower-left).
  static Sprite FromPixels(TexturePtr t, const Rect& px, std::string n = {});
  // The same sprite cut into nine slices with that border (texels), drawn at `ppu` texels per unit.
  Sprite Sliced(Vector4 texels, float ppu) const;
  bool sliced() const { return border != Vector4(0.0f); }
  explicit operator bool() const { return texture != nullptr; }
  bool operator==(const Sprite& o) const { return texture == o.texture && uv == o.uv && border == o.border; }
};

class Image : public GraphicOf<Image> {
  BY_BEHAVIOUR(Image)
 public:
  Sprite sprite;  // none: a plain coloured rectangle
  void Populate(UiDrawList& list, const UiXform& x, const Rect& r) override;
};

class RawImage : public GraphicOf<RawImage> {
  BY_BEHAVIOUR(RawImage)
 public:
  TexturePtr texture;                     // none: plain colour
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};   // the texture rectangle shown, in fractions
  void Populate(UiDrawList& list, const UiXform& x, const Rect& r) override;
};

}  // namespace by
