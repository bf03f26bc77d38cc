#pragma once

#include <memory>

#include "engine/core/PixelBuffer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

/// A tinted texture made by code (a gradient, a picture built at run time), shown through a
/// rectangle of texture coordinates.
class RawImage final : public Graphic {
 public:
  static constexpr const char* kTypeName = "RawImage";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  RawImage() : Graphic(Kind::RawImage) {}

  /// The pixels shown (nullptr: a plain coloured rect). Whoever edits them bumps `version`.
  /// Made by code, so neither scene files nor clones set it.
  std::shared_ptr<const PixelBuffer> texture;
  /// Part of the texture shown, in texture coordinates 0..1 from the bottom-left.
  UiRect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
