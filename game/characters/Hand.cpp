#include "game/characters/Hand.h"

#include "engine/core/FieldVisitor.h"

namespace island {

void Hand::Describe(engine::FieldVisitor& v) { v.Field("m_side", m_side); }

}  // namespace island
