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
#include "ui/HelpOverlay.h"
#include "ui/ManageUI.h"
#include "ui/Options.h"
#include "ui/Settings.h"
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

// The title panel: the name at the top, the ways into a world in the middle of the room left, the settings at the bottom. Every part is anchored to its own
// edge, so the block only moves closer to the others on a short screen.
void BuildTitlePanel(GameObject* canvas) {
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

  // The settings (sound, shadows, view distance, the controls, the reset) on their own panel.
  kit::TextButton("btn_settings", p, {0.5f, 0}, {0, kEdge}, {280, 84}, "Settings", Act("Settings", "Open"),
                  {0.3f, 0.3f, 0.3f, 0.9f}, 28);
  const Vector4 grey{0.3f, 0.3f, 0.3f, 0.9f};
  // About the game, its links and the ad choices, in the other top corner.
  kit::TextButton("btn_info", p, {0, 1}, {kEdge, -kEdge}, {140, 84}, "Info", Act("AdCalls", "InfoPanelOn"),
                  grey, 26);
  // Development only, out of the players' way in the top corner.
  auto* se = kit::TextButton("btn_save_edit", p, {1, 1}, {-kEdge, -kEdge}, {220, 84}, "Save to assets",
                             Act("Game", "SaveEdit"), {0.45f, 0.25f, 0.2f, 0.9f}, 22);
  se->gameObject()->AddComponent<HideSaveEdit>();
}

Image* BuildRunningPanel(GameObject* canvas, Settings* settings) {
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

  // Top row: back to the title, save, the settings, then the inventory (546 wide with it:
  // clear of the build row on the narrowest canvas).
  kit::TextButton("btn_back", p, {0, 1}, {kEdge, -kEdge}, {140, 84}, "Menu", Act("Canvas", "SetPanel", "pnl_title"),
                  kit::kButtonAltColor, 26);
  kit::TextButton("btn_save", p, {0, 1}, {kEdge + 152, -kEdge}, {140, 84}, "Save", Act("Game", "SaveToPersistent"),
                  kit::kButtonAltColor, 26);
  kit::TextButton("btn_running_settings", p, {0, 1}, {kEdge + 304, -kEdge}, {150, 84}, "Settings",
                  Act("Settings", "Open"), kit::kButtonAltColor, 24);

  // The thumb clusters grow and fade with the settings; the pad about its corner, the others
  // about their own.
  settings->clusters = {{{fwd->gameObject(), back->gameObject(), left->gameObject(), right->gameObject()}, {40, 40}},
                        {{act}, {-30, 30}},
                        {{build}, {-kEdge, -kEdge}}};
  settings->followed = {0, 1};
  for (Behaviour* b : std::initializer_list<Behaviour*>{fwd, back, left, right, jump, up, down, run, fly})
    settings->faded.push_back(b->gameObject()->GetComponent<Image>());
  for (Image* img : {add, del, rot}) settings->faded.push_back(img);
  for (const char* n : {"btn_back", "btn_save", "btn_running_settings"})
    settings->keep_clear.push_back(p->transform.Find(n)->gameObject());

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
  return crosshair;
}

