#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// Plain UI text: one string at one size, no markup. (Labels, with rich text, are a separate
/// kind: game code tells the two apart.)
class Text final : public Graphic {
 public:
  static constexpr const char* kTypeName = "Text";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  Text() : Graphic(Kind::Text) {}

  float fontSize = 36.0f;                                        ///< Canvas units.
  HorizontalAlignment alignment = HorizontalAlignment::Left;     ///< Across the rect.
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;  ///< Along the rect's height.

  /// The text (UTF-8).
  const std::string& text() const { return text_; }
  void SetText(std::string_view text) { text_.assign(text); }

 private:
  std::string text_;
};

}  // namespace engine
