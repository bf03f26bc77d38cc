/*
 * Fills a behaviour's fields from a JSON object, one overload per field type. Fields look their
 * key up through Take, which also records it as read, then check the value and throw through
 * Expected or Fail when it does not fit. CheckAllRead compares the object's keys with that record,
 * so it must run after the fields have been visited. StructList repeats the scheme with a nested
 * reader per record.
 */
#include "engine/animation/StateBehaviourReader.h"

#include <stdexcept>

#include "engine/core/JsonValues.h"

namespace engine {

using nlohmann::json;

// The object is held by reference and must outlive the reader; the prefix is owned.
StateBehaviourReader::StateBehaviourReader(const json& object, std::string prefix)
    : object_(object), prefix_(std::move(prefix)) {
  if (!object_.is_object())
    throw std::invalid_argument(prefix_ + ": expected an object, found " + Describe(object_));
}

std::string StateBehaviourReader::Describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value.dump();
    case json::value_t::string: {
      // With the default error handler, dump throws on invalid UTF-8; replacing bad bytes lets the
      // real problem be reported.
      std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
      // The limit counts bytes, including the opening quote: a 50-byte text becomes 37 bytes plus
      // three dots, 40 in total.
      if (text.size() > 40) text = text.substr(0, 37) + "...";
      return text;
    }
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

// Returns a pointer into the object, or null for an absent key. An absent key is not recorded, and
// callers then leave the field as it was.
const json* StateBehaviourReader::Take(std::string_view name) {
  auto it = object_.find(name);
  if (it == object_.end()) return nullptr;
  read_.emplace(name);
  return &*it;
}

void StateBehaviourReader::Fail(std::string_view name, const std::string& what) const {
  throw std::invalid_argument(prefix_ + "." + std::string(name) + ": " + what);
}

void StateBehaviourReader::Expected(std::string_view name, std::string_view what,
                                    const json& found) const {
  Fail(name, "expected " + std::string(what) + ", found " + Describe(found));
}

void StateBehaviourReader::CheckAllRead() const {
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    if (it.key() == "type" || read_.count(it.key())) continue;
    Fail(it.key(), "no such field");
  }
}

void StateBehaviourReader::Field(std::string_view name, bool& value) {
  const json* v = Take(name);
  if (!v) return;
  if (!v->is_boolean()) Expected(name, "true or false", *v);
  value = v->get<bool>();
}

void StateBehaviourReader::Field(std::string_view name, int& value) {
  const json* v = Take(name);
  if (v && !JsonValues::ReadInt(*v, value)) Expected(name, "an integer", *v);
}

void StateBehaviourReader::Field(std::string_view name, float& value) {
  const json* v = Take(name);
  if (v && !JsonValues::ReadFloat(*v, value)) Expected(name, "a number", *v);
}

void StateBehaviourReader::Field(std::string_view name, std::string& value) {
  const json* v = Take(name);
  if (!v) return;
  if (!v->is_string()) Expected(name, "a string", *v);
  value = v->get<std::string>();
}

template <size_t N>
void StateBehaviourReader::ReadFloats(std::string_view name, float* out, const char* expected) {
  const json* v = Take(name);
  if (!v) return;
  // Reading into a temporary keeps the field unchanged when the value is refused. On success N
  // consecutive floats are written from out, which callers point at a vector's x.
  float tmp[N];
  if (!JsonValues::ReadFloats(*v, N, tmp)) Expected(name, expected, *v);
  for (size_t i = 0; i < N; ++i) out[i] = tmp[i];
}

void StateBehaviourReader::Field(std::string_view name, glm::vec2& value) {
  ReadFloats<2>(name, &value.x, "an array of 2 numbers");
}

void StateBehaviourReader::Field(std::string_view name, glm::vec3& value) {
  ReadFloats<3>(name, &value.x, "an array of 3 numbers");
}

