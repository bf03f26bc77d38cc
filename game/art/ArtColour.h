#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

namespace island {

/// An art colour from its web-style hex code (0xRRGGBB), as the palettes of the island's meshes
/// are written.
constexpr glm::vec3 Rgb(uint32_t hex) {
  return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f,
          float(hex & 0xff) / 255.0f};
}

}  // namespace island
