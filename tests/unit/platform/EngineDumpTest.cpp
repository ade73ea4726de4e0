// The engine's keys of the state dump, read as text from a small scene: typed preference
// values, buttons' interactable flag and images' sprite, the named actions of active
// objects, and every URL asked for.
#include "platform/EngineDump.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "tests/unit/platform/store/TempDir.h"

using namespace by;

namespace {

// Registers two named actions that do nothing, so an object carrying this component shows up in
// the dump by its action names alone.
class Actor : public BehaviourOf<Actor> {
  BY_BEHAVIOUR(Actor)
 public:
  void Awake() override {
    RegisterAction("Go", [](const std::string&) {});
    RegisterAction("Stop", [](const std::string&) {});
  }
};

class EngineDumpTest : public ::testing::Test {
 protected:
  // The reset comes first, so preferences and services are set up on a fresh engine. `data` is a
  // member and already exists here, which gives each test a preference folder of its own.
  void SetUp() override {
    Log::SetEcho(false);
    ResetEngineForTest();
    PlayerPrefs::Open(data.path());
    AddEngineServices({});
    ASSERT_TRUE(RT().StartServices());
  }
  // Runs while `data` is still alive, so the engine lets go of its state before the folder object
  // is destroyed.
  void TearDown() override { ResetEngineForTest(); }
  TempDir data;
};

// A plain substring search: it pins the key order and spacing inside `part`, but not where in the
// dump it stands.
void ExpectHas(const std::string& dump, const std::string& part) {
  EXPECT_NE(dump.find(part), std::string::npos) << "no " << part << " in " << dump;
}

}  // namespace

TEST_F(EngineDumpTest, WritesTypedPrefsControlsActionsAndUrls) {
  PlayerPrefs::SetInt("count", 0);
  PlayerPrefs::SetFloat("volume", 1.0f);  // whole, but still a float
  PlayerPrefs::SetFloat("zoom", 0.5f);
  PlayerPrefs::SetString("name", "");

  GameObject* canvas = CreateCanvasObject("Canvas");
  GameObject* off = CreateUiObject("btn_off", canvas);
  auto tex = std::make_shared<Texture2D>();
  tex->Create(2, 2);
  off->AddComponent<Image>()->sprite = Sprite(tex, "button");
  off->AddComponent<Button>()->interactable = false;
  CreateUiObject("img_plain", canvas)->AddComponent<Image>();
  RT().CreateObject("Game")->AddComponent<Actor>();
  GameObject* hidden = RT().CreateObject("Hidden");
  hidden->AddComponent<Actor>();
  hidden->SetActive(false);

  Application::OpenURL("https://example.org/rate");
  Application::OpenURL("file:///etc/passwd");
  RT().Frame(1.0f / 60.0f);

  const std::string d = DumpState();
  // The keys were set as count, volume, zoom, name, so this order shows that the dump sorts them.
  ExpectHas(d, R"("prefs":["count","name","volume","zoom"])");
  ExpectHas(d, R"("pref_values":{"count":0,"name":"","volume":1.0,"zoom":0.5})");
  ExpectHas(d, R"("name":"btn_off","active":true)");
  ExpectHas(d, R"("interactable":false,"sprite":"button"})");
  ExpectHas(d, R"("name":"img_plain")");
  ExpectHas(d, R"("sprite":""})");  // no sprite: a plain coloured rectangle
  // The fragment stops before the closing bracket, so it does not prove the list ends here; the
  // hidden object is checked by its own search.
  ExpectHas(d, R"("actions":["Game.Go","Game.Stop")");
  EXPECT_EQ(d.find("Hidden.Go"), std::string::npos) << "an inactive object's actions are not callable";
  // Both brackets are closed, so these two requests are the whole list in the order asked, the
  // refused one included.
  ExpectHas(d, R"("urls":[{"url":"https://example.org/rate","accepted":true},)"
               R"({"url":"file:///etc/passwd","accepted":false}])");
  ExpectHas(d, R"("render":{"draw_calls":)");
}
