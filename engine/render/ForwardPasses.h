#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/MeshData.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SeeThroughFader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShadowMap.h"

namespace engine {

/// The forward renderer's passes over the 3D part of a frame, from plain data (the submitted
/// instances, a camera and a light; it never sees a scene): the shadow pass into the shadow
/// map, then the lit pass (every mesh once, instanced), the sky behind it, and last the
/// occluders that are drawn see-through where they stand in front of a peephole.
/// Needs a current GL 3.3 context for its whole life.
class ForwardPasses {
 public:
  ForwardPasses() = default;
  ~ForwardPasses();
  ForwardPasses(const ForwardPasses&) = delete;
  ForwardPasses& operator=(const ForwardPasses&) = delete;

  /// Builds the programs and the shadow map (`shadowMapSize` texels a side).
  bool Init(int shadowMapSize, std::string* error);
  /// Uploads a mesh; returns its id (ids count up from 0).
  MeshId AddMesh(const MeshData& mesh, bool castsShadow);
  /// Number of meshes uploaded.
  uint32_t MeshCount() const { return uint32_t(meshes_.size()); }
  /// Triangles in a mesh (0 for an unknown id).
  uint32_t TriangleCount(MeshId mesh) const;
  /// World to clip space of the shadow map `lighting` gives: what the sun's pass can draw.
  glm::mat4 ShadowVolume(const SceneLighting& lighting);

  /// Renders the shadow pass (of both batches: a see-through occluder keeps its shadow), then
  /// `batch` and the sky into `target` (a framebuffer of `viewport` pixels, bound after the
  /// shadow pass), then `seeThrough` blended over them inside the `peepholes` (at most
  /// RenderShaders::kMaxPeepholes are used). Returns the draw calls.
  uint32_t Render(const InstanceBatcher& batch, const InstanceBatcher& seeThrough,
                  std::span<const Peephole> peepholes, const CameraView& camera,
                  const SceneLighting& lighting, glm::ivec2 viewport, unsigned target);

  /// The pixels of a `viewport` where the sky differs from its horizon colour (those whose
  /// view ray points above the horizon), as a rectangle; not visible when there are none.
  struct SkyArea {
    bool visible = true;
    int x = 0, y = 0, width = 0, height = 0;
  };
  static SkyArea SkyAreaOf(const glm::mat4& inverseViewProjection, glm::vec3 cameraPosition,
                           glm::vec3 toLight, glm::ivec2 viewport);

 private:
  struct GpuMesh {
    unsigned vao = 0, vertices = 0, indices = 0;
    int indexCount = 0;
    bool castsShadow = true;
  };
  struct LitUniforms {
    int viewProjection, lightViewProjection, normalOffset, toLight, lightColour, ambientSky,
        ambientGround, shadowStrength, fogColour, fogRange, shadowMap;
  };

  // What the main passes share about the frame's view.
  struct View {
    glm::mat4 viewProjection{1.0f};
    glm::mat4 inverseViewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 toLight{0.0f, 1.0f, 0.0f};
    SkyArea sky;
  };
  static View ViewOf(const CameraView& camera, glm::vec3 toLight, glm::ivec2 viewport);

  // The stages of Render, in order; each pass returns its draw calls.
  void UploadInstances(const InstanceBatcher& batch, const InstanceBatcher& seeThrough);
  uint32_t ShadowPass(const InstanceBatcher& batch, const InstanceBatcher& seeThrough,
                      uint32_t seeThroughFirst);
  void BeginMainPass(const SceneLighting& lighting, glm::ivec2 viewport, unsigned target);
  uint32_t LitPass(const InstanceBatcher& batch, const View& view, const SceneLighting& lighting);
  uint32_t SkyPass(const View& view, const SceneLighting& lighting);
  uint32_t SeeThroughPass(const InstanceBatcher& batch, uint32_t first, const View& view,
                          const SceneLighting& lighting, std::span<const Peephole> peepholes);
  void UseLit(const ShaderProgram& program, const LitUniforms& u, const View& view,
              const SceneLighting& lighting) const;
  uint32_t DrawRanges(std::span<const InstanceBatcher::Range> ranges, uint32_t first,
                      bool shadowCastersOnly) const;
  void PointInstances(uint32_t first) const;
  static LitUniforms LitUniformsOf(const ShaderProgram& program);

  ShaderProgram lit_, seeThrough_, depth_, sky_;
  LitUniforms litUniforms_{}, seeThroughUniforms_{};
  int peepholes_ = -1, peepholeCount_ = -1;
  int depthLightViewProjection_ = -1;
  int skyInverseViewProjection_ = -1, skyCameraPosition_ = -1, skyZenith_ = -1, skyHorizon_ = -1,
      skyToLight_ = -1;
  ShadowMap shadow_;
  std::vector<GpuMesh> meshes_;
  unsigned instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  unsigned emptyVao_ = 0;
};

}  // namespace engine
