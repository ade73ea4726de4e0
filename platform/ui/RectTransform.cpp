#include "platform/ui/RectTransform.h"

#include "platform/ui/Graphic.h"

namespace by {

namespace {

// Size of an element's rectangle, from its anchors and size up the chain (positions do not
// matter, so no reconciling is needed).
Vector2 SizeOf(const RectTransform* rt) {
  const Transform* p = rt->transform()->parent();
  const RectTransform* prt = p ? RectTransform::Of(p->gameObject()) : nullptr;
  return rt->SizeIn(prt ? SizeOf(prt) : Vector2(0.0f));
}

}  // namespace

RectTransform* RectTransform::Of(const GameObject* go) {
  // The rectangle is normally the first behaviour of a canvas element: check it first.
  auto& bs = go->behaviours();
  if (!bs.empty()) {
    Behaviour* b = bs.front().get();
    if (b->TypeName() == kTypeName && b->alive()) return static_cast<RectTransform*>(b);
  }
  return go->GetComponent<RectTransform>();
}

Graphic* RectTransform::graphic() const {
  const GameObject* go = gameObject();
  Graphic* g = cache_.graphic.get();
  // Look again when behaviours were added or removed, or the one found has gone.
  if (cache_.seen != go->behaviours().size() || (cache_.found && !g) || (g && g->gameObject() != go)) {
    g = go->GetComponent<Graphic>();
    cache_.graphic = g;
    cache_.found = g != nullptr;
    cache_.seen = go->behaviours().size();
  }
  return g;
}

Vector2 RectTransform::AnchorReference(Vector2 parent_size, Vector2 parent_pivot) const {
  Vector2 parent_min = -parent_pivot * parent_size;
  Vector2 blend = anchorMin + (anchorMax - anchorMin) * pivot;
  return parent_min + parent_size * blend;
}

void RectTransform::SyncIn(Vector2 parent_size, Vector2 parent_pivot) const {
  Vector2 ref = AnchorReference(parent_size, parent_pivot);
  Vector3& lp = transform()->localPosition;
  Vector2 local(lp.x, lp.y);
  if (!synced_) {
    // First look: a Transform that was never moved starts at its anchors (anchored
    // position 0); one that was placed directly keeps its place.
    synced_ = true;
    if (local == Vector2(0.0f)) {
      local = ref + anchored_;
      lp.x = local.x;
      lp.y = local.y;
    } else {
      anchored_ = local - ref;
    }
  } else if (local != last_local_) {
    // The Transform was moved directly (a world position set, re-parented keeping the
    // world place): the position it has now wins.
    anchored_ = local - ref;
  } else if (ref != last_ref_) {
    // The parent changed (re-parented keeping local values, resized, new anchors or
    // pivot): the anchored position is kept and the element follows its anchors.
    local = ref + anchored_;
    lp.x = local.x;
    lp.y = local.y;
  }
  last_local_ = local;
  last_ref_ = ref;
}

void RectTransform::Sync() const {
  const Transform* p = transform()->parent();
  const RectTransform* prt = p ? Of(p->gameObject()) : nullptr;
  if (prt)
    SyncIn(SizeOf(prt), prt->pivot);
  else
    SyncIn(Vector2(0.0f), Vector2(0.5f));
}

void RectTransform::WriteAnchored(Vector2 p) {
  anchored_ = p;
  Vector2 local = last_ref_ + p;
  Vector3& lp = transform()->localPosition;
  lp.x = local.x;
  lp.y = local.y;
  last_local_ = local;
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  Sync();
  WriteAnchored(p);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vector2(1.0f) - pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 ap = anchoredPosition();
  Vector2 offset = v - (ap - sizeDelta * pivot);
  sizeDelta -= offset;
  WriteAnchored(ap + offset * (Vector2(1.0f) - pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 ap = anchoredPosition();
  Vector2 offset = v - (ap + sizeDelta * (Vector2(1.0f) - pivot));
  sizeDelta += offset;
  WriteAnchored(ap + offset * pivot);
}

Vector2 RectTransform::size() const { return SizeOf(this); }

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

UiXform RectTransform::ScreenXform() const {
  // Root first, reconciling each rectangle against its parent on the way down.
  const Transform* chain[64];
  int n = 0;
  for (const Transform* t = transform(); t && n < 64; t = t->parent()) chain[n++] = t;
  UiXform x;
  Vector2 psize(0.0f), ppivot(0.5f);
  for (int i = n - 1; i >= 0; --i) {
    const Transform* t = chain[i];
    const RectTransform* rt = Of(t->gameObject());
    if (rt) rt->SyncIn(psize, ppivot);
    x = x.Then(Vector2(t->localPosition), Vector2(t->localScale));
    psize = rt ? rt->SizeIn(psize) : Vector2(0.0f);
    ppivot = rt ? rt->pivot : Vector2(0.5f);
  }
  return x;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
  UiXform x = ScreenXform();
  Rect r = rect();
  out[0] = x.Apply({r.xMin(), r.yMin()});
  out[1] = x.Apply({r.xMax(), r.yMin()});
  out[2] = x.Apply({r.xMax(), r.yMax()});
  out[3] = x.Apply({r.xMin(), r.yMax()});
}

Rect RectTransform::GetScreenRect() const {
  Vector2 c[4];
  GetScreenCorners(c);
  return Rect::FromCorners(c[0], c[2]);
}

}  // namespace by
