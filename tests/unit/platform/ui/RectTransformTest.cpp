/*
 * Checks how anchors, pivot, size and anchored position combine into a rectangle on the screen,
 * with y counted upwards from the lower edge. Most tests build a small tree under the fixture's
 * canvas, write the layout fields and compare GetScreenRect with numbers worked out by hand. The
 * fixture's screen equals the reference size, so a unit is a pixel until SetScreen changes the
 * canvas scale. Where drawing or pointers matter, the draw list and the hit test are held against
 * the same rectangle.
 */
#include "platform/ui/RectTransform.h"

#include "tests/unit/platform/ui/UiFixture.h"

using namespace by;
using namespace by::test;

namespace {

class RectTransformTest : public UiTest {
 protected:
  // Layout comes last because the canvas scale depends on the screen size and match set before it.
  // The fixture puts 1280 x 720 back before each test.
  void SetScreen(int w, int h, float match) {
    Screen::width = w;
    Screen::height = h;
    canvas->match = match;
    canvas->Layout();
  }
  static RectTransform* R(GameObject* go) { return go->GetComponent<RectTransform>(); }
};

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

}  // namespace

// A match of 0 takes the width ratio and 1 the height ratio; between them the blend is geometric.
// For 2400 x 1080 the ratios are 1.875 and 1.5, so 0.5 gives sqrt(2.8125), about 1.677, where a
// plain average would give 1.6875.
TEST_F(RectTransformTest, CanvasScaleBlendsWidthAndHeightFromTheReference) {
  struct Case {
    float w, h, match, scale;
  };
  const Case cases[] = {
      {1280, 720, 0.5f, 1.0f},  {2560, 1440, 0.0f, 2.0f}, {1920, 1080, 0.5f, 1.5f},
      {2400, 1080, 0.0f, 1.875f}, {2400, 1080, 1.0f, 1.5f}, {2400, 1080, 0.5f, std::sqrt(1.875f * 1.5f)},
      {2048, 1536, 1.0f, 1536.0f / 720.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Canvas::ScaleFor({c.w, c.h}, {1280, 720}, c.match), c.scale, 1e-4f) << c.w << "x" << c.h;
}

TEST_F(RectTransformTest, CornerAnchoredButtonKeepsItsPlaceOnPhonesAndTablets) {
  GameObject* b = CreateUiObject("b", canvas_go);
  auto* rt = R(b);
  rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(1, 0);  // lower-right corner
  rt->sizeDelta = {100, 100};
  rt->SetAnchoredPosition({-20, 20});
  struct Case {
    int w, h;
    float match;
  };
  // At 2400 x 1080 with match 1 the scale is 1.5, so the button is 150 pixels wide with its left
  // edge at 2400 - 180 = 2220 and its bottom at 30.
  for (const Case& c : {Case{1280, 720, 0.5f}, Case{2400, 1080, 1.0f}, Case{2048, 1536, 1.0f}, Case{1920, 1080, 0.5f}}) {
    SetScreen(c.w, c.h, c.match);
    float s = canvas->scaleFactor();
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    // The 120 is the 20 unit inset plus the button's width of 100, both scaled.
    ExpectRect(rt->GetScreenRect(), Rect(c.w - 120 * s, 20 * s, 100 * s, 100 * s));
    // The anchored position is in canvas units, so a new screen size must not alter it.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-20, 20));
  }
}

TEST_F(RectTransformTest, OffsetsDescribeTheCornersWhateverThePivot) {
  for (Vector2 pivot : {Vector2(0, 0), Vector2(0.5f, 0.5f), Vector2(1, 1), Vector2(0.25f, 0.75f)}) {
    SCOPED_TRACE(testing::Message() << pivot.x << "," << pivot.y);
    GameObject* go = CreateUiObject("p", canvas_go);
    auto* rt = R(go);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = pivot;
    // Each setter has to leave the opposite corner alone, or the second call would spoil what the
    // first one placed.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->GetScreenRect(), Rect(10, 20, 1240, 660));
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    // With stretched anchors sizeDelta is offsetMax minus offsetMin: -30 - 10 = -40 and -40 - 20 =
    // -60, which leaves 1240 x 660 of the canvas.
    EXPECT_EQ(rt->sizeDelta, Vector2(-40, -60));
    // The pop-up rule: anchored position and both offsets zero fill the anchors exactly.
    rt->SetAnchoredPosition({0, 0});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    ExpectRect(rt->GetScreenRect(), Rect(0, 0, 1280, 720));
  }
}

TEST_F(RectTransformTest, MirroredPanelDrawsAndHitsMirrored) {
  GameObject* panel = CreateUiObject("panel", canvas_go);
  R(panel)->anchorMin = {0, 0};
  R(panel)->anchorMax = {1, 1};
  R(panel)->sizeDelta = {0, 0};
  GameObject* left = CreateUiObject("left", panel);
  auto* rt = R(left);
  rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0, 0.5f);
  rt->sizeDelta = {100, 100};
  rt->SetAnchoredPosition({100, 0});
  left->AddComponent<Image>();
  // Only the press is recorded, so the release sent below leaves nothing in the log.
  Record(left, kPointerDown);

  struct Case {
    float scale_x;
    Rect rect;
    float lower_left_x;  // where the rectangle's own lower-left corner lands
  };
  // The last case repeats the first to show that no mirrored state stays behind after the scale is
  // set back.
  for (const Case& c : {Case{1, Rect(100, 310, 100, 100), 100}, Case{-1, Rect(1080, 310, 100, 100), 1180},
                        Case{1, Rect(100, 310, 100, 100), 100}}) {
    SCOPED_TRACE(c.scale_x);
    panel->transform.localScale = {c.scale_x, 1, 1};
    ExpectRect(rt->GetScreenRect(), c.rect);
    Vector2 corners[4];
    // The corners keep the element's own order, so the first one lands on the right when mirrored,
    // while GetScreenRect still reports a positive width from the left edge.
    rt->GetScreenCorners(corners);
    EXPECT_NEAR(corners[0].x, c.lower_left_x, 1e-3f);

    UiDrawList list;
    CanvasService::FillDrawList(list);
    // Only the child has an Image, hence a single quad. For the same reason the panel itself is
    // never hit.
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_NEAR(list.vertices[0].pos.x, c.lower_left_x, 1e-3f);
    EXPECT_EQ(list.vertices[0].uv, Vector2(0, 0));  // the texture is mirrored with it

    EXPECT_EQ(CanvasHitTest(c.rect.center()), left);
    Rect other = c.scale_x > 0 ? Rect(1080, 310, 100, 100) : Rect(100, 310, 100, 100);
    EXPECT_EQ(CanvasHitTest(other.center()), nullptr);
    Down(c.rect.center().x, c.rect.center().y);
    Up(c.rect.center().x, c.rect.center().y);
    // The injected press and release are handled in this frame, and Take then empties the log for
    // the next case.
    Frame();
    EXPECT_EQ(Take(), (Seq{"left.down"}));
  }
}

