#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

/// Base of everything drawn on a canvas (images, raw images, plain texts, labels): a colour and
/// whether it catches pointer rays. A graphic is drawn over its object's RectTransform and
/// needs one; without it the graphic is neither drawn nor hit.
///
/// A graphic that is fully transparent is not drawn but still catches rays when
/// raycastTarget is set: that is how invisible touch areas are made.
class Graphic : public Component {
 public:
  /// The concrete kind, so drawing can branch without a cast per element.
  enum class Kind {
    Image,     ///< engine::Image
    RawImage,  ///< engine::RawImage
    Text,      ///< engine::Text
    Label,     ///< engine::Label
    Caret,     ///< engine::InputFieldCaret
  };

  Color color;                ///< Tint (images) or text colour, 0..1 with alpha.
  bool raycastTarget = true;  ///< Whether this graphic's rect catches pointer presses.

  /// The concrete kind of this graphic.
  Kind kind() const { return kind_; }
  /// The RectTransform on the same object, or nullptr.
  RectTransform* rectTransform() const;

 protected:
  explicit Graphic(Kind kind) : kind_(kind) {}
  /// Declares the fields every graphic has (colour, raycastTarget).
  void DescribeGraphic(FieldVisitor& v);

 private:
  Kind kind_;
};

}  // namespace engine
