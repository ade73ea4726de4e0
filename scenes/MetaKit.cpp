/*
 * Builds what several scenes have in common: a camera under the chosen sky, a canvas, the sound
 * object with its sources, and the two sound switches. The sky comes from a fixed table indexed by
 * the item number kept in PlayerPrefs. SoundSwitches takes the manager that BuildSound returned,
 * but its buttons reach that manager again by the object name "Sound" when clicked, so the name in
 * both functions must stay the same.
 */
#include "scenes/MetaKit.h"

#include "meta/Shop.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "scenes/SceneKit.h"
#include "ui/SoundManager.h"

namespace by::kit {

const std::vector<SkyTheme>& SkyThemes() {
  // Built on the first call and kept for the whole process, so the references that
  // SelectedSkyTheme hands out stay valid.
  static const std::vector<SkyTheme> themes = {
      {"Blue sky", "sky_blue", 0, {0.62f, 0.78f, 0.95f, 1}, {0.33f, 0.55f, 0.90f, 1}, {1.0f, 0.97f, 0.9f, 1},
       {0.40f, 0.42f, 0.47f, 1}},
      {"Sunset", "sky_sunset", 30, {0.98f, 0.62f, 0.38f, 1}, {0.45f, 0.30f, 0.55f, 1}, {1.0f, 0.72f, 0.5f, 1},
       {0.42f, 0.34f, 0.38f, 1}},
      {"Night", "sky_night", 90, {0.10f, 0.13f, 0.26f, 1}, {0.02f, 0.03f, 0.10f, 1}, {0.55f, 0.62f, 0.9f, 1},
       {0.22f, 0.25f, 0.36f, 1}},
      {"Aurora", "sky_aurora", 200, {0.20f, 0.55f, 0.45f, 1}, {0.12f, 0.10f, 0.35f, 1}, {0.7f, 1.0f, 0.85f, 1},
       {0.28f, 0.38f, 0.40f, 1}},
  };
  return themes;
}

const SkyTheme& SelectedSkyTheme() {
  const auto& themes = SkyThemes();
  // Without a saved choice the number is 1, the default look.
  const int n = PlayerPrefs::HasKey("selecteditem") ? PlayerPrefs::GetInt("selecteditem") : 1;
  // An unknown number, or one never bought, keeps the default look.
  if (n < 1 || n > static_cast<int>(themes.size()) || (n > 1 && !ItemBought(n))) return themes[0];
  // Numbers start at 1, places at 0: with item 3 bought and selected this is themes[2], "Night"; a
  // stored 5 is past the four themes and has already fallen back to themes[0].
  return themes[static_cast<size_t>(n - 1)];
}

void SkyCamera() {
  GameObject* cam = RT().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<Camera>();
  // Only the two sky colours are applied here, not the theme's sun and ambient colours.
  c->backgroundColor = SelectedSkyTheme().sky;
  c->skyTopColor = SelectedSkyTheme().sky_top;
}

GameObject* ThumbCanvas() {
  GameObject* canvas = CreateCanvasObject();
  Canvas* cv = canvas->GetComponent<Canvas>();
  // Both limits are set before Layout(), so this first layout already keeps to them.
  cv->minimumUnitMm = kUnitMm;
  cv->minimumSize = kMinCanvas;
  cv->Layout();
  return canvas;
}

SoundManager* BuildSound(bool music) {
  GameObject* go = RT().CreateObject("Sound");
  auto* sm = go->AddComponent<SoundManager>();
  struct Clip {
    const char* name;
    const char* file;
    float volume;
    bool loop;
  };
  const Clip clips[] = {
      {"snd_click", "sounds/click.wav", 0.7f, false},          {"snd_add_block", "sounds/add_block.wav", 1, false},
      {"snd_delete_block", "sounds/delete_block.wav", 1, false}, {"snd_rotate_block", "sounds/rotate_block.wav", 1, false},
      {"snd_jump", "sounds/jump.wav", 0.8f, false},            {"snd_land", "sounds/land.wav", 0.8f, false},
      {"snd_error", "sounds/error.wav", 1, false},             {"snd_coin", "sounds/coins.wav", 1, false},
      {"snd_hiscorepass", "sounds/hiscore.wav", 1, false},     {"snd_music", "sounds/music.wav", 0.45f, true},
  };
  for (const Clip& c : clips) {
    // The names tie the sources to other code: TextButton plays "snd_click" and the music switch
    // passes "snd_music", so a rename has to be made in both places.
    auto* src = RT().CreateObject(c.name, go)->AddComponent<AudioSource>();
    src->clip = c.file;
    src->volume = c.volume;
    src->loop = c.loop;
  }
  if (music) RT().CreateObject("Music")->AddComponent<PlayMusicOnStart>();
  return sm;
}

void SoundSwitches(SoundManager* sound, GameObject* parent, Vector2 anchor, Vector2 pos, float size) {
  auto sprite = [](const char* n) { return Sprite(SpriteTexture(n), n); };
  sound->sound_on = sprite("sound_on");
  sound->sound_off = sprite("sound_off");
  sound->music_on = sprite("music_on");
  sound->music_off = sprite("music_off");
  Image* s = IconButton("btn_sound", parent, anchor, pos, size, "sound_on");
  s->gameObject()->AddComponent<Button>()->onClick.push_back({"Sound", "ToggleSound", ""});
  // The second switch goes towards the middle of the parent. At size 80, an anchor at the right
  // edge (x = 1) gives -96, while a left or centred anchor gives +96.
  const float dx = anchor.x > 0.5f ? -(size + 16) : size + 16;
  Image* m = IconButton("btn_music", parent, anchor, {pos.x + dx, pos.y}, size, "music_on");
  auto* mb = m->gameObject()->AddComponent<Button>();
  mb->onClick.push_back({"Sound", "ToggleMusic", ""});
  // The switch also silences the music that plays, and starts it again.
  mb->onClick.push_back({"Sound", "FollowMusicSwitch", "snd_music"});
  sound->sound_button = s;
  sound->music_button = m;
}

}  // namespace by::kit
