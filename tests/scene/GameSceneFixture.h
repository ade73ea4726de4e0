// The real "game" scene, headless, for whole-scene tests: the engine services as the app
// starts them (null renderer, silent audio, real physics), data and preferences in a fresh
// temporary folder, every piece of engine state and every static of the game reset before
// and after. Main thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editing/AddDelCubes.h"
#include "editing/MyBuilder.h"
#include "editing/ObjectManager.h"
#include "editing/SingleBlocks.h"
#include "inventory/InventoryManager.h"
#include "persistence/Structures.h"
#include "platform/Engine.h"
#include "platform/audio/AudioService.h"
#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/RenderService.h"
#include "platform/render/Window.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasService.h"
#include "player/MyInput.h"
#include "player/TouchArea.h"
#include "scenes/Scenes.h"
#include "tests/unit/platform/store/TempDir.h"
#include "ui/ManageUI.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GameCore.h"
#include "world/GlobalVars.h"

namespace by::test {

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    ResetEngineForTest();
    ResetGameStatics();
    Random::InitState(1234);
    Paths::SetDataDir(data.path());
    PlayerPrefs::Open(data.path());

    Runtime& rt = RT();
    EngineSetup setup;
    setup.render_backend = MakeBackend();
    if (!setup.render_backend) GTEST_SKIP() << "no renderer for this test here";
    setup.window = render_window;
    AddEngineServices(std::move(setup));
    ASSERT_TRUE(rt.StartServices());
    RegisterScenes();
    ASSERT_TRUE(rt.LoadSceneNow("game"));
    // The scene's first frame: every object has started and the canvas is laid out.
    Frame();
    core = GameCore::instance;
    ASSERT_NE(core, nullptr);
    streamer = core->gameObject()->GetComponent<ChunkManager>();
    edits = core->gameObject()->GetComponent<AddDelCubes>();
    ui = FindObjectOfType<ManageUI>();
    player = RT().Find("Player");
    ASSERT_NE(streamer, nullptr);
    ASSERT_NE(edits, nullptr);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    RT().StopServices();
    ResetEngineForTest();
    ResetGameStatics();
  }

  // The renderer: the null one, unless a test draws real pictures (it may also set
  // render_window). Null skips the test.
  virtual std::unique_ptr<RenderBackend> MakeBackend() { return MakeNullBackend(); }
  Window* render_window = nullptr;

  // One frame of the scripted run's fixed step; new chunks are noted in creation order.
  void Frame() {
    RT().Frame(1.0f / 60.0f);
    NoteNewChunks();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until `count` chunks stand (or `limit` frames have passed).
  void FramesUntilChunks(size_t count, int limit = 200) {
    for (int i = 0; i < limit && ChunkNames().size() < count; ++i) Frame();
  }

  // Names of the live chunks that have started (a chunk takes its name at start-up).
  static std::set<std::string> ChunkNames() {
    std::set<std::string> names;
    for (GameObject* g : RT().FindGameObjectsWithTag("Chunk"))
      if (g->GetComponent<Chunk>() && g->name != "chunk") names.insert(g->name);
    return names;
  }
  void NoteNewChunks() {
    for (const std::string& n : ChunkNames())
      if (seen.insert(n).second) created.push_back(n);
  }
  // Forget what was created so far (before watching a new phase of streaming).
  void ForgetCreated() {
    created.clear();
    seen = ChunkNames();
  }

  // Starts an empty world through the main object's named action, as its button does.
  void StartEmptyWorld() {
    std::string err;
    ASSERT_TRUE(RT().CallAction("Game", "StartEmpty", "", &err)) << err;
  }
  // A world on the bare flat centre: the structure mode with no shipped structure set.
  void StartFlatWorld() {
    if (auto* st = core->gameObject()->GetComponent<Structures>()) {
      st->qef_u_data_file = {};
      st->changes_data_file = {};
      st->npc_data_file = {};
    }
    std::string err;
    ASSERT_TRUE(RT().CallAction("Game", "StartWithStructures", "", &err)) << err;
  }
  void PressKey(KeyCode k) {
    Input::InjectKey(k, true);
    Frame();
    Input::InjectKey(k, false);
    Frame();
  }
  // A finger tap on the centre of a named canvas element.
  void Tap(const std::string& element) {
    Vector2 c;
    ASSERT_TRUE(CanvasElementCentre(element, c)) << element;
    Input::InjectPointer(0, PointerPhase::Down, c);
    Frame();
    Input::InjectPointer(0, PointerPhase::Up, c);
    Frame();
  }
  void PutPlayer(Vector3 p) { player->transform.SetPosition(p); }

  TempDir data;
  GameCore* core = nullptr;
  ChunkManager* streamer = nullptr;
  AddDelCubes* edits = nullptr;
  ManageUI* ui = nullptr;
  GameObject* player = nullptr;
  std::vector<std::string> created;  // chunk names in the order they appeared
  std::set<std::string> seen;
};

// The same scene drawn by the GLES3 renderer into an offscreen frame of frame_width x
// frame_height (a derived fixture may change them in its constructor); skipped where no GL
// context can be made.
class GlesGameSceneTest : public GameSceneTest {
 protected:
  std::unique_ptr<RenderBackend> MakeBackend() override {
    WindowConfig cfg;
    cfg.headless = true;
    cfg.width = frame_width;
    cfg.height = frame_height;
    std::string err;
    if (!window.Open(cfg, &err)) return nullptr;
    render_window = &window;
    return MakeGles3Backend();
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    window.Close();
  }
  int frame_width = 480;
  int frame_height = 270;
  Window window;
};

}  // namespace by::test
