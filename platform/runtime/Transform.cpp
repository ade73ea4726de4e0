/*
 * Computes world placement from local position, rotation and scale by walking the parent chain on
 * each call; nothing is cached, so a change to an ancestor shows at once. It also keeps the tree
 * itself: a child sits in its parent's children list, while a live object without a parent sits in
 * the runtime's root list. SetParent moves between these lists, restores the world values if
 * asked, then tells the runtime whether the object is now active.
 */
#include <algorithm>

#include "platform/runtime/Object.h"
#include "platform/runtime/Runtime.h"

namespace by {

Matrix4x4 Transform::localMatrix() const {
  Matrix4x4 m = glm::translate(Matrix4x4(1.0f), localPosition);
  m = m * glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m = localMatrix();
  // Each ancestor goes on the left, so a point is scaled, rotated and moved by the nearest parent
  // first.
  for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  if (!parent_) return localPosition;
  return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(const Vector3& p) {
  localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation * q;
  return q;
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent times local, so the parent's inverse on the left leaves the local
  // part.
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * q : q;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == t) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(const std::string& name) const {
  for (Transform* c : children_)
    if (c->owner_->name == name) return c;
  return nullptr;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // Read before parent_ changes, because all three walk the old parent chain.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  Runtime& rt = Runtime::Get();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  } else if (!owner_->isTemplate()) {
    auto& r = rt.roots_;
    r.erase(std::remove_if(r.begin(), r.end(), [&](const Ref<GameObject>& g) { return g.get() == owner_; }),
            r.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else if (!owner_->isTemplate()) {
    rt.roots_.push_back(Ref<GameObject>(owner_));
  }
  if (world_position_stays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
    // A world scale of 3 under a parent scale of 2 becomes 1.5; a zero parent axis cannot be
    // divided by, so the world value is stored as it is.
    for (int i = 0; i < 3; ++i) localScale[i] = ps[i] != 0.0f ? ws[i] / ps[i] : ws[i];
  }
  // Becoming active or inactive through the new parent wakes or sleeps the subtree.
  if (!owner_->isTemplate()) {
    if (owner_->activeInHierarchy())
      rt.OnActivated(owner_);
    else
      rt.OnDeactivated(owner_);
  }
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto& v = parent_->children_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
  }
  auto& r = Runtime::Get().roots_;
  for (size_t i = 0, k = 0; i < r.size(); ++i) {
    // Emptied handles take no place in the count: in A, empty, B the index of B is 1.
    if (!r[i]) continue;
    if (r[i].get() == owner_) return static_cast<int>(k);
    ++k;
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    auto& r = Runtime::Get().roots_;
    r.erase(std::remove_if(r.begin(), r.end(),
                           [&](const Ref<GameObject>& g) { return !g || g.get() == owner_; }),
            r.end());
    index = std::clamp(index, 0, static_cast<int>(r.size()));
    r.insert(r.begin() + index, Ref<GameObject>(owner_));
    return;
  }
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // The limit is taken after the removal, so the index is the final place: moving A to 1 in A, B,
  // C gives B, A, C.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

// An index past the end is clamped to it, so a huge one means last.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace by
