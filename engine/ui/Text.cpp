/*
 * Describes a text graphic's fields to a visitor, the shared graphic ones before its own.
 */
#include "engine/ui/Text.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void Text::Describe(FieldVisitor& v) {
  DescribeGraphic(v);
  v.Field("text", text_);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment, kHorizontalAlignments);
  v.Field("verticalAlignment", verticalAlignment, kVerticalAlignments);
}

}  // namespace engine
