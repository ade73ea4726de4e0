/*
 * Makes the textures, sprites, interface elements and cube mesh that the scene builders are put
 * together from. Interface helpers start from Element, which has a fixed size at an anchor, or
 * from Stretch, which fills its parent, and then add an image, text or button to the object they
 * get back. Textures are loaded on first use and kept in function statics. A picture that can't be
 * loaded is logged and building goes on.
 */
#include "scenes/SceneKit.h"

#include <map>

#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/ui/Canvas.h"
#include "ui/SoundManager.h"

namespace by::kit {

TexturePtr SpriteTexture(const std::string& name) {
  static std::map<std::string, TexturePtr> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  auto t = std::make_shared<Texture2D>();
  std::string err;
  if (!t->LoadPNG(Assets::Path("sprites/" + name + ".png"), &err)) {
    // The null result is cached as well, so a missing sprite is logged once and not tried again;
    // callers then get a null texture.
    Log::Write(err);
    t = nullptr;
  } else {
    t->nearest = false;
  }
  cache[name] = t;
  return t;
}

Sprite SlicedSprite(const std::string& name) {
  // The sprites' rounded corners fit a 32-texel border; drawn 24 units wide, a button keeps
  // corners of the same radius at any width or height.
  constexpr float kBorderTexels = 32.0f, kBorderUnits = 24.0f;
  // 32 / 24 is about 1.33 texels to a canvas unit.
  return Sprite(SpriteTexture(name), name).Sliced(Vector4(kBorderTexels), kBorderTexels / kBorderUnits);
}

TexturePtr AtlasTexture() {
  static TexturePtr atlas;
  if (atlas) return atlas;
  atlas = std::make_shared<Texture2D>();
  std::string err;
  // Unlike a failed sprite, a failed atlas stays as a non-null texture object, so later calls
  // return it without another attempt or log line.
  if (!atlas->LoadPNG(Assets::Path("textures/atlas.png"), &err)) Log::Write(err);
  atlas->nearest = true;
  atlas->tile_size = 16;
  return atlas;
}

GameObject* Element(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    bool as_template) {
  GameObject* go = CreateUiObject(name, parent, as_template);
  auto* r = RectTransform::Of(go);
  // With both anchors on one point the element doesn't grow with its parent, and sizeDelta is its
  // plain size.
  r->anchorMin = r->anchorMax = anchor;
  // The pivot follows the anchor, so `pos` is measured between matching corners: anchor {1, 1}
  // with pos {-24, -24} puts the element's top right corner 24 units in from the parent's.
  r->pivot = anchor;
  r->sizeDelta = size;
  r->SetAnchoredPosition(pos);
  return go;
}

GameObject* Stretch(const std::string& name, GameObject* parent, float margin, bool as_template) {
  GameObject* go = CreateUiObject(name, parent, as_template);
  auto* r = RectTransform::Of(go);
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->pivot = {0.5f, 0.5f};
  r->SetAnchoredPosition({0, 0});
  // The anchors span the whole parent, so the offsets are distances from its edges: a margin of 10
  // in a parent 200 wide leaves 180.
  r->SetOffsetMin({margin, margin});
  r->SetOffsetMax({-margin, -margin});
  return go;
}

GameObject* Inset(const std::string& name, GameObject* parent, float left, float bottom, float right, float top) {
  GameObject* go = Stretch(name, parent);
  auto* r = RectTransform::Of(go);
  // Replaces the zero margins Stretch has just set. All four insets are given as positive
  // distances inwards, so right and top change sign.
  r->SetOffsetMin({left, bottom});
  r->SetOffsetMax({-right, -top});
  return go;
}

GameObject* Card(const std::string& name, GameObject* parent, Vector2 size, Vector4 color) {
  GameObject* go = Element(name, parent, {0.5f, 0.5f}, {0, 0}, size);
  auto* img = go->AddComponent<Image>();
  img->sprite = SlicedSprite("panel");
  img->color = color;
  img->raycastTarget = false;
  return go;
}

GameObject* Panel(const std::string& name, GameObject* canvas, Vector4 color) {
  GameObject* p = Stretch(name, canvas);
  auto* img = p->AddComponent<Image>();
  img->color = color;
  // A visible background, however faint, catches touches before they reach what lies behind it; a
  // fully transparent panel lets them through.
  img->raycastTarget = color.w > 0.0f;
  return p;
}

Text* Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& text, int font_size, TextAnchor align, Vector4 color) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = font_size;
  t->alignment = align;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

Button* TextButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& caption, const ActionBinding& action, Vector4 color, int font_size) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  auto* img = go->AddComponent<Image>();
  img->sprite = SlicedSprite("button");
  img->color = color;
  auto* b = go->AddComponent<Button>();
  // An empty object name means no named action; the caller can add a listener to the returned
  // button instead, and the click sound is there either way.
  if (!action.object.empty()) b->onClick.push_back(action);
  b->AddListener([] { SoundManager::Play("snd_click"); });
  GameObject* cap = Stretch(name + "_text", go);
  auto* t = cap->AddComponent<Text>();
  t->text = caption;
  t->fontSize = font_size;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = kTextColor;
  // The caption covers the whole button, so it must not catch the touch meant for the image below
  // it.
  t->raycastTarget = false;
  return b;
}

// Gives only the picture. A caller that wants it pressed adds the Button itself, as SoundSwitches
// does.
Image* IconButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, float size,
                  const std::string& sprite, Vector4 color) {
  GameObject* go = Element(name, parent, anchor, pos, {size, size});
  auto* img = go->AddComponent<Image>();
  img->sprite = Sprite(SpriteTexture(sprite), sprite);
  img->color = color;
  return img;
}

// Searches depth first, a parent before its children and children in order, so the first match
// wins when a name occurs more than once.
GameObject* FindDeep(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (Transform* c : root->transform.children())
    if (GameObject* g = FindDeep(c->gameObject(), name)) return g;
  return nullptr;
}

std::shared_ptr<Mesh> CubeMesh() {
  auto m = std::make_shared<Mesh>();
  // Adds one square from four corners. Each face has its own four vertices (24 in all), because
  // corners shared between faces could hold neither separate normals nor separate texture
  // coordinates.
  auto face = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    int n = static_cast<int>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {a, b, c, d});
    m->uv.insert(m->uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The second face starts at n = 4 and gives triangles 4, 6, 5 and 4, 7, 6. This order faces
    // outwards only if the corners are listed in the same turning sense as in the calls below; a
    // reversed list would turn the face inwards.
    m->triangles.insert(m->triangles.end(), {n, n + 2, n + 1, n, n + 3, n + 2});
  };
  const float l = -0.5f, h = 0.5f;
  face({l, l, l}, {h, l, l}, {h, h, l}, {l, h, l});
  face({h, l, h}, {l, l, h}, {l, h, h}, {h, h, h});
  face({l, h, l}, {h, h, l}, {h, h, h}, {l, h, h});
  face({l, l, h}, {h, l, h}, {h, l, l}, {l, l, l});
  face({h, l, l}, {h, l, h}, {h, h, h}, {h, h, l});
  face({l, l, h}, {l, l, l}, {l, h, l}, {l, h, h});
  // Normals and bounds are worked out from the finished lists, so both calls come after the last
  // face.
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

}  // namespace by::kit
