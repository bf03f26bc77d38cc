/*
 * Keeps the attached text fields in a plain vector, where setters and lookups share one linear
 * search by id. The recording variant logs each call and forwards it to the base, so its fields
 * behave the same.
 */
#include "engine/platform/TextInput.h"

#include <algorithm>

namespace engine {

TextInput::FieldId BasicTextInput::AttachField(std::string_view owner, glm::vec4 screenRect) {
  // Ids start at 1 and are not reused after DestroyField, so a stale id finds nothing instead of
  // hitting a newer field.
  fields_.push_back({next_, std::string(owner), screenRect, {}, 0});
  return next_++;
}

void BasicTextInput::DestroyField(FieldId field) {
  std::erase_if(fields_, [&](const Field& f) { return f.id == field; });
}

void BasicTextInput::SetFieldText(FieldId field, std::string_view text) {
  if (Field* f = FindMutable(field)) f->text.assign(text);
}

void BasicTextInput::SetFieldCaret(FieldId field, int caretPosition) {
  if (Field* f = FindMutable(field)) f->caret = caretPosition;
}

// The result points into fields_, so the next attach or destroy can invalidate it.
const BasicTextInput::Field* BasicTextInput::Find(FieldId id) const {
  for (const Field& f : fields_)
    if (f.id == id) return &f;
  return nullptr;
}

BasicTextInput::Field* BasicTextInput::FindMutable(FieldId id) {
  return const_cast<Field*>(Find(id));
}

void RecordingTextInput::CreateHost() {
  log.push_back("host");
  BasicTextInput::CreateHost();
}

TextInput::FieldId RecordingTextInput::AttachField(std::string_view owner, glm::vec4 screenRect) {
  const FieldId id = BasicTextInput::AttachField(owner, screenRect);
  log.push_back("attach " + std::string(owner));
  return id;
}

void RecordingTextInput::DestroyField(FieldId field) {
  // Logged before the lookup, so a call with an unknown id still shows up.
  log.push_back("destroy " + std::to_string(field));
  BasicTextInput::DestroyField(field);
}

void RecordingTextInput::SetFieldText(FieldId field, std::string_view text) {
  log.push_back("text " + std::to_string(field) + " " + std::string(text));
  BasicTextInput::SetFieldText(field, text);
}

void RecordingTextInput::SetFieldCaret(FieldId field, int caretPosition) {
  log.push_back("caret " + std::to_string(field) + " " + std::to_string(caretPosition));
  BasicTextInput::SetFieldCaret(field, caretPosition);
}

}  // namespace engine
