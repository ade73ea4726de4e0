/*
 * Runs a timed round across scene loads. Begin, FreeBuild and Title record the wanted mode in the
 * statics level and free_start, which outlive the scene, and Start reads them once "game" has
 * loaded. If there is a tap panel, a challenge then waits with time stopped until StartClock.
 * Update turns growth in the change log into score and runs the clock down, and Finish settles the
 * result once.
 */
#include "meta/Challenge.h"

#include <cmath>

#include "editing/AddDelCubes.h"
#include "meta/GameOver.h"
#include "meta/ManageScore.h"
#include "meta/MetaCommon.h"
#include "meta/Shop.h"
#include "platform/input/Input.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Time.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"
#include "world/GameCore.h"

namespace by {

namespace {

// Entries whose block is 0 do not count, so the result can fall as well as rise; without an editor
// it is 0.
int NonEmptyEntries() {
  AddDelCubes* edits = AddDelCubes::instance;
  if (!edits) return 0;
  int n = 0;
  for (const Change& c : edits->changes) n += c.block != 0;
  return n;
}

}  // namespace

void ChallengeDirector::Awake() {
  RegisterAction("Begin", [this](const std::string& a) {
    ActionArgs args(a, "level");
    args.Count(1);
    const int n = args.Int(0);
    if (n < 1 || n > static_cast<int>(targets.size()))
      args.Fail("no level " + FormatInt(n) + " (there are " + FormatInt(static_cast<long long>(targets.size())) + ")");
    // Begin stores the number unchecked, and Start would treat one out of range as no challenge at
    // all.
    Begin(n);
  });
  RegisterAction("Retry", [this](const std::string& a) {
    ActionArgs::None(a);
    // FreeBuild and Title set level to 0, so after either of them there is nothing to retry.
    if (level < 1) throw ActionError("no challenge to retry");
    Begin(level);
  });
  RegisterAction("FreeBuild", [this](const std::string& a) {
    ActionArgs::None(a);
    FreeBuild();
  });
  RegisterAction("Menu", [](const std::string& a) {
    ActionArgs::None(a);
    LoadSceneBehindWaitPanel("menu");
  });
  RegisterAction("Title", [this](const std::string& a) {
    ActionArgs::None(a);
    Title();
  });
  // Development and scripted runs: the seconds left on a running challenge's clock.
  RegisterAction("SetTimeLeft", [this](const std::string& a) {
    ActionArgs args(a, "seconds");
    args.Count(1);
    const float t = args.Float(0);
    if (!playing_ || finished_) args.Fail("no challenge is running");
    // Written as a negated range so that NaN is refused too: every comparison with it is false.
    if (!(t >= 0.0f && t <= 86400.0f)) args.Fail("seconds must be from 0 to 86400");
    time_left_ = t;
    ShowClock();
  });
  RegisterAction("StartClock", [this](const std::string& a) {
    ActionArgs::None(a);
    StartClock();
  });
}

void ChallengeDirector::Begin(int n) {
  level = n;
  LoadSceneBehindWaitPanel("game");
}

void ChallengeDirector::FreeBuild() {
  level = 0;
  // Takes the load's own answer, so a load that reports false leaves no flag behind for a later
  // "game" scene.
  free_start = LoadSceneBehindWaitPanel("game");
}

void ChallengeDirector::Title() {
  level = 0;
  free_start = false;
  LoadSceneBehindWaitPanel("game");
}

int ChallengeDirector::StarsFor(int points, int target) {
  // Without this a target of 0 would give three stars for no points.
  if (target <= 0) return 0;
  if (points >= 2 * target) return 3;
  // Half blocks round up: a target of 15 needs 23 points for two stars and 30 for three. The tests
  // run from the highest rating down, so the first match is the best one.
  if (points >= static_cast<int>(std::ceil(1.5 * target))) return 2;
  return points >= target ? 1 : 0;
}

void ChallengeDirector::Start() {
  // In other scenes playing_ stays false, and Update handles only the back key.
  if (RT().activeSceneName() != "game") return;
  // This check also keeps the index into targets below within bounds.
  playing_ = level >= 1 && level <= static_cast<int>(targets.size());
  if (GameObject* h = hud.get()) h->SetActive(playing_);
  if (!playing_) {
    if (GameObject* t = tap_panel.get()) t->SetActive(false);
    if (free_start) {
      // Used up at once, so the next "game" scene does not start an empty world by itself.
      free_start = false;
      if (GameCore* core = GameCore::instance) core->StartEmpty();
      if (ManageUI* ui = FindObjectOfType<ManageUI>()) ui->SetPanel("pnl_running");
    }
    return;
  }
  time_left_ = duration;
  if (GameCore* core = GameCore::instance) core->StartEmpty();
  if (ManageUI* ui = FindObjectOfType<ManageUI>()) ui->SetPanel("pnl_running");
  // Taken after StartEmpty as the starting level, so entries already in the log earn no points.
  best_ = NonEmptyEntries();
  const int target = targets[static_cast<size_t>(level - 1)];
  if (Text* t = txt_target.get()) t->text = "level " + FormatInt(level) + ": place " + FormatInt(target);
  if (GameObject* t = tap_panel.get()) {
    t->SetActive(true);
    if (Text* line = t->GetComponentInChildren<Text>())
      line->text = "tap to start: place " + FormatInt(target) + " blocks in " + FormatInt(std::lround(duration)) + " s";
    // Time is stopped only when there is a panel to tap; without one the clock runs from the first
    // frame.
    Time::timeScale = 0.0f;
    holding_ = true;
  }
  ShowClock();
}

void ChallengeDirector::StartClock() {
  // A second tap, or the action outside the waiting stage, must not touch the time scale.
  if (!holding_) return;
  holding_ = false;
  Time::timeScale = 1.0f;
  if (GameObject* t = tap_panel.get()) t->SetActive(false);
}

void ChallengeDirector::Update() {
  // The back key leaves the menu for the title, and the game-over screen for the menu.
  if (Input::GetKeyDown(KeyCode::Escape)) {
    const std::string& scene = RT().activeSceneName();
    if (scene == "menu") Title();
    if (scene == "gameover") LoadSceneBehindWaitPanel("menu");
  }
  if (!playing_ || finished_) return;
  // Re-placing a cell, or deleting and adding again, gains nothing: only a new best counts.
  const int placed_now = NonEmptyEntries();
  ManageScore* s = score.get();
  // One point for each step of the best count: from 5, deleting 2 and adding 2 gives nothing, and
  // the next block gives one point.
  while (best_ < placed_now) {
    ++best_;
    if (s) s->AddScore();
  }
  // The clock runs only while the player is on the running panel.
  ManageUI* ui = FindObjectOfType<ManageUI>();
  // If the scene has no ManageUI, the clock runs regardless.
  if (!ui || ui->curr_pnl == "pnl_running") time_left_ -= Time::deltaTime;
  if (time_left_ <= 0.0f) {
    time_left_ = 0.0f;
    // finished_ is set in there, which makes Update return early from the next frame on, so the
    // payout happens once.
    Finish();
  }
  ShowClock();
}

void ChallengeDirector::ShowClock() {
  // Rounded up, so 0.2 seconds left still shows "1 s" and "0 s" appears only when time is over.
  if (Text* t = txt_timer.get()) t->text = FormatInt(static_cast<long long>(std::ceil(time_left_))) + " s";
}

void ChallengeDirector::Finish() {
  finished_ = true;
  const int target = targets[static_cast<size_t>(level - 1)];
  const int stars = StarsFor(ManageScore::score, target);
  const bool success = stars > 0;
  if (success) {
    // Paid on every successful round, replays included: two stars at 10 coins each give 20.
    if (ManageMoney* m = money.get()) m->AddMoney(coins_per_star * stars);
    const std::string key = "level" + FormatInt(level);
    // Only a better result is stored, so a one-star replay leaves three earned stars in place.
    if (!PlayerPrefs::HasKey(key) || PlayerPrefs::GetInt(key) < stars) PlayerPrefs::SetInt(key, stars);
    const std::string next = "level" + FormatInt(level + 1);
    // A stored 0 means open but without stars, since BtnLevel looks at whether the key exists. An
    // existing entry is left alone to keep its stars, and the last level opens nothing.
    if (level < static_cast<int>(targets.size()) && !PlayerPrefs::HasKey(next)) PlayerPrefs::SetInt(next, 0);
    PlayerPrefs::Save();
  }
  Log::Write("challenge " + FormatInt(level) + " over: " + FormatInt(ManageScore::score) + " blocks, " +
             FormatInt(stars) + " stars");
  if (GameOver* g = game_over.get()) g->SetGameOver(success);
}

void ChallengeDirector::OnDestroy() {
  // Leaving before the tap must not take a stopped clock into the next scene.
  if (holding_) Time::timeScale = 1.0f;
}

}  // namespace by
