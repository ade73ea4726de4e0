// Process-wide game values: the game state that gates the streamer and the controller, and
// the interface and sound flags. Set once at first use; a scene load does not reset them.
#pragma once

namespace by {

struct GlobalVars {
  static inline bool sounds = true;
  static inline bool music = false;
  static inline bool first_launch = true;
  static constexpr int GAME_READY = 0;
  static constexpr int GAME_RUNNING = 1;
  static inline int gamestate = GAME_READY;
};

}  // namespace by
