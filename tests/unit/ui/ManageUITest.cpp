/*
 * Drives panel switching, start-up on the title panel, the inventory bar, pop-ups and three small
 * controls, each on a runtime that the fixtures reset before the test. A test builds objects under
 * the canvas, then calls a control directly or advances time with RT().Frame, and reads the result
 * back from the objects. Components whose start-up needs their fields are added to an inactive
 * object, filled in and only then activated. Objects expected to disappear are watched through a
 * Ref, which tests false once they are gone.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"
#include "ui/SmallControls.h"
#include "world/GlobalVars.h"

using namespace by;

namespace {

// Gives each test one canvas, four panels and a ManageUI whose start-up has already run.
class ManageUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    // The flag is static, so it is set here to keep one test's value out of the next.
    GlobalVars::first_launch = false;
    canvas = CreateCanvasObject();
    // The order matters: tests reach C as panels[2] and pnl_message as panels[3]. None of the four
    // is called pnl_title.
    for (const char* n : {"A", "B", "C", "pnl_message"}) panels.push_back(CreateUiObject(n, canvas));
    GameObject* holder = RT().CreateObject("ui");
    holder->SetActive(false);  // wakes when the test has set its fields
    ui = holder->AddComponent<ManageUI>();
    for (GameObject* p : panels) ui->panels.push_back(p);
    msg = CreateUiObject("msg", panels[3])->AddComponent<Text>();
    ui->message = msg;
    holder->SetActive(true);
  }
  GameObject* canvas = nullptr;
  std::vector<GameObject*> panels;
  ManageUI* ui = nullptr;
  Text* msg = nullptr;
};

}  // namespace

TEST_F(ManageUITest, ShowingAPanelHidesTheOthersAndMovesThemAside) {
  ui->SetPanel("B");
  for (GameObject* p : panels) {
    bool on = p->name == "B";
    EXPECT_EQ(p->activeSelf(), on) << p->name;
    Vector2 want = on ? Vector2(0, 0) : Vector2(1100, 0);
    EXPECT_EQ(RectTransform::Of(p)->anchoredPosition(), want) << p->name;
  }
  EXPECT_EQ(ui->curr_pnl, "B");
  // Start-up makes pnl_title the current name even though this fixture has no such panel, so the
  // first SetPanel records it as the way back.
  EXPECT_EQ(ui->prev_pnl, "pnl_title");
}

TEST_F(ManageUITest, PanelPairBookkeeping) {
  ui->SetPanel("pnl_message");
  // Showing the current panel again is no special case: the current name still moves into
  // prev_pnl, so both names end up equal.
  ui->SetPanel("pnl_message");
  EXPECT_EQ(ui->curr_pnl, "pnl_message");
  EXPECT_EQ(ui->prev_pnl, "pnl_message");

  ui->SetPanel("A");
  ui->SetPanel("C");
  ui->SetPrevPanel();  // back to A
  EXPECT_EQ(ui->curr_pnl, "A");
  ui->SetPrevPanel();  // and to C again: each call swaps the pair
  EXPECT_EQ(ui->curr_pnl, "C");

  ui->SetPanel("nothing");  // hides every panel but keeps the way back
  for (GameObject* p : panels) EXPECT_FALSE(p->activeSelf());
  // The pair was C and A, so the unknown name turned it into "nothing" and C. Swapping brings back
  // C, which is panels[2].
  ui->SetPrevPanel();
  EXPECT_TRUE(panels[2]->activeSelf());

  ui->SetPanel("A");
  // The message panel takes part in the same pair: with A current, SetMessage shows pnl_message
  // and leaves A as the way back.
  ui->SetMessage("saved");
  EXPECT_EQ(msg->text, "saved");
  EXPECT_TRUE(panels[3]->activeSelf());
  ui->SetPrevPanel();
  EXPECT_EQ(ui->curr_pnl, "A");
}

TEST_F(ManageUITest, EveryManagerComesUpOnTheTitlePanelAloneWhateverTheLaunch) {
  GameObject* title = CreateUiObject("pnl_title", canvas);
  GameObject* other = CreateUiObject("pnl_other", canvas);
  GameObject* third = CreateUiObject("pnl_third", canvas);
  // The first manager of a run, then managers of later loads of the scene.
  for (bool first : {true, false, false}) {
    SCOPED_TRACE(first ? "first launch" : "loaded again");
    GlobalVars::first_launch = first;
    for (GameObject* p : {title, other, third}) p->SetActive(true);  // as a scene holds them
    GameObject* h = RT().CreateObject("ui2");
    h->SetActive(false);
    auto* m = h->AddComponent<ManageUI>();
    // The title sits in the middle, so a manager that simply kept the first or last entry would
    // fail. The list has to be filled before SetActive(true) starts the manager.
    m->panels = {other, title, third};
    h->SetActive(true);
    EXPECT_TRUE(title->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    EXPECT_FALSE(third->activeSelf());
    EXPECT_EQ(m->curr_pnl, "pnl_title");
    EXPECT_EQ(m->prev_pnl, "pnl_title");
    EXPECT_FALSE(GlobalVars::first_launch);
    // Removed at once, so that the next pass does not run beside this manager.
    DestroyImmediate(h);
  }
}

TEST_F(ManageUITest, InventoryBarMovesKeepingItsLocalLayout) {
  GameObject* p0 = CreateUiObject("bar_home", canvas);
  GameObject* p1 = CreateUiObject("bar_inv", canvas);
  // The two parents stand at different places, so a move that kept the bar's place on screen would
  // have to change its own (10, 20).
  RectTransform::Of(p1)->SetAnchoredPosition({300, 200});
  GameObject* bar = CreateUiObject("bar", p0);
  RectTransform::Of(bar)->SetAnchoredPosition({10, 20});
  ui->inventory_bar = bar;
  ui->inventory_bar_parents = {p0, p1};
  ui->SetInventoryBarTransform(1);
  EXPECT_EQ(bar->transform.parent(), &p1->transform);
  EXPECT_EQ(RectTransform::Of(bar)->anchoredPosition(), Vector2(10, 20));
}

TEST_F(ManageUITest, PopUpFillsTheCanvasOnTop) {
  GameObject* tpl = CreateUiObject("popup", nullptr, true);
  auto* r = RectTransform::Of(tpl);
  // The template is stretched over its parent but inset by 40 on each side and drawn at half size.
  // With these anchors, only zero offsets and a scale of 1 fill the canvas, so the checks below
  // show that placing resets both.
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->SetOffsetMin({40, 40});
  r->SetOffsetMax({-40, -40});
  tpl->transform.localScale = {0.5f, 0.5f, 1};
  GameObject* a = PlacePopUp(tpl);
  GameObject* b = PlacePopUp(tpl);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform.parent(), &canvas->transform);
  // The last child is drawn over its siblings, so the newer pop-up must come after the first.
  EXPECT_EQ(canvas->transform.GetChild(canvas->transform.childCount() - 1), &b->transform);
  auto* ra = RectTransform::Of(a);
  EXPECT_EQ(ra->offsetMin(), Vector2(0, 0));
  EXPECT_EQ(ra->offsetMax(), Vector2(0, 0));
  EXPECT_EQ(a->transform.localScale, Vector3(1, 1, 1));
}

namespace {
class SmallControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    canvas = CreateCanvasObject();
  }
  GameObject* canvas = nullptr;
};
}  // namespace

TEST_F(SmallControlsTest, FadingTextIsGoneInTheFirstFramePastItsFadeTime) {
  GameObject* go = CreateUiObject("fade", canvas);
  auto* t = go->AddComponent<Text>();
  // The colour channels differ from one another and from zero, so the check on x can tell a fade
  // of alpha from a fade of the whole colour.
  t->color = {1, 0.5f, 0.25f, 1};
  auto* f = go->AddComponent<FadeTextAlpha>();
  f->fade_time = 2.0f;
  Ref<GameObject> h(go);
  // 0.25 s frames: at 2 s perc is exactly 1, fully transparent, still there.
  for (int i = 0; i < 8; ++i) RT().Frame(0.25f);
  ASSERT_TRUE(h);
  EXPECT_FLOAT_EQ(t->color.w, 0.0f);
  EXPECT_FLOAT_EQ(t->color.x, 1.0f);
  // The ninth step brings the age to 2.25 s, the first frame past the fade time of 2 s.
  RT().Frame(0.25f);
  EXPECT_FALSE(h);
}

TEST_F(SmallControlsTest, FrameCounterShowsASteadyRateAsItIs) {
  // None of these rates has a frame time that a float holds exactly, so a sum of steps may land
  // just beside a whole second. The shown count must still be the exact rate.
  for (int rate : {60, 30, 25, 50, 120, 144}) {
    SCOPED_TRACE(rate);
    // Each rate starts with a new counter. The reset also drops the canvas made in SetUp, so the
    // pointer is replaced on the next line.
    Runtime::Reset();
    canvas = CreateCanvasObject();
    GameObject* fps = CreateUiObject("fps", canvas);
    auto* text = fps->AddComponent<Text>();
    fps->AddComponent<CountFPS>();
    const float dt = 1.0f / static_cast<float>(rate);
    // The frame that shows the count is not counted: it comes every (rate + 1)th frame.
    for (int round = 0; round < 3; ++round) {
      // Cleared because each round shows the same number: without this, text left from the last
      // round would pass for a new count.
      text->text = "";
      for (int i = 0; i < rate; ++i) RT().Frame(dt);
      EXPECT_EQ(text->text, "") << "round " << round << ": not before the window is full";
      RT().Frame(dt);
      EXPECT_EQ(text->text, std::to_string(rate)) << "round " << round;
    }
  }
}

TEST_F(SmallControlsTest, FrameCounterAndFadeStandStillWhileTheClockIsHeld) {
  GameObject* fps = CreateUiObject("fps", canvas);
  auto* text = fps->AddComponent<Text>();
  auto* c = fps->AddComponent<CountFPS>();
  // At a steady 30 frames a second the count shows 30 on every 31st frame.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 30; ++i) RT().Frame(1.0f / 30);
    text->text = "";
    RT().Frame(1.0f / 30);
    EXPECT_EQ(text->text, "30") << "round " << round;
  }
  GameObject* overlay = CreateUiObject("tap", canvas);
  GameObject* th = RT().CreateObject("taptostart");
  th->SetActive(false);
  auto* tap = th->AddComponent<TapToStart>();
  tap->tap_panel = overlay;
  th->SetActive(true);
  RT().Frame(1.0f / 30);  // its start-up holds the clock from here on
  // Created only once the clock is held, so no time has passed for this text and its alpha must
  // stay at exactly 1.
  GameObject* go = CreateUiObject("fade", canvas);
  go->AddComponent<Text>()->color = {1, 1, 1, 1};
  go->AddComponent<FadeTextAlpha>()->fade_time = 1.0f;
  int frames_before = c->frames;
  float timer_before = c->timer;
  // These steps add up to over 6 s, far beyond the 1 s fade and several counting windows, so a
  // control that ignored the time scale would be caught.
  for (int i = 0; i < 200; ++i) RT().Frame(1.0f / 30);
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_FLOAT_EQ(go->GetComponent<Text>()->color.w, 1.0f);
  EXPECT_FLOAT_EQ(c->timer, timer_before);
  EXPECT_GT(c->frames, frames_before);  // frames count, but the window does not advance
  tap->Tap();
  EXPECT_EQ(Time::timeScale, 1.0f);
  Ref<GameObject> ov(overlay);
  // Tap restores the time scale at once, but the overlay's removal is only checked after one more
  // frame.
  RT().Frame(1.0f / 30);
  EXPECT_FALSE(ov);
}
