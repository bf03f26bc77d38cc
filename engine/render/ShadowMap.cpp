/*
 * Owns a depth texture with its framebuffer and computes the matrix that renders a sphere of the
 * world into it from the light. Create comes first, since Fit divides by the size it stores; Fit
 * then sets the matrix for the frame, and BeginPass binds and clears the target for the depth
 * draws.
 */
#include "engine/render/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Gl.h"

namespace engine {

ShadowMap::~ShadowMap() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::Create(int size, std::string* error) {
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a compare texture gives a 2x2 percentage-closer filter for free.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  // There is no colour attachment, so drawing and reading colour are switched off; otherwise
  // desktop GL may call the framebuffer incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "shadow map framebuffer incomplete (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

void ShadowMap::Fit(glm::vec3 direction, glm::vec3 centre, float radius) {
  radius = std::max(radius, 0.01f);
  glm::vec3 d = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, -1, 0);
  // A light within about 8 degrees of vertical is nearly parallel to the y axis, which would make
  // lookAt degenerate, so z serves as up.
  const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Look from the origin first, snap the centre in light space to whole texels, then place.
  const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), d, up);
  // World width of one texel: radius 24 on a 2048 map gives 48 / 2048 = 0.0234. A light-space x of
  // 0.05 then snaps down to 0.0469, two texels, so shadow edges do not shimmer as the centre
  // moves.
  texelWorld_ = 2.0f * radius / float(size_);
  glm::vec3 lightCentre = glm::vec3(rotation * glm::vec4(centre, 1.0f));
  lightCentre.x = std::floor(lightCentre.x / texelWorld_) * texelWorld_;
  lightCentre.y = std::floor(lightCentre.y / texelWorld_) * texelWorld_;
  const glm::mat4 view = glm::translate(glm::mat4(1.0f), -lightCentre) * rotation;
  // Depth covers the sphere and as much again towards the sun, for tall things at the edge.
  const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, -2.0f * radius, radius);
  lightViewProjection_ = projection * view;
}

// Leaves its framebuffer and viewport set, so the caller must restore both before drawing to the
// screen.
void ShadowMap::BeginPass() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine
