#include "engine/render/ForwardPasses.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/Gl.h"
#include "engine/render/RenderShaders.h"

namespace engine {
namespace {

// The way the sun's light travels, unit length (straight down when none is given).
glm::vec3 LightTravel(const SceneLighting& lighting) {
  return glm::length(lighting.lightDirection) > 1e-6f ? glm::normalize(lighting.lightDirection)
                                                      : glm::vec3(0.0f, -1.0f, 0.0f);
}

constexpr GLuint kTintLocation = 3;
constexpr GLuint kModelLocation = 4;  // four columns: 4..7

}  // namespace

ForwardPasses::SkyArea ForwardPasses::SkyAreaOf(const glm::mat4& inverseViewProjection,
                                                glm::vec3 cameraPosition, glm::vec3 toLight,
                                                glm::ivec2 viewport) {
  SkyArea area;
  area.width = viewport.x;
  area.height = viewport.y;
  // A low sun's glow reaches below the horizon: then the sky is drawn everywhere.
  if (glm::length(toLight) < 1e-6f || glm::normalize(toLight).y < 0.45f) return area;
  // The far-plane point under screen point (x, y) is h / h.w with h = M (x, y, 1, 1), and
  // the view ray through it points up exactly when h.y - camera.y h.w > 0: a linear function
  // of (x, y), so the sky's part of the screen is the square cut by one straight line.
  const glm::vec4 rowY(inverseViewProjection[0].y, inverseViewProjection[1].y,
                       inverseViewProjection[2].y, inverseViewProjection[3].y);
  const glm::vec4 rowW(inverseViewProjection[0].w, inverseViewProjection[1].w,
                       inverseViewProjection[2].w, inverseViewProjection[3].w);
  const glm::vec4 line = rowY - cameraPosition.y * rowW;
  auto above = [&](glm::vec2 ndc) {
    const glm::vec4 h(ndc, 1.0f, 1.0f);
    const float w = glm::dot(rowW, h);
    return glm::dot(line, h) * (w < 0.0f ? -1.0f : 1.0f);
  };
  const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  glm::vec2 lo(2.0f), hi(-2.0f);
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
    const float fa = above(a), fb = above(b);
    if (fa >= 0.0f) {
      lo = glm::min(lo, a);
      hi = glm::max(hi, a);
    }
    if ((fa < 0.0f) != (fb < 0.0f)) {
      const glm::vec2 cut = a + (b - a) * (fa / (fa - fb));
      lo = glm::min(lo, cut);
      hi = glm::max(hi, cut);
    }
  }
  if (lo.x > hi.x) {
    area.visible = false;
    return area;
  }
  // Whole pixels around it, a pixel more on each side for the line's rounding.
  const glm::vec2 size(viewport);
  const glm::ivec2 from = glm::max(glm::ivec2(glm::floor((lo * 0.5f + 0.5f) * size)) - 1, 0);
  const glm::ivec2 to = glm::min(glm::ivec2(glm::ceil((hi * 0.5f + 0.5f) * size)) + 1, viewport);
  area.x = from.x;
  area.y = from.y;
  area.width = std::max(to.x - from.x, 0);
  area.height = std::max(to.y - from.y, 0);
  area.visible = area.width > 0 && area.height > 0;
  return area;
}

