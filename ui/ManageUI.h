// The panel manager: shows one full-screen panel at a time by its panel name, remembers the
// current and the previous one, shows the message panel and moves the inventory bar between
// its parents. One per scene, on a scene object; main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "world/GameCore.h"

namespace by {

class Text;

class ManageUI : public BehaviourOf<ManageUI>, public PanelSwitch {
  BY_BEHAVIOUR(ManageUI)
 public:
  Ref<Text> message;                            // the message panel's text
  Vector2 v_off{1100.0f, 0.0f};                 // anchored position of every hidden panel
  Vector2 v_on{0.0f, 0.0f};                     // anchored position of the shown panel
  std::string prev_pnl = "pnl_title";
  std::string curr_pnl = "pnl_title";
  std::vector<Ref<GameObject>> panels;          // each panel's object name is its panel name
  std::vector<Ref<GameObject>> inventory_bar_parents;
  Ref<GameObject> inventory_bar;

  void Awake() override;
  // Shows the panel of that name and hides every other; the pair is updated on every call,
  // also for a name that matches no panel.
  void SetPanel(std::string pnl_name);  // by value: callers pass prev_pnl itself
  void SetPrevPanel() { SetPanel(prev_pnl); }
  void SetMessage(const std::string& str);
  // Hangs the inventory bar under parent i, keeping its local layout.
  void SetInventoryBarTransform(int i);

  // The back key's view of the panels (GameCore).
  const std::string& CurrentPanel() const override { return curr_pnl; }
  const std::string& PreviousPanel() const override { return prev_pnl; }
  void ShowPanel(const std::string& name) override { SetPanel(name); }
  void MoveInventoryBar(int i) override { SetInventoryBarTransform(i); }
};

// Puts a copy of a pop-up template full-size on top of the canvas, above the panels and any
// earlier pop-up. Returns the copy (nullptr without a template or canvas).
GameObject* PlacePopUp(const GameObject* popup_template);

}  // namespace by
