#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace engine {

/// Copies the declared fields of one component into another of the same type, as cloning
/// needs: values are taken in declaration order from the source and given back in the same
/// order to the copy, with references passed through `remap` (so references inside a cloned
/// tree can point at the clones).
class FieldCopy {
 public:
  using Remap = std::function<ObjectId(ObjectId, const RefKind&)>;
  static void Copy(Component& from, Component& to, const Remap& remap);
};

}  // namespace engine
