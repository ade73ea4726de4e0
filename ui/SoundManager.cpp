/*
 * Keeps a shared list of the audio sources under this object and plays, stops or queries them by
 * the name of the object that carries them. Start fills the list and reads the two switches from
 * PlayerPrefs, so it has to run before a name can be found. Sound and music have separate flags in
 * GlobalVars; toggling one stores it and updates its button, but does not itself start or stop a
 * source.
 */
#include "ui/SoundManager.h"

#include <algorithm>

#include "platform/runtime/ActionArgs.h"
#include "platform/store/PlayerPrefs.h"
#include "world/GlobalVars.h"

namespace by {

namespace {

// An inactive object cuts off its whole subtree, and disabled sources are skipped. The list is
// taken once, so a source enabled later is not in it. The object passed in must not be null.
void Collect(GameObject* go, std::vector<Ref<AudioSource>>& out) {
  if (!go->activeSelf()) return;
  for (AudioSource* s : go->GetComponents<AudioSource>())
    if (s->enabled) out.emplace_back(s);
  for (int i = 0; i < go->transform.childCount(); ++i) Collect(go->transform.GetChild(i)->gameObject(), out);
}

// Every live collected source named `str`; dead entries are dropped on the way.
template <class Fn>
void EachNamed(const std::string& str, Fn fn) {
  // Names need not be unique: fn runs for each source that matches, and an unknown name simply
  // does nothing.
  auto& list = SoundManager::sounds;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<AudioSource>& r) { return !r.get(); }),
             list.end());
  for (const Ref<AudioSource>& r : list)
    if (AudioSource* s = r.get(); s && s->gameObject()->name == str) fn(s);
}

// The key's presence means off, and its value is not read by Start. Turning a switch off writes
// the key; turning it on deletes it, so a fresh store means on.
void Flip(bool& flag, const char* key) {
  flag = !flag;
  if (flag)
    PlayerPrefs::DeleteKey(key);
  else
    PlayerPrefs::SetInt(key, 0);
  PlayerPrefs::Save();
}

}  // namespace

void SoundManager::Awake() {
  RegisterAction("ToggleSound", [this](const std::string& a) {
    ActionArgs::None(a);
    ToggleSound();
  });
  RegisterAction("ToggleMusic", [this](const std::string& a) {
    ActionArgs::None(a);
    ToggleMusic();
  });
  RegisterAction("FollowMusicSwitch", [](const std::string& a) {
    ActionArgs args(a, "sound name");
    args.Count(1);
    FollowMusicSwitch(args.Word(0));
  });
  RegisterAction("Play", [](const std::string& a) {
    ActionArgs args(a, "sound name");
    args.Count(1);
    Play(args.Word(0));
  });
  RegisterAction("StartMusic", [](const std::string& a) {
    ActionArgs args(a, "sound name");
    args.Count(1);
    StartMusic(args.Word(0));
  });
}

void SoundManager::Start() {
  // The list is static and can still hold entries from an earlier instance, so it is emptied
  // before collecting.
  sounds.clear();
  Collect(gameObject(), sounds);
  GlobalVars::sounds = !PlayerPrefs::HasKey("soundoff");
  GlobalVars::music = !PlayerPrefs::HasKey("musicoff");
  ShowSwitches();
}

void SoundManager::ShowSwitches() {
  if (Image* b = sound_button.get()) b->sprite = GlobalVars::sounds ? sound_on : sound_off;
  if (Image* b = music_button.get()) b->sprite = GlobalVars::music ? music_on : music_off;
}

void SoundManager::Play(const std::string& str) {
  // The flag is checked only when a sound starts; one already playing runs on after the switch
  // goes off.
  if (!GlobalVars::sounds) return;
  EachNamed(str, [](AudioSource* s) { s->Play(); });
}

void SoundManager::StartMusic(const std::string& str) {
  if (!GlobalVars::music) return;
  EachNamed(str, [](AudioSource* s) { s->Play(); });
}

// Ignores both flags, since FollowMusicSwitch calls it when music is already off.
void SoundManager::StopSounds(const std::string& str) {
  EachNamed(str, [](AudioSource* s) { s->Stop(); });
}

// True if at least one source of that name is playing; false for an unknown name.
bool SoundManager::IsPlaying(const std::string& str) {
  bool playing = false;
  EachNamed(str, [&](AudioSource* s) { playing = playing || s->isPlaying(); });
  return playing;
}

void SoundManager::ToggleSound() {
  // A switch without its button still switches; only the image is skipped.
  Flip(GlobalVars::sounds, "soundoff");
  ShowSwitches();
}

void SoundManager::ToggleMusic() {
  Flip(GlobalVars::music, "musicoff");
  ShowSwitches();
}

// Call it after the flag has changed. With music on it calls Play on the named sources, otherwise
// Stop.
void SoundManager::FollowMusicSwitch(const std::string& str) {
  if (GlobalVars::music)
    StartMusic(str);
  else
    StopSounds(str);
}

}  // namespace by
