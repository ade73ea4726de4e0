#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cassert>

#include "platform/runtime/MainThreadQueue.h"
#include "platform/services/Log.h"

namespace by {

namespace {
std::unique_ptr<Runtime>& Instance() {
  static std::unique_ptr<Runtime> rt;
  return rt;
}
// Generations come from one counter that never restarts, so a handle from an earlier
// runtime or an earlier occupant of a slot never resolves to a newer object.
uint32_t g_next_gen = 1;
// While > 0, attached behaviours wait to be created until the copy is complete.
int g_defer_awake = 0;
// Small slack for comparing accumulated game time with a wait's end.
constexpr double kTimeSlack = 1e-5;
}  // namespace

Object::~Object() = default;

Object* ResolveSlot(uint32_t slot, uint32_t gen) { return Runtime::Get().Resolve(slot, gen); }

// ---- Behaviour / GameObject ------------------------------------------------------------

Behaviour::~Behaviour() = default;

Transform* Behaviour::transform() const { return owner_ ? &owner_->transform : nullptr; }

bool Behaviour::isActiveAndEnabled() const {
  return enabled && owner_ && !owner_->isTemplate() && owner_->activeInHierarchy();
}

const std::string& Behaviour::name() const {
  static const std::string none;
  return owner_ ? owner_->name : none;
}

void Behaviour::RegisterAction(const std::string& action, Action fn) {
  for (auto& a : actions_)
    if (a.first == action) {
      a.second = std::move(fn);
      return;
    }
  actions_.emplace_back(action, std::move(fn));
}

const Action* Behaviour::FindAction(const std::string& action) const {
  for (auto& a : actions_)
    if (a.first == action) return &a.second;
  return nullptr;
}

void Behaviour::StopAllCoroutines() { Runtime::Get().StopRoutines(this); }

GameObject::GameObject(std::string n) : name(std::move(n)), transform(this) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform; t; t = t->parent())
    if (!t->gameObject()->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  bool was = activeInHierarchy();
  active_ = active;
  if (template_ || !alive()) return;
  bool now = activeInHierarchy();
  if (was == now) return;
  if (now)
    Runtime::Get().OnActivated(this);
  else
    Runtime::Get().OnDeactivated(this);
}

const Action* GameObject::FindAction(const std::string& action) const {
  for (auto& b : behaviours_)
    if (!b->destroyed_)
      if (const Action* a = b->FindAction(action)) return a;
  return nullptr;
}

void GameObject::AttachBehaviour(std::unique_ptr<Behaviour> b) {
  Behaviour* raw = b.get();
  raw->owner_ = this;
  behaviours_.push_back(std::move(b));
  Runtime::Get().OnBehaviourAttached(raw);
}

// ---- Runtime: life ---------------------------------------------------------------------

Runtime::Runtime() { slots_.resize(1); }  // slot 0 means "no object"

// At process exit other statics may already be gone, so the last runtime frees its objects
// without running their hooks; Reset() is the orderly way down.
Runtime::~Runtime() {
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  if (services_started_) StopServices();
  templates_.clear();
  objects_.clear();
  removed_.clear();
  removed_behaviours_.clear();
  services_.clear();
}

void Runtime::Teardown() {
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  // Every object goes the ordinary way, destroy hooks included, while the services still
  // run: behaviours clear the static instances they set, so nothing points at freed memory.
  for (GameObject* g : RootObjects()) RemoveNow(g);
  for (auto& g : objects_)
    if (g && g->alive()) RemoveNow(g.get());
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  if (services_started_) StopServices();
  // Behaviours may hold handles; the slot table outlives them here.
  templates_.clear();
  objects_.clear();
  removed_.clear();
  removed_behaviours_.clear();
  services_.clear();
}

Runtime& Runtime::Get() {
  auto& rt = Instance();
  if (!rt) rt.reset(new Runtime());
  return *rt;
}

void Runtime::Reset() {
  // Torn down while still the current runtime, so destroy hooks and handles see it.
  if (Instance()) Instance()->Teardown();
  Instance().reset();
  Instance().reset(new Runtime());
  MainThreadQueue::Clear();
  Time::Reset();
}

