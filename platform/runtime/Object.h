// Scene objects and their parts: the Object base with generation-checked handles (Ref),
// Transform, GameObject and Behaviour. Owned by the Runtime; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Math.h"

namespace by {

class Runtime;
class GameObject;
class Behaviour;
class Transform;
class Collider;
class CharacterController;
struct PointerEventData;
struct ControllerColliderHit;

// Everything a handle can point at: game objects and behaviours.
class Object {
 public:
  Object() = default;
  Object(const Object&) {}  // a copy is a new object: it gets its own slot
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }
  // True between registration and removal (destroy-at-once or end of frame).
  bool alive() const { return slot_ != 0; }

 private:
  friend class Runtime;
  uint32_t slot_ = 0;  // 0 = not registered
  uint32_t gen_ = 0;
};

// Resolves a slot and generation to the live object, or nullptr.
Object* ResolveSlot(uint32_t slot, uint32_t gen);

// A generation-checked handle: reads as none once its object is removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* p) {  // NOLINT: implicit like a pointer
    if (p && p->alive()) {
      slot_ = p->slot();
      gen_ = p->generation();
    }
  }
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<const T*>(o.get())) {}

  T* get() const { return slot_ ? static_cast<T*>(ResolveSlot(slot_, gen_)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// Position, rotation and scale relative to the parent, with ordered children.
// World values are computed from the parent chain on demand.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  Vector3 localPosition{0.0f};
  Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale{1.0f};

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
  Vector3 localEulerAngles() const { return EulerAngles(localRotation); }
  void SetLocalEulerAngles(const Vector3& e) { localRotation = Euler(e); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  Matrix4x4 localMatrix() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
  void Translate(const Vector3& d) { SetPosition(position() + d); }
  void Rotate(const Vector3& euler) { localRotation = localRotation * Euler(euler); }

  Transform* parent() const { return parent_; }
  // Re-parents; with world_position_stays the world pose is kept, otherwise the local one.
  // A null parent makes the object a root (last among the roots).
  void SetParent(Transform* parent, bool world_position_stays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  // Direct child by name (active or not), or nullptr.
  Transform* Find(const std::string& name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* t) const;
  Transform* root();

 private:
  friend class Runtime;
  friend class GameObject;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// An entry of a behaviour's named operations: what a control wired in the scene calls.
// An action that cannot do what it was asked (bad arguments, a refused value) throws
// ActionError; Runtime::CallAction turns it into a failure with that reason.
using Action = std::function<void(const std::string& arg)>;

class ActionError : public std::runtime_error {
 public:
  explicit ActionError(const std::string& reason) : std::runtime_error(reason) {}
};

// Base of every behaviour attached to a game object. Hooks are called by the runtime in
// the frame order of Runtime::Frame. Public fields are scene-set values and are carried by
// template copies; a copy starts with no routines and no registered actions.
class Behaviour : public Object {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Object(o), enabled(o.enabled) {}
  Behaviour& operator=(const Behaviour&) = delete;
  ~Behaviour() override;

  bool enabled = true;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  const std::string& name() const;
  // The class name, for dumps and named-action lookups ("GameCore").
  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Behaviour> CloneBehaviour() const = 0;

  // Life-cycle hooks.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationQuit() {}
  // Called with true when the app goes to the background, false when it comes back.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDestroy() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // After a template copy: lets a behaviour point its references into its own copy.
  virtual void RemapRefs(const std::unordered_map<const Object*, Object*>& /*copies*/) {}

  // Pointer events from the canvas' event system.
  virtual void OnPointerEnter(PointerEventData&) {}
  virtual void OnPointerExit(PointerEventData&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
  // Which of the pointer hooks above this behaviour answers (bit per PointerHook).
  virtual unsigned PointerHooks() const { return 0; }

  // Called during a character controller's move for each collider it touches.
  virtual void OnControllerColliderHit(const ControllerColliderHit&) {}

  // Named operations, e.g. "StartEmpty"; registered at creation so scene wiring and the
  // scripted run can call them by name.
  void RegisterAction(const std::string& action, Action fn);
  const std::vector<std::pair<std::string, Action>>& actions() const { return actions_; }
  const Action* FindAction(const std::string& action) const;

  // Timed routines owned by this behaviour.
  void StopAllCoroutines();

 private:
  friend class Runtime;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  std::vector<std::pair<std::string, Action>> actions_;
};

// Bits of Behaviour::PointerHooks().
enum PointerHook : unsigned {
  kPointerEnter = 1u << 0,
  kPointerExit = 1u << 1,
  kPointerDown = 1u << 2,
  kPointerUp = 1u << 3,
  kPointerClick = 1u << 4,
  kBeginDrag = 1u << 5,
  kDrag = 1u << 6,
  kEndDrag = 1u << 7,
};

// Implements the copy and type name for a behaviour class: `class Chunk : public BehaviourOf<Chunk>`.
template <class Derived>
class BehaviourOf : public Behaviour {
 public:
  std::unique_ptr<Behaviour> CloneBehaviour() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

#define BY_BEHAVIOUR(Name) \
 public:                   \
  const char* TypeName() const override { return #Name; }

// A scene object: name, tag, active flag, transform and behaviours.
class GameObject : public Object {
 public:
  explicit GameObject(std::string n = "GameObject");
  GameObject(const GameObject&) = delete;
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  Transform transform;

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool isTemplate() const { return template_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto b = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = b.get();
    AttachBehaviour(std::move(b));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& b : behaviours_)
      if (!b->destroyed_)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& b : behaviours_)
      if (!b->destroyed_)
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
  }
  // This object first, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !activeInHierarchy() && !template_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : transform.children())
      if (auto* t = c->gameObject()->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !activeInHierarchy() && !template_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform.children())
      c->gameObject()->GetComponentsInChildren<T>(out, include_inactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  // Any behaviour's named operation, or nullptr.
  const Action* FindAction(const std::string& action) const;

  void AttachBehaviour(std::unique_ptr<Behaviour> b);

 private:
  friend class Runtime;
  friend class Transform;
  bool active_ = true;
  bool template_ = false;
  bool dont_destroy_on_load_ = false;
  bool destroy_marked_ = false;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace by

namespace by {
// Points `r` at the copy of its target when the target was part of the copied tree.
template <class T>
void RemapRef(Ref<T>& r, const std::unordered_map<const Object*, Object*>& copies) {
  T* cur = r.get();
  if (!cur) return;
  auto it = copies.find(static_cast<const Object*>(cur));
  if (it != copies.end()) r = Ref<T>(static_cast<T*>(it->second));
}
}  // namespace by
