// Every panel of the game scene, in every state a player can bring it to, on the screens of
// phones and tablets from 4:3 to 21:9: no two controls overlap and none leaves the screen;
// on a dense phone every control is thumb-sized and clear of the rounded edge.
#include <gtest/gtest.h>

#include <sstream>

#include "persistence/Saves.h"
#include "platform/ui/Graphic.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

struct Control {
  std::string name;
  Rect rect;  // screen pixels
};

// Whether a player can see the element and tap it: something answers its pointer events
// and its graphic takes hits and is not clear (the free look area is clear: it lies under
// every control by design).
bool IsControl(const GameObject* go) {
  auto* g = go->GetComponent<Graphic>();
  if (!g || !g->enabled || !g->raycastTarget || g->DrawColor().a <= 0.0f) return false;
  for (Behaviour* b : go->GetComponents<Behaviour>())
    if (b->enabled && b->PointerHooks() != 0) return true;
  return false;
}

std::vector<Control> Controls() {
  std::vector<Control> out;
  for (const CanvasElementInfo& e : ListCanvasElements())
    if (e.active && IsControl(e.object)) out.push_back({e.name, e.rect});
  return out;
}

bool Overlap(const Rect& a, const Rect& b) {
  const float eps = 0.5f;  // rounding at shared edges is not an overlap
  return a.xMin() < b.xMax() - eps && b.xMin() < a.xMax() - eps && a.yMin() < b.yMax() - eps &&
         b.yMin() < a.yMax() - eps;
}

struct Screenful {
  int w, h;
  float dpi;
};

class CanvasLayoutTest : public GameSceneTest {
 protected:
  void TearDown() override {
    Screen::SetDpi(0);
    GameSceneTest::TearDown();
  }
  void Use(Screenful s) {
    Screen::width = s.w;
    Screen::height = s.h;
    Screen::SetDpi(s.dpi);
    Frame();
  }
  void Call(const char* object, const char* action, const std::string& arg = "") {
    std::string err;
    ASSERT_TRUE(RT().CallAction(object, action, arg, &err)) << err;
    Frames(2);
  }
  // Each state a player can reach, with `check` run in each: every managed panel, the title
  // with a saved world, and the running panel in fly mode, mirrored, and both.
  void EachState(const std::function<void(const std::string&)>& check) {
    std::vector<std::string> names;
    for (auto& p : ui->panels) names.push_back(p->name);
    for (const std::string& n : names) {
      Call("Canvas", "SetPanel", n);
      check(n);
    }
    // The title of a player with a saved world: "Continue" shows above the ways in.
    Saves* saves = core->gameObject()->GetComponent<Saves>();
    ASSERT_NE(saves, nullptr);
    Call("Canvas", "SetPanel", "pnl_title");
    saves->EnableLoadButtons(true);
    Frames(2);
    check("pnl_title, with a saved world");
    saves->EnableLoadButtons(false);
    Call("Canvas", "SetPanel", "pnl_running");
    Call("Input", "ToogleFlyMode");
    check("pnl_running, flying");
    Call("Input", "SwitchSteeringSides");
    check("pnl_running, flying, mirrored");
    Call("Input", "ToogleFlyMode");
    check("pnl_running, mirrored");
    Call("Input", "SwitchSteeringSides");
    // The largest thumb controls, on both sides, and flying: they grow only into free room.
    Call("Settings", "SetControlSize", "150");
    check("pnl_running, controls at 150%");
    Call("Input", "ToogleFlyMode");
    check("pnl_running, controls at 150%, flying");
    Call("Input", "SwitchSteeringSides");
    check("pnl_running, controls at 150%, flying, mirrored");
    Call("Input", "ToogleFlyMode");
    Call("Input", "SwitchSteeringSides");
    Call("Settings", "SetControlSize", "100");
  }
};

std::string Describe(const Screenful& s, const std::string& state) {
  std::ostringstream o;
  o << s.w << "x" << s.h << " at " << s.dpi << " dpi, " << state;
  return o.str();
}

}  // namespace

