// The game scene's canvas: the title, running, exit, message and inventory panels, the
// steering controls for thumbs, the crosshair, the frame counter and the shadows option.
// Layout in canvas units of the 1280 x 720 reference (phones and tablets in landscape).
#include "platform/render/Light.h"
#include "platform/ui/Canvas.h"
#include "player/MyInput.h"
#include "player/SteeringButton.h"
#include "player/TouchArea.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "ui/ManageUI.h"
#include "ui/Options.h"
#include "ui/SmallControls.h"

namespace by {

namespace {

ActionBinding Act(const char* object, const char* action, const char* arg = "") { return {object, action, arg}; }

// A round steering button with its icon; held buttons steer, so they take pointer downs.
SteeringButton* Steer(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, const char* sprite,
                      float size = 120.0f) {
  Image* img = kit::IconButton(name, parent, anchor, pos, size, sprite);
  auto* b = img->gameObject()->AddComponent<SteeringButton>();
  b->image = img;
  return b;
}

void BuildTitlePanel(GameObject* canvas, Light* light, Options** options_out) {
  GameObject* p = kit::Panel("pnl_title", canvas, {0.06f, 0.09f, 0.14f, 0.55f});
  kit::Label("txt_title", p, {0.5f, 0.80f}, {0, 0}, {900, 120}, "Blockyard", 96);
  kit::Label("txt_tagline", p, {0.5f, 0.655f}, {0, 0}, {900, 50}, "an endless world to build in", 30,
             TextAnchor::MiddleCenter, {0.85f, 0.92f, 1.0f, 0.95f});
  const Vector2 size{360, 76};
  auto* nw = kit::TextButton("btn_new_world", p, {0.5f, 0.53f}, {0, 0}, size, "New world", Act("Game", "StartEmpty"));
  nw->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  auto* st = kit::TextButton("btn_structures", p, {0.5f, 0.41f}, {-190, 0}, size, "Village",
                             Act("Game", "StartWithStructures"), kit::kButtonAltColor);
  st->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  auto* cb = kit::TextButton("btn_cubes_builder", p, {0.5f, 0.41f}, {190, 0}, size, "Builder",
                             Act("Game", "StartWithCubesBuilder"), kit::kButtonAltColor);
  cb->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  auto* ld = kit::TextButton("btn_load", p, {0.5f, 0.29f}, {0, 0}, size, "Load saved world",
                             Act("Game", "StartGameFromSave"), kit::kButtonAltColor);
  ld->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  // Enabled once a saved world exists; this build does not save worlds yet.
  ld->interactable = false;

  // Options along the bottom.
  auto* sh = kit::TextButton("btn_shadows", p, {0.5f, 0.1f}, {-250, 0}, {300, 60}, "Shadows: on",
                             Act("Options", "ToggleShadows"), {0.3f, 0.3f, 0.3f, 0.9f}, 24);
  auto* tt = sh->gameObject()->AddComponent<SteeringButtonToggleText>();
  tt->text_released = "Shadows: on";
  tt->text_pressed = "Shadows: off";
  kit::TextButton("btn_reset_prefs", p, {0.5f, 0.1f}, {80, 0}, {300, 60}, "Reset settings", Act("Game", "ResetPrefs"),
                  {0.3f, 0.3f, 0.3f, 0.9f}, 24);
  auto* se = kit::TextButton("btn_save_edit", p, {0.5f, 0.1f}, {360, 0}, {200, 60}, "Save to assets",
                             Act("Game", "SaveEdit"), {0.45f, 0.25f, 0.2f, 0.9f}, 20);
  se->gameObject()->AddComponent<HideSaveEdit>();

  GameObject* opt = RT().CreateObject("Options");
  auto* o = opt->AddComponent<Options>();
  o->light = light;
  o->button_lights = sh->gameObject();
  *options_out = o;
}

Image* BuildRunningPanel(GameObject* canvas) {
  GameObject* p = kit::Panel("pnl_running", canvas, {0, 0, 0, 0});
  // The free area looks around; it lies under every control.
  GameObject* area = kit::Stretch("TouchArea", p);
  auto* area_img = area->AddComponent<Image>();
  area_img->color = {0, 0, 0, 0};
  auto* touch = area->AddComponent<TouchArea>();
  // Desktop: a click on the free area without a drag deletes (left) or adds (right).
  touch->mouse_left_click.push_back(Act("Game", "DelCube"));
  touch->mouse_right_click.push_back(Act("Inventory", "AddSelected"));
  Image* crosshair = kit::IconButton("Crosshair", p, {0.5f, 0.5f}, {0, 0}, 48, "crosshair", {1, 1, 1, 0.9f});
  crosshair->raycastTarget = false;

  // The thumb controls sit on one screen-wide panel, the parent of btn_left: the side switch
  // mirrors that panel about the screen's centre, so the pad and the actions change sides
  // together and both stay on screen.
  GameObject* steer = kit::Stretch("pnl_steering", p);
  // The pad for the left thumb: a 400 x 400 cross, 30 from the lower-left corner.
  SteeringButton* fwd = Steer("btn_forward", steer, {0, 0}, {170, 300}, "btn_forward");
  SteeringButton* back = Steer("btn_backward", steer, {0, 0}, {170, 40}, "btn_backward");
  SteeringButton* left = Steer("btn_left", steer, {0, 0}, {40, 170}, "btn_left");
  SteeringButton* right = Steer("btn_right", steer, {0, 0}, {300, 170}, "btn_right");

  // Jump, fly up/down and the toggles for the right thumb.
  GameObject* act = kit::Element("pnl_actions", steer, {1, 0}, {-30, 30}, {420, 400});
  SteeringButton* jump = Steer("btn_jump", act, {1, 0}, {-10, 10}, "btn_jump", 140);
  SteeringButton* up = Steer("btn_up", act, {1, 0}, {-10, 160}, "btn_up");
  SteeringButton* down = Steer("btn_down", act, {1, 0}, {-10, 10}, "btn_down");
  Image* run_img = kit::IconButton("btn_run", act, {1, 0}, {-170, 10}, 100, "btn_run");
  auto* run = run_img->gameObject()->AddComponent<SteeringButtonToggle>();
  run->image = run_img;
  Image* fly_img = kit::IconButton("btn_fly", act, {1, 0}, {-170, 130}, 100, "btn_fly");
  auto* fly = fly_img->gameObject()->AddComponent<SteeringButtonToggle>();
  fly->image = fly_img;
  fly->on_press.push_back(Act("Input", "ToogleFlyMode"));

  // Building at the crosshair: a row at the top right, clear of both thumbs.
  GameObject* build = kit::Element("pnl_build", p, {1, 1}, {-20, -48}, {380, 120});
  auto* add = kit::IconButton("btn_add", build, {0, 0.5f}, {0, 0}, 110, "btn_add");
  // The selected block, or the selected object when an object of the bar was tapped last.
  add->gameObject()->AddComponent<Button>()->onClick.push_back(Act("Inventory", "AddSelected"));
  auto* del = kit::IconButton("btn_delete", build, {0.5f, 0.5f}, {0, 0}, 110, "btn_delete");
  del->gameObject()->AddComponent<Button>()->onClick.push_back(Act("Game", "DelCube"));
  auto* rot = kit::IconButton("btn_rotate", build, {1, 0.5f}, {0, 0}, 110, "btn_rotate");
  rot->gameObject()->AddComponent<Button>()->onClick.push_back(Act("Game", "RotateCube"));

  // The inventory, beside the build row.
  Image* inv_btn = kit::IconButton("btn_inventory", p, {1, 1}, {-410, -53}, 110, "btn_inventory");
  auto* inv_click = inv_btn->gameObject()->AddComponent<Button>();
  inv_click->onClick.push_back(Act("Canvas", "SetInventoryBarTransform", "1"));
  inv_click->onClick.push_back(Act("Canvas", "SetPanel", "pnl_inventory"));

  // What the crosshair aims at: each shows only while its action is possible. Push and talk
  // never show together, nor entering and leaving, so two places under the crosshair serve.
  const Vector2 ctx{190, 64};
  kit::TextButton("btn_push", p, {0.5f, 0.5f}, {-105, -120}, ctx, "Push", Act("Game", "AddForce"));
  kit::TextButton("btn_talk", p, {0.5f, 0.5f}, {-105, -120}, ctx, "Talk", Act("Game", "Talk"));
  kit::TextButton("btn_get_in_car", p, {0.5f, 0.5f}, {105, -120}, ctx, "Get in", Act("Game", "GetInCar"));
  kit::TextButton("btn_get_out_car", p, {0.5f, 0.5f}, {105, -120}, ctx, "Get out", Act("Game", "GetOutCar"));

  // Top bar: back to the title, save, side switch.
  kit::TextButton("btn_back", p, {0, 1}, {20, -20}, {150, 60}, "Menu", Act("Canvas", "SetPanel", "pnl_title"),
                  kit::kButtonAltColor, 24);
  kit::TextButton("btn_save", p, {0, 1}, {190, -20}, {150, 60}, "Save", Act("Game", "SaveToPersistent"),
                  kit::kButtonAltColor, 24);
  auto* sw = kit::TextButton("btn_switch_side", p, {0, 1}, {360, -20}, {220, 60}, "Left-handed", {},
                             kit::kButtonAltColor, 22);
  auto* swt = sw->gameObject()->AddComponent<SteeringButtonToggleText>();
  swt->text_released = "Left-handed";
  swt->text_pressed = "Right-handed";
  swt->on_press.push_back(Act("Input", "SwitchSteeringSides"));

  GameObject* in = RT().CreateObject("Input");
  auto* mi = in->AddComponent<MyInput>();
  mi->b_left = left;
  mi->b_right = right;
  mi->b_forward = fwd;
  mi->b_backward = back;
  mi->b_jump = jump;
  mi->b_up = up;
  mi->b_down = down;
  mi->b_run = run;
  mi->switch_steering_button = sw->gameObject();
  (void)down;
  return crosshair;
}

GameObject* BuildExitPanel(GameObject* canvas) {
  GameObject* p = kit::Panel("pnl_exit", canvas, {0.04f, 0.05f, 0.08f, 0.8f});
  kit::Label("txt_exit", p, {0.5f, 0.62f}, {0, 0}, {900, 80}, "Leave Blockyard?", 54);
  kit::TextButton("btn_exit_yes", p, {0.5f, 0.42f}, {-170, 0}, {300, 80}, "Quit", Act("Game", "Quit"),
                  {0.55f, 0.22f, 0.2f, 0.95f});
  kit::TextButton("btn_exit_no", p, {0.5f, 0.42f}, {170, 0}, {300, 80}, "Back", Act("Canvas", "SetPrevPanel"));
  return p;
}

}  // namespace

Image* BuildGameCanvas(Light* light, const std::string& uvtable) {
  GameObject* canvas = CreateCanvasObject();
  Options* options = nullptr;
  BuildTitlePanel(canvas, light, &options);
  Image* crosshair = BuildRunningPanel(canvas);
  GameObject* exit = BuildExitPanel(canvas);

  GameObject* msg = kit::Panel("pnl_message", canvas, {0.04f, 0.05f, 0.08f, 0.8f});
  Text* msg_text = kit::Label("txt_message", msg, {0.5f, 0.6f}, {0, 0}, {1000, 160}, "", 40);
  kit::TextButton("btn_message_ok", msg, {0.5f, 0.38f}, {0, 0}, {260, 76}, "OK", Act("Canvas", "SetPrevPanel"));

  GameObject* inv = kit::Panel("pnl_inventory", canvas, {0.05f, 0.07f, 0.1f, 0.85f});
  kit::Label("txt_inventory", inv, {0.5f, 0.9f}, {0, 0}, {800, 60}, "Inventory", 44);
  // The bar goes back to the running panel with the player.
  auto* inv_back = kit::TextButton("btn_inventory_back", inv, {0, 1}, {20, -20}, {150, 60}, "Back",
                                   Act("Canvas", "SetInventoryBarTransform", "0"), kit::kButtonAltColor, 24);
  inv_back->onClick.push_back(Act("Canvas", "SetPrevPanel"));
  auto* fps = kit::Label("txt_fps", canvas, {0.5f, 1}, {0, -8}, {120, 36}, "", 22, TextAnchor::UpperCenter,
                         {1, 1, 1, 0.75f});
  fps->gameObject()->AddComponent<CountFPS>();

  auto* ui = canvas->AddComponent<ManageUI>();
  ui->message = msg_text;
  for (const char* n : {"pnl_title", "pnl_running", "pnl_exit", "pnl_message", "pnl_inventory"}) {
    Transform* t = canvas->transform.Find(n);
    if (t) ui->panels.push_back(t->gameObject());
  }
  BuildInventory(canvas, canvas->transform.Find("pnl_running")->gameObject(), inv, ui, uvtable);
  (void)exit;
  (void)options;
  return crosshair;
}

}  // namespace by
