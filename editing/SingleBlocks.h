// Holder of the meshes of the blocks with a shape of their own, in the order chair, table,
// fence, books (authored z-up, origin at the centre of the base, texture coordinates into
// the block atlas). Read by chunk mesh building through SingleBlocks::instance. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/runtime/Object.h"

namespace by {

class SingleBlocks : public BehaviourOf<SingleBlocks> {
  BY_BEHAVIOUR(SingleBlocks)
 public:
  // Set on the first frame.
  static inline SingleBlocks* instance = nullptr;
  std::vector<std::shared_ptr<Mesh>> meshes;

  void Start() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace by
