// The help overlay: over the running game, a dimmed layer with a short note beside each
// group of touch controls (walk, jump/run/fly, build, the bar, the top row) and how to look
// around. It shows by itself the first time the running panel appears (preference
// "help_shown" remembers that it was seen), again from the settings' "Help", and a tap
// anywhere dismisses it. The notes follow the controls: the side switch and the control size
// move them. On the "Help" scene object; main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

class HelpOverlay : public BehaviourOf<HelpOverlay> {
  BY_BEHAVIOUR(HelpOverlay)
 public:
  // Whether a first run shows the help by itself. Scripted runs turn it off, so a script's
  // first tap reaches its control; `Help.Show` shows it there.
  static inline bool show_on_first_run = true;

  // A note and the controls it tells of; it stands beyond them along `away` (0, 1: above;
  // 0, -1: below; 0, 0: in the middle of the screen, clear of every note before it).
  struct Note {
    Ref<GameObject> box;
    std::vector<Ref<GameObject>> targets;
    Vector2 away{0.0f, 1.0f};
  };
  Ref<GameObject> panel;  // pnl_help
  std::vector<Note> notes;
  // Controls no note tells of that no note may cover either (the builder's row).
  std::vector<Ref<GameObject>> keep_visible;
  // The panel over which the help shows.
  std::string running_panel = "pnl_running";

  void Awake() override;
  void Update() override;
  // Shows the help over the running panel now, or as soon as the running panel shows.
  void Show();
  void Dismiss();
  bool Visible() const;
  bool Pending() const { return pending; }
  // Lays the notes out beside their controls (every frame while visible).
  void PlaceNotes();

 private:
  bool pending = false;
  bool offered = false;  // the first-run help was offered in this scene
};

}  // namespace by
