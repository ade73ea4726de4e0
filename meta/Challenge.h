// "Build rush", the timed building challenges around the sandbox: a level from the menu
// starts an empty world with a clock and a target; every block placed beyond the best count
// so far is a point; when the clock runs out the stars (one at the target, two at one and a
// half times it, three at twice it) pay coins, open the next level and end the game. Free
// build runs the same scene with none of it. It only reads the change log; points, coins
// and the end go through ManageScore, ManageMoney and GameOver. Main thread.
#pragma once

#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

class Text;
class ManageScore;
class ManageMoney;
class GameOver;

class ChallengeDirector : public BehaviourOf<ChallengeDirector> {
  BY_BEHAVIOUR(ChallengeDirector)
 public:
  // The challenge the next "game" scene plays; 0: free build.
  static inline int level = 0;

  // Free build goes straight into a new empty world at the next "game" scene.
  static inline bool free_start = false;
  // Blocks to place, per level (the menu labels its buttons with them).
  static inline const std::vector<int> kDefaultTargets{10, 15, 20, 25, 30, 40};

  // ---- scene values ----
  std::vector<int> targets = kDefaultTargets;
  float duration = 60.0f;                             // seconds of game time
  int coins_per_star = 10;
  Ref<GameObject> hud;        // shown during a challenge
  Ref<GameObject> tap_panel;  // "tap to start", holding the clock
  Ref<Text> txt_timer;
  Ref<Text> txt_target;
  Ref<ManageScore> score;
  Ref<ManageMoney> money;
  Ref<GameOver> game_over;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Plays level `n` (1 to the number of levels) in the scene "game".
  void Begin(int n);
  // Free build: a new empty world in the scene "game", without a challenge.
  void FreeBuild();
  // The scene "game" on its title panel.
  void Title();
  // The clock starts (the tap-to-start overlay goes).
  void StartClock();

  // Stars for `points` against `target`: 0 to 3.
  static int StarsFor(int points, int target);

  bool playing() const { return playing_; }
  bool finished() const { return finished_; }
  float timeLeft() const { return time_left_; }
  int placed() const { return best_; }

 private:
  void Finish();
  void ShowClock();
  bool playing_ = false;
  bool holding_ = false;
  bool finished_ = false;
  float time_left_ = 0.0f;
  int best_ = 0;
};

}  // namespace by
