#include "platform/ui/Canvas.h"

#include "platform/ui/Text.h"
#include "tests/unit/platform/ui/UiFixture.h"

using namespace by;
using namespace by::test;

namespace {

class CanvasTest : public UiTest {
 protected:
  // The colour of each quad in the list, in order, as a letter from its red channel.
  static std::string Order(const UiDrawList& list) {
    std::string s;
    for (size_t i = 0; i < list.vertices.size(); i += 4)
      s.push_back(static_cast<char>('a' + static_cast<int>(std::lround(list.vertices[i].color.r * 10))));
    return s;
  }
  GameObject* Coloured(int code, GameObject* parent = nullptr) {
    GameObject* go = Box(std::string(1, static_cast<char>('a' + code)), 0, 0, 10, 10, parent);
    go->GetComponent<Image>()->color = {code / 10.0f, 0, 0, 1};
    return go;
  }
};

}  // namespace

TEST_F(CanvasTest, DrawsParentsBeforeChildrenAndSiblingsInOrderSkippingHiddenOnes) {
  GameObject* a = Coloured(0);
  Coloured(1, a);
  GameObject* hidden = Coloured(2, a);
  Coloured(3, hidden);
  GameObject* b = Coloured(4);
  GameObject* off = Coloured(5, b);
  Coloured(6, off);
  Coloured(7);
  hidden->SetActive(false);
  off->GetComponent<Image>()->enabled = false;  // its own quad goes, its children stay
  UiDrawList list;
  CanvasService::FillDrawList(list);
  EXPECT_EQ(Order(list), "abeg" "h");
  b->transform.SetAsFirstSibling();
  CanvasService::FillDrawList(list);
  EXPECT_EQ(Order(list), "egabh");
}

