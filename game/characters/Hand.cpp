/*
 * Describes `m_side` to the field visitor together with its two enum values.
 */
#include "game/characters/Hand.h"

#include "engine/core/FieldVisitor.h"

namespace island {

void Hand::Describe(engine::FieldVisitor& v) {
  v.Field("m_side", m_side, engine::EnumRange(HandSide::Left, HandSide::Right, "0 left, 1 right"));
}

}  // namespace island
