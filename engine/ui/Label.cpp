/*
 * Keeps a label's text and base size and parses them into spans lazily: changes only mark the
 * spans stale, and the next spans() call, directly or through plainText(), runs RichText::Parse.
 */
#include "engine/ui/Label.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void Label::Describe(FieldVisitor& v) {
  DescribeGraphic(v);
  v.Field("text", text_);
  v.Field("fontSize", fontSize_);
  v.Field("alignment", alignment, kHorizontalAlignments);
  v.Field("verticalAlignment", verticalAlignment, kVerticalAlignments);
  v.Field("minFontSize", minFontSize);
  spansStale_ = true;  // the visitor may have written the text or the size
}

void Label::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  spansStale_ = true;
}

void Label::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  spansStale_ = true;
}

// The reference returned is to the label's own cache, so a later parse changes what it shows.
const std::vector<TextSpan>& Label::spans() const {
  if (spansStale_) {
    RichText::Parse(text_, fontSize_, spans_);
    spansStale_ = false;
  }
  return spans_;
}

std::string Label::plainText() const {
  std::string plain;
  for (const TextSpan& s : spans()) plain += s.text;
  return plain;
}

}  // namespace engine
