#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

/// The text toolkit's label: text with rich-text size runs ("Lvl 3<size=40>/10</size>", see
/// RichText), drawn as spans.
class Label final : public Graphic {
 public:
  static constexpr const char* kTypeName = "Label";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  Label() : Graphic(Kind::Label) {}

  HorizontalAlignment alignment = HorizontalAlignment::Left;     ///< Across the rect.
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;  ///< Along the rect's height.
  /// Above 0: a text too wide for the rect is drawn smaller, down to this base size (canvas
  /// units), before it wraps, so one long word is not broken across two lines.
  float minFontSize = 0.0f;

  /// The text with its markup (UTF-8).
  const std::string& text() const { return text_; }
  void SetText(std::string_view text);
  /// Base font size, canvas units; size tags are relative to or replace it.
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size);

  /// The text as runs of one size each, parsed once per change of text or size.
  const std::vector<TextSpan>& spans() const;
  /// The text without its markup.
  std::string plainText() const;

 private:
  std::string text_;
  float fontSize_ = 36.0f;
  mutable std::vector<TextSpan> spans_;
  mutable bool spansStale_ = true;
};

}  // namespace engine