bool Runtime::StartServices() {
  for (auto& s : services_) {
    if (!s->Start()) {
      Log::Write(std::string("engine service failed to start: ") + s->Name());
      return false;
    }
  }
  services_started_ = true;
  return true;
}

void Runtime::StopServices() {
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) (*it)->Stop();
  services_started_ = false;
}

void Runtime::Register(Object* o) {
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[slot].ptr = o;
  slots_[slot].gen = g_next_gen++;
  o->slot_ = slot;
  o->gen_ = slots_[slot].gen;
}

void Runtime::Unregister(Object* o) {
  if (!o->slot_) return;
  slots_[o->slot_].ptr = nullptr;
  slots_[o->slot_].gen = 0;
  free_slots_.push_back(o->slot_);
  o->slot_ = 0;
}

GameObject* Runtime::NewObject(const std::string& name, GameObject* parent, bool is_template) {
  auto go = std::make_unique<GameObject>(name);
  GameObject* raw = go.get();
  raw->template_ = is_template;
  Register(raw);
  if (is_template)
    templates_.push_back(std::move(go));
  else
    objects_.push_back(std::move(go));
  if (parent) {
    raw->transform.parent_ = &parent->transform;
    parent->transform.children_.push_back(&raw->transform);
  } else if (!is_template) {
    roots_.push_back(Ref<GameObject>(raw));
  }
  return raw;
}

GameObject* Runtime::CreateObject(const std::string& name, GameObject* parent) {
  return NewObject(name, parent, false);
}

GameObject* Runtime::CreateTemplate(const std::string& name, GameObject* parent) {
  return NewObject(name, parent, true);
}

void Runtime::OnBehaviourAttached(Behaviour* b) {
  Register(b);
  GameObject* go = b->owner_;
  if (go->template_) return;
  if (building_scene_ || g_defer_awake > 0) {
    pending_awake_.push_back(Ref<Behaviour>(b));
    return;
  }
  if (go->activeInHierarchy()) Awaken(b);
}

void Runtime::Awaken(Behaviour* b) {
  if (b->awoken_ || b->destroyed_) return;
  b->awoken_ = true;
  Ref<Behaviour> ref(b);
  b->Awake();
  if (!ref) return;
  if (b->enabled && b->isActiveAndEnabled()) b->OnEnable();
  if (ref) pending_start_.push_back(ref);
}

void Runtime::OnActivated(GameObject* go) {
  if (!go->activeInHierarchy()) return;
  std::vector<GameObject*> stack{go};
  std::vector<Ref<Behaviour>> list;
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->active_) continue;
    for (auto& b : g->behaviours_) list.push_back(Ref<Behaviour>(b.get()));
    for (Transform* c : g->transform.children_) stack.push_back(c->owner_);
  }
  for (auto& r : list) {
    Behaviour* b = r.get();
    if (!b || b->destroyed_ || !b->owner_->activeInHierarchy()) continue;
    if (building_scene_) continue;
    if (!b->awoken_)
      Awaken(b);
    else if (b->enabled)
      b->OnEnable();
  }
}

void Runtime::OnDeactivated(GameObject* go) {
  std::vector<GameObject*> stack{go};
  std::vector<Ref<Behaviour>> list;
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (auto& b : g->behaviours_) list.push_back(Ref<Behaviour>(b.get()));
    for (Transform* c : g->transform.children_) stack.push_back(c->owner_);
  }
  for (auto& r : list) {
    Behaviour* b = r.get();
    if (!b) continue;
    // Routines end when their object is deactivated.
    StopRoutines(b);
    if (b->awoken_ && b->enabled) b->OnDisable();
  }
}

