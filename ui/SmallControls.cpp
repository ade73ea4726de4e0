#include "ui/SmallControls.h"

#include "ads/MyPlugin.h"

#include "platform/runtime/ActionArgs.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/ui/Text.h"

namespace by {

void MsgPanel::Awake() {
  RegisterAction("ExitPanel", [this](const std::string& a) {
    ActionArgs::None(a);
    ExitPanel();
  });
}

void MsgPanel::ExitPanel() { Destroy(gameObject()); }

void TapToStart::Awake() {
  RegisterAction("Tap", [this](const std::string& a) {
    ActionArgs::None(a);
    Tap();
  });
}

void TapToStart::Start() {
  Time::timeScale = 0.0f;
  if (GameObject* p = tap_panel.get()) p->SetActive(true);
}

void TapToStart::Tap() {
  Time::timeScale = 1.0f;
  if (GameObject* p = tap_panel.get()) Destroy(p);
}

void BtnLoadScene::Awake() {
  RegisterAction("LoadScene", [this](const std::string& a) {
    const std::string name = a.empty() ? sceneToLoad : a;
    if (!LoadScene(name)) throw ActionError("no scene named \"" + name + "\"");
  });
}

bool BtnLoadScene::LoadScene(const std::string& str) {
  // The scene is checked before anything goes on screen: a wait panel put up for a load that
  // cannot happen would never come down.
  if (!RT().HasScene(str)) {
    Log::Write("no scene named \"" + str + "\"");
    return false;
  }
  // Through the ad service where there is one: its wait panel covers the load.
  if (MyPlugin::instance) return MyPlugin::instance->LoadScene(str);
  return RT().LoadScene(str);
}

void HideSaveEdit::Start() {
  if (Application::isEditor()) return;
  // Hidden at once: the removal waits for the frame's end, after this frame is drawn.
  gameObject()->SetActive(false);
  Destroy(gameObject());
}

void FadeTextAlpha::Start() {
  timer = 0.0f;
  text_ = gameObject()->GetComponent<Text>();
  if (text_) clr_start = text_->color;
  clr_end = Vector4(clr_start.x, clr_start.y, clr_start.z, 0.0f);
}

void FadeTextAlpha::Update() {
  timer += Time::deltaTime;
  perc = fade_time > 0.0f ? timer / fade_time : 2.0f;
  float t = Clamp01(perc);
  if (text_) text_->color = clr_start + (clr_end - clr_start) * t;
  // Removed in the first frame past the end, not in the one that lands on it.
  if (perc > 1.0f) Destroy(gameObject());
}

void CountFPS::Update() {
  // Sixty float additions of 1/60 come to a hair under 1: without the tolerance a steady
  // 60 frames a second would show 61. A tenth of a millisecond is far below any frame time.
  constexpr float kTolerance = 1e-4f;
  if (timer < 1.0f - kTolerance) {
    timer += Time::deltaTime;
    frames += 1;
    return;
  }
  if (Text* t = gameObject()->GetComponent<Text>()) t->text = std::to_string(frames);
  frames = 0;
  timer = 0.0f;
}

}  // namespace by