// The settings: three columns of four rows in the room under the title, each control
// thumb-sized; steppers are a "-", the value and a "+".
void BuildSettingsPanel(GameObject* canvas, Light* light, SoundManager* sound, Settings* settings) {
  GameObject* p = kit::Panel("pnl_settings", canvas, {0.05f, 0.07f, 0.1f, 0.92f});
  kit::Label("txt_settings", p, {0.5f, 1}, {0, -kEdge}, {420, 84}, "Settings", 44);
  kit::TextButton("btn_settings_back", p, {0, 1}, {kEdge, -kEdge}, {140, 84}, "Back", Act("Settings", "Back"),
                  kit::kButtonAltColor, 26);
  GameObject* grid = kit::Inset("grp_settings", p, 0, kEdge, 0, 120);
  const Vector2 cell{280, kit::kMinTarget};
  const float dx = 300, dy = kit::kMinTarget + 10;
  auto at = [&](int col, int row) { return Vector2((static_cast<float>(col) - 1.0f) * dx, (1.5f - static_cast<float>(row)) * dy); };
  const Vector4 grey{0.3f, 0.3f, 0.3f, 0.9f};
  auto toggle = [&](const char* name, int col, int row, const char* caption, const char* action) {
    return kit::TextButton(name, grid, {0.5f, 0.5f}, at(col, row), cell, caption, Act("Settings", action), grey, 24);
  };
  auto caption_of = [](Button* b) { return b->transform()->GetChild(0)->gameObject()->GetComponent<Text>(); };
  auto stepper = [&](const char* less, const char* more, const char* text, int col, int row, const char* action) {
    const Vector2 c = at(col, row);
    const float side = (cell.x - kit::kMinTarget) / 2.0f;
    auto* l = kit::TextButton(less, grid, {0.5f, 0.5f}, {c.x - side, c.y}, {kit::kMinTarget, kit::kMinTarget}, "-",
                              Act("Settings", action, "-1"), kit::kButtonAltColor, 40);
    (void)l;
    kit::TextButton(more, grid, {0.5f, 0.5f}, {c.x + side, c.y}, {kit::kMinTarget, kit::kMinTarget}, "+",
                    Act("Settings", action, "1"), kit::kButtonAltColor, 40);
    return kit::Label(text, grid, {0.5f, 0.5f}, c, {cell.x - 2 * kit::kMinTarget - 8, kit::kMinTarget}, "", 19);
  };

  // Looking around.
  settings->look_caption = stepper("btn_look_slower", "btn_look_faster", "txt_look_speed", 0, 0, "StepLookSensitivity");
  settings->invert_caption = caption_of(toggle("btn_invert_look", 0, 1, "Invert look: off", "ToggleInvertLook"));
  auto* vd = kit::TextButton("btn_view_distance", grid, {0.5f, 0.5f}, at(0, 2), cell, "View distance: 2",
                             Act("Options", "CycleViewDistance"), grey, 24);
  auto* sh = kit::TextButton("btn_shadows", grid, {0.5f, 0.5f}, at(0, 3), cell, "Shadows: on",
                             Act("Options", "ToggleShadows"), grey, 24);
  auto* tt = sh->gameObject()->AddComponent<SteeringButtonToggleText>();
  tt->text_released = "Shadows: on";
  tt->text_pressed = "Shadows: off";

  // The thumb controls.
  settings->size_caption = stepper("btn_size_smaller", "btn_size_larger", "txt_control_size", 1, 0, "StepControlSize");
  settings->opacity_caption =
      stepper("btn_opacity_less", "btn_opacity_more", "txt_control_opacity", 1, 1, "StepControlOpacity");
  settings->auto_jump_caption = caption_of(toggle("btn_auto_jump", 1, 2, "Auto-jump: off", "ToggleAutoJump"));
  // The pad on the right and the actions on the left; MyInput keeps the caption in step.
  auto* sw = kit::TextButton("btn_switch_side", grid, {0.5f, 0.5f}, at(1, 3), cell, "Left-handed: off", {}, grey, 24);
  auto* swt = sw->gameObject()->AddComponent<SteeringButtonToggleText>();
  swt->text_released = "Left-handed: off";
  swt->text_pressed = "Left-handed: on";
  swt->on_press.push_back(Act("Settings", "ToggleLeftHanded"));
  if (GameObject* in = RT().Find("Input"))
    if (auto* mi = in->GetComponent<MyInput>()) mi->switch_steering_button = sw->gameObject();

  // Sound, the frame counter, the help again, and the reset (asked first).
  const Vector2 sc = at(2, 0);
  kit::SoundSwitches(sound, grid, {0.5f, 0.5f}, {sc.x - 48, sc.y}, kit::kMinTarget);
  settings->fps_caption = caption_of(toggle("btn_show_fps", 2, 1, "Frame rate: off", "ToggleShowFps"));
  auto* help = kit::TextButton("btn_help", grid, {0.5f, 0.5f}, at(2, 2), cell, "Help", Act("Settings", "Back"), grey, 24);
  help->onClick.push_back(Act("Help", "Show"));
  kit::TextButton("btn_reset_prefs", grid, {0.5f, 0.5f}, at(2, 3), cell, "Reset settings",
                  Act("Canvas", "SetPanel", "pnl_reset"), grey, 24);

  GameObject* opt = RT().CreateObject("Options");
  auto* o = opt->AddComponent<Options>();
  o->light = light;
  o->button_lights = sh->gameObject();
  o->button_view_distance = vd->gameObject();
}

