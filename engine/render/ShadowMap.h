#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace engine {

/// A depth texture the sun renders into, and the light matrix that goes with it.
class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// Makes the depth texture and its framebuffer, `size` x `size` texels.
  bool Create(int size, std::string* error);
  /// Fits the light's orthographic view around a sphere (centre, radius) for a light that
  /// travels along `direction`. The centre is snapped to whole texels so that shadow edges
  /// do not crawl when the area follows a moving camera.
  void Fit(glm::vec3 direction, glm::vec3 centre, float radius);
  /// Binds the framebuffer and viewport, clears depth.
  void BeginPass() const;

  /// World to light clip space, valid after Fit().
  const glm::mat4& LightViewProjection() const { return lightViewProjection_; }
  /// World size of one shadow texel, valid after Fit().
  float TexelWorldSize() const { return texelWorld_; }
  /// Texels per side.
  int Size() const { return size_; }
  /// The GL depth texture name.
  unsigned Texture() const { return texture_; }

 private:
  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
  int size_ = 0;
  glm::mat4 lightViewProjection_{1.0f};
  float texelWorld_ = 0.0f;
};

}  // namespace engine
