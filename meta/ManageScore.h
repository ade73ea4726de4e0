// The score of a game and the high score: counted in the scene "game", shown and stored as
// the new high score by the score manager of the scene "gameover". Reached by scene controls
// (the challenge director's points), never by the building game. Main thread.
#pragma once

#include <cstdint>

#include "platform/runtime/Runtime.h"

namespace by {

class Text;

class ManageScore : public BehaviourOf<ManageScore> {
  BY_BEHAVIOUR(ManageScore)
 public:
  static inline int32_t score = 0;
  static inline int32_t hiscore = 0;  // as loaded at the game's start, or as stored at its end
  static inline bool hiscorePassed = false;
  static inline ManageScore* instance = nullptr;

  Ref<Text> gameScoreTxt;    // may be absent
  Ref<Text> gameHiScoreTxt;  // may be absent
  Ref<GameObject> gameOverHiscoreTransform;
  Ref<Text> gameOverTxtScore;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // One point; the first time in a game the score passes the high score, "snd_hiscorepass".
  void AddScore();
};

}  // namespace by
