// The end of a game and the level choice: the game-over pop-up with its line and the scene
// "gameover" three seconds of game time later; the level buttons of the menu, open or shut,
// with the stars earned. Reached through scene controls and wiring. Main thread.
#pragma once

#include <cstdint>

#include "platform/runtime/Routine.h"
#include "platform/runtime/Runtime.h"

namespace by {

class GameOver : public BehaviourOf<GameOver> {
  BY_BEHAVIOUR(GameOver)
 public:
  Ref<GameObject> gameOverPrefab;  // holds a text element

  void Awake() override;
  // NOTE: a second call before the scene changes adds a second pop-up and a second wait.
  void SetGameOver(bool success);

 private:
  Routine LoadAfterWait();
};

// A level button "Level (N)": child 0 (or any descendant text) shows N, children 1 to 3 are
// its stars. Acts at start-up only.
class BtnLevel : public BehaviourOf<BtnLevel> {
  BY_BEHAVIOUR(BtnLevel)
 public:
  int32_t level = 0;
  int32_t stars = 0;
  void Start() override;
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace by
