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

Sprite Sprite::Sliced(Vector4 texels, float ppu) const {
  Sprite s = *this;
  s.border = glm::max(texels, Vector4(0.0f));
  s.pixelsPerUnit = ppu > 0.0f ? ppu : 1.0f;
  return s;
}

namespace {

// Cuts [lo, hi] at a border of `a` from the low end and `b` from the high end; borders that
// do not fit shrink together, so a button smaller than its corners still shows them whole.
void Cuts(float lo, float hi, float a, float b, float out[4]) {
  float len = hi - lo, sum = a + b;
  if (sum > len && sum > 0.0f) {
    a *= len / sum;
    b *= len / sum;
  }
  out[0] = lo;
  out[1] = lo + a;
  out[2] = hi - b;
  out[3] = hi;
}

}  // namespace

void Image::Populate(UiDrawList& list, const UiXform& x, const Rect& r) {
  const Texture2D* tex = sprite.texture.get();
  if (!sprite.sliced() || !tex || tex->width <= 0 || tex->height <= 0) {
    AddRectQuad(list, tex, x, r, sprite.uv, DrawColor());
    return;
  }
  const Vector4 b = sprite.border;  // left, bottom, right, top (texels)
  const float ppu = sprite.pixelsPerUnit;
  const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
  float px[4], py[4], ux[4], uy[4];
  Cuts(r.xMin(), r.xMax(), b.x / ppu, b.z / ppu, px);
  Cuts(r.yMin(), r.yMax(), b.y / ppu, b.w / ppu, py);
  // The texture side keeps the whole border: a shrunk corner shows all of it, smaller.
  Cuts(sprite.uv.xMin(), sprite.uv.xMax(), b.x / tw, b.z / tw, ux);
  Cuts(sprite.uv.yMin(), sprite.uv.yMax(), b.y / th, b.w / th, uy);
  const Vector4 c = DrawColor();
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (px[i + 1] <= px[i] || py[j + 1] <= py[j]) continue;  // a zero border has no slice
      AddRectQuad(list, tex, x, Rect(px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]),
                  Rect(ux[i], uy[j], ux[i + 1] - ux[i], uy[j + 1] - uy[j]), c);
    }
}

void RawImage::Populate(UiDrawList& list, const UiXform& x, const Rect& r) {
  AddRectQuad(list, texture.get(), x, r, uvRect, DrawColor());
}

}  // namespace by
