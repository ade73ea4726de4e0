#include "platform/render/MeshRenderer.h"

namespace by {

namespace {
// Never destroyed: renderers still alive at exit (the runtime is a static too, torn down
// in no particular order with this one) must find it intact.
std::vector<MeshRenderer*>& Registry() {
  static auto* all = new std::vector<MeshRenderer*>();
  return *all;
}
}  // namespace

MeshRenderer::MeshRenderer() { Register(); }

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : BehaviourOf<MeshRenderer>(o), material(o.material), castShadows(o.castShadows), receiveShadows(o.receiveShadows) {
  Register();
}

void MeshRenderer::Register() {
  registry_index_ = Registry().size();
  Registry().push_back(this);
}

MeshRenderer::~MeshRenderer() {
  // Swap-and-pop keeps removal constant-time for worlds that stream many chunks.
  auto& all = Registry();
  MeshRenderer* last = all.back();
  all[registry_index_] = last;
  last->registry_index_ = registry_index_;
  all.pop_back();
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

}  // namespace by
