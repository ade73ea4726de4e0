// The behaviours that put a mesh on screen: MeshFilter holds the mesh, MeshRenderer how it
// is drawn (material, shadow flags). The render service walks every live MeshRenderer each
// frame. Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/runtime/Object.h"

namespace by {

class MeshFilter : public BehaviourOf<MeshFilter> {
  BY_BEHAVIOUR(MeshFilter)
 public:
  // Shared with colliders and copies; a template copy shares the same mesh.
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public BehaviourOf<MeshRenderer> {
  BY_BEHAVIOUR(MeshRenderer)
 public:
  MeshRenderer();
  MeshRenderer(const MeshRenderer& o);
  ~MeshRenderer() override;

  MaterialPtr material;  // nullptr = plain white object material
  bool castShadows = true;
  bool receiveShadows = true;

  // Every MeshRenderer in existence (templates and inactive ones too; the renderer
  // filters), in no particular order.
  static const std::vector<MeshRenderer*>& All();

 private:
  void Register();
  size_t registry_index_ = 0;
};

}  // namespace by
