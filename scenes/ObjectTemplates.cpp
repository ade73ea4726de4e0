// The game scene's free-standing objects: furniture that can be pushed about, three villagers
// who wander and talk, and a tractor to drive; and the aim cursor. Their models are the
// part files of assets/models/objects (tools/gen_models.cpp), their icons the obj_* sprites.
// Object numbers are places in this list: add new templates at the end only, saved worlds
// store the numbers.
#include <cmath>
#include <string>
#include <vector>

#include "editing/AimCursor.h"
#include "editing/BodyHold.h"
#include "editing/ObjectManager.h"
#include "editing/Talk.h"
#include "editing/Vehicle.h"
#include "editing/Wander.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Log.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "world/ModelMesh.h"

namespace by {

namespace {

struct Furniture {
  const char* name;
  float mass;  // 0: too heavy to push (no body)
};
const Furniture kFurniture[] = {
    {"crate", 8},  {"barrel", 10}, {"plant_pot", 5},     {"floor_lamp", 3}, {"armchair", 6},
    {"bench", 6},  {"bookcase", 0}, {"dining_table", 8}, {"stool", 2},
};

struct Villager {
  const char* name;
  float speed;
  std::vector<std::string> sayings;
};
const Villager kVillagers[] = {
    {"farmer", 0.8f,
     {"Fine weather for the crops today.", "Mind the fence, the sheep got out again.",
      "I planted carrots by the lake. Or was it the other lake?", "Good soil here. Dig a little and you'll see.",
      "Rain tomorrow, my knee says so.", "That tractor of mine drives itself when nobody's looking."}},
    {"miner", 0.9f,
     {"There's iron under these hills, I can smell it.", "Watch your head down there.",
      "Gold glitters, coal just gets you dirty.", "I dug a tunnel once that came out in my own cellar.",
      "Bring a lamp. Always bring a lamp.", "Crystals? Deep down, past the stone."}},
    {"baker", 0.7f,
     {"Fresh bread at dawn, as always.", "Flour gets everywhere. Everywhere.",
      "Try the honey rolls, they're famous around here.", "My oven runs on birch wood, it burns cleaner.",
      "Hungry builders build crooked walls.", "I'd trade a loaf for a good table."}},
};

// Where the driver sits on the tractor: the player's capsule centre while driving, so the
// capsule (moved down by 0.78 when seated) reaches the ground under the wheels.
const Vector3 kTractorSeat{0.0f, 1.68f, -0.62f};

MaterialPtr ObjectMaterial() {
  static MaterialPtr m = MakeMaterial(MaterialKind::AlphaCut, kit::AtlasTexture());
  return m;
}

// A template named `name`, tagged "NPC" so erasing the world takes its copies, with its
// StandaloneObject and the model's parts as children. The model's bounds in the parts'
// frame (y up) go to `bounds`.
GameObject* ObjectTemplate(const std::string& name, bool npc, Bounds& bounds, GameObject*& model_root) {
  GameObject* root = RT().CreateTemplate(name);
  root->tag = "NPC";
  auto* so = root->AddComponent<StandaloneObject>();
  so->npc = npc;
  so->img = Sprite(kit::SpriteTexture("obj_" + name), "obj_" + name);
  model_root = root;
  bounds = Bounds{};
  std::vector<ModelPart> parts;
  std::string err;
  if (!LoadModelParts("models/objects/" + name + ".txt", parts, &err)) {
    Log::Write("model " + name + ": " + err);
    return root;
  }
  // Furniture is placed turned upright (-90 about x) like the block models; its parts hang
  // under one child that turns them back, so they are authored y up like the characters.
  if (!npc) {
    model_root = RT().CreateTemplate("model_" + name, root);
    model_root->transform.SetLocalEulerAngles({90, 0, 0});
  }
  std::vector<std::pair<std::string, GameObject*>> made;
  std::vector<std::pair<std::string, Vector3>> pivots;  // in the model's frame
  bool first = true;
  for (const ModelPart& p : parts) {
    GameObject* parent = model_root;
    Vector3 base(0.0f);
    for (auto& [n, go] : made)
      if (n == p.parent) parent = go;
    for (auto& [n, at] : pivots)
      if (n == p.parent) base = at;
    GameObject* go = RT().CreateTemplate(p.name, parent);
    go->transform.localPosition = p.position;
    go->AddComponent<MeshFilter>()->mesh = p.mesh;
    go->AddComponent<MeshRenderer>()->material = ObjectMaterial();
    made.emplace_back(p.name, go);
    const Vector3 at = base + p.position;
    pivots.emplace_back(p.name, at);
    const Bounds& b = p.mesh->bounds;
    if (first) bounds = {b.min + at, b.max + at};
    bounds.min = glm::min(bounds.min, b.min + at);
    bounds.max = glm::max(bounds.max, b.max + at);
    first = false;
  }
  return root;
}

GameObject* FurnitureTemplate(const Furniture& f) {
  Bounds b;
  GameObject* model = nullptr;
  GameObject* root = ObjectTemplate(f.name, false, b, model);
  // The collider sits on the root, whose frame is the upright model turned -90 about x:
  // there the model's height runs along +z and its front (+z) along -y.
  auto* box = root->AddComponent<BoxCollider>();
  const Vector3 size = b.size();
  box->size = {size.x, size.z, size.y};
  box->center = {b.center().x, -b.center().z, b.center().y};
  if (f.mass > 0) {
    auto* body = root->AddComponent<Rigidbody>();
    body->mass = f.mass;
    body->drag = 1.5f;
    body->angularDrag = 2.0f;
    // Furniture slides when pushed; it does not tip over and lie there for good.
    body->freezeRotation = true;
    root->AddComponent<BodyHold>();
  }
  return root;
}

// A character walking about: capsule, body (switched by the ground check), animator.
GameObject* WalkerTemplate(const std::string& name, float speed, float height, float radius, GameObject*& model) {
  Bounds b;
  GameObject* root = ObjectTemplate(name, true, b, model);
  auto* cc = root->AddComponent<CharacterController>();
  cc->height = height;
  cc->radius = radius;
  // The pivot is at the feet: the centre half the height up keeps the model on the ground.
  cc->center = {0, height / 2.0f, 0};
  cc->stepOffset = 0.4f;
  root->AddComponent<Animator>();
  auto* w = root->AddComponent<Wander>();
  w->speed = speed;
  w->directionChangeInterval = 2.0f;
  w->maxHeadingChange = 40.0f;
  return root;
}

}  // namespace

void BuildObjectTemplates(ObjectManager* om) {
  for (const Furniture& f : kFurniture) om->standalone_objects.push_back(FurnitureTemplate(f));
  for (const Villager& v : kVillagers) {
    GameObject* model = nullptr;
    GameObject* root = WalkerTemplate(v.name, v.speed, 1.8f, 0.3f, model);
    auto* body = root->AddComponent<Rigidbody>();
    body->mass = 60.0f;
    root->AddComponent<Talk>()->sayings = v.sayings;
    om->standalone_objects.push_back(root);
  }
  GameObject* model = nullptr;
  // No body on the tractor: the controller drives it, so a push could never move it.
  GameObject* tractor = WalkerTemplate("tractor", 0.5f, 1.4f, 0.65f, model);
  tractor->GetComponent<Animator>()->wheel_radius = 0.4f;
  GameObject* seat = RT().CreateTemplate("drive_position", tractor);
  seat->transform.localPosition = kTractorSeat;
  tractor->AddComponent<Vehicle>()->drive_position = seat;
  om->standalone_objects.push_back(tractor);
}

void BuildAimCursor() {
  GameObject* cursor = RT().CreateObject("aim_cursor");
  cursor->transform.localScale = Vector3(1.02f);
  cursor->AddComponent<MeshFilter>()->mesh = kit::CubeMesh();
  auto* r = cursor->AddComponent<MeshRenderer>();
  r->material = MakeMaterial(MaterialKind::Translucent, nullptr, {1.0f, 1.0f, 1.0f, 0.22f});
  r->material->lit = false;
  r->castShadows = false;
  r->receiveShadows = false;
  // No collider: the aim must pass through the cursor to the block it marks.
  auto* aim = RT().CreateObject("AimCursor")->AddComponent<AimCursor>();
  aim->aim_object = cursor;
  aim->adjust = Vector3(0.5f);
}

}  // namespace by
