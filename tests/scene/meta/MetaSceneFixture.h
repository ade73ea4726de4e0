// The real scenes of the coin, shop, score and challenge layer ("menu", "game", "gameover"),
// headless, started by name: engine services as the app has them (silent audio), data and
// preferences in a fresh folder, engine state and the game's statics reset around each case.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/audio/AudioService.h"
#include "platform/input/Input.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "tests/unit/platform/store/TempDir.h"

namespace by::test {

class MetaSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    ResetEngineForTest();
    ResetGameStatics();
    Random::InitState(4321);
    Paths::SetDataDir(data.path());
    PlayerPrefs::Open(data.path());
    AddEngineServices({});
    ASSERT_TRUE(RT().StartServices());
    RegisterScenes();
  }
  void TearDown() override {
    RT().StopServices();
    ResetEngineForTest();
    ResetGameStatics();
  }

  // Loads a scene now and runs its first frame.
  void Load(const std::string& scene) {
    ASSERT_TRUE(RT().LoadSceneNow(scene));
    Frame();
  }
  void Frame() { RT().Frame(1.0f / 60.0f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Call(const std::string& object, const std::string& action, const std::string& arg = "") {
    std::string err;
    ASSERT_TRUE(RT().CallAction(object, action, arg, &err)) << object << "." << action << ": " << err;
  }
  // The reason a named action fails with ("" when it succeeds).
  std::string Failure(const std::string& object, const std::string& action, const std::string& arg = "") {
    std::string err;
    return RT().CallAction(object, action, arg, &err) ? "" : err;
  }
  void Tap(const std::string& element) {
    Vector2 c;
    ASSERT_TRUE(CanvasElementCentre(element, c)) << element;
    Input::InjectPointer(0, PointerPhase::Down, c);
    Frame();
    Input::InjectPointer(0, PointerPhase::Up, c);
    Frame();
  }
  // The sources the silent audio was asked to play, oldest first, from `from` on.
  static std::vector<std::string> Played(size_t from = 0) {
    std::vector<std::string> out;
    const auto& log = AudioService::silentLog();
    for (size_t i = from; i < log.size(); ++i) out.push_back(log[i].source);
    return out;
  }
  static size_t PlayedCount() { return AudioService::silentLog().size(); }
  static size_t CountOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<size_t>(std::count(v.begin(), v.end(), s));
  }
  static GameObject* Named(const std::string& name) { return RT().Find(name); }
  static std::string TextOf(const std::string& name) {
    GameObject* g = RT().Find(name);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  static bool Interactable(const std::string& name) {
    GameObject* g = RT().Find(name);
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    return b && b->interactable;
  }
  // The store as it is on disk.
  int StoredOnDisk(const std::string& key, int absent = -1) {
    PlayerPrefs::ResetForTest();
    PlayerPrefs::Open(data.path());
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key) : absent;
  }

  TempDir data;
};

}  // namespace by::test