TEST_F(CanvasLayoutTest, EveryPanelLaysOutWithoutOverlapsFromFourByThreeToTwentyOneByNine) {
  const Screenful screens[] = {
      {1024, 768, 132},  // 4:3 tablet
      {1920, 1080, 96},  // 16:9 desktop window
      {2400, 1080, 400}, // 20:9 phone
      {3200, 1440, 515}, // 20:9 phone, denser
      {2520, 1080, 400}, // 21:9 phone
      {1280, 800, 216},  // 16:10 tablet
  };
  for (const Screenful& s : screens) {
    Use(s);
    const Rect screen(0, 0, static_cast<float>(s.w), static_cast<float>(s.h));
    size_t seen = 0;
    EachState([&](const std::string& state) {
      SCOPED_TRACE(Describe(s, state));
      std::vector<Control> cs = Controls();
      seen += cs.size();
      for (size_t i = 0; i < cs.size(); ++i) {
        const Rect& r = cs[i].rect;
        EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= screen.width + 0.5f &&
                    r.yMax() <= screen.height + 0.5f)
            << cs[i].name << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        for (size_t j = i + 1; j < cs.size(); ++j)
          EXPECT_FALSE(Overlap(r, cs[j].rect)) << cs[i].name << " overlaps " << cs[j].name;
      }
    });
    EXPECT_GT(seen, 30u) << "the walk found the controls";
  }
}

TEST_F(CanvasLayoutTest, TheMenuAndGameOverScenesLayOutWithoutOverlapsAndThumbSized) {
  const Screenful screens[] = {{1024, 768, 132}, {1920, 1080, 96}, {2400, 1080, 400},
                               {2520, 1080, 400}, {1280, 800, 216}, {1920, 1080, 480}};
  for (const char* scene : {"menu", "gameover"}) {
    ASSERT_TRUE(RT().LoadSceneNow(scene));
    Frames(2);
    for (const Screenful& s : screens) {
      Use(s);
      SCOPED_TRACE(Describe(s, scene));
      const float mm = 25.4f / s.dpi;
      std::vector<Control> cs = Controls();
      EXPECT_GE(cs.size(), std::string(scene) == "menu" ? 15u : 2u) << "the walk found the controls";
      for (size_t i = 0; i < cs.size(); ++i) {
        const Rect& r = cs[i].rect;
        const float edge = std::min({r.xMin(), r.yMin(), s.w - r.xMax(), s.h - r.yMax()});
        EXPECT_GE(edge, -0.5f) << cs[i].name << " leaves the screen";
        if (s.dpi >= 400) {
          EXPECT_GE(std::min(r.width, r.height) * mm, 8.0f - 1e-3f) << cs[i].name << " is too small for a thumb";
          EXPECT_GE(edge * mm, 2.0f) << cs[i].name << " is too near the edge";
        }
        for (size_t j = i + 1; j < cs.size(); ++j)
          EXPECT_FALSE(Overlap(r, cs[j].rect)) << cs[i].name << " overlaps " << cs[j].name;
      }
    }
  }
}

TEST_F(CanvasLayoutTest, OnADensePhoneEveryControlIsThumbSizedAndClearOfTheEdge) {
  // Phones of about 400 dpi, and one denser than the reference fit allows for: there the
  // canvas scales up past the fit so that a control still measures 8 mm.
  const Screenful phones[] = {{1920, 1080, 400}, {2400, 1080, 400}, {3200, 1440, 400}, {1920, 1080, 480}};
  for (const Screenful& s : phones) {
    Use(s);
    const float mm = 25.4f / s.dpi;  // per pixel
    EachState([&](const std::string& state) {
      SCOPED_TRACE(Describe(s, state));
      for (const Control& c : Controls()) {
        const Rect& r = c.rect;
        EXPECT_GE(r.height * mm, 8.0f - 1e-3f) << c.name << " is " << r.height * mm << " mm tall";
        EXPECT_GE(r.width * mm, 8.0f - 1e-3f) << c.name << " is " << r.width * mm << " mm wide";
        const float edge = std::min({r.xMin(), r.yMin(), s.w - r.xMax(), s.h - r.yMax()});
        EXPECT_GE(edge * mm, 2.0f) << c.name << " is " << edge * mm << " mm from the edge";
      }
    });
  }
}

