// Building blocks for the scene builders: canvas elements (panels, labels, buttons with a
// caption) and a few shapes. Used only by scenes/; main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace by::kit {

// The interface's palette.
inline const Vector4 kPanelColor{0.08f, 0.10f, 0.14f, 0.78f};
inline const Vector4 kButtonColor{0.20f, 0.45f, 0.30f, 0.95f};
inline const Vector4 kButtonAltColor{0.25f, 0.30f, 0.40f, 0.95f};
inline const Vector4 kTextColor{1.0f, 1.0f, 1.0f, 1.0f};

// Sizes every layout keeps, in canvas units. The game canvas makes a unit at least 0.1 mm on
// the glass, so the smallest touch target is at least 8 mm tall under a thumb and the edge
// margin keeps targets more than 2 mm from a rounded phone corner or a case's rim.
inline constexpr float kMinTarget = 80.0f;
inline constexpr float kEdge = 24.0f;
inline constexpr float kUnitMm = 8.0f / kMinTarget;
// The smallest canvas every layout fits in (a 4:3 tablet is 960 wide at that height; a
// dense phone whose canvas scales up for its thumbs gets no less).
inline const Vector2 kMinCanvas{960.0f, 560.0f};

// A sprite from assets/sprites (cached).
TexturePtr SpriteTexture(const std::string& name);
// A sprite from assets/sprites that draws as nine slices (the rounded button and panel).
Sprite SlicedSprite(const std::string& name);
// The block atlas (cached), with its tile size set so mip levels stay inside tiles.
TexturePtr AtlasTexture();

// An element anchored at (ax, ay) of its parent, at offset `pos`, of `size` canvas units.
GameObject* Element(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    bool as_template = false);
// An element stretched over its parent with a margin.
GameObject* Stretch(const std::string& name, GameObject* parent, float margin = 0.0f, bool as_template = false);
// An element stretched over its parent, inset by its own margin on each side.
GameObject* Inset(const std::string& name, GameObject* parent, float left, float bottom, float right, float top);
// A framed card (the nine-slice panel sprite) centred in its parent, for a dialog's content.
GameObject* Card(const std::string& name, GameObject* parent, Vector2 size, Vector4 color);
// A full-screen panel with a translucent background.
GameObject* Panel(const std::string& name, GameObject* canvas, Vector4 color = kPanelColor);
Text* Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& text, int font_size, TextAnchor align = TextAnchor::MiddleCenter,
            Vector4 color = kTextColor);
// A button with a rounded background and a caption, wired to a named action.
Button* TextButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& caption, const ActionBinding& action, Vector4 color = kButtonColor,
                   int font_size = 28);
// A round icon button (sprite from assets/sprites).
Image* IconButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, float size,
                  const std::string& sprite, Vector4 color = Vector4(1, 1, 1, 0.85f));

// The element of that name under `root` (root included), active or not; nullptr if none.
GameObject* FindDeep(GameObject* root, const std::string& name);

// A unit cube centred on the origin, faces seen from outside, each face the whole texture.
std::shared_ptr<Mesh> CubeMesh();

}  // namespace by::kit
