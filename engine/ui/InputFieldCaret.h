#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

/// What a text field draws over its text area besides the text: the selection's highlight
/// and the caret. The field places them every frame; the graphic's colour is the caret's.
/// Its rect should cover the field's text area (the same rect as the text's parent).
class InputFieldCaret final : public Graphic {
 public:
  static constexpr const char* kTypeName = "InputFieldCaret";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override { DescribeGraphic(v); }

  InputFieldCaret() : Graphic(Kind::Caret) { raycastTarget = false; }

  bool showCaret = false;      ///< Whether the caret bar is drawn (blink phase, focus).
  UiRect caretRect;            ///< The bar, own units from this rect's bottom-left corner.
  bool showSelection = false;  ///< Whether a selection highlight is drawn.
  UiRect selectionRect;        ///< The highlight, own units from the bottom-left corner.
  Color selectionColor;        ///< The highlight's colour.
};

}  // namespace engine
