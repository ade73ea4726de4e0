// The small interface behaviours: the pop-up close control, the tap-to-start overlay, the
// scene-loading control, the development-only control, the fading text and the frame counter.
// Each sits on a scene object configured in the scene; main thread.
#pragma once

#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/ui/PointerEventData.h"

namespace by {

class Text;

// Close control of a pop-up: removes the pop-up object that carries it.
class MsgPanel : public BehaviourOf<MsgPanel> {
  BY_BEHAVIOUR(MsgPanel)
 public:
  void Awake() override;
  void ExitPanel();
};

// Holds the game clock at 0 from its start-up until the player taps.
class TapToStart : public BehaviourOf<TapToStart> {
  BY_BEHAVIOUR(TapToStart)
 public:
  Ref<GameObject> tap_panel;
  void Awake() override;
  void Start() override;
  void Tap();
};

// Loads a named scene when its control is clicked.
class BtnLoadScene : public BehaviourOf<BtnLoadScene> {
  BY_BEHAVIOUR(BtnLoadScene)
 public:
  std::string sceneToLoad;
  void Awake() override;
  // Loads `str` at the end of the frame; false (and a log line) if there is no such scene, and
  // then nothing is shown or changed.
  bool LoadScene(const std::string& str);
  unsigned PointerHooks() const override { return kPointerClick; }
  void OnPointerClick(PointerEventData&) override { LoadScene(sceneToLoad); }
};

// On a development-only control: removes it unless the game runs in development.
class HideSaveEdit : public BehaviourOf<HideSaveEdit> {
  BY_BEHAVIOUR(HideSaveEdit)
 public:
  void Start() override;
};

// Fades its text to transparent over fade_time seconds, then removes its object.
class FadeTextAlpha : public BehaviourOf<FadeTextAlpha> {
  BY_BEHAVIOUR(FadeTextAlpha)
 public:
  Vector4 clr_start{1.0f};
  Vector4 clr_end{1.0f, 1.0f, 1.0f, 0.0f};
  float fade_time = 2.0f;
  float perc = 0.0f;
  float timer = 0.0f;
  void Start() override;
  void Update() override;

 private:
  Text* text_ = nullptr;
};

// Shows the number of frames counted in each window of (a little over) one second.
class CountFPS : public BehaviourOf<CountFPS> {
  BY_BEHAVIOUR(CountFPS)
 public:
  int32_t frames = 0;
  float timer = 0.0f;
  void Update() override;
};

}  // namespace by
