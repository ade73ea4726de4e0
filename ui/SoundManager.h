// Sound effects and music: the process-wide list of audio sources collected by the sound
// manager of the current scene, played by the name of the object each sits on, and the two
// switches (effects, music) whose states live in the preference store. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Graphic.h"

namespace by {

class SoundManager : public BehaviourOf<SoundManager> {
  BY_BEHAVIOUR(SoundManager)
 public:
  // The sources collected by the last manager that started, in collection order. Entries
  // are generation-checked: a source that went with its scene reads as none and is skipped,
  // so a play request in a scene without a manager plays nothing rather than touching freed
  // memory. Empty (and usable) before any manager has started.
  static inline std::vector<Ref<AudioSource>> sounds;

  Ref<Image> sound_button;  // may be absent
  Sprite sound_on;
  Sprite sound_off;
  Ref<Image> music_button;  // may be absent
  Sprite music_on;
  Sprite music_off;

  void Awake() override;
  void Start() override;

  // Plays every collected source named `str` from its start, while effects are on.
  static void Play(const std::string& str);
  // The same for music, while music is on.
  static void StartMusic(const std::string& str);
  // Stops every collected source named `str` (the music switch silences what plays).
  static void StopSounds(const std::string& str);
  // Whether a collected source of that name is playing.
  static bool IsPlaying(const std::string& str);

  // NOTE: switch only the flag, the image and the key (and save the store); the music
  // button's second binding, FollowMusicSwitch, stops or restarts the music.
  void ToggleSound();
  void ToggleMusic();
  // After the music switch: stops the sources named `str` when music is off, else starts them.
  static void FollowMusicSwitch(const std::string& str);

 private:
  void ShowSwitches();
};

// Starts a music source at its own first frame, which comes after the sound manager's (the
// manager is created first), so the stored music switch has been read by then.
class PlayMusicOnStart : public BehaviourOf<PlayMusicOnStart> {
  BY_BEHAVIOUR(PlayMusicOnStart)
 public:
  std::string music = "snd_music";
  void Start() override { SoundManager::StartMusic(music); }
};

}  // namespace by
