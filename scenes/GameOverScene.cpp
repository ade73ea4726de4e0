// The "gameover" scene: the final score, the new-high-score mark (the score manager here
// stores a new high score), a retry of the same challenge and the way back to the menu.
#include "meta/Challenge.h"
#include "meta/ManageScore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "scenes/MetaKit.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "ui/SoundManager.h"

namespace by {

void BuildGameOverScene() {
  kit::BuildSound(false);
  kit::SkyCamera();
  GameObject* canvas = kit::ThumbCanvas();
  GameObject* p = kit::Panel("pnl_final", canvas, {0.06f, 0.09f, 0.14f, 0.6f});
  GameObject* card = kit::Card("pnl_final_card", p, {760, 480}, {0.16f, 0.2f, 0.28f, 0.96f});
  kit::Label("txt_final_title", card, {0.5f, 1}, {0, -28}, {680, 70}, "Game over", 54);
  kit::Label("txt_final_caption", card, {0.5f, 1}, {0, -104}, {680, 40}, "blocks placed", 28, TextAnchor::MiddleCenter,
             {0.85f, 0.9f, 1.0f, 0.9f});
  Text* final_score = kit::Label("txt_final_score", card, {0.5f, 1}, {0, -142}, {680, 100}, "0", 88);
  GameObject* mark = kit::Element("img_new_hiscore", card, {0.5f, 1}, {0, -250}, {420, 60});
  Image* star = kit::IconButton("img_new_hiscore_star", mark, {0, 0.5f}, {0, 0}, 56, "star", {1.0f, 0.86f, 0.35f, 1});
  star->raycastTarget = false;
  kit::Label("txt_new_hiscore", mark, {1, 0.5f}, {0, 0}, {356, 60}, "new high score!", 34, TextAnchor::MiddleLeft,
             {1.0f, 0.86f, 0.35f, 1});
  // Between two levels: an interstitial over the next scene (when ads are configured).
  auto* retry = kit::TextButton("btn_retry", card, {0.5f, 0}, {-170, 40}, {300, 88}, "Try again",
                                {"AdCalls", "LoadAndShowInterstitial", ""});
  retry->onClick.push_back({"Challenge", "Retry", ""});
  auto* menu = kit::TextButton("btn_menu", card, {0.5f, 0}, {170, 40}, {300, 88}, "Menu",
                               {"AdCalls", "LoadAndShowInterstitial", ""}, kit::kButtonAltColor);
  menu->onClick.push_back({"Challenge", "Menu", ""});

  auto* score = RT().CreateObject("Score")->AddComponent<ManageScore>();
  score->gameOverTxtScore = final_score;
  score->gameOverHiscoreTransform = mark;
  RT().CreateObject("Challenge")->AddComponent<ChallengeDirector>();
  BuildAdService();
}

}  // namespace by