ForwardPasses::~ForwardPasses() {
  for (GpuMesh& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool ForwardPasses::Init(int shadowMapSize, std::string* error) {
  const std::string_view header = RenderShaders::HeaderForCurrentContext();
  const auto& lit = RenderShaders::Lit();
  const auto& seeThrough = RenderShaders::SeeThrough();
  const auto& depth = RenderShaders::Depth();
  const auto& sky = RenderShaders::Sky();
  if (!lit_.Build(lit.name, header, lit.vertex, lit.fragment, error) ||
      !seeThrough_.Build(seeThrough.name, header, seeThrough.vertex, seeThrough.fragment, error) ||
      !depth_.Build(depth.name, header, depth.vertex, depth.fragment, error) ||
      !sky_.Build(sky.name, header, sky.vertex, sky.fragment, error)) {
    return false;
  }
  litUniforms_ = LitUniformsOf(lit_);
  seeThroughUniforms_ = LitUniformsOf(seeThrough_);
  peepholes_ = seeThrough_.Uniform("u_peepholes");
  peepholeCount_ = seeThrough_.Uniform("u_peepholeCount");
  depthLightViewProjection_ = depth_.Uniform("u_lightViewProjection");
  skyInverseViewProjection_ = sky_.Uniform("u_inverseViewProjection");
  skyCameraPosition_ = sky_.Uniform("u_cameraPosition");
  skyZenith_ = sky_.Uniform("u_zenith");
  skyHorizon_ = sky_.Uniform("u_horizon");
  skyToLight_ = sky_.Uniform("u_toLight");
  if (!shadow_.Create(std::max(shadowMapSize, 16), error)) return false;
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

ForwardPasses::LitUniforms ForwardPasses::LitUniformsOf(const ShaderProgram& program) {
  return LitUniforms{program.Uniform("u_viewProjection"), program.Uniform("u_lightViewProjection"),
                     program.Uniform("u_normalOffset"),   program.Uniform("u_toLight"),
                     program.Uniform("u_lightColour"),    program.Uniform("u_ambientSky"),
                     program.Uniform("u_ambientGround"),  program.Uniform("u_shadowStrength"),
                     program.Uniform("u_fogColour"),      program.Uniform("u_fogRange"),
                     program.Uniform("u_shadowMap")};
}

MeshId ForwardPasses::AddMesh(const MeshData& mesh, bool castsShadow) {
  GpuMesh m;
  m.castsShadow = castsShadow;
  m.indexCount = int(mesh.indices.size());
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, colour)));
  // Instance attributes: they read the shared instance buffer; their offsets are set per draw.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glEnableVertexAttribArray(kTintLocation);
  glVertexAttribDivisor(kTintLocation, 1);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kModelLocation + c);
    glVertexAttribDivisor(kModelLocation + c, 1);
  }
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  meshes_.push_back(m);
  return MeshId(meshes_.size() - 1);
}

uint32_t ForwardPasses::TriangleCount(MeshId mesh) const {
  return mesh < meshes_.size() ? uint32_t(meshes_[mesh].indexCount / 3) : 0u;
}

glm::mat4 ForwardPasses::ShadowVolume(const SceneLighting& lighting) {
  shadow_.Fit(LightTravel(lighting), lighting.shadowCentre, lighting.shadowRadius);
  return shadow_.LightViewProjection();
}

void ForwardPasses::UploadInstances(const InstanceBatcher& batch,
                                    const InstanceBatcher& seeThrough) {
  // One buffer: the see-through instances follow the solid ones.
  const auto instances = batch.Sorted();
  const auto faded = seeThrough.Sorted();
  const size_t total = instances.size() + faded.size();
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (total > instanceCapacity_) {
    instanceCapacity_ = std::max<size_t>(total, std::max<size_t>(256, instanceCapacity_ * 2));
  }
  // Orphan last frame's storage so the driver need not wait for draws still reading it.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(InstanceData)), nullptr,
               GL_STREAM_DRAW);
  if (!instances.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances.size() * sizeof(InstanceData)),
                    instances.data());
  }
  if (!faded.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(instances.size() * sizeof(InstanceData)),
                    GLsizeiptr(faded.size() * sizeof(InstanceData)), faded.data());
  }
}

void ForwardPasses::PointInstances(uint32_t first) const {
  // GLES 3.0 has no base-instance draw, so each draw points the per-instance attributes at
  // its own slice of the shared buffer (the VAO is bound and the buffer is GL_ARRAY_BUFFER).
  const size_t base = size_t(first) * sizeof(InstanceData);
  const GLsizei stride = sizeof(InstanceData);
  glVertexAttribPointer(kTintLocation, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, colour)));
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(kModelLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, model) +
                                                        sizeof(glm::vec4) * c));
  }
}

