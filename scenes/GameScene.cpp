// The "game" scene: the world (GameCore, ChunkManager, AddDelCubes on "Game"), the player with
// the main camera, the sun, the chunk and message templates, and the canvas with its panels.
// Every scene value lives here, in one place.
#include "editing/AddDelCubes.h"
#include "editing/MyBuilder.h"
#include "editing/ObjectManager.h"
#include "editing/SingleBlocks.h"
#include "persistence/Saves.h"
#include "persistence/Structures.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/ui/Canvas.h"
#include "player/FPController.h"
#include "player/WaterView.h"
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
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GameCore.h"
#include "world/ModelMesh.h"

namespace by {

namespace {

// ---- scene values ---------------------------------------------------------------------
struct WorldValues {
  int chunk_size = 25;
  int chunks_by_chunks = 5;        // 13 chunks inside the draw circle
  float spawn_pace_secs = 0.05f;
  // Columns from about 11 to 30 high, under the new player's drop height of 40: lakes with
  // sandy shores below 17, grassland between, snowy tops above 27.
  float height_scale = 32.0f;
  float detail_scale = 30.0f;
  int base_y = 5;
  int level_snow = 27;
  int level_grass = 17;
  int level_water = 17;
  int flat_center_size = 2;
  int flat_center_height = 18;
  float far_clip = 70.0f;
  // The shipped structures (assets/structures, made by tools/gen_structures.cpp). The
  // village square's voxels start at 0: the offsets centre it on the flat centre, whose flat
  // chunks cover world x and z from -25 to 49.
  const char* village = "structures/village_square.qef";
  int village_x_off = -22;
  int village_z_off = -22;
  const char* garden_world = "structures/garden/obdata.txt";
  const char* garden_objects = "structures/garden/npcdata.txt";
  const char* cubes_builder = "structures/cubes_builder.txt";
};
const WorldValues kWorld;

GameObject* BuildChunkTemplate() {
  TexturePtr atlas = kit::AtlasTexture();
  GameObject* chunk = RT().CreateTemplate("chunk");
  chunk->tag = "Chunk";
  chunk->AddComponent<MeshFilter>();
  auto* r = chunk->AddComponent<MeshRenderer>();
  r->material = MakeMaterial(MaterialKind::AlphaCut, atlas);
  chunk->AddComponent<MeshCollider>();
  auto* c = chunk->AddComponent<Chunk>();

  GameObject* water = RT().CreateTemplate("water", chunk);
  water->tag = "ChunkTransparent";
  water->AddComponent<MeshFilter>();
  auto* wr = water->AddComponent<MeshRenderer>();
  wr->material = MakeMaterial(MaterialKind::Translucent, atlas);
  wr->castShadows = false;
  GameObject* other = RT().CreateTemplate("other_transparent", chunk);
  other->tag = "ChunkTransparent";
  other->AddComponent<MeshFilter>();
  auto* orr = other->AddComponent<MeshRenderer>();
  orr->material = MakeMaterial(MaterialKind::AlphaCut, atlas);
  orr->castShadows = false;
  c->water = water;
  c->other_transparent = other;
  return chunk;
}

void AddStructures(GameObject* game) {
  auto* st = game->AddComponent<Structures>();
  Assets::Load(kWorld.village, st->qef_u_data_file);
  st->x_off = kWorld.village_x_off;
  st->z_off = kWorld.village_z_off;
  Assets::Load(kWorld.garden_world, st->changes_data_file);
  Assets::Load(kWorld.garden_objects, st->npc_data_file);
  std::string layout;
  if (Assets::ReadText(kWorld.cubes_builder, layout)) st->cubesBuilderPfb = MakeCubesBuilderTemplate(ParseBuilderLayout(layout));
}

GameObject* BuildMessageTemplate() {
  // Above the crosshair, as wide as the narrowest canvas allows; a long message wraps.
  GameObject* m = kit::Element("message", nullptr, {0.5f, 0.5f}, {0, 85}, {900, 100}, true);
  auto* t = m->AddComponent<Text>();
  t->fontSize = 34;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = {1.0f, 0.95f, 0.6f, 1.0f};
  // A dark rim reads over snow, sand and sky alike.
  t->outlineColor = {0.08f, 0.06f, 0.02f, 0.85f};
  t->outlineWidth = 2.5f;
  t->raycastTarget = false;
  m->AddComponent<FadeTextAlpha>()->fade_time = 2.5f;
  return m;
}

// The builder's marker: a translucent cube a little larger than a cell, drawn without
// light. No collider: the aim of the second marker passes through the first.
GameObject* BuildAimMarkerTemplate() {
  GameObject* m = RT().CreateTemplate("aim_cube");
  m->transform.localScale = Vector3(1.04f);
  m->AddComponent<MeshFilter>()->mesh = kit::CubeMesh();
  auto* r = m->AddComponent<MeshRenderer>();
  r->material = MakeMaterial(MaterialKind::Translucent, nullptr, {1.0f, 0.75f, 0.2f, 0.45f});
  r->material->lit = false;
  r->castShadows = false;
  r->receiveShadows = false;
  m->AddComponent<AimCube>();
  return m;
}

// The outline of the marked box: twelve thin edges and faint faces, laid out by the builder.
GameObject* BuildBoxOutline() {
  GameObject* o = RT().CreateObject("box_outline");
  auto part = [o](const std::string& name, Vector4 color) {
    GameObject* g = RT().CreateObject(name, o);
    g->AddComponent<MeshFilter>()->mesh = kit::CubeMesh();
    auto* r = g->AddComponent<MeshRenderer>();
    r->material = MakeMaterial(MaterialKind::Translucent, nullptr, color);
    r->material->lit = false;
    r->castShadows = false;
    r->receiveShadows = false;
  };
  for (int i = 0; i < 12; ++i) part("box_edge" + std::to_string(i), {1.0f, 0.85f, 0.3f, 0.8f});
  part("box_faces", {1.0f, 0.85f, 0.3f, 0.12f});
  o->SetActive(false);
  return o;
}

}  // namespace

void BuildGameScene() {
  // The sound manager first: every later first frame sees the stored switches.
  SoundManager* sound = kit::BuildSound(true);
  // The sky theme the player bought and chose in the shop.
  const kit::SkyTheme& theme = kit::SelectedSkyTheme();

  // ---- light, player, camera ---------------------------------------------------------
  GameObject* sun = RT().CreateObject("Directional Light");
  // Low enough in the back-left that trees throw their shadows beside them, where the
  // player sees them.
  sun->transform.SetEulerAngles({50, 60, 0});
  auto* light = sun->AddComponent<Light>();
  light->shadows = LightShadows::Hard;
  // A top face in full sun gets ambient plus 0.77 of the sun (the sun stands 50 degrees
  // high): together a little under 1 in every channel, so the brightest blocks (snow, sand)
  // show their own texture instead of clipping to white; shadowed faces keep the ambient.
  light->intensity = 0.7f;
  light->color = theme.sun;
  light->ambient = theme.ambient;

  GameObject* player = RT().CreateObject("Player");
  player->transform.SetPosition({0, 40, 0});
  auto* cc = player->AddComponent<CharacterController>();
  cc->height = 1.8f;
  cc->radius = 0.35f;
  cc->stepOffset = 0.4f;
  GameObject* cam = RT().CreateObject("Main Camera", player);
  cam->tag = "MainCamera";
  cam->transform.localPosition = {0, 0.7f, 0};
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 65.0f;
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = kWorld.far_clip;
  camera->backgroundColor = theme.sky;
  camera->skyTopColor = theme.sky_top;
  // Under water the view fogs and tints blue-green (the murk's values are WaterView's own).
  cam->AddComponent<WaterView>();
  auto* fp = player->AddComponent<FPController>();
  fp->m_WalkSpeed = 4.5f;
  fp->m_RunSpeed = 8.0f;
  fp->m_JumpSpeed = 7.0f;
  fp->m_StickToGroundForce = 10.0f;
  fp->m_GravityMultiplier = 2.0f;
  fp->on_jump.push_back({"Sound", "Play", "snd_jump"});
  fp->on_land.push_back({"Sound", "Play", "snd_land"});
  // Look speed in degrees per pixel of drag: a drag across the whole width of a 16:9 screen
  // turns the view about a half turn, whatever its pixel count (a phone has twice the pixels
  // of a desktop window); touch and mouse drags are both in pixels.
  fp->XSensitivity = fp->YSensitivity = 110.0f / static_cast<float>(Screen::height > 0 ? Screen::height : 720);

  // ---- the world -----------------------------------------------------------------------
  GameObject* chunks = RT().CreateObject("Chunks");
  GameObject* chunk_tpl = BuildChunkTemplate();
  GameObject* message_tpl = BuildMessageTemplate();

  GameObject* game = RT().CreateObject("Game");
  auto* core = game->AddComponent<GameCore>();
  std::string table_error;
  if (!Assets::Load(kBlockTablePath, core->uvfile, &table_error)) Log::Write("block table: " + table_error);
  core->seed = 0;
  SetGameWorldValues(core);
  core->player = player;
  core->message = message_tpl;
  auto* cm = game->AddComponent<ChunkManager>();
  cm->player = player;
  cm->chunk_prefab = chunk_tpl;
  cm->chunks_transform = chunks;
  cm->spawn_pace_secs = kWorld.spawn_pace_secs;
  cm->chunks_by_chunks = kWorld.chunks_by_chunks;
  auto* edits = game->AddComponent<AddDelCubes>();
  edits->ray_length = 8.0f;
  edits->add_distance = 1.2f;  // never into the cell beside the player's legs
  auto* sb = game->AddComponent<SingleBlocks>();
  sb->meshes = LoadSingleBlockMeshes();

  // ---- free-standing objects -----------------------------------------------------------
  GameObject* objects = RT().CreateObject("Objects");
  auto* om = objects->AddComponent<ObjectManager>();
  // Far above what a built world holds, so a saved world never loads clipped.
  om->objects_limit = 500;
  BuildObjectTemplates(om);

  AddStructures(game);
  auto* saves = game->AddComponent<Saves>();


  // The builder starts before the canvas: the bar's slots feed its quick slots on their own
  // first frames.
  GameObject* builder_go = RT().CreateObject("Builder");
  auto* builder = builder_go->AddComponent<MyBuilder>();
  builder->ray_length = 8.0f;
  builder->aim_cube = BuildAimMarkerTemplate();
  builder->box_outline = BuildBoxOutline();
  // The inventory's block icons are cut from the block atlas.
  core->inventory_material = MakeMaterial(MaterialKind::AlphaCut, kit::AtlasTexture());

  edits->img_crosshair = BuildGameCanvas(light, core->uvfile.text, sound);
  builder->img_crosshair = edits->img_crosshair;
  BuildBuilderControls(RT().Find("pnl_running"), builder);
  FinishGameCanvas();
  // A push of one physics step: 1000 x 0.02 s moves a crate of 8 at 2.5 units per second.
  edits->force = 1000.0f;
  edits->btn_push = RT().Find("btn_push");
  edits->btn_talk = RT().Find("btn_talk");
  edits->btn_get_in_car = RT().Find("btn_get_in_car");
  edits->btn_get_out_car = RT().Find("btn_get_out_car");
  BuildAimCursor();
  BuildAdService();
  for (GameObject* root : RT().AllObjects())
    if (root->name == "Canvas" && !root->transform.parent()) {
      if (GameObject* load = kit::FindDeep(root, "btn_load")) saves->load_buttons.push_back(load);
      if (GameObject* cont = kit::FindDeep(root, "btn_continue")) saves->continue_buttons.push_back(cont);
    }
}

void SetGameWorldValues(GameCore* core) {
  core->uvsize = 16;
  core->chunk_x_size = core->chunk_z_size = kWorld.chunk_size;
  core->chunk_y_size = 100;
  core->height_scale = kWorld.height_scale;
  core->detail_scale = kWorld.detail_scale;
  core->base_y = kWorld.base_y;
  core->level_snow = kWorld.level_snow;
  core->level_grass = kWorld.level_grass;
  core->level_water = kWorld.level_water;
  core->flat_center_size = kWorld.flat_center_size;
  core->flat_center_height = kWorld.flat_center_height;
}

}  // namespace by