TEST_F(RectTransformTest, ReparentingKeepsLocalValuesOrTheScreenPlace) {
  // A bottom stripe under a full-screen panel, moved into a smaller box.
  GameObject* a = CreateUiObject("a", canvas_go);
  R(a)->anchorMin = {0, 0};
  R(a)->anchorMax = {1, 1};
  R(a)->sizeDelta = {0, 0};
  // The pivot of b is its lower-left corner, so halving its scale leaves that corner at (100,
  // 100).
  GameObject* b = Box("b", 100, 100, 600, 400);
  b->transform.localScale = {0.5f, 0.5f, 1};
  auto make_bar = [&] {
    GameObject* bar = CreateUiObject("bar", a);
    auto* rt = R(bar);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {-40, 80};
    rt->SetAnchoredPosition({0, 10});
    bar->transform.localScale = {2, 1, 1};
    return bar;
  };
  {
    GameObject* bar = make_bar();
    // With false the local values stay and are read against the new parent. In b the bar is 600 -
    // 40 = 560 wide, doubled to 1120 about x = 300, so it starts at -260; at half size that is 100
    // - 130 = -30 on the screen.
    bar->transform.SetParent(&b->transform, false);
    EXPECT_EQ(R(bar)->anchoredPosition(), Vector2(0, 10));
    EXPECT_EQ(R(bar)->sizeDelta, Vector2(-40, 80));
    EXPECT_EQ(bar->transform.localScale, Vector3(2, 1, 1));
    // Inside b (600 x 400 at (100, 100), drawn at half size): 560 wide, 10 up, then x2 in x.
    ExpectRect(R(bar)->GetScreenRect(), Rect(100 + 0.5f * (300 - 560), 100 + 5, 0.5f * 1120, 40));
  }
  {
    // Keeping the screen place keeps the pivot's place and the drawn scale; a fixed-size
    // icon (anchors together) looks exactly the same afterwards.
    GameObject* icon = CreateUiObject("icon", a);
    R(icon)->sizeDelta = {64, 64};
    R(icon)->SetAnchoredPosition({-200, 100});
    icon->transform.localScale = {1.5f, 1.5f, 1};
    // Must be read before the move, while the icon still hangs under a.
    Rect before = R(icon)->GetScreenRect();
    icon->transform.SetParent(&b->transform, true);
    ExpectRect(R(icon)->GetScreenRect(), before);
    // The new parent draws at half size, so 1.5 / 0.5 = 3 keeps the drawn scale.
    EXPECT_EQ(icon->transform.localScale, Vector3(3, 3, 1));
  }
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheRectangle) {
  GameObject* slot = Box("slot", 100, 100, 80, 80);
  GameObject* item = CreateUiObject("item", slot);
  auto* rt = R(item);
  rt->sizeDelta = {60, 60};
  rt->SetAnchoredPosition({0, 0});  // centred in the slot
  ExpectRect(rt->GetScreenRect(), Rect(110, 110, 60, 60));
  // SetPosition places the pivot, here the middle of the item, so the 60 unit square starts 30
  // below and left of the point.
  item->transform.SetPosition({500, 300, 0});  // follows a pointer
  ExpectRect(rt->GetScreenRect(), Rect(470, 270, 60, 60));
  // The slot's centre, where the anchors sit, is at 100 + 40 = 140 on both axes.
  EXPECT_EQ(rt->anchoredPosition(), Vector2(500 - 140, 300 - 140));
  rt->SetAnchoredPosition({0, 0});  // back where items sit in a slot
  ExpectRect(rt->GetScreenRect(), Rect(110, 110, 60, 60));
}

