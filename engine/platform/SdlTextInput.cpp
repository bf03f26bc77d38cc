/*
 * Adds SDL's text input to the basic field handling, converting rects with the scale last given to
 * SetWindowScale, so that call comes before AttachField.
 */
#include "engine/platform/SdlTextInput.h"

#include <SDL.h>

namespace engine {

void SdlTextInput::SetWindowScale(int drawableHeight, float pixelsPerPoint) {
  drawableHeight_ = drawableHeight;
  pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
}

TextInput::FieldId SdlTextInput::AttachField(std::string_view owner, glm::vec4 screenRect) {
  const FieldId id = BasicTextInput::AttachField(owner, screenRect);
  SDL_Rect r;
  r.x = static_cast<int>(screenRect.x / pixelsPerPoint_);
  // The rect's y is its bottom edge, counted upwards: with 2000 pixels at 2 per point, y 400 and
  // height 100 give a top of 750.
  r.y = static_cast<int>((static_cast<float>(drawableHeight_) - screenRect.y - screenRect.w) /
                         pixelsPerPoint_);
  r.w = static_cast<int>(screenRect.z / pixelsPerPoint_);
  r.h = static_cast<int>(screenRect.w / pixelsPerPoint_);
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
  return id;
}

void SdlTextInput::DestroyField(FieldId field) {
  BasicTextInput::DestroyField(field);
  // Checked after the base call, so fields() no longer holds the destroyed field.
  if (fields().empty() && SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
}

}  // namespace engine
