/*
 * Exposes the three label references by name; the colours are constants and stay out.
 */
#include "game/ui/GameOverUIController.h"

#include "engine/ui/Label.h"

namespace island {

void GameOverUIController::Describe(engine::FieldVisitor& v) {
  v.Field("titleText", titleText);
  v.Field("rankText", rankText);
  v.Field("descriptionText", descriptionText);
}

}  // namespace island