uint32_t ForwardPasses::Render(const InstanceBatcher& batch, const InstanceBatcher& seeThrough,
                               std::span<const Peephole> peepholes, const CameraView& camera,
                               const SceneLighting& lighting, glm::ivec2 viewport,
                               unsigned target) {
  UploadInstances(batch, seeThrough);
  const uint32_t seeThroughFirst = uint32_t(batch.Sorted().size());
  const glm::vec3 lightDir = LightTravel(lighting);
  shadow_.Fit(lightDir, lighting.shadowCentre, lighting.shadowRadius);
  uint32_t draws = ShadowPass(batch, seeThrough, seeThroughFirst);
  const View view = ViewOf(camera, -lightDir, viewport);
  BeginMainPass(lighting, viewport, target);
  draws += LitPass(batch, view, lighting);
  draws += SkyPass(view, lighting);
  draws += SeeThroughPass(seeThrough, seeThroughFirst, view, lighting, peepholes);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return draws;
}

ForwardPasses::View ForwardPasses::ViewOf(const CameraView& camera, glm::vec3 toLight,
                                          glm::ivec2 viewport) {
  View view;
  const float aspect = viewport.y > 0 ? float(viewport.x) / float(viewport.y) : 1.0f;
  view.viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  view.inverseViewProjection = glm::inverse(view.viewProjection);
  view.cameraPosition = camera.position;
  view.toLight = toLight;
  // Below the horizon the sky is its horizon colour (the sun's glow never reaches that low
  // while the sun stands high), so a clear paints it there for free and the sky's shader runs
  // only on the part of the screen above the horizon: from the game's camera, none.
  view.sky = SkyAreaOf(view.inverseViewProjection, camera.position, toLight, viewport);
  return view;
}

uint32_t ForwardPasses::DrawRanges(std::span<const InstanceBatcher::Range> ranges, uint32_t first,
                                   bool shadowCastersOnly) const {
  uint32_t draws = 0;
  for (const InstanceBatcher::Range& range : ranges) {
    const GpuMesh& m = meshes_[range.mesh];
    if (shadowCastersOnly && !m.castsShadow) continue;
    glBindVertexArray(m.vao);
    PointInstances(first + range.first);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            GLsizei(range.count));
    ++draws;
  }
  return draws;
}

uint32_t ForwardPasses::ShadowPass(const InstanceBatcher& batch, const InstanceBatcher& seeThrough,
                                   uint32_t seeThroughFirst) {
  // Both faces are drawn: leaves and plates are open shells, and slope-scaled offset keeps the
  // surfaces that receive shadows from shadowing themselves.
  shadow_.BeginPass();
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  depth_.Use();
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glUniformMatrix4fv(depthLightViewProjection_, 1, GL_FALSE,
                     glm::value_ptr(shadow_.LightViewProjection()));
  const uint32_t draws = DrawRanges(batch.ShadowRanges(), 0, true) +
                         DrawRanges(seeThrough.ShadowRanges(), seeThroughFirst, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  return draws;
}

void ForwardPasses::BeginMainPass(const SceneLighting& lighting, glm::ivec2 viewport,
                                  unsigned target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, viewport.x, viewport.y);
  glDepthMask(GL_TRUE);
  glClearColor(lighting.skyHorizon.r, lighting.skyHorizon.g, lighting.skyHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ForwardPasses::UseLit(const ShaderProgram& program, const LitUniforms& u, const View& view,
                           const SceneLighting& lighting) const {
  glEnable(GL_DEPTH_TEST);
  // The view mirrors the left-handed world into OpenGL's right-handed clip space, which turns
  // outward faces clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  program.Use();
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE,
                     glm::value_ptr(shadow_.LightViewProjection()));
  glUniform1f(u.normalOffset, shadow_.TexelWorldSize() * 1.5f);
  glUniform3fv(u.toLight, 1, glm::value_ptr(view.toLight));
  glUniform3fv(u.lightColour, 1, glm::value_ptr(lighting.lightColour));
  glUniform3fv(u.ambientSky, 1, glm::value_ptr(lighting.ambientSky));
  glUniform3fv(u.ambientGround, 1, glm::value_ptr(lighting.ambientGround));
  glUniform1f(u.shadowStrength, std::clamp(lighting.shadowStrength, 0.0f, 1.0f));
  glUniform3fv(u.fogColour, 1, glm::value_ptr(lighting.skyHorizon));
  const float fogSpan = std::max(lighting.fogEnd - lighting.fogStart, 1e-3f);
  glUniform2f(u.fogRange, lighting.fogStart, 1.0f / fogSpan);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow_.Texture());
  glUniform1i(u.shadowMap, 0);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
}