TEST_F(RectTransformTest, PopupPlacementFillsTheCanvasAndGoesOnTop) {
  SetScreen(1920, 1080, 0.5f);
  // Covers the whole canvas, so the hit test at the end can only return the pop-up if that lies
  // above this panel.
  Box("panel", 0, 0, 1280, 720);
  GameObject* tpl = CreateUiObject("popup", nullptr, /*as_template=*/true);
  R(tpl)->anchorMin = {0, 0};
  R(tpl)->anchorMax = {1, 1};
  // This size, the position and the scale below are all values that the placement steps must
  // replace.
  R(tpl)->sizeDelta = {-200, -100};
  R(tpl)->SetAnchoredPosition({30, 40});
  tpl->AddComponent<Image>();
  tpl->transform.localScale = {0.5f, 0.5f, 1};

  GameObject* pop = Instantiate(tpl, Vector3(0), QuaternionIdentity());
  pop->transform.SetParent(&canvas_go->transform, true);
  auto* rt = R(pop);
  rt->SetAnchoredPosition({0, 0});
  rt->SetOffsetMin({0, 0});
  rt->SetOffsetMax({0, 0});
  // Parenting with true kept the drawn scale of the template, so the scale has to be set to 1 for
  // the pop-up to fill the canvas.
  pop->transform.localScale = {1, 1, 1};
  pop->transform.SetAsLastSibling();
  ExpectRect(rt->GetScreenRect(), Rect(0, 0, 1920, 1080));
  EXPECT_EQ(CanvasHitTest({960, 540}), pop);
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsSize) {
  // A resized parent keeps the child's anchored position; stretched children stretch.
  GameObject* parent = Box("parent", 0, 0, 400, 200);
  GameObject* right = CreateUiObject("right", parent);
  R(right)->anchorMin = R(right)->anchorMax = R(right)->pivot = Vector2(1, 1);
  R(right)->sizeDelta = {50, 50};
  R(right)->SetAnchoredPosition({-10, -10});
  ExpectRect(R(right)->GetScreenRect(), Rect(340, 140, 50, 50));
  // The size is written straight to the field with no Layout call, so the next read must already
  // use it. The child's left edge goes from 400 - 60 = 340 to 800 - 60 = 740.
  R(parent)->sizeDelta = {800, 600};
  ExpectRect(R(right)->GetScreenRect(), Rect(740, 540, 50, 50));
  EXPECT_EQ(R(right)->anchoredPosition(), Vector2(-10, -10));
}

TEST_F(RectTransformTest, NewElementsSitAtTheirAnchors) {
  struct Case {
    Vector2 anchor;
    Rect rect;
  };
  for (const Case& c : {Case{{0, 0}, Rect(0, 0, 100, 50)}, Case{{1, 1}, Rect(1180, 670, 100, 50)},
                        Case{{0.5f, 0.5f}, Rect(590, 335, 100, 50)}}) {
    GameObject* go = CreateUiObject("e", canvas_go);
    auto* rt = R(go);
    // With anchors and pivot at the same fraction, a zero anchored position puts the element flush
    // with that corner or centred: for 0.5, 640 - 50 = 590 and 360 - 25 = 335.
    rt->anchorMin = rt->anchorMax = rt->pivot = c.anchor;
    rt->sizeDelta = {100, 50};
    ExpectRect(rt->GetScreenRect(), c.rect);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
  }
}
