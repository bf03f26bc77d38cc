#pragma once

#include <memory>
#include <string>

#include "engine/core/PixelBuffer.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A tinted sprite (or a plain coloured rect when it has no sprite), optionally filled only
/// in part.
class Image final : public Graphic {
 public:
  static constexpr const char* kTypeName = "Image";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  /// How a fill amount below 1 cuts the picture.
  enum class FillMethod {
    None,        ///< always drawn whole; fillAmount is ignored
    Horizontal,  ///< the left `fillAmount` of the width is drawn
    Radial,      ///< a wedge of `fillAmount` of a full turn, clockwise from the top
  };

  Image() : Graphic(Kind::Image) {}

  FillMethod fillMethod = FillMethod::None;  ///< How fillAmount applies.
  float fillAmount = 1.0f;  ///< Drawn fraction, 0..1 (drawing clamps values outside).

  /// Resource name of the sprite ("Buttons/button_yellow"); "" for none.
  const std::string& sprite() const { return sprite_; }
  /// The sprite's picture, or nullptr when there is none (or its name found nothing).
  const std::shared_ptr<const PixelBuffer>& spriteImage() const { return spriteImage_; }
  /// Shows `picture` (nullptr: no picture). The sprite name becomes the picture's resource
  /// name (its own name when it has none).
  void SetSprite(std::shared_ptr<const PixelBuffer> picture);
  /// Shows the picture the scene's SpriteLibrary finds under `name`; the name is kept even
  /// when nothing is found, and the image then has no picture.
  void SetSprite(std::string_view name);

 protected:
  void OnCreate() override;

 private:
  std::string sprite_;
  std::shared_ptr<const PixelBuffer> spriteImage_;
};

}  // namespace engine
