#pragma once

#include <span>
#include <string_view>

namespace engine {

/// The renderer's GLSL sources, without a #version line so that either header can go first.
/// They keep to what GLSL ES 3.00 allows: explicit precision, no features beyond GLES 3.0.
class RenderShaders {
 public:
  /// One program's sources.
  struct Source {
    std::string_view name;      ///< for error messages
    std::string_view vertex;    ///< vertex stage body
    std::string_view fragment;  ///< fragment stage body
  };

  /// Header for desktop OpenGL 3.3 core.
  static constexpr std::string_view kDesktopHeader = "#version 330 core\n";
  /// Header for OpenGL ES 3.0 (phones).
  static constexpr std::string_view kEsHeader = "#version 300 es\n";
  /// The header the current context compiles: kEsHeader on OpenGL ES, else kDesktopHeader.
  static std::string_view HeaderForCurrentContext();

  /// Lit, shadowed, fogged instanced meshes.
  static const Source& Lit();
  /// The lit meshes again, blended where they stand in front of a peephole.
  static const Source& SeeThrough();
  /// The most peepholes SeeThrough takes (the size of its array).
  static constexpr int kMaxPeepholes = 8;
  /// Depth-only instanced meshes for the shadow map.
  static const Source& Depth();
  /// Full-screen sky gradient.
  static const Source& Sky();
  /// UI quads: textures, distance-field text, plain colours, radial fill.
  static const Source& Ui();
  /// One flat value over the screen: reads the overdraw count out of the stencil.
  static const Source& Count();
  /// Every program above.
  static std::span<const Source* const> All();
};

}  // namespace engine
