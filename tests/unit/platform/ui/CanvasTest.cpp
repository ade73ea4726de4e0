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
