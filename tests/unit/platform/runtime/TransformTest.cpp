/*
 * Checks how local and world values relate through parents, what reparenting preserves, and how
 * siblings are ordered. Each test builds its own small hierarchy on a fresh runtime.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"

using namespace by;

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
};
}  // namespace

TEST_F(TransformTest, WorldValuesFollowTheParentChain) {
  GameObject* parent = RT().CreateObject("parent");
  parent->transform.localPosition = {10, 0, 0};
  parent->transform.localRotation = Euler(0, 90, 0);
  parent->transform.localScale = {2, 2, 2};
  GameObject* child = RT().CreateObject("child", parent);
  child->transform.localPosition = {0, 0, 1};
  // Scale, then rotation, then offset: (0, 0, 1) doubles to (0, 0, 2), the yaw turns it to (2, 0,
  // 0), and the parent's 10 makes 12.
  ExpectVec(child->transform.position(), {12, 0, 0});
  ExpectVec(child->transform.forward(), {1, 0, 0});
  child->transform.SetPosition({10, 5, 0});
  // The way back: the world offset from the parent is (0, 5, 0), the yaw leaves height alone, and
  // scale 2 halves it to 2.5.
  ExpectVec(child->transform.localPosition, {0, 2.5f, 0});
  ExpectVec(parent->transform.InverseTransformPoint(parent->transform.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalValues) {
  GameObject* a = RT().CreateObject("a");
  a->transform.localPosition = {5, 0, 0};
  a->transform.localRotation = Euler(0, 90, 0);
  GameObject* b = RT().CreateObject("b");
  b->transform.localPosition = {1, 2, 3};

  b->transform.SetParent(&a->transform, true);
  ExpectVec(b->transform.position(), {1, 2, 3});
  EXPECT_EQ(b->transform.parent(), &a->transform);

  b->transform.SetParent(nullptr, true);
  ExpectVec(b->transform.position(), {1, 2, 3});

  b->transform.SetParent(&a->transform, false);
  ExpectVec(b->transform.localPosition, {1, 2, 3});
  // With local values kept, the yaw sends local z 3 to +x and local x 1 to -z, then the parent
  // adds 5 on x.
  ExpectVec(b->transform.position(), {5 + 3, 2, -1});
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
  GameObject* p = RT().CreateObject("p");
  GameObject* c1 = RT().CreateObject("c1", p);
  GameObject* c2 = RT().CreateObject("c2", p);
  GameObject* c3 = RT().CreateObject("c3", p);
  // The order becomes c2, c3, c1; moving c3 to index 0 then gives c3, c2, c1.
  c1->transform.SetAsLastSibling();
  EXPECT_EQ(p->transform.GetChild(0), &c2->transform);
  EXPECT_EQ(p->transform.GetChild(2), &c1->transform);
  c3->transform.SetSiblingIndex(0);
  EXPECT_EQ(c3->transform.GetSiblingIndex(), 0);
  EXPECT_EQ(p->transform.Find("c2"), &c2->transform);
}
