/*
 * Counts points in the scene "game" and settles the high score in the scene "gameover". The
 * counters are static, so they outlive the manager of one scene and reach the Start of the next,
 * which picks its branch by the active scene's name. AddScore relies on the game's Start having
 * loaded the high score first.
 */
#include "meta/ManageScore.h"

#include "platform/runtime/ActionArgs.h"
#include "platform/services/NumberText.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "ui/SoundManager.h"

namespace by {

namespace {

void Show(const Ref<Text>& t, int32_t v) {
  if (Text* text = t.get()) text->text = FormatInt(v);
}

}  // namespace

void ManageScore::Awake() {
  instance = this;
  RegisterAction("AddScore", [this](const std::string& a) {
    ActionArgs::None(a);
    AddScore();
  });
}

void ManageScore::Start() {
  const std::string& scene = RT().activeSceneName();
  if (scene == "game") {
    score = 0;
    hiscorePassed = false;
    hiscore = PlayerPrefs::HasKey("hiscore") ? PlayerPrefs::GetInt("hiscore") : 0;
    Show(gameScoreTxt, score);
    Show(gameHiScoreTxt, hiscore);
  }
  if (scene == "gameover") {
    Show(gameOverTxtScore, score);
    GameObject* mark = gameOverHiscoreTransform.get();
    if (hiscorePassed) {
      if (mark) mark->SetActive(true);
      hiscore = score;
      PlayerPrefs::SetInt("hiscore", hiscore);
      PlayerPrefs::Save();
    } else if (mark) {
      mark->SetActive(false);
    }
  }
}

void ManageScore::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ManageScore::AddScore() {
  if (score < INT32_MAX) ++score;
  Show(gameScoreTxt, score);
  // hiscore keeps the loaded value during play: with 5 stored, the sixth point raises the flag and
  // the seventh only updates the text.
  if (score > hiscore) {
    if (!hiscorePassed) {
      hiscorePassed = true;
      SoundManager::Play("snd_hiscorepass");
    }
    Show(gameHiScoreTxt, score);
  }
}

}  // namespace by
