// The runtime: owns every scene object and template, the engine services, the scene
// registry, timed routines and the frame. One instance per process (Runtime::Get());
// tests make a fresh one with Runtime::Reset(). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

namespace by {

// An engine service (input, canvas, physics, audio, renderer, ...): one small life cycle,
// started in list order and stopped in reverse. Each hook names the frame step it serves.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual const char* Name() const = 0;
  virtual bool Start() { return true; }
  virtual void Stop() {}
  // Step 1: platform events become input state; canvas pointer events are dispatched.
  virtual void BeginFrame() {}
  // Step 2: one fixed physics step, after every behaviour's physics-step call.
  virtual void PhysicsStep(float /*dt*/) {}
  // Step 6: draw (the renderer before the canvas, by list order).
  virtual void Render() {}
  // An object is about to be removed (destroy-at-once or end of frame).
  virtual void OnObjectRemoved(GameObject* /*go*/) {}
  // The app went to the background (true) or came back (false).
  virtual void OnPause(bool /*paused*/) {}
};

// Builds a scene: creates its objects and templates. Creation hooks run after it returns.
using SceneBuilder = std::function<void()>;

class Runtime {
 public:
  static Runtime& Get();
  // Drops every object, service, scene and routine and starts a new, empty runtime.
  static void Reset();
  ~Runtime();

  // ---- services --------------------------------------------------------------------
  template <class S, class... A>
  S* AddService(A&&... args) {
    auto s = std::make_unique<S>(std::forward<A>(args)...);
    S* raw = s.get();
    services_.push_back(std::move(s));
    return raw;
  }
  template <class S>
  S* GetService() const {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }
  // Starts every service in list order; false (and a log line) if one fails.
  bool StartServices();
  void StopServices();

  // ---- objects ---------------------------------------------------------------------
  // A new live, active root object in the scene.
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  // A new template object (kept outside the live scene, never updated).
  GameObject* CreateTemplate(const std::string& name, GameObject* parent = nullptr);
  // Copies a template (or live object) tree into the scene; creation hooks of every copied
  // behaviour have run when it returns.
  GameObject* Instantiate(const GameObject* original, const Vector3& pos, const Quaternion& rot,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  // Marks for removal at the end of the frame (with its children).
  void Destroy(GameObject* go);
  void Destroy(Behaviour* b);
  // Removes at once (with its children): lookups and handles no longer see it.
  void DestroyImmediate(GameObject* go);
  // The root object (a child is made a root first) and its tree survive scene loads. Works on
  // templates too: a surviving object's templates must be marked with it, or they go with the
  // scene that made them and its references to them read as none.
  void DontDestroyOnLoad(GameObject* go);

  // ---- lookups ---------------------------------------------------------------------
  GameObject* Find(const std::string& name) const;  // active objects only
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  template <class T>
  T* FindObjectOfType() const {
    for (auto& go : objects_)
      if (go && go->alive() && go->activeInHierarchy())
        if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (auto& go : objects_)
      if (go && go->alive() && go->activeInHierarchy())
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
  }
  // Every live object (active or not), in creation order.
  std::vector<GameObject*> AllObjects() const;
  std::vector<GameObject*> RootObjects() const;
  // Calls OBJECT's named action (first active object of that name); false with a reason.
  bool CallAction(const std::string& object, const std::string& action, const std::string& arg,
                  std::string* error = nullptr);

  // ---- scenes ----------------------------------------------------------------------
  void RegisterScene(const std::string& name, SceneBuilder build);
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  // Takes effect at the end of the current frame. False (and a log line, "no scene named
  // \"NAME\"") if no scene has that name; nothing changes then.
  bool LoadScene(const std::string& name);
  // Loads now (start-up, tests); outside a frame.
  bool LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return active_scene_; }

  // ---- the frame -------------------------------------------------------------------
  // One whole frame of `real_dt` seconds of real time. Events posted to MainThreadQueue run
  // at the start of its input step, before pointer events.
  void Frame(float real_dt);
  // Runs application-quit hooks once (the app then stops the services).
  void Quit();
  void RequestQuit() { quit_requested_ = true; }
  bool quitRequested() const { return quit_requested_; }
  bool quitDone() const { return quit_done_; }
  // The app went to the background or came back: behaviours and services are told.
  void Pause(bool paused);