TEST_F(CanvasTest, ImagesCarryTheirTextureRectangleColourAndTint) {
  auto tex = std::make_shared<Texture2D>();
  tex->Create(256, 128);
  GameObject* icon = Box("icon", 0, 0, 32, 32);
  Destroy(icon->GetComponent<Image>());
  Frame();  // the image goes at the end of the frame
  auto* raw = icon->AddComponent<RawImage>();
  raw->texture = tex;
  raw->uvRect = Rect(0.25f, 0.5f, 0.125f, 0.25f);
  GameObject* btn = Box("btn", 40, 0, 32, 32);
  auto* img = btn->GetComponent<Image>();
  img->sprite = Sprite::FromPixels(tex, Rect(64, 32, 32, 16));
  img->color = {1, 1, 1, 0.5f};
  img->tint = {0.5f, 0.5f, 0.5f, 1};
  GameObject* hidden = Box("clear", 80, 0, 32, 32);
  hidden->GetComponent<Image>()->color.a = 0;  // nothing to draw (it still takes hits)
  UiDrawList list;
  CanvasService::FillDrawList(list);
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_EQ(list.cmds.size(), 1u);  // one texture: one draw
  EXPECT_EQ(list.cmds[0].texture, tex.get());
  EXPECT_EQ(list.vertices[0].uv, Vector2(0.25f, 0.5f));
  EXPECT_EQ(list.vertices[2].uv, Vector2(0.375f, 0.75f));
  EXPECT_EQ(list.vertices[4].uv, Vector2(0.25f, 0.25f));
  EXPECT_EQ(list.vertices[6].uv, Vector2(0.375f, 0.375f));
  EXPECT_EQ(list.vertices[4].color, Vector4(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(CanvasHitTest({90, 10}), hidden);
}

TEST_F(CanvasTest, ElementsAreFoundByNameForTheScriptedRun) {
  GameObject* panel = Box("panel", 0, 0, 400, 400);
  GameObject* first = Box("ok", 10, 10, 50, 20, panel);
  GameObject* second = Box("ok", 200, 200, 50, 20);
  auto* label = CreateUiObject("label", panel)->AddComponent<Text>();
  label->text = "Coins: 5";
  RT().CreateObject("ok");  // not on the canvas
  EXPECT_EQ(FindCanvasElement("ok"), first);
  EXPECT_EQ(FindCanvasElement("nothing"), nullptr);
  panel->SetActive(false);
  EXPECT_EQ(FindCanvasElement("ok"), second);
  EXPECT_EQ(FindCanvasElement("label"), nullptr);
  Vector2 c;
  ASSERT_TRUE(CanvasElementCentre("ok", c));
  EXPECT_EQ(c, Vector2(225, 210));
  EXPECT_FALSE(CanvasElementCentre("label", c));

  auto all = ListCanvasElements();
  ASSERT_EQ(all.size(), 5u);  // the canvas, panel, ok, label, ok
  EXPECT_EQ(all[0].name, "Canvas");
  EXPECT_FALSE(all[1].active);
  EXPECT_FALSE(all[3].active);
  EXPECT_TRUE(all[3].has_text);
  EXPECT_EQ(all[3].text, "Coins: 5");
  EXPECT_TRUE(all[4].active);
  EXPECT_EQ(all[4].rect, Rect(200, 200, 50, 20));
}

TEST_F(CanvasTest, TheEarliestLiveCanvasIsTheCanvas) {
  GameObject* other = CreateCanvasObject("Canvas");
  EXPECT_EQ(Canvas::Current(), canvas);
  DestroyImmediate(canvas_go);
  EXPECT_EQ(Canvas::Current(), other->GetComponent<Canvas>());
  other->SetActive(false);
  EXPECT_EQ(Canvas::Current(), nullptr);
  EXPECT_EQ(CanvasHitTest({1, 1}), nullptr);
  Frame();  // a frame without a canvas is fine
}

TEST_F(CanvasTest, SlicedSpritesKeepTheirCornersAtAnySize) {
  auto tex = std::make_shared<Texture2D>();
  tex->Create(128, 128);
  // A 32-texel border drawn 16 units wide.
  Image* img = Box("button", 100, 100, 300, 80)->GetComponent<Image>();
  img->sprite = Sprite(tex).Sliced(Vector4(32), 2.0f);
  UiDrawList list;
  CanvasService::FillDrawList(list);
  ASSERT_EQ(list.vertices.size(), 9u * 4);
  // Quads in rows from the bottom, left to right: corners 16 x 16 units showing the 32 x 32
  // texel corners, the centre stretched.
  auto quad = [&](int i) {
    const UiVertex* v = &list.vertices[static_cast<size_t>(i) * 4];
    return std::make_pair(Rect::FromCorners(v[0].pos, v[2].pos), Rect::FromCorners(v[0].uv, v[2].uv));
  };
  EXPECT_EQ(quad(0).first, Rect(100, 100, 16, 16));
  EXPECT_EQ(quad(0).second, Rect(0, 0, 0.25f, 0.25f));
  EXPECT_EQ(quad(4).first, Rect(116, 116, 268, 48));
  EXPECT_EQ(quad(4).second, Rect(0.25f, 0.25f, 0.5f, 0.5f));
  EXPECT_EQ(quad(8).first, Rect(384, 164, 16, 16));
  EXPECT_EQ(quad(8).second, Rect(0.75f, 0.75f, 0.25f, 0.25f));

  // Smaller than its two corners: they shrink together and the middle row goes.
  img->gameObject()->GetComponent<RectTransform>()->sizeDelta = {300, 20};
  CanvasService::FillDrawList(list);
  ASSERT_EQ(list.vertices.size(), 6u * 4);
  EXPECT_EQ(quad(0).first, Rect(100, 100, 16, 10));
  EXPECT_EQ(quad(3).first, Rect(100, 110, 16, 10));
  EXPECT_EQ(quad(3).second, Rect(0, 0.75f, 0.25f, 0.25f));

  // Without a border the sprite stretches whole, as one quad.
  img->sprite = Sprite(tex);
  CanvasService::FillDrawList(list);
  EXPECT_EQ(list.vertices.size(), 4u);
}

TEST_F(CanvasTest, ADenseSmallScreenScalesTheCanvasToKeepUnitsTheirSizeOnTheGlass) {
  canvas->minimumUnitMm = 0.1f;
  canvas->minimumSize = {960, 560};
  struct Case {
    Vector2 screen;
    float dpi;
    float scale;
  };
  const Case cases[] = {
      {{1920, 1080}, 96, 1.5f},                // a monitor: the reference fit
      {{2400, 1080}, 400, 1.6771f},            // a phone whose fit already gives 0.1 mm units
      {{1920, 1080}, 480, 480 * 0.1f / 25.4f}, // denser: the canvas grows past the fit
      {{1280, 720}, 400, 720.0f / 560},        // so small that the layout's room caps it
      {{1920, 1080}, 0, 1.5f},                 // density unknown: the fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " at " << c.dpi);
    EXPECT_NEAR(canvas->ScaleFor(c.screen, c.dpi), c.scale, 1e-3f);
  }
  // The layout follows the screen's density.
  Screen::width = 1920;
  Screen::height = 1080;
  Screen::SetDpi(480);
  canvas->Layout();
  EXPECT_NEAR(canvas->scaleFactor(), 480 * 0.1f / 25.4f, 1e-4f);
  EXPECT_NEAR(RectTransform::Of(canvas_go)->rect().height * canvas->scaleFactor(), 1080, 0.01f);
  Screen::SetDpi(-1);  // nonsense: back to the default
  EXPECT_EQ(Screen::dpi, Screen::kDefaultDpi);
  canvas->Layout();
  EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-4f);
}
