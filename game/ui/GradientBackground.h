#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/PixelBuffer.h"
#include "engine/core/Ref.h"

namespace engine {
class RawImage;
}

namespace island {

/// Fills the raw image of its object with a vertical two-colour gradient: a 1 x 2 texture
/// stretched over the image, so the bottom colour covers the lowest quarter, the top colour the
/// highest quarter, and the middle half blends between them.
class GradientBackground final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "GradientBackground";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  engine::Color color1;  ///< Bottom colour (top when `reverse`).
  engine::Color color2;  ///< Top colour (bottom when `reverse`).
  bool reverse = false;  ///< Swaps the two colours.

  // Runtime state.
  engine::Ref<engine::RawImage> img;  ///< The raw image on the same object.
  /// The one texture this background paints; every SetColor repaints it.
  std::shared_ptr<engine::PixelBuffer> backgroundTexture;

  void OnCreate() override;
  /// Repaints the gradient with `bottom` and `top` (swapped when `reverse`); the colour fields
  /// keep their values.
  void SetColor(const engine::Color& bottom, const engine::Color& top);
};

}  // namespace island
