// The game scene's challenge layer: the HUD on the running panel (target, clock, score, best,
// coins), the tap-to-start overlay, the game-over pop-up template, and the "Score", "Money",
// "GameOver" and "Challenge" objects wired to them. In free build the director hides it all.
#include "meta/Challenge.h"
#include "meta/GameOver.h"
#include "meta/ManageScore.h"
#include "meta/Shop.h"
#include "platform/ui/Button.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace by {

namespace {

const Vector4 kHudText{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kHudCaption{0.8f, 0.88f, 1.0f, 0.9f};

// One cell of the HUD's second line: a small caption and its value.
Text* HudCell(GameObject* hud, const std::string& name, const std::string& caption, float x) {
  kit::Label(name + "_caption", hud, {0, 0}, {x, 6}, {66, 40}, caption, 20, TextAnchor::MiddleRight, kHudCaption);
  return kit::Label(name, hud, {0, 0}, {x + 70, 6}, {74, 40}, "0", 28, TextAnchor::MiddleLeft, kHudText);
}

GameObject* GameOverTemplate() {
  GameObject* p = kit::Stretch("pnl_gameover", nullptr, 0, true);
  auto* dim = p->AddComponent<Image>();
  dim->color = {0.04f, 0.05f, 0.08f, 0.55f};  // takes the taps: the game is over
  GameObject* card = kit::Card("pnl_gameover_card", p, {760, 200}, {0.16f, 0.2f, 0.28f, 0.96f});
  kit::Label("txt_gameover", card, {0.5f, 0.5f}, {0, 0}, {700, 120}, "", 52);
  return p;
}

}  // namespace

void BuildChallengeLayer(GameObject* canvas, GameObject* running_panel) {
  // Under the top row, in the middle, clear of both thumbs' controls.
  GameObject* hud = kit::Element("pnl_challenge", running_panel, {0.5f, 1}, {0, -kit::kEdge - 96}, {600, 96});
  auto* bg = hud->AddComponent<Image>();
  bg->sprite = kit::SlicedSprite("panel");
  bg->color = {0.05f, 0.07f, 0.1f, 0.6f};
  bg->raycastTarget = false;
  Text* target = kit::Label("txt_target", hud, {0.5f, 1}, {0, -4}, {580, 40}, "", 26, TextAnchor::MiddleCenter,
                            {1.0f, 0.86f, 0.35f, 1});
  Text* timer = HudCell(hud, "txt_timer", "time", 4);
  timer->text = "60 s";
  Text* score = HudCell(hud, "txt_score", "score", 152);
  Text* best = HudCell(hud, "txt_hiscore", "best", 300);
  Text* coins = HudCell(hud, "txt_hud_money", "coins", 448);

  // Holds the clock until the player taps (the director shows it in a challenge).
  GameObject* tap = kit::Stretch("pnl_tap", canvas);
  auto* tap_bg = tap->AddComponent<Image>();
  tap_bg->color = {0.04f, 0.05f, 0.08f, 0.55f};
  tap->AddComponent<Button>()->onClick.push_back({"Challenge", "StartClock", ""});
  kit::Label("txt_tap", tap, {0.5f, 0.5f}, {0, 0}, {900, 120}, "tap to start", 48);
  tap->SetActive(false);

  auto* sc = RT().CreateObject("Score")->AddComponent<ManageScore>();
  sc->gameScoreTxt = score;
  sc->gameHiScoreTxt = best;
  auto* money = RT().CreateObject("Money")->AddComponent<ManageMoney>();
  money->moneyTxt = coins;
  auto* over = RT().CreateObject("GameOver")->AddComponent<GameOver>();
  over->gameOverPrefab = GameOverTemplate();
  auto* d = RT().CreateObject("Challenge")->AddComponent<ChallengeDirector>();
  d->hud = hud;
  d->tap_panel = tap;
  d->txt_timer = timer;
  d->txt_target = target;
  d->score = sc;
  d->money = money;
  d->game_over = over;
}

}  // namespace by
