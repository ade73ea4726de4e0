#include "platform/ui/Graphic.h"

namespace by {

void Graphic::AddRectQuad(UiDrawList& list, const Texture2D* tex, const UiXform& x, const Rect& r,
                          const Rect& uv, const Vector4& c) {
  if (c.a <= 0.0f) return;  // fully transparent: nothing to draw
  const Vector2 p[4] = {x.Apply({r.xMin(), r.yMin()}), x.Apply({r.xMax(), r.yMin()}),
                        x.Apply({r.xMax(), r.yMax()}), x.Apply({r.xMin(), r.yMax()})};
  const Vector2 t[4] = {{uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()},
                        {uv.xMin(), uv.yMax()}};
  list.AddQuad(tex, p, t, c);
}

Sprite Sprite::FromPixels(TexturePtr t, const Rect& px, std::string n) {
  Sprite s(std::move(t), std::move(n));
  if (s.texture && s.texture->width > 0 && s.texture->height > 0) {
    float w = static_cast<float>(s.texture->width), h = static_cast<float>(s.texture->height);
    s.uv = Rect(px.x / w, px.y / h, px.width / w, px.height / h);
  }
  return s;
}

void Image::Populate(UiDrawList& list, const UiXform& x, const Rect& r) {
  AddRectQuad(list, sprite.texture.get(), x, r, sprite.uv, DrawColor());
}

void RawImage::Populate(UiDrawList& list, const UiXform& x, const Rect& r) {
  AddRectQuad(list, texture.get(), x, r, uvRect, DrawColor());
}

}  // namespace by
