// The game scene's canvas: the title, running, exit, message and inventory panels, the
// steering controls for thumbs, the crosshair, the frame counter and the shadows option.
// Layout in canvas units of the 1280 x 720 reference (phones and tablets in landscape).
#include "platform/render/Light.h"
#include "platform/ui/Canvas.h"
#include "persistence/VoxImports.h"
#include "player/MyInput.h"
#include "player/SteeringButton.h"
#include "player/TouchArea.h"
#include "scenes/MetaKit.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "ui/ManageUI.h"
#include "ui/Options.h"
#include "ui/SmallControls.h"
#include "ui/SoundManager.h"

namespace by {

namespace {

using kit::kEdge;

ActionBinding Act(const char* object, const char* action, const char* arg = "") { return {object, action, arg}; }

// A round button that shows its held (or switched-on) look from the sprite's pressed twin.
Image* RoundButton(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, const char* sprite,
                   float size, Sprite& released, Sprite& pressed) {
  Image* img = kit::IconButton(name, parent, anchor, pos, size, sprite);
  released = img->sprite;
  const std::string held = std::string(sprite) + "_pressed";
  pressed = Sprite(kit::SpriteTexture(held), held);
  return img;
}

// A steering button: held while a finger is on it, and it shows so.
SteeringButton* Steer(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, const char* sprite,
                      float size = 120.0f) {
  Sprite released, pressed;
  Image* img = RoundButton(name, parent, anchor, pos, sprite, size, released, pressed);
  auto* b = img->gameObject()->AddComponent<SteeringButton>();
  b->image = img;
  b->image_released = released;
  b->image_pressed = pressed;
  return b;
}

// A toggle (run, fly): shows the held look for as long as it is on.
SteeringButtonToggle* Toggle(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, const char* sprite,
                             float size = 100.0f) {
  Sprite released, pressed;
  Image* img = RoundButton(name, parent, anchor, pos, sprite, size, released, pressed);
  auto* t = img->gameObject()->AddComponent<SteeringButtonToggle>();
  t->image = img;
  t->image_released = released;
  t->image_pressed = pressed;
  return t;
}

// The title panel: the name at the top, the ways into a world in the middle of the room left, the options along the bottom. Every part is anchored to its own
// edge, so the block only moves closer to the others on a short screen.
void BuildTitlePanel(GameObject* canvas, Light* light, SoundManager* sound, Options** options_out) {
  GameObject* p = kit::Panel("pnl_title", canvas, {0.06f, 0.09f, 0.14f, 0.55f});
  kit::Label("txt_title", p, {0.5f, 1}, {0, -kEdge}, {900, 110}, "Blockyard", 88);
  kit::Label("txt_tagline", p, {0.5f, 1}, {0, -kEdge - 112}, {900, 44}, "an endless world to build in", 30,
             TextAnchor::MiddleCenter, {0.85f, 0.92f, 1.0f, 0.95f});

  // Between the tagline (188 from the top) and the options (132 from the bottom): the ways
  // into a world in three rows of thumb-high buttons that fit the smallest canvas. The top row
  // is "Continue" alone, shown only while a saved world exists; below it a 3 x 2 block, the
  // challenges and the import list in the third column.
  GameObject* block = kit::Inset("grp_title_worlds", p, 0, 132, 0, 188);
  const Vector2 size{280, kit::kMinTarget};
  const float dx = 300, dy = kit::kMinTarget + 8;  // 20 between columns, 8 between rows
  // Saves shows it, and makes the load buttons interactable, on its first frame when a saved
  // world exists.
  auto* cont = kit::TextButton("btn_continue", block, {0.5f, 0.5f}, {0, dy}, size, "Continue",
                               Act("Game", "StartGameFromSave"));
  cont->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  cont->gameObject()->SetActive(false);
  auto* nw = kit::TextButton("btn_new_world", block, {0.5f, 0.5f}, {-dx, 0}, size, "New world",
                             Act("Game", "StartEmpty"));
  nw->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  auto* ld = kit::TextButton("btn_load", block, {0.5f, 0.5f}, {0, 0}, size, "Load saved world",
                             Act("Game", "StartGameFromSave"), kit::kButtonAltColor, 26);
  ld->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  auto* st = kit::TextButton("btn_structures", block, {0.5f, 0.5f}, {-dx, -dy}, size, "Village",
                             Act("Game", "StartWithStructures"), kit::kButtonAltColor);
  st->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  auto* cb = kit::TextButton("btn_cubes_builder", block, {0.5f, 0.5f}, {0, -dy}, size, "Builder",
                             Act("Game", "StartWithCubesBuilder"), kit::kButtonAltColor);
  cb->onClick.push_back(Act("Canvas", "SetPanel", "pnl_running"));
  kit::TextButton("btn_challenges", block, {0.5f, 0.5f}, {dx, 0}, size, "Challenges",
                  Act("Challenge", "Menu"), {0.75f, 0.5f, 0.12f, 0.95f}, 30);
  // Builds from voxel editors, listed to import.
  auto* im = kit::TextButton("btn_imports", block, {0.5f, 0.5f}, {dx, -dy}, size, "Import a build",
                             Act("Imports", "Refresh"), kit::kButtonAltColor, 26);
  im->onClick.push_back(Act("Canvas", "SetPanel", "pnl_imports"));

  // Options along the bottom: the sound switches, shadows, view distance, and the settings
  // reset (asked first); 892 wide, inside the narrowest canvas.
  kit::SoundSwitches(sound, p, {0.5f, 0}, {-404, kEdge}, 84);
  const Vector4 grey{0.3f, 0.3f, 0.3f, 0.9f};
  auto* sh = kit::TextButton("btn_shadows", p, {0.5f, 0}, {-136, kEdge}, {220, 84}, "Shadows: on",
                             Act("Options", "ToggleShadows"), grey, 22);
  auto* tt = sh->gameObject()->AddComponent<SteeringButtonToggleText>();
  tt->text_released = "Shadows: on";
  tt->text_pressed = "Shadows: off";
  auto* vd = kit::TextButton("btn_view_distance", p, {0.5f, 0}, {100, kEdge}, {220, 84}, "View distance: 2",
                             Act("Options", "CycleViewDistance"), grey, 22);
  kit::TextButton("btn_reset_prefs", p, {0.5f, 0}, {336, kEdge}, {220, 84}, "Reset settings",
                  Act("Canvas", "SetPanel", "pnl_reset"), grey, 22);
  // About the game, its links and the ad choices, in the other top corner.
  kit::TextButton("btn_info", p, {0, 1}, {kEdge, -kEdge}, {140, 84}, "Info", Act("AdCalls", "InfoPanelOn"),
                  grey, 26);
  // Development only, out of the players' way in the top corner.
  auto* se = kit::TextButton("btn_save_edit", p, {1, 1}, {-kEdge, -kEdge}, {220, 84}, "Save to assets",
                             Act("Game", "SaveEdit"), {0.45f, 0.25f, 0.2f, 0.9f}, 22);
  se->gameObject()->AddComponent<HideSaveEdit>();

  GameObject* opt = RT().CreateObject("Options");
  auto* o = opt->AddComponent<Options>();
  o->light = light;
  o->button_lights = sh->gameObject();
  o->button_view_distance = vd->gameObject();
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
  touch->mouse_left_click.push_back(Act("Sound", "Play", "snd_delete_block"));
  touch->mouse_right_click.push_back(Act("Inventory", "AddSelected"));
  touch->mouse_right_click.push_back(Act("Sound", "Play", "snd_add_block"));
  // A middle click, or a finger resting half a second, picks the aimed block.
  touch->mouse_middle_click.push_back(Act("Inventory", "PickBlock"));
  touch->long_press.push_back(Act("Inventory", "PickBlock"));
  Image* crosshair = kit::IconButton("Crosshair", p, {0.5f, 0.5f}, {0, 0}, 48, "crosshair", {1, 1, 1, 0.9f});
  crosshair->raycastTarget = false;

  // The thumb controls sit on one screen-wide panel, the parent of btn_left: the side switch
  // mirrors that panel about the screen's centre, so the pad and the actions change sides
  // together and both stay on screen. Together they stand at most 420 high, under the top
  // row on the shortest canvas.
  GameObject* steer = kit::Stretch("pnl_steering", p);
  // The pad for the left thumb: a 380 x 380 cross, 40 from the lower-left corner.
  SteeringButton* fwd = Steer("btn_forward", steer, {0, 0}, {170, 300}, "btn_forward");
  SteeringButton* back = Steer("btn_backward", steer, {0, 0}, {170, 40}, "btn_backward");
  SteeringButton* left = Steer("btn_left", steer, {0, 0}, {40, 170}, "btn_left");
  SteeringButton* right = Steer("btn_right", steer, {0, 0}, {300, 170}, "btn_right");

  // Jump, fly up/down and the toggles for the right thumb.
  GameObject* act = kit::Element("pnl_actions", steer, {1, 0}, {-30, 30}, {420, 290});
  SteeringButton* jump = Steer("btn_jump", act, {1, 0}, {-10, 10}, "btn_jump", 140);
  SteeringButton* up = Steer("btn_up", act, {1, 0}, {-10, 160}, "btn_up");
  SteeringButton* down = Steer("btn_down", act, {1, 0}, {-10, 10}, "btn_down");
  SteeringButtonToggle* run = Toggle("btn_run", act, {1, 0}, {-170, 10}, "btn_run");
  SteeringButtonToggle* fly = Toggle("btn_fly", act, {1, 0}, {-170, 130}, "btn_fly");
  fly->on_press.push_back(Act("Input", "ToogleFlyMode"));

  // Building at the crosshair: a row at the top right, clear of both thumbs.
  GameObject* build = kit::Element("pnl_build", p, {1, 1}, {-kEdge, -kEdge}, {328, 100});
  auto* add = kit::IconButton("btn_add", build, {0, 0.5f}, {0, 0}, 100, "btn_add");
  // The selected block, or the selected object when an object of the bar was tapped last.
  add->gameObject()->AddComponent<Button>()->onClick = {Act("Inventory", "AddSelected"),
                                                        Act("Sound", "Play", "snd_add_block")};
  auto* del = kit::IconButton("btn_delete", build, {0.5f, 0.5f}, {0, 0}, 100, "btn_delete");
  del->gameObject()->AddComponent<Button>()->onClick = {Act("Game", "DelCube"),
                                                        Act("Sound", "Play", "snd_delete_block")};
  auto* rot = kit::IconButton("btn_rotate", build, {1, 0.5f}, {0, 0}, 100, "btn_rotate");
  rot->gameObject()->AddComponent<Button>()->onClick = {Act("Game", "RotateCube"),
                                                        Act("Sound", "Play", "snd_rotate_block")};

  // What the crosshair aims at: each shows only while its action is possible. Push and talk
  // never show together, nor entering and leaving, so two places under the crosshair serve.
  const Vector2 ctx{200, 84};
  kit::TextButton("btn_push", p, {0.5f, 0.5f}, {-110, -130}, ctx, "Push", Act("Game", "AddForce"));
  kit::TextButton("btn_talk", p, {0.5f, 0.5f}, {-110, -130}, ctx, "Talk", Act("Game", "Talk"));
  kit::TextButton("btn_get_in_car", p, {0.5f, 0.5f}, {110, -130}, ctx, "Get in", Act("Game", "GetInCar"));
  kit::TextButton("btn_get_out_car", p, {0.5f, 0.5f}, {110, -130}, ctx, "Get out", Act("Game", "GetOutCar"));

  // Top row: back to the title, save, side switch (538 wide: clear of the build row on the
  // narrowest canvas).
  kit::TextButton("btn_back", p, {0, 1}, {kEdge, -kEdge}, {140, 84}, "Menu", Act("Canvas", "SetPanel", "pnl_title"),
                  kit::kButtonAltColor, 26);
  kit::TextButton("btn_save", p, {0, 1}, {kEdge + 152, -kEdge}, {140, 84}, "Save", Act("Game", "SaveToPersistent"),
                  kit::kButtonAltColor, 26);
  auto* sw = kit::TextButton("btn_switch_side", p, {0, 1}, {kEdge + 304, -kEdge}, {210, 84}, "Left-handed", {},
                             kit::kButtonAltColor, 24);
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
  mi->b_fly = fly;
  mi->switch_steering_button = sw->gameObject();
  return crosshair;
}

// The imports list: a page of rows, one .vox file each with its size in cells; a row starts
// a world with that build in front of the player.
void BuildImportsPanel(GameObject* canvas) {
  GameObject* p = kit::Panel("pnl_imports", canvas, {0.05f, 0.07f, 0.1f, 0.9f});
  kit::Label("txt_imports", p, {0.5f, 1}, {0, -kEdge}, {420, 84}, "Import a build", 40);
  kit::TextButton("btn_imports_back", p, {0, 1}, {kEdge, -kEdge}, {140, 84}, "Back",
                  Act("Canvas", "SetPanel", "pnl_title"), kit::kButtonAltColor, 26);
  auto* next = kit::TextButton("btn_imports_next", p, {1, 1}, {-kEdge, -kEdge}, {110, 84}, "Next",
                               Act("Imports", "NextPage"), kit::kButtonAltColor, 26);
  auto* prev = kit::TextButton("btn_imports_prev", p, {1, 1}, {-kEdge - 120, -kEdge}, {110, 84}, "Prev",
                               Act("Imports", "PrevPage"), kit::kButtonAltColor, 26);
  Text* page = kit::Label("txt_imports_page", p, {0.5f, 0}, {0, kEdge}, {200, 50}, "1 / 1", 26);
  Text* empty = kit::Label("txt_imports_empty", p, {0.5f, 0.5f}, {0, 0}, {880, 160},
                           "No .vox files yet: put them in the structures folder of the game's data folder.", 30);

  GameObject* host = RT().CreateObject("Imports");
  auto* imports = host->AddComponent<VoxImports>();
  imports->atlas = kit::AtlasTexture();
  imports->page_text = page;
  imports->empty_text = empty->gameObject();
  imports->prev_button = prev->gameObject();
  imports->next_button = next->gameObject();
  for (int r = 0; r < VoxImports::kRowsPerPage; ++r) {
    const std::string n = "row_import_" + std::to_string(r);
    auto* row = kit::TextButton(n, p, {0.5f, 1}, {0, -132.0f - 90.0f * static_cast<float>(r)}, {880, 80}, "",
                                Act("Imports", "Pick", "0"), kit::kButtonColor, 26);
    row->onClick[0].arg = std::to_string(r);
    imports->rows.push_back(row->gameObject());
    imports->row_texts.push_back(row->transform()->Find(n + "_text")->gameObject()->GetComponent<Text>());
  }
}

// A dialog: a dimmed panel with a framed card in the middle.
GameObject* DialogPanel(const char* name, GameObject* canvas, Vector2 card_size, GameObject** card) {
  GameObject* p = kit::Panel(name, canvas, {0.04f, 0.05f, 0.08f, 0.7f});
  *card = kit::Card(std::string(name) + "_card", p, card_size, {0.16f, 0.2f, 0.28f, 0.96f});
  return p;
}

GameObject* BuildExitPanel(GameObject* canvas) {
  GameObject* card = nullptr;
  GameObject* p = DialogPanel("pnl_exit", canvas, {760, 340}, &card);
  kit::Label("txt_exit", card, {0.5f, 1}, {0, -40}, {680, 90}, "Leave Blockyard?", 54);
  kit::TextButton("btn_exit_yes", card, {0.5f, 0}, {-170, 48}, {300, 88}, "Quit", Act("Game", "Quit"),
                  {0.55f, 0.22f, 0.2f, 0.95f});
  kit::TextButton("btn_exit_no", card, {0.5f, 0}, {170, 48}, {300, 88}, "Back", Act("Canvas", "SetPrevPanel"));
  return p;
}

// "Reset settings" asks first, and says what stays.
void BuildResetPanel(GameObject* canvas) {
  GameObject* card = nullptr;
  DialogPanel("pnl_reset", canvas, {860, 380}, &card);
  kit::Label("txt_reset", card, {0.5f, 1}, {0, -30}, {780, 70}, "Reset settings?", 50);
  kit::Label("txt_reset_detail", card, {0.5f, 1}, {0, -100}, {780, 90},
             "Shadows, sound, music and the steering side go back to their defaults. Coins, purchases and "
             "progress stay.",
             26);
  auto* yes = kit::TextButton("btn_reset_yes", card, {0.5f, 0}, {-170, 40}, {300, 88}, "Reset",
                              Act("Canvas", "SetPanel", "pnl_title"), {0.55f, 0.22f, 0.2f, 0.95f});
  yes->onClick.push_back(Act("Game", "ResetPrefs"));
  kit::TextButton("btn_reset_no", card, {0.5f, 0}, {170, 40}, {300, 88}, "Keep", Act("Canvas", "SetPrevPanel"));
}

Text* BuildMessagePanel(GameObject* canvas) {
  GameObject* card = nullptr;
  DialogPanel("pnl_message", canvas, {860, 380}, &card);
  Text* text = kit::Label("txt_message", card, {0.5f, 1}, {0, -36}, {780, 180}, "", 40);
  kit::TextButton("btn_message_ok", card, {0.5f, 0}, {0, 48}, {260, 88}, "OK", Act("Canvas", "SetPrevPanel"));
  return text;
}

}  // namespace

Image* BuildGameCanvas(Light* light, const std::string& uvtable, SoundManager* sound) {
  GameObject* canvas = CreateCanvasObject();
  // Thumb-sized controls on a small, dense phone: the canvas grows past the reference fit.
  Canvas* c = canvas->GetComponent<Canvas>();
  c->minimumUnitMm = kit::kUnitMm;
  c->minimumSize = kit::kMinCanvas;
  c->Layout();
  Options* options = nullptr;
  BuildTitlePanel(canvas, light, sound, &options);
  Image* crosshair = BuildRunningPanel(canvas);
  BuildExitPanel(canvas);
  BuildResetPanel(canvas);
  Text* msg_text = BuildMessagePanel(canvas);
  BuildImportsPanel(canvas);

  GameObject* inv = kit::Panel("pnl_inventory", canvas, {0.05f, 0.07f, 0.1f, 0.85f});
  kit::Label("txt_inventory", inv, {0.5f, 1}, {0, -kEdge}, {600, 84}, "Inventory", 44);
  // The bar goes back to the running panel with the player.
  auto* inv_back = kit::TextButton("btn_inventory_back", inv, {0, 1}, {kEdge, -kEdge}, {140, 84}, "Back",
                                   Act("Canvas", "SetInventoryBarTransform", "0"), kit::kButtonAltColor, 26);
  inv_back->onClick.push_back(Act("Canvas", "SetPrevPanel"));
  // Undo and redo of the player's edits, fills and placements, beside the building tools.
  kit::TextButton("btn_redo", inv, {1, 1}, {-kEdge, -kEdge}, {110, 84}, "Redo", Act("Game", "Redo"),
                  kit::kButtonAltColor, 26);
  kit::TextButton("btn_undo", inv, {1, 1}, {-kEdge - 122, -kEdge}, {110, 84}, "Undo", Act("Game", "Undo"),
                  kit::kButtonAltColor, 26);

  // Under the top row's Menu button, out of the way of every control.
  auto* fps = kit::Label("txt_fps", canvas, {0, 1}, {kEdge + 8, -kEdge - 92}, {120, 36}, "", 22,
                         TextAnchor::UpperLeft, {1, 1, 1, 0.8f});
  fps->outlineColor = {0, 0, 0, 0.6f};
  fps->gameObject()->AddComponent<CountFPS>();

  auto* ui = canvas->AddComponent<ManageUI>();
  ui->message = msg_text;
  for (const char* n : {"pnl_title", "pnl_running", "pnl_exit", "pnl_message", "pnl_inventory", "pnl_imports",
                        "pnl_reset"}) {
    Transform* t = canvas->transform.Find(n);
    if (t) ui->panels.push_back(t->gameObject());
  }
  BuildInventory(canvas, canvas->transform.Find("pnl_running")->gameObject(), inv, ui, uvtable);
  (void)options;
  BuildChallengeLayer(canvas, canvas->transform.Find("pnl_running")->gameObject());
  return crosshair;
}

}  // namespace by
