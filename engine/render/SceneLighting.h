#pragma once

#include <glm/vec3.hpp>

namespace engine {

/// The sun, the sky and the air of a scene: one directional light with a shadow, hemisphere
/// ambient light, a sky gradient and distance fog that fades the sea into the horizon.
struct SceneLighting {
  glm::vec3 lightDirection{-0.45f, -1.0f,
                           0.35f};  ///< the way the sunlight travels (world, need not be unit)
  glm::vec3 lightColour{0.66f, 0.63f, 0.56f};    ///< sun colour times intensity
  glm::vec3 ambientSky{0.47f, 0.51f, 0.58f};     ///< ambient light on faces looking up
  glm::vec3 ambientGround{0.36f, 0.33f, 0.30f};  ///< ambient light on faces looking down
  float shadowStrength = 0.6f;               ///< 0: shadows invisible, 1: only ambient in shadow
  glm::vec3 shadowCentre{0.0f};              ///< world point the shadow map is centred on
  float shadowRadius = 24.0f;                ///< world units around shadowCentre that get shadows
  glm::vec3 skyZenith{0.26f, 0.58f, 0.92f};  ///< sky colour straight up
  glm::vec3 skyHorizon{0.78f, 0.92f, 1.0f};  ///< sky colour at the horizon, also the fog colour
  float fogStart = 40.0f;  ///< distance from the camera where fog begins, world units
  float fogEnd = 140.0f;   ///< distance where everything is fog colour, world units
};

}  // namespace engine