uint32_t ForwardPasses::LitPass(const InstanceBatcher& batch, const View& view,
                                const SceneLighting& lighting) {
  UseLit(lit_, litUniforms_, view, lighting);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  return DrawRanges(batch.Ranges(), 0, false);
}

uint32_t ForwardPasses::SeeThroughPass(const InstanceBatcher& batch, uint32_t first,
                                       const View& view, const SceneLighting& lighting,
                                       std::span<const Peephole> peepholes) {
  if (batch.Ranges().empty()) return 0;
  UseLit(seeThrough_, seeThroughUniforms_, view, lighting);
  static_assert(SeeThroughFader::kMaxPeepholes == size_t(RenderShaders::kMaxPeepholes));
  glm::vec4 holes[RenderShaders::kMaxPeepholes];
  const int count = int(std::min(peepholes.size(), size_t(RenderShaders::kMaxPeepholes)));
  for (int i = 0; i < count; ++i) {
    const Peephole& p = peepholes[size_t(i)];
    holes[i] = glm::vec4(p.centre, std::max(p.radius, 1e-3f), p.depth);
  }
  if (count > 0) glUniform4fv(peepholes_, count, glm::value_ptr(holes[0]));
  glUniform1i(peepholeCount_, count);
  // Depth first, colour after: each pixel then blends only the nearest face of the occluders
  // over what they hide, once, instead of every leaf and wall behind it in no set order. The
  // depth is laid by the shadow map's depth-only program seen from the camera, so that pass
  // shades nothing; both programs place vertices alike (invariant positions).
  depth_.Use();
  glUniformMatrix4fv(depthLightViewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  uint32_t draws = DrawRanges(batch.Ranges(), first, false);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  seeThrough_.Use();
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // The frame's alpha stays as the solid pass left it.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  draws += DrawRanges(batch.Ranges(), first, false);
  glDisable(GL_BLEND);
  return draws;
}

uint32_t ForwardPasses::SkyPass(const View& view, const SceneLighting& lighting) {
  // Sky last, on the far plane, tested but not written: only the pixels no mesh covered pay
  // for its shading.
  if (!view.sky.visible) return 0;
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  glScissor(view.sky.x, view.sky.y, view.sky.width, view.sky.height);
  sky_.Use();
  glUniformMatrix4fv(skyInverseViewProjection_, 1, GL_FALSE,
                     glm::value_ptr(view.inverseViewProjection));
  glUniform3fv(skyCameraPosition_, 1, glm::value_ptr(view.cameraPosition));
  glUniform3fv(skyZenith_, 1, glm::value_ptr(lighting.skyZenith));
  glUniform3fv(skyHorizon_, 1, glm::value_ptr(lighting.skyHorizon));
  glUniform3fv(skyToLight_, 1, glm::value_ptr(view.toLight));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_SCISSOR_TEST);
  return 1;
}

}  // namespace engine