TEST_F(CanvasLayoutTest, EveryPopUpOfTheAdServiceLaysOutWithoutOverlapsOnEveryScreen) {
  const Screenful screens[] = {{1024, 768, 132}, {1920, 1080, 96}, {2400, 1080, 400}, {2520, 1080, 400}};
  for (const Screenful& s : screens) {
    Use(s);
    for (const char* op : {"InfoPanelOn", "RatePanelOn", "PanelWaitOn"}) {
      SCOPED_TRACE(Describe(s, op));
      Call("AdService", op);
      GameObject* popup = RT().Find(std::string(op) == "InfoPanelOn" ? "pnl_info"
                                    : std::string(op) == "RatePanelOn" ? "pnl_rate"
                                                                       : "pnl_wait");
      ASSERT_NE(popup, nullptr);
      std::vector<Control> cs;
      for (const Control& c : Controls())
        if (GameObject* go = FindCanvasElement(c.name); go && go->transform.IsChildOf(&popup->transform))
          cs.push_back(c);
      if (std::string(op) != "PanelWaitOn") {
        EXPECT_GE(cs.size(), 2u);
      }
      for (size_t i = 0; i < cs.size(); ++i) {
        const Rect& r = cs[i].rect;
        EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= s.w + 0.5f && r.yMax() <= s.h + 0.5f)
            << cs[i].name << " leaves the screen";
        for (size_t j = i + 1; j < cs.size(); ++j)
          EXPECT_FALSE(Overlap(r, cs[j].rect)) << cs[i].name << " overlaps " << cs[j].name;
      }
      DestroyImmediate(popup);
    }
  }
}

TEST_F(CanvasLayoutTest, TheHelpNotesStandOnScreenApartAndCoverNoControl) {
  const Screenful screens[] = {
      {1024, 768, 132}, {1920, 1080, 96}, {2400, 1080, 400}, {3200, 1440, 515}, {2520, 1080, 400}, {1280, 800, 216},
  };
  StartEmptyWorld();
  for (const Screenful& s : screens) {
    Use(s);
    for (int state = 0; state < 3; ++state) {
      SCOPED_TRACE(Describe(s, state == 0 ? "help" : state == 1 ? "help, mirrored" : "help, mirrored, controls at 150%"));
      Call("Canvas", "SetPanel", "pnl_running");
      if (state == 1) Call("Input", "SwitchSteeringSides");
      if (state == 2) Call("Settings", "SetControlSize", "150");
      // The controls under the help, before it covers them.
      std::vector<Control> controls = Controls();
      Call("Help", "Show");
      std::vector<Control> notes;
      for (const CanvasElementInfo& e : ListCanvasElements())
        if (e.active && e.name.rfind("help_", 0) == 0 && e.name.find("_text") == std::string::npos)
          notes.push_back({e.name, e.rect});
      EXPECT_EQ(notes.size(), 6u);
      for (size_t i = 0; i < notes.size(); ++i) {
        const Rect& r = notes[i].rect;
        EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= s.w + 0.5f && r.yMax() <= s.h + 0.5f)
            << notes[i].name << " leaves the screen";
        for (size_t j = i + 1; j < notes.size(); ++j)
          EXPECT_FALSE(Overlap(r, notes[j].rect)) << notes[i].name << " overlaps " << notes[j].name;
        for (const Control& c : controls)
          EXPECT_FALSE(Overlap(r, c.rect)) << notes[i].name << " covers " << c.name;
      }
      Call("Help", "Dismiss");
    }
    Call("Input", "SwitchSteeringSides");
    Call("Settings", "SetControlSize", "100");
  }
}

// A phone far denser than the reference fit: the canvas is at its shortest (560 units), and
// the running panel's top row must still be the top row: a tap on Menu goes to the title.
TEST_F(CanvasLayoutTest, OnTheShortestCanvasTheTopRowIsCoveredByNothing) {
  Use({2400, 1080, 600});
  StartEmptyWorld();
  Call("Canvas", "SetPanel", "pnl_running");
  std::vector<Control> cs = Controls();
  for (const char* top : {"btn_back", "btn_save", "btn_running_settings", "btn_inventory", "btn_add", "btn_delete",
                          "btn_rotate"}) {
    const auto it = std::find_if(cs.begin(), cs.end(), [&](const Control& c) { return c.name == top; });
    ASSERT_NE(it, cs.end()) << top;
    for (const Control& c : cs) {
      if (c.name != top) {
        EXPECT_FALSE(Overlap(it->rect, c.rect)) << top << " overlaps " << c.name;
      }
    }
  }
  Tap("btn_back");
  EXPECT_EQ(ui->curr_pnl, "pnl_title");
}
