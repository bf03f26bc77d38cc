#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

/// Seeded random source (xoshiro128**), the same sequence on every machine for a seed.
/// One per scene, so a run is repeatable from its seed.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  /// Next raw 32 random bits.
  uint32_t NextU32();
  /// Uniform float in [0, 1].
  float Value();
  /// Uniform float in [min, max] (inclusive).
  float Range(float min, float max);
  /// Uniform int in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  /// Uniformly distributed rotation.
  glm::quat Rotation();
  /// 16 random bytes laid out as a version 4 GUID (first three fields little-endian).
  std::array<uint8_t, 16> GuidBytes();

 private:
  uint32_t s_[4];
};

}  // namespace engine
