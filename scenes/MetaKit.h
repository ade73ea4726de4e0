// What the menu, game and game-over scenes share: the sound object with its sources, the
// sound and music switches, and the sky themes the shop sells. Used only by scenes/.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

class SoundManager;
class Image;

namespace kit {

// A sky theme: the camera's sky colours and the sun's colour (scene values).
struct SkyTheme {
  const char* name;
  const char* icon;  // sprite
  int price;         // coins
  Vector4 sky, sky_top, sun, ambient;
};
// Item N of the shop is kSkyThemes[N - 1]; item 1 is the default look, owned from the start.
const std::vector<SkyTheme>& SkyThemes();
// The theme the player selected, if it is bought (item 1 otherwise).
const SkyTheme& SelectedSkyTheme();

// "Sound", made first in every scene that has one, with the sources of every effect and
// the music loop. `music` adds the object that starts the loop after the manager's start-up.
SoundManager* BuildSound(bool music);
// The scene's "Main Camera" under the selected sky theme.
void SkyCamera();
// A canvas laid out for thumbs (a unit never below its size on the glass, a minimum size).
GameObject* ThumbCanvas();
// The effects and music switches ("btn_sound", "btn_music") at `pos` and `pos` + (size + gap, 0).
void SoundSwitches(SoundManager* sound, GameObject* parent, Vector2 anchor, Vector2 pos, float size);

}  // namespace kit
}  // namespace by
