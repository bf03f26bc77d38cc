#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// Which collision layers interact. A pair of colliders collides, touches or overlaps only
/// when their layers interact; every other pair is invisible to each other (no contact, no
/// trigger event, no blocking of character movers). By default every layer interacts with
/// every layer, itself included. The relation is symmetric.
class LayerMatrix {
 public:
  static constexpr int kLayerCount = 32;

  LayerMatrix() { rows_.fill(~0u); }

  /// Whether `layer` is a valid layer number (0..31).
  static bool Valid(int layer) { return layer >= 0 && layer < kLayerCount; }
  /// Lets layers `a` and `b` interact or not (both ways). Invalid layers are ignored.
  void Set(int a, int b, bool interact);
  /// Whether layers `a` and `b` interact (both must be valid).
  bool Interact(int a, int b) const { return ((rows_[a] >> b) & 1u) != 0; }
  /// The layers `layer` interacts with, one bit per layer.
  uint32_t Mask(int layer) const { return rows_[layer]; }

 private:
  std::array<uint32_t, kLayerCount> rows_;
};

}  // namespace engine