GameObject* Runtime::CopyTree(const GameObject* src, GameObject* parent,
                              std::unordered_map<const Object*, Object*>& copies,
                              std::vector<GameObject*>& made) {
  GameObject* go = NewObject(src->name, parent, false);
  go->tag = src->tag;
  go->layer = src->layer;
  go->active_ = src->active_;
  go->transform.localPosition = src->transform.localPosition;
  go->transform.localRotation = src->transform.localRotation;
  go->transform.localScale = src->transform.localScale;
  copies[src] = go;
  made.push_back(go);
  for (auto& b : src->behaviours_) {
    if (b->destroyed_) continue;
    std::unique_ptr<Behaviour> c = b->CloneBehaviour();
    Behaviour* raw = c.get();
    go->AttachBehaviour(std::move(c));
    copies[b.get()] = raw;
  }
  for (Transform* child : src->transform.children_) CopyTree(child->owner_, go, copies, made);
  return go;
}

GameObject* Runtime::Instantiate(const GameObject* original, const Vector3& pos, const Quaternion& rot,
                                 Transform* parent) {
  if (!original) return nullptr;
  size_t mark = pending_awake_.size();
  std::unordered_map<const Object*, Object*> copies;
  std::vector<GameObject*> made;
  ++g_defer_awake;
  GameObject* root = CopyTree(original, parent ? parent->owner_ : nullptr, copies, made);
  root->transform.SetPosition(pos);
  root->transform.SetRotation(rot);
  for (GameObject* g : made)
    for (auto& b : g->behaviours_) b->RemapRefs(copies);
  --g_defer_awake;
  if (building_scene_) return root;  // the scene's creation pass wakes them
  // Creation runs for every copied behaviour before Instantiate returns.
  std::vector<Ref<Behaviour>> wake(pending_awake_.begin() + static_cast<long>(mark), pending_awake_.end());
  pending_awake_.resize(mark);
  for (auto& r : wake)
    if (Behaviour* b = r.get())
      if (b->owner_->activeInHierarchy()) Awaken(b);
  return root;
}

GameObject* Runtime::Instantiate(const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  Vector3 p = original->transform.localPosition;
  Quaternion q = original->transform.localRotation;
  GameObject* go = Instantiate(original, Vector3(0.0f), QuaternionIdentity(), parent);
  // With a parent, the template's own values are taken as local ones.
  go->transform.localPosition = p;
  go->transform.localRotation = q;
  return go;
}

void Runtime::Destroy(GameObject* go) {
  if (!go || !go->alive() || go->destroy_marked_) return;
  go->destroy_marked_ = true;
  marked_.push_back(Ref<GameObject>(go));
}

void Runtime::Destroy(Behaviour* b) {
  if (!b || !b->alive() || b->destroyed_) return;
  marked_behaviours_.push_back(Ref<Behaviour>(b));
}

void Runtime::DestroyImmediate(GameObject* go) {
  if (!go || !go->alive()) return;
  RemoveNow(go);
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // Only roots survive a load; a child is made a root first (a template's child becomes a
  // template of its own).
  if (go->transform.parent_) go->transform.SetParent(nullptr, true);
  go->dont_destroy_on_load_ = true;
}

void Runtime::RemoveBehaviourNow(Behaviour* b) {
  if (!b->alive() || b->destroyed_) return;
  StopRoutines(b);
  if (b->awoken_) {
    if (b->enabled && b->owner_->activeInHierarchy()) b->OnDisable();
    b->OnDestroy();
  }
  b->destroyed_ = true;
  Unregister(b);
}

void Runtime::RemoveNow(GameObject* go) {
  // Pre-order list of the subtree.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->alive()) continue;
    tree.push_back(g);
    for (auto it = g->transform.children_.rbegin(); it != g->transform.children_.rend(); ++it)
      stack.push_back((*it)->owner_);
  }
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->behaviours_.size(); ++i) RemoveBehaviourNow(g->behaviours_[i].get());
  for (auto& s : services_)
    for (GameObject* g : tree) s->OnObjectRemoved(g);
  // Detach the subtree's top from its parent or from the roots.
  if (Transform* p = go->transform.parent_) {
    auto& v = p->children_;
    v.erase(std::remove(v.begin(), v.end(), &go->transform), v.end());
    go->transform.parent_ = nullptr;
  }
  for (GameObject* g : tree) {
    Unregister(g);
    auto& pool = g->template_ ? templates_ : objects_;
    for (auto& up : pool)
      if (up.get() == g) {
        removed_.push_back(std::move(up));
        break;
      }
  }
  // Compact now so lookups stay tidy; iteration in the frame re-reads by index.
  std::erase_if(roots_, [](const Ref<GameObject>& r) { return !r; });
}