void StateBehaviourReader::Field(std::string_view name, glm::vec4& value) {
  ReadFloats<4>(name, &value.x, "an array of 4 numbers");
}

void StateBehaviourReader::Field(std::string_view name, glm::quat& value) {
  glm::vec3 euler{0};
  // ReadFloats does not tell its caller whether the key was there. Without this test an absent key
  // would replace the field's default with the rotation made from zero angles.
  bool present = object_.contains(name);
  ReadFloats<3>(name, &euler.x, "Euler degrees [x, y, z]");
  if (present) value = QuatFromEuler(euler);
}

void StateBehaviourReader::Field(std::string_view name, Color& value) {
  const json* v = Take(name);
  if (v && !JsonValues::ReadColor(*v, value))
    Expected(name, "a colour [r, g, b(, a)] in 0..1 or \"#RRGGBB\"", *v);
}

void StateBehaviourReader::Field(std::string_view name, std::vector<std::string>& value) {
  const json* v = Take(name);
  if (!v) return;
  bool ok = v->is_array();
  // Testing ok first keeps a non-array from being indexed, which would throw the JSON library's
  // own type_error instead of the message below.
  for (size_t i = 0; ok && i < v->size(); ++i) ok = (*v)[i].is_string();
  if (!ok) Expected(name, "an array of strings", *v);
  value = v->get<std::vector<std::string>>();
}

void StateBehaviourReader::Field(std::string_view name, std::vector<float>& value) {
  const json* v = Take(name);
  if (!v) return;
  // A JSON string or number also reports a size of 1, so only an array's size is used.
  std::vector<float> out(v->is_array() ? v->size() : 0);
  bool ok = v->is_array();
  for (size_t i = 0; ok && i < out.size(); ++i) ok = JsonValues::ReadFloat((*v)[i], out[i]);
  if (!ok) Expected(name, "an array of numbers", *v);
  value = std::move(out);
}

void StateBehaviourReader::Field(std::string_view name, TemplateRef&) {
  // The key's presence alone is refused, even with a null value; an absent key passes, so a type
  // that declares such a field can still be read.
  if (Take(name)) Fail(name, "a state behaviour cannot refer to a template");
}

void StateBehaviourReader::Field(std::string_view name, std::vector<TemplateRef>&) {
  if (Take(name)) Fail(name, "a state behaviour cannot refer to templates");
}

void StateBehaviourReader::Field(std::string_view name, json& value) {
  // Any kind of value is copied, null included, and keys nested inside it are not checked.
  if (const json* v = Take(name)) value = *v;
}

void StateBehaviourReader::RefField(std::string_view name, ObjectId&, const RefKind&) {
  if (Take(name)) Fail(name, "a state behaviour cannot refer to scene objects");
}

void StateBehaviourReader::RefListField(std::string_view name, std::vector<ObjectId>&,
                                        const RefKind&) {
  if (Take(name)) Fail(name, "a state behaviour cannot refer to scene objects");
}

void StateBehaviourReader::StructList(std::string_view name, StructListAccess& list) {
  const json* v = Take(name);
  if (!v) return;
  if (!v->is_array()) Expected(name, "an array of objects", *v);
  // The list takes the array's length before records are described by index, so an empty array
  // empties it while an absent key leaves it alone.
  list.resize(v->size());
  for (size_t i = 0; i < v->size(); ++i) {
    // The nested reader rejects an element that is not an object and extends the path in messages:
    // element 2 of "items" under "controller.states[1].behaviours[0]" is reported as
    // "controller.states[1].behaviours[0].items[2]".
    StateBehaviourReader item((*v)[i],
                              prefix_ + "." + std::string(name) + "[" + std::to_string(i) + "]");
    list.describe(i, item);
    // Records have no "type" key, so any key they do not declare is unknown.
    for (auto it = (*v)[i].begin(); it != (*v)[i].end(); ++it)
      if (!item.read_.count(it.key())) item.Fail(it.key(), "no such field");
  }
}

}  // namespace engine
