/*
 * Ends a round with a message and a delayed change to the "gameover" scene, and sets up the level
 * buttons from saved progress. The buttons read the "level" entries that ChallengeDirector::Finish
 * stores: the presence of a key opens a level, and its value is the number of stars.
 */
#include "meta/GameOver.h"

#include "meta/MetaCommon.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"

namespace by {

void GameOver::Awake() {
  RegisterAction("SetGameOver", [this](const std::string& a) {
    ActionArgs args(a, "true|false");
    args.Count(1);
    const std::string& w = args.Word(0);
    if (w != "true" && w != "false") args.Fail("\"" + w + "\" is neither true nor false");
    SetGameOver(w == "true");
  });
}

void GameOver::SetGameOver(bool success) {
  // A missing popup or text costs only the message; the scene change below still starts.
  if (GameObject* popup = PlacePopUp(gameOverPrefab.get()))
    if (Text* t = popup->GetComponentInChildren<Text>())
      t->text = success ? "congratulations!" : "better luck next time!";
  StartCoroutine(this, LoadAfterWait());
}

Routine GameOver::LoadAfterWait() {
  // The wait is in a coroutine, so SetGameOver returns at once while the popup stays up.
  co_await WaitForSeconds(3.0);
  LoadSceneBehindWaitPanel("gameover");
}

void BtnLevel::Start() {
  GameObject* go = gameObject();
  const bool numbered = NumberInName(go->name, level);
  if (!numbered) Log::Write("level button \"" + go->name + "\" has no level number: shut");
  if (Text* t = go->GetComponentInChildren<Text>()) t->text = numbered ? FormatInt(level) : "?";
  const std::string key = "level" + FormatInt(level);
  // Level 1 needs no saved entry, or a new player could open nothing.
  open_ = numbered && (level == 1 || PlayerPrefs::HasKey(key));
  // Children 1 to 3 are the stars, so a value of 2 hides only child 3; child 0 is never touched.
  stars = numbered && PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key) : 0;
  // A button built with fewer star children simply shows fewer stars.
  for (int k = 1; k <= 3 && k < go->transform.childCount(); ++k)
    if (k > stars) go->transform.GetChild(k)->gameObject()->SetActive(false);
  if (Button* b = go->GetComponent<Button>()) b->interactable = open_;
}

}  // namespace by