void Runtime::EndOfFrame() {
  // Destroyed objects go before the next frame.
  auto marked = std::move(marked_);
  marked_.clear();
  for (auto& r : marked)
    if (GameObject* g = r.get()) RemoveNow(g);
  auto mb = std::move(marked_behaviours_);
  marked_behaviours_.clear();
  for (auto& r : mb)
    if (Behaviour* b = r.get()) RemoveBehaviourNow(b);
  if (!pending_scene_.empty()) {
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    DoLoadScene(name);
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g; });
  std::erase_if(templates_, [](const std::unique_ptr<GameObject>& g) { return !g; });
  for (auto& g : objects_) {
    auto& bs = g->behaviours_;
    for (auto& b : bs)
      if (b && b->destroyed_) removed_behaviours_.push_back(std::move(b));
    std::erase_if(bs, [](const std::unique_ptr<Behaviour>& b) { return !b; });
  }
  removed_.clear();
  removed_behaviours_.clear();
  std::erase_if(pending_start_, [](const Ref<Behaviour>& r) { return !r; });
}

// ---- lookups ---------------------------------------------------------------------------

GameObject* Runtime::Find(const std::string& name) const {
  for (auto& g : objects_)
    if (g && g->alive() && g->name == name && g->activeInHierarchy()) return g.get();
  return nullptr;
}

GameObject* Runtime::FindWithTag(const std::string& tag) const {
  for (auto& g : objects_)
    if (g && g->alive() && g->tag == tag && g->activeInHierarchy()) return g.get();
  return nullptr;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& g : objects_)
    if (g && g->alive() && g->tag == tag && g->activeInHierarchy()) out.push_back(g.get());
  return out;
}

std::vector<GameObject*> Runtime::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& g : objects_)
    if (g && g->alive()) out.push_back(g.get());
  return out;
}

std::vector<GameObject*> Runtime::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    if (GameObject* g = r.get()) out.push_back(g);
  return out;
}

bool Runtime::CallAction(const std::string& object, const std::string& action, const std::string& arg,
                         std::string* error) {
  GameObject* go = Find(object);
  if (!go) {
    if (error) *error = "no active object named \"" + object + "\"";
    return false;
  }
  const Action* a = go->FindAction(action);
  if (!a) {
    if (error) *error = "object \"" + object + "\" has no action \"" + action + "\"";
    return false;
  }
  Action copy = *a;  // the action may destroy its behaviour
  try {
    copy(arg);
  } catch (const ActionError& e) {
    if (error) *error = object + "." + action + ": " + e.what();
    return false;
  }
  return true;
}

void ActionBinding::Invoke() const {
  std::string err;
  if (!Runtime::Get().CallAction(object, action, arg, &err)) Log::Write("action " + action + ": " + err);
}

// ---- scenes ----------------------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, SceneBuilder build) { scenes_[name] = std::move(build); }

bool Runtime::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Write("no scene named \"" + name + "\"");
    return false;
  }
  pending_scene_ = name;
  return true;
}

bool Runtime::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Write("no scene named \"" + name + "\"");
    return false;
  }
  DoLoadScene(name);
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g; });
  std::erase_if(templates_, [](const std::unique_ptr<GameObject>& g) { return !g; });
  return true;
}

