/*
 * Drives the runtime with hand-fed frame times and checks which hooks reach game objects, and in
 * what order. Small behaviours defined here write their hooks, coroutine progress or action
 * results into logs and fields, which the tests compare after one or more frames. The cases cover
 * object lifetime, templates, scene changes, fixed steps, coroutines, named actions, quitting and
 * reset. Runtime, time settings and the hook log are global, so the fixture resets the runtime
 * before each test. Tests that compare exact hook lists over a frame raise the fixed step to one
 * second, which keeps physics calls out of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"

using namespace by;

namespace {

// Shared by all recorders, so its order is the call order across objects. A test must empty it
// before the part it wants to compare.
std::vector<std::string> g_calls;

// Records every hook it gets as "name.hook".
class Recorder : public BehaviourOf<Recorder> {
  BY_BEHAVIOUR(Recorder)
 public:
  int public_value = 0;      // scene-set: carried by copies
  int runtime_counter = 0;   // run-time state
  // Called after the update has been logged, so whatever the callback causes shows up behind this
  // object's ".update" entry.
  std::function<void(Recorder*)> on_update;
  void Awake() override { g_calls.push_back(name() + ".awake"); }
  void Start() override { g_calls.push_back(name() + ".start"); }
  void Update() override {
    ++runtime_counter;
    g_calls.push_back(name() + ".update");
    if (on_update) on_update(this);
  }
  void LateUpdate() override { g_calls.push_back(name() + ".late"); }
  void FixedUpdate() override { g_calls.push_back(name() + ".fixed"); }
  void OnDestroy() override { g_calls.push_back(name() + ".destroy"); }
  void OnApplicationQuit() override { g_calls.push_back(name() + ".quit"); }
};

class RuntimeTest : public ::testing::Test {
 protected:
  // The order matters: Reset runs destroy hooks on objects left by the previous test, and those
  // write to the log. Clearing first would leave their entries in the new test's log.
  void SetUp() override {
    Runtime::Reset();
    g_calls.clear();
  }
  // Returns the log and empties it, so each comparison covers only the hooks since the last call.
  // Calling it without using the result discards set-up noise.
  static std::vector<std::string> Take() {
    auto c = g_calls;
    g_calls.clear();
    return c;
  }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(RuntimeTest, SceneObjectsAllWakeBeforeAnyStartsAndStartPrecedesUpdate) {
  RT().RegisterScene("s", [] {
    RT().CreateObject("a")->AddComponent<Recorder>();
    RT().CreateObject("b")->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());  // nothing wakes while the scene is being built
  });
  // LoadSceneNow runs the builder and the wake calls before it returns, so the awake entries are
  // there without a frame. Start waits for the first frame.
  ASSERT_TRUE(RT().LoadSceneNow("s"));
  EXPECT_EQ(Take(), (V{"a.awake", "b.awake"}));
  Time::fixedDeltaTime = 1.0f;  // no physics step in a 1/60 s frame
  RT().Frame(1.0f / 60);
  EXPECT_EQ(Take(), (V{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(RuntimeTest, ObjectMadeDuringAFrameStartsBeforeTheNextFramesUpdates) {
  Time::fixedDeltaTime = 1.0f;
  auto* a = RT().CreateObject("a")->AddComponent<Recorder>();
  RT().Frame(0.01f);
  Take();
  // The callback runs on every update of "a". Without this flag the second frame would make
  // another "n" and log one more awake.
  bool made = false;
  a->on_update = [&](Recorder*) {
    if (made) return;
    made = true;
    RT().CreateObject("n")->AddComponent<Recorder>();  // creation runs at once
  };
  RT().Frame(0.01f);
  // "n" wakes in the middle of the frame but gets neither update nor late call in it. Its start
  // comes first in the next frame, ahead of the update of the older "a".
  EXPECT_EQ(Take(), (V{"a.update", "n.awake", "a.late"}));
  RT().Frame(0.01f);
  EXPECT_EQ(Take(), (V{"n.start", "a.update", "n.update", "a.late", "n.late"}));
}

TEST_F(RuntimeTest, DestroyWaitsForTheEndOfTheFrameAndHandlesGoStale) {
  Time::fixedDeltaTime = 1.0f;
  GameObject* go = RT().CreateObject("x");
  GameObject* child = RT().CreateObject("kid", go);
  auto* rec = go->AddComponent<Recorder>();
  // These handles are how the test sees destruction: they turn false once their target is gone,
  // while the raw pointers must not be used after that.
  Ref<GameObject> h(go), hc(child);
  Ref<Recorder> hr(rec);
  RT().Frame(0.01f);
  Take();
  rec->on_update = [](Recorder* r) { Destroy(r->gameObject()); };
  RT().Frame(0.01f);
  // It still gets its late call this frame; it goes at the end.
  EXPECT_EQ(Take(), (V{"x.update", "x.late", "x.destroy"}));
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc);  // children go with it
  EXPECT_FALSE(hr);
  EXPECT_EQ(RT().Find("kid"), nullptr);

  GameObject* y = RT().CreateObject("y");
  y->AddComponent<Recorder>();
  Ref<GameObject> hy(y);
  // Unlike Destroy, this does not wait for a frame. "y" never saw one, so its log holds awake and
  // destroy with no start between them.
  DestroyImmediate(y);
  EXPECT_EQ(Take(), (V{"y.awake", "y.destroy"}));
  EXPECT_FALSE(hy);
  EXPECT_EQ(RT().Find("y"), nullptr);
}

TEST_F(RuntimeTest, TemplateCopiesCarryPublicFieldsAndWholeTree) {
  GameObject* tpl = RT().CreateTemplate("tpl");
  tpl->tag = "Chunk";
  auto* r = tpl->AddComponent<Recorder>();
  r->public_value = 42;
  GameObject* kid = RT().CreateTemplate("water", tpl);
  kid->tag = "ChunkTransparent";
  kid->transform.localPosition = {0, 1, 0};
  EXPECT_TRUE(g_calls.empty());  // templates never wake
  EXPECT_EQ(RT().Find("tpl"), nullptr);

  GameObject* copy = Instantiate(tpl, {5, 0, 5}, Euler(0, 90, 0));
  EXPECT_EQ(Take(), (V{"tpl.awake"}));  // creation ran before Instantiate returned
  auto* rc = copy->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  // The copy must own a separate component. If both shared one, the value check below would pass
  // without anything having been copied.
  EXPECT_NE(rc, r);
  EXPECT_EQ(rc->public_value, 42);
  EXPECT_EQ(copy->tag, "Chunk");
  ASSERT_EQ(copy->transform.childCount(), 1);
  GameObject* w = copy->transform.GetChild(0)->gameObject();
  EXPECT_EQ(w->name, "water");
  EXPECT_EQ(w->tag, "ChunkTransparent");
  // The child sits at local height 1 under a copy placed at height 0, and a yaw leaves heights
  // alone, so its world height is 1.
  EXPECT_NEAR(w->transform.position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(copy->transform.position().x, 5.0f, 1e-5f);
  // One match, not two: the template's own child has the same tag but stays out of lookups.
  EXPECT_EQ(RT().FindGameObjectsWithTag("ChunkTransparent").size(), 1u);
}

TEST_F(RuntimeTest, LookupsSeeActiveObjectsOnly) {
  GameObject* a = RT().CreateObject("panel");
  a->tag = "T";
  a->AddComponent<Recorder>();
  GameObject* b = RT().CreateObject("button", a);
  // Only the parent is switched off. The button keeps its own setting and is hidden through the
  // chain, so switching the parent on again is enough to bring it back.
  a->SetActive(false);
  EXPECT_EQ(RT().Find("panel"), nullptr);
  EXPECT_EQ(RT().Find("button"), nullptr);  // inactive through its parent
  EXPECT_TRUE(RT().FindGameObjectsWithTag("T").empty());
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  a->SetActive(true);
  EXPECT_EQ(RT().Find("button"), b);
  EXPECT_EQ(FindObjectOfType<Recorder>(), a->GetComponent<Recorder>());
  EXPECT_EQ(RT().FindGameObjectsWithTag("T").size(), 1u);
}

TEST_F(RuntimeTest, SceneLoadHappensAtEndOfFrameAndKeepsSurvivors) {
  RT().RegisterScene("one", [] {
    RT().CreateObject("old")->AddComponent<Recorder>();
    GameObject* keep = RT().CreateObject("keep");
    keep->AddComponent<Recorder>();
    DontDestroyOnLoad(keep);
  });
  RT().RegisterScene("two", [] { RT().CreateObject("new")->AddComponent<Recorder>(); });
  RT().LoadSceneNow("one");
  Time::fixedDeltaTime = 1.0f;
  RT().Frame(0.01f);
  Take();
  RT().LoadScene("two");
  EXPECT_NE(RT().Find("old"), nullptr);  // not yet
  RT().Frame(0.01f);
  V calls = Take();
  // Only the last two entries are compared, because the old scene still gets its normal update and
  // late calls in this frame. The swap follows them: old objects go before new ones wake.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (V{"old.destroy", "new.awake"}));
  EXPECT_EQ(RT().activeSceneName(), "two");
  EXPECT_EQ(RT().Find("old"), nullptr);
  EXPECT_NE(RT().Find("keep"), nullptr);
  RT().Frame(0.01f);
  // "keep" has no start entry since it started in the first scene and is not started twice. It
  // also runs ahead of "new", being the older object.
  EXPECT_EQ(Take(), (V{"new.start", "keep.update", "new.update", "keep.late", "new.late"}));
}

namespace {
// Keeps a template to copy later, as a surviving service keeps its pop-up templates.
class TemplateHolder : public BehaviourOf<TemplateHolder> {
  BY_BEHAVIOUR(TemplateHolder)
 public:
  // A handle turns false when its target is destroyed, so after a load these three tell which
  // templates were kept.
  Ref<GameObject> kept, unkept, kept_child;
};
}  // namespace

TEST_F(RuntimeTest, MarkedTemplatesSurviveLoadsWithTheirOwner) {
  RT().RegisterScene("one", [] {
    GameObject* panel = RT().CreateTemplate("pnl_wait");
    RT().CreateTemplate("label", panel);
    GameObject* box = RT().CreateTemplate("box");
    GameObject* lid = RT().CreateTemplate("lid", box);
    GameObject* service = RT().CreateObject("service");
    auto* h = service->AddComponent<TemplateHolder>();
    h->kept = panel;
    h->unkept = RT().CreateTemplate("pnl_other");
    h->kept_child = lid;
    DontDestroyOnLoad(service);
    DontDestroyOnLoad(panel);
    DontDestroyOnLoad(lid);  // a child: it becomes a template of its own, its parent goes
  });
  RT().RegisterScene("two", [] { RT().CreateObject("Canvas"); });
  ASSERT_TRUE(RT().LoadSceneNow("one"));
  RT().Frame(0.01f);
  ASSERT_TRUE(RT().LoadScene("two"));
  RT().Frame(0.01f);
  ASSERT_EQ(RT().activeSceneName(), "two");
  // This raw pointer is used again after the last load below. That works only because the service
  // is marked to survive loads.
  auto* h = RT().Find("service")->GetComponent<TemplateHolder>();
  ASSERT_TRUE(h->kept) << "the surviving service lost its template";
  // Being held by a surviving service is not enough: this template was never marked itself, so it
  // went with its scene.
  EXPECT_FALSE(h->unkept);
  ASSERT_TRUE(h->kept_child);
  EXPECT_EQ(h->kept_child->transform.parent(), nullptr);
  GameObject* copy = Instantiate(h->kept.get(), &RT().Find("Canvas")->transform);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "pnl_wait");
  ASSERT_EQ(copy->transform.childCount(), 1);
  EXPECT_EQ(copy->transform.GetChild(0)->gameObject()->name, "label");
  // Back to the first scene: the kept templates are still the ones the service holds.
  RT().RegisterScene("one", [] {});
  ASSERT_TRUE(RT().LoadScene("one"));
  RT().Frame(0.01f);
  EXPECT_TRUE(h->kept && h->kept_child);
}

TEST_F(RuntimeTest, LoadingAnUnknownSceneFailsAndChangesNothing) {
  RT().RegisterScene("one", [] { RT().CreateObject("old")->AddComponent<Recorder>(); });
  ASSERT_TRUE(RT().LoadSceneNow("one"));
  Log::Clear();
  EXPECT_FALSE(RT().LoadScene("menu"));
  EXPECT_TRUE(Log::Contains("no scene named \"menu\""));
  EXPECT_FALSE(RT().LoadSceneNow("menu"));
  RT().Frame(0.01f);
  EXPECT_EQ(RT().activeSceneName(), "one");
  EXPECT_NE(RT().Find("old"), nullptr);
  // A bad name does not cancel a good load asked for earlier in the frame.
  ASSERT_TRUE(RT().LoadScene("one"));
  EXPECT_FALSE(RT().LoadScene("nowhere"));
  Take();
  RT().Frame(0.01f);
  V calls = Take();
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (V{"old.destroy", "old.awake"}));
}

TEST_F(RuntimeTest, FixedStepsPerFrameFollowTheAccumulatorAndCap) {
  // The counts fit a step of 0.02 s. One frame of 0.05 s gives 2 steps and leaves 0.01 s over; the
  // second then has 0.06 s to spend and gives 3, so 5 in all. The capped frame fits 16 whole steps
  // into 0.3333 s. The step length is not set here, so the counts rest on the one in force after
  // Reset.
  struct Case {
    float frame_dt;
    int frames;
    int steps;
  } cases[] = {
      {0.02f, 1, 1},  {0.01f, 2, 1}, {0.05f, 1, 2}, {0.05f, 2, 5},
      {1.0f, 1, 16},  // capped at 0.3333 s of game time
      {0.0f, 5, 0},
  };
  for (auto& c : cases) {
    Runtime::Reset();
    g_calls.clear();
    RT().CreateObject("p")->AddComponent<Recorder>();
    for (int i = 0; i < c.frames; ++i) RT().Frame(c.frame_dt);
    int fixed = 0;
    for (auto& s : g_calls) fixed += s == "p.fixed";
    EXPECT_EQ(fixed, c.steps) << c.frame_dt << " x" << c.frames;
  }
}

TEST_F(RuntimeTest, TimeScaleZeroStopsPhysicsButNotFrames) {
  RT().CreateObject("p")->AddComponent<Recorder>();
  Time::timeScale = 0.0f;
  // Ten frames of 0.05 s would give about 25 fixed steps at normal speed. At scale zero none may
  // run, while each frame still brings its update.
  for (int i = 0; i < 10; ++i) RT().Frame(0.05f);
  int fixed = 0, updates = 0;
  for (auto& s : g_calls) {
    fixed += s == "p.fixed";
    updates += s == "p.update";
  }
  EXPECT_EQ(fixed, 0);
  EXPECT_EQ(updates, 10);
  EXPECT_EQ(Time::deltaTime, 0.0f);
}

namespace {
class Waiter : public BehaviourOf<Waiter> {
  BY_BEHAVIOUR(Waiter)
 public:
  std::vector<std::string> log;
  double seconds = 1.0;
  // A member coroutine: it reads the object's fields again after each wait, so it must not outlive
  // its object. The frame number in each entry shows exactly when it resumed.
  Routine Run() {
    log.push_back("begin");
    co_await WaitForSeconds(seconds);
    log.push_back("after@" + std::to_string(Time::frameCount));
    co_await WaitForSeconds(0);
    log.push_back("zero@" + std::to_string(Time::frameCount));
  }
};
}  // namespace

TEST_F(RuntimeTest, RoutineWaitsGameTimeAndStopsAtScaleZero) {
  GameObject* go = RT().CreateObject("w");
  auto* w = go->AddComponent<Waiter>();
  RT().Frame(0.02f);  // frame 1
  StartCoroutine(w, w->Run());
  EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));  // ran at once up to its wait
  Time::timeScale = 0.0f;
  for (int i = 0; i < 100; ++i) RT().Frame(0.02f);  // frames 2..101: no game time passes
  EXPECT_EQ(w->log.size(), 1u);
  Time::timeScale = 1.0f;
  for (int i = 0; i < 49; ++i) RT().Frame(0.02f);  // 0.98 s of game time
  EXPECT_EQ(w->log.size(), 1u);
  RT().Frame(0.02f);  // frame 151: 1 s of game time has passed
  ASSERT_EQ(w->log.size(), 2u);
  EXPECT_EQ(w->log[1], "after@151");
  RT().Frame(0.02f);  // even a zero wait takes one frame
  ASSERT_EQ(w->log.size(), 3u);
  EXPECT_EQ(w->log[2], "zero@152");
  // The routine must leave the runtime's list once it has run to its end.
  EXPECT_EQ(RT().routineCount(), 0u);
}

TEST_F(RuntimeTest, RoutinesEndWithTheirObjectOrOwnerOnly) {
  GameObject* go = RT().CreateObject("w");
  auto* a = go->AddComponent<Waiter>();
  auto* b = go->AddComponent<Waiter>();
  RT().Frame(0.02f);
  StartCoroutine(a, a->Run());
  StartCoroutine(b, b->Run());
  a->StopAllCoroutines();  // only a's own
  // 60 frames make 1.2 s, enough for b's one-second wait plus the extra frame of its zero wait. So
  // b logs all three entries, while a stays at "begin".
  for (int i = 0; i < 60; ++i) RT().Frame(0.02f);
  EXPECT_EQ(a->log.size(), 1u);
  EXPECT_EQ(b->log.size(), 3u);

  StartCoroutine(b, b->Run());
  go->SetActive(false);  // deactivation ends routines
  go->SetActive(true);
  for (int i = 0; i < 60; ++i) RT().Frame(0.02f);
  // The second run adds only its "begin" to the three older entries. Had it outlived the
  // deactivation, the 60 frames would have brought the count to 6.
  EXPECT_EQ(b->log.size(), 4u);
  EXPECT_EQ(RT().routineCount(), 0u);
}

namespace {
class Actor : public BehaviourOf<Actor> {
  BY_BEHAVIOUR(Actor)
 public:
  std::string got;
  // The handlers capture this, so each object must register its own. Doing it in Awake gives that:
  // a copy registers when it wakes, and a template, which never wakes, registers nothing.
  void Awake() override {
    RegisterAction("Say", [this](const std::string& a) { got = a; });
    RegisterAction("Sum", [this](const std::string& a) {
      ActionArgs args(a, "x y [scale]");
      args.Count(2, 3);
      float scale = args.Has(2) ? args.Float(2) : 1.0f;
      // The result is stored last, after the count check and every conversion, so a bad argument
      // leaves the old value in place. For "2, 3 2" it is (2 + 3) * 2 = 10.
      got = std::to_string(static_cast<int>((args.Int(0) + args.Int(1)) * scale));
    });
  }
};
}  // namespace

TEST_F(RuntimeTest, NamedActionsAreCalledByObjectName) {
  auto* a = RT().CreateObject("Game")->AddComponent<Actor>();
  std::string err;
  EXPECT_TRUE(RT().CallAction("Game", "Say", "hi", &err));
  EXPECT_EQ(a->got, "hi");
  EXPECT_FALSE(RT().CallAction("Game", "Nope", "", &err));
  EXPECT_NE(err.find("Nope"), std::string::npos);
  EXPECT_FALSE(RT().CallAction("Nobody", "Say", "", &err));
  ActionBinding{"Game", "Say", "wired"}.Invoke();
  EXPECT_EQ(a->got, "wired");
  // A copy does not carry the original's registered actions bound to the original.
  GameObject* tpl = RT().CreateTemplate("Other");
  tpl->AddComponent<Actor>();
  GameObject* c = Instantiate(tpl);
  // Template and copy share the name "Other", but only the copy can be found by name, so the call
  // reaches the copy.
  ASSERT_TRUE(RT().CallAction("Other", "Say", "copy"));
  EXPECT_EQ(c->GetComponent<Actor>()->got, "copy");
}

TEST_F(RuntimeTest, ActionsWithBadArgumentsFailWithTheirReasonAndChangeNothing) {
  auto* a = RT().CreateObject("Game")->AddComponent<Actor>();
  std::string err;
  ASSERT_TRUE(RT().CallAction("Game", "Sum", "2, 3 2", &err)) << err;
  EXPECT_EQ(a->got, "10");
  struct Case {
    const char* arg;
    const char* reason;
  };
  for (const Case& c : {Case{"1", "1 argument (expected \"x y [scale]\")"},
                        Case{"", "no arguments"},
                        Case{"1 2 3 4", "4 arguments"},
                        Case{"1 two", "\"two\" is not a whole number"},
                        Case{"1 2 5x", "\"5x\" is not a number"},
                        Case{"1.5 2", "\"1.5\" is not a whole number"}}) {
    a->got = "untouched";
    err.clear();
    EXPECT_FALSE(RT().CallAction("Game", "Sum", c.arg, &err)) << c.arg;
    // A substring search, because most cases list only the start of the reason. The first case
    // spells out the usage text that is added after it.
    EXPECT_NE(err.find(std::string("Game.Sum: ") + c.reason), std::string::npos) << c.arg << " -> " << err;
    EXPECT_EQ(a->got, "untouched");
  }
  // A control wired to a failing action logs the reason instead of stopping the game.
  Log::Clear();
  // Invoke hands no error back to the caller, so the last log line is where the reason can be
  // seen.
  ActionBinding{"Game", "Sum", "x 1"}.Invoke();
  ASSERT_FALSE(Log::Lines().empty());
  EXPECT_NE(Log::Lines().back().find("is not a whole number"), std::string::npos);
}

TEST_F(RuntimeTest, QuitRunsQuitHooksOnce) {
  RT().CreateObject("q")->AddComponent<Recorder>();
  RT().Frame(0.01f);
  Take();
  RT().Quit();
  RT().Quit();
  EXPECT_EQ(Take(), (V{"q.quit"}));
}

TEST_F(RuntimeTest, ResetRunsDestroyHooksSoStaticInstancesCanClear) {
  RT().CreateObject("r")->AddComponent<Recorder>();
  GameObject* kid = RT().CreateObject("kid", RT().Find("r"));
  kid->AddComponent<Recorder>();
  Take();
  Runtime::Reset();
  // The parent's hook runs before the child's. There is no start entry to expect, as no frame ran.
  EXPECT_EQ(Take(), (V{"r.destroy", "kid.destroy"}));
  EXPECT_TRUE(RT().AllObjects().empty());
}