  // ---- routines (see Routine.h) ----------------------------------------------------
  int StartRoutine(Behaviour* owner, Routine r);
  void StopRoutine(int id);
  void StopRoutines(const Behaviour* owner);
  size_t routineCount() const;

  Object* Resolve(uint32_t slot, uint32_t gen) const {
    return slot < slots_.size() && slots_[slot].gen == gen ? slots_[slot].ptr : nullptr;
  }

  // Called by GameObject when a behaviour is attached or an object activated.
  void OnBehaviourAttached(Behaviour* b);
  void OnActivated(GameObject* go);
  void OnDeactivated(GameObject* go);

 private:
  Runtime();
  // Removes every object (destroy hooks run), stops the services; safe to call twice.
  void Teardown();
  struct Slot {
    Object* ptr = nullptr;
    uint32_t gen = 1;
  };
  struct RoutineEntry {
    int id;
    Ref<Behaviour> owner;
    Routine::Handle h;
  };

  void Register(Object* o);
  void Unregister(Object* o);
  GameObject* NewObject(const std::string& name, GameObject* parent, bool is_template);
  GameObject* CopyTree(const GameObject* src, GameObject* parent,
                       std::unordered_map<const Object*, Object*>& copies,
                       std::vector<GameObject*>& made);
  void Awaken(Behaviour* b);
  void RunPendingStarts();
  void RemoveNow(GameObject* go);
  void RemoveBehaviourNow(Behaviour* b);
  void EndOfFrame();
  void DoLoadScene(const std::string& name);
  void ResumeRoutines();
  void DestroyRoutine(size_t i);

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::vector<std::unique_ptr<GameObject>> objects_;    // live scene objects, creation order
  std::vector<std::unique_ptr<GameObject>> templates_;  // kept outside the scene
  std::vector<std::unique_ptr<GameObject>> removed_;    // freed at the end of the frame
  std::vector<std::unique_ptr<Behaviour>> removed_behaviours_;
  std::vector<Ref<GameObject>> roots_;                  // sibling order of root objects
  std::vector<Ref<Behaviour>> pending_start_;
  std::vector<Ref<Behaviour>> pending_awake_;           // deferred while a scene builds
  std::vector<Ref<GameObject>> marked_;                 // destroy at end of frame
  std::vector<Ref<Behaviour>> marked_behaviours_;
  std::vector<std::unique_ptr<EngineService>> services_;
  bool services_started_ = false;
  std::map<std::string, SceneBuilder> scenes_;
  std::string active_scene_;
  std::string pending_scene_;
  bool building_scene_ = false;
  bool quit_requested_ = false;
  bool quit_done_ = false;
  double fixed_accumulator_ = 0.0;
  std::vector<RoutineEntry> routines_;
  int next_routine_id_ = 1;
  bool in_routine_step_ = false;

  friend class GameObject;
  friend class Transform;
};

// Short forms used everywhere in game code.
inline Runtime& RT() { return Runtime::Get(); }
inline GameObject* Instantiate(const GameObject* o, const Vector3& p, const Quaternion& r,
                               Transform* parent = nullptr) {
  return RT().Instantiate(o, p, r, parent);
}
inline GameObject* Instantiate(const GameObject* o, Transform* parent = nullptr) {
  return RT().Instantiate(o, parent);
}
inline void Destroy(GameObject* o) { RT().Destroy(o); }
inline void Destroy(Behaviour* b) { RT().Destroy(b); }
inline void DestroyImmediate(GameObject* o) { RT().DestroyImmediate(o); }
inline void DontDestroyOnLoad(GameObject* o) { RT().DontDestroyOnLoad(o); }
inline GameObject* FindObject(const std::string& name) { return RT().Find(name); }
inline std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
  return RT().FindGameObjectsWithTag(tag);
}
template <class T>
T* FindObjectOfType() {
  return RT().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  return RT().FindObjectsOfType<T>();
}

// A control wired in the scene to a named action of an object ("Game", "StartEmpty").
struct ActionBinding {
  std::string object;
  std::string action;
  std::string arg;
  // Calls it; a missing object or action is logged, not fatal.
  void Invoke() const;
};

}  // namespace by