void Runtime::DoLoadScene(const std::string& name) {
  // Every object not marked to survive goes, then the old scene's templates but those marked
  // to survive with the objects that copy them.
  for (GameObject* g : RootObjects())
    if (!g->dont_destroy_on_load_) RemoveNow(g);
  std::vector<GameObject*> tpl_roots;
  for (auto& t : templates_)
    if (t && t->alive() && !t->transform.parent_ && !t->dont_destroy_on_load_) tpl_roots.push_back(t.get());
  for (GameObject* t : tpl_roots) RemoveNow(t);
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g; });
  std::erase_if(templates_, [](const std::unique_ptr<GameObject>& g) { return !g; });
  active_scene_ = name;
  // All of the new scene's objects are created before any of them wakes.
  size_t mark = pending_awake_.size();
  building_scene_ = true;
  SceneBuilder build = scenes_[name];
  build();
  building_scene_ = false;
  std::vector<Ref<Behaviour>> wake(pending_awake_.begin() + static_cast<long>(mark), pending_awake_.end());
  pending_awake_.resize(mark);
  for (auto& r : wake)
    if (Behaviour* b = r.get())
      if (b->owner_->activeInHierarchy()) Awaken(b);
}

// ---- routines --------------------------------------------------------------------------

int StartCoroutine(Behaviour* owner, Routine r) { return Runtime::Get().StartRoutine(owner, std::move(r)); }
void StopCoroutine(int id) { Runtime::Get().StopRoutine(id); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = WaitKind::Seconds;
  p.wait_target = Time::time + seconds;
  p.wait_frame = Time::frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = WaitKind::Frame;
  p.wait_frame = Time::frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = WaitKind::Until;
  p.until = pred;
  p.wait_frame = Time::frameCount;
}

int Runtime::StartRoutine(Behaviour* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  if (!owner || !owner->isActiveAndEnabled()) {
    // A routine cannot start on an inactive object.
    h.destroy();
    return 0;
  }
  int id = next_routine_id_++;
  routines_.push_back({id, Ref<Behaviour>(owner), h});
  h.resume();  // runs at once up to its first wait
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].id == id && routines_[i].h && routines_[i].h.done()) DestroyRoutine(i);
  return id;
}

void Runtime::DestroyRoutine(size_t i) {
  if (routines_[i].h) {
    routines_[i].h.destroy();
    routines_[i].h = {};
  }
}

void Runtime::StopRoutine(int id) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].id == id) routines_[i].owner = nullptr;  // freed at the next routine step
}

void Runtime::StopRoutines(const Behaviour* owner) {
  for (auto& r : routines_)
    if (r.owner.get() == owner) r.owner = nullptr;
}

size_t Runtime::routineCount() const {
  size_t n = 0;
  for (auto& r : routines_)
    if (r.h && r.owner) ++n;
  return n;
}

void Runtime::ResumeRoutines() {
  // A stopped routine's frame is freed here, never while it runs.
  bool outer = !in_routine_step_;
  in_routine_step_ = true;
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.h) continue;
    Behaviour* b = e.owner.get();
    if (!b || !b->owner_->activeInHierarchy()) {
      DestroyRoutine(i);
      continue;
    }
    if (!outer) continue;
    auto& p = e.h.promise();
    bool ready = false;
    switch (p.wait) {
      case WaitKind::None: ready = true; break;
      case WaitKind::Frame: ready = Time::frameCount > p.wait_frame; break;
      case WaitKind::Seconds:
        ready = Time::frameCount > p.wait_frame && Time::time + kTimeSlack >= p.wait_target;
        break;
      case WaitKind::Until: ready = Time::frameCount > p.wait_frame && p.until && p.until(); break;
    }
    if (!ready) continue;
    Routine::Handle h = e.h;
    p.wait = WaitKind::None;
    h.resume();
    // The vector may have grown; find the entry again.
    for (auto& r : routines_)
      if (r.h == h && h.done()) {
        h.destroy();
        r.h = {};
      }
  }
  // Second pass frees routines stopped while others ran.
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].h && !routines_[i].owner) DestroyRoutine(i);
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.h; });
  if (outer) in_routine_step_ = false;
}

// ---- the frame -------------------------------------------------------------------------

