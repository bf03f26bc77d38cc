#include "engine/render/InstanceBatcher.h"

namespace engine {

void InstanceBatcher::Begin(uint32_t meshCount) {
  items_.clear();
  meshes_.clear();
  ranges_.clear();
  meshCount_ = meshCount;
  rejected_ = 0;
}

void InstanceBatcher::Add(MeshId mesh, const glm::vec4& colour, const glm::mat4& model) {
  if (mesh >= meshCount_) {
    ++rejected_;
    return;
  }
  items_.push_back(InstanceData{model, colour});
  meshes_.push_back(mesh);
}

void InstanceBatcher::Build() {
  // A counting sort: linear in items, stable, and the buffers are reused every frame.
  counts_.assign(meshCount_, 0u);
  for (MeshId mesh : meshes_) ++counts_[mesh];
  ranges_.clear();
  uint32_t offset = 0;
  for (MeshId mesh = 0; mesh < meshCount_; ++mesh) {
    const uint32_t count = counts_[mesh];
    counts_[mesh] = offset;  // from here on: where the next instance of this mesh goes
    if (count > 0) ranges_.push_back(Range{mesh, offset, count});
    offset += count;
  }
  sorted_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) sorted_[counts_[meshes_[i]]++] = items_[i];
}

}  // namespace engine