// The help over the running game: a dimmed layer that a tap anywhere takes away, and a note
// beside each group of controls.
void BuildHelpOverlay(GameObject* canvas) {
  GameObject* p = kit::Panel("pnl_help", canvas, {0.02f, 0.03f, 0.05f, 0.45f});
  p->AddComponent<Button>()->onClick.push_back(Act("Help", "Dismiss"));
  auto* help = RT().CreateObject("Help")->AddComponent<HelpOverlay>();
  help->panel = p;
  auto find = [canvas](const char* n) { return kit::FindDeep(canvas, n); };
  struct NoteSpec {
    const char* name;
    const char* text;
    std::vector<const char*> targets;
    Vector2 away;
    float width;
  };
  const NoteSpec specs[] = {
      {"help_walk", "Hold an arrow\nto walk", {"btn_forward", "btn_backward", "btn_left", "btn_right"}, {0, 1}, 264},
      {"help_actions", "Jump, run, fly (up\nand down in flight)", {"btn_jump", "btn_up", "btn_down", "btn_run", "btn_fly"},
       {0, 1}, 264},
      {"help_build", "Add, delete, turn the\nblock at the crosshair", {"pnl_build"}, {0, -1}, 264},
      {"help_bar", "Tap a block\nto build with it", {"pnl_inventory_bar"}, {0, -1}, 264},
      {"help_top", "Menu, save, settings,\nevery block and object", {"btn_back", "btn_save", "btn_running_settings",
                                                                      "btn_inventory"}, {0, -1}, 264},
      {"help_look", "Drag elsewhere to look\naround. Tap to play.", {}, {0, 0}, 264},
  };
  for (const NoteSpec& n : specs) {
    GameObject* box = kit::Element(n.name, p, {0, 0}, {0, 0}, {n.width, 76});
    box->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    auto* bg = box->AddComponent<Image>();
    bg->sprite = kit::SlicedSprite("panel");
    bg->color = {0.1f, 0.13f, 0.2f, 0.95f};
    bg->raycastTarget = false;
    kit::Label(std::string(n.name) + "_text", box, {0.5f, 0.5f}, {0, 0}, {n.width - 8, 72}, n.text, 20);
    HelpOverlay::Note note;
    note.box = box;
    note.away = n.away;
    for (const char* t : n.targets)
      if (GameObject* g = find(t)) note.targets.push_back(g);
    help->notes.push_back(std::move(note));
  }
  if (GameObject* b = find("pnl_builder")) help->keep_visible.push_back(b);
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
             "Every setting goes back to its default. Coins, purchases, levels, the high score and saved "
             "worlds stay.",
             26);
  auto* yes = kit::TextButton("btn_reset_yes", card, {0.5f, 0}, {-170, 40}, {300, 88}, "Reset",
                              Act("Game", "ResetPrefs"), {0.55f, 0.22f, 0.2f, 0.95f});
  yes->onClick.push_back(Act("Settings", "ApplyDefaults"));
  yes->onClick.push_back(Act("Settings", "Open"));
  kit::TextButton("btn_reset_no", card, {0.5f, 0}, {170, 40}, {300, 88}, "Keep", Act("Settings", "Open"));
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
  auto* settings = RT().CreateObject("Settings")->AddComponent<Settings>();
  BuildTitlePanel(canvas);
  Image* crosshair = BuildRunningPanel(canvas, settings);
  BuildSettingsPanel(canvas, light, sound, settings);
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
  settings->fps_counter = fps->gameObject();

  auto* ui = canvas->AddComponent<ManageUI>();
  ui->message = msg_text;
  for (const char* n : {"pnl_title", "pnl_running", "pnl_exit", "pnl_message", "pnl_inventory", "pnl_imports",
                        "pnl_reset", "pnl_settings"}) {
    Transform* t = canvas->transform.Find(n);
    if (t) ui->panels.push_back(t->gameObject());
  }
  BuildInventory(canvas, canvas->transform.Find("pnl_running")->gameObject(), inv, ui, uvtable);
  BuildChallengeLayer(canvas, canvas->transform.Find("pnl_running")->gameObject());
  return crosshair;
}

void FinishGameCanvas() {
  GameObject* canvas = RT().Find("Canvas");
  auto* settings = FindObjectOfType<Settings>();
  if (!canvas || !settings) return;
  // The grown thumb clusters keep clear of the inventory and the bar; the builder's row
  // stands above the right thumb's buttons.
  for (const char* n : {"btn_inventory", "pnl_inventory_bar"})
    if (GameObject* g = kit::FindDeep(canvas, n)) settings->keep_clear.push_back(g);
  settings->follower = kit::FindDeep(canvas, "pnl_builder");
  // Over everything else.
  BuildHelpOverlay(canvas);
}

}  // namespace by