void Runtime::RunPendingStarts() {
  // A behaviour's first frame comes after its creation and before its first per-frame
  // call; one that is inactive or disabled waits in the list until it is active.
  for (int round = 0; round < 8 && !pending_start_.empty(); ++round) {
    std::vector<Ref<Behaviour>> list = std::move(pending_start_);
    pending_start_.clear();
    std::vector<Ref<Behaviour>> waiting;
    bool any = false;
    for (auto& r : list) {
      Behaviour* b = r.get();
      if (!b || b->started_ || b->destroyed_) continue;
      if (!b->isActiveAndEnabled()) {
        waiting.push_back(r);
        continue;
      }
      b->started_ = true;
      any = true;
      b->Start();
    }
    pending_start_.insert(pending_start_.begin(), waiting.begin(), waiting.end());
    if (!any) break;
  }
}

namespace {
template <class Fn>
void ForEachStarted(std::vector<std::unique_ptr<GameObject>>& objects, Fn fn) {
  size_t n = objects.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* go = objects[i].get();
    if (!go || !go->alive() || !go->activeInHierarchy()) continue;
    size_t m = go->behaviours().size();
    for (size_t j = 0; j < m; ++j) {
      if (!go->alive() || !go->activeInHierarchy()) break;
      Behaviour* b = go->behaviours()[j].get();
      if (!b || !b->alive() || !b->enabled) continue;
      fn(b);
    }
  }
}
}  // namespace

// One frame, in the engine's fixed order; every ordering constraint is noted.
void Runtime::Frame(float real_dt) {
  Time::unscaledDeltaTime = real_dt;
  Time::deltaTime = real_dt * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::unscaledTime += real_dt;
  ++Time::frameCount;

  // Objects created since the last frame get their first frame before anything else of
  // theirs runs this frame.
  RunPendingStarts();

  // 1. Events posted from other threads run first, so what they change (a panel shown or
  //    removed by an SDK callback) is in place before this frame's pointer events hit it.
  //    Then platform events become input state, and the canvas dispatches pointer events
  //    (services are listed input first, canvas after).
  MainThreadQueue::RunPending();
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->BeginFrame();
  RunPendingStarts();

  // 2. Fixed steps: behaviours first so their forces and moves land in this step.
  //    The backlog is capped so a long frame cannot spiral.
  fixed_accumulator_ += Time::deltaTime;
  if (fixed_accumulator_ > Time::maximumDeltaTime) fixed_accumulator_ = Time::maximumDeltaTime;
  const float frame_dt = Time::deltaTime;
  while (Time::fixedDeltaTime > 0 && fixed_accumulator_ + 1e-7 >= Time::fixedDeltaTime) {
    fixed_accumulator_ -= Time::fixedDeltaTime;
    Time::deltaTime = Time::fixedDeltaTime;
    ForEachStarted(objects_, [](Behaviour* b) {
      if (b->started_) b->FixedUpdate();
    });
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->PhysicsStep(Time::fixedDeltaTime);
    RunPendingStarts();
  }
  if (fixed_accumulator_ < 0) fixed_accumulator_ = 0;
  Time::deltaTime = frame_dt;

  // 3. Every behaviour's per-frame call.
  ForEachStarted(objects_, [](Behaviour* b) {
    if (b->started_) b->Update();
  });

  // 4. Timed routines whose wait is over resume (after Update, as behaviours expect).
  ResumeRoutines();

  // 5. After every frame's work: cameras follow what moved this frame.
  ForEachStarted(objects_, [](Behaviour* b) {
    if (b->started_) b->LateUpdate();
  });

  // 6. Render: the 3-D scene, then the canvas on top (service order).
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->Render();

  // 7. End of frame: destroyed objects go, then a requested scene load happens.
  EndOfFrame();
}

void Runtime::Quit() {
  if (quit_done_) return;
  quit_done_ = true;
  ForEachStarted(objects_, [](Behaviour* b) {
    if (b->awoken_) b->OnApplicationQuit();
  });
}

void Runtime::Pause(bool paused) {
  ForEachStarted(objects_, [paused](Behaviour* b) {
    if (b->awoken_) b->OnApplicationPause(paused);
  });
  for (auto& s : services_) s->OnPause(paused);
}

}  // namespace by
