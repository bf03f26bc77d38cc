/*
 * Fills a component's declared fields from a JSON object and refuses data that does not fit,
 * naming the field and what was found there. The same fields are described in two passes: the
 * values pass reads plain values, templates, free-form JSON and record lists, and the other pass
 * turns paths into object ids. Lookups go through Take, which notes the names declared and read,
 * so CheckAllRead can refuse leftover keys once the description has run. Lookups of objects,
 * templates and assets, and the throwing of errors, belong to the host. A failure part-way leaves
 * the fields read before it already changed.
 */
#include "engine/core/JsonFieldReader.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/JsonValues.h"

namespace engine {

using nlohmann::json;

// A host that keeps this default accepts free-form data only when it is written in place.
json JsonFieldReader::Host::FindJsonAsset(std::string_view, std::string_view field) {
  Fail(field, "expected the data itself: no JSON asset can be named here");
  std::abort();  // Fail throws; the compiler cannot see that through a virtual call
}

// Needs no return statement, because this class's own Fail throws on every call.
GameObject* JsonFieldReader::DataFileHost::FindTemplate(std::string_view, std::string_view field) {
  Fail(field, kind_ + " cannot refer to a template");
}

// The reference readers ask this before they look at the value, so a reference field present in
// such data is refused even when it is null.
void JsonFieldReader::DataFileHost::CheckReferenceAllowed(std::string_view field) {
  Fail(field, kind_ + " cannot refer to scene objects");
}

// The field arrives with the reader's prefix already on it; the host's own prefix goes in front of
// that.
void JsonFieldReader::DataFileHost::Fail(std::string_view field, std::string_view what) const {
  throw std::invalid_argument(prefix_ + std::string(field) + ": " + std::string(what));
}

JsonFieldReader::JsonFieldReader(const json& object, Pass pass, Host& host, std::string prefix,
                                 const KeySet* skip)
    : object_(object), pass_(pass), host_(host), prefix_(std::move(prefix)), skip_(skip) {}

// Words a value for the end of an "expected ..., found ..." message. Scalars appear as written in
// JSON, while arrays give only their item count, which keeps the message short.
std::string JsonFieldReader::Found(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value.dump();
    case json::value_t::string: {
      // The replace handler matters here: by default dump throws its own exception on invalid
      // UTF-8, which would hide the message being built.
      std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
      // The text includes its quotes. Fifty ASCII letters dump to 52 bytes, of which 38 are kept
      // (the opening quote and 37 letters) and 4 added, so a shortened string is at most 42 bytes
      // long.
      if (text.size() > 42) {
        size_t cut = 38;  // on a character boundary, not inside a UTF-8 sequence
        while (cut > 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...\"";
      }
      return "a string " + text;
    }
    case json::value_t::array:
      return value.empty()       ? "an empty array"
             : value.size() == 1 ? "an array of 1 item"
                                 : "an array of " + std::to_string(value.size()) + " items";
    case json::value_t::object:
      return "an object";
    default:
      return "binary data";
  }
}

// Returns null for an absent or skipped name, and callers then leave the field at its current
// value. A skipped name counts as declared but not as read.
const json* JsonFieldReader::Take(std::string_view name) {
  declared_.emplace_back(name);
  if (skip_ && skip_->find(name) != skip_->end()) return nullptr;
  const auto it = object_.find(name);
  if (it == object_.end()) return nullptr;
  read_.emplace(name);
  return &*it;
}

// Call it only after the fields have been described, since it compares the object's keys with what
// Take recorded. With only "speed" declared, a key "sped" fails and the message lists "speed".
// Reserved keys are those the caller handles itself.
void JsonFieldReader::CheckAllRead(std::initializer_list<std::string_view> reserved) const {
  for (const auto& [key, value] : object_.items()) {
    if (read_.count(key) || std::find(reserved.begin(), reserved.end(), key) != reserved.end())
      continue;
    std::string known;
    for (const std::string& d : declared_) known += (known.empty() ? "" : ", ") + d;
    Fail(key, known.empty() ? std::string("unknown field (this component declares no fields)")
                            : "unknown field; known fields: " + known);
  }
}

// Adds prefix_ itself, so callers pass the bare name or an Item; direct calls to the host must add
// the prefix themselves.
void JsonFieldReader::Fail(std::string_view name, const std::string& what) const {
  host_.Fail(prefix_ + std::string(name), what);
  // Every host throws; one that returned would let a half-read component load.
  std::abort();
}

void JsonFieldReader::Expected(std::string_view name, std::string_view what,
                               const json& found) const {
  Fail(name, "expected " + std::string(what) + ", found " + Found(found));
}

std::string JsonFieldReader::Item(std::string_view name, size_t index) const {
  return std::string(name) + "[" + std::to_string(index) + "]";
}

// --- Plain values --------------------------------------------------------------------------

void JsonFieldReader::Field(std::string_view name, bool& value) {
  // Take comes before the pass test, here and in the overloads below, so that the name is recorded
  // in either pass.
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  if (!v->is_boolean()) Expected(name, "true or false", *v);
  value = v->get<bool>();
}

void JsonFieldReader::Field(std::string_view name, int& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  // A number written with a fraction is refused even when it is whole: 2.0 is stored as a float.
  // An integer too large, such as 3000000000, gets the second message instead.
  if (!v->is_number_integer()) Expected(name, "an integer", *v);
  if (!JsonValues::ReadInt(*v, value)) Expected(name, "an integer that fits 32 bits", *v);
}

void JsonFieldReader::Field(std::string_view name, int& value, const IntRange& range) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  // Read into a local so that a refused number never reaches the field. With range 0..2, a 5
  // passes the type and size tests, fails read > range.max and is reported as "expected an integer
  // in 0..2", followed by the meaning if there is one.
  int read = 0;
  if (!v->is_number_integer() || !JsonValues::ReadInt(*v, read) || read < range.min ||
      read > range.max) {
    std::string expected =
        "an integer in " + std::to_string(range.min) + ".." + std::to_string(range.max);
    if (range.meaning) expected += " (" + std::string(range.meaning) + ")";
    Expected(name, expected, *v);
  }
  value = read;
}

void JsonFieldReader::Field(std::string_view name, float& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  if (!JsonValues::ReadFloat(*v, value)) Expected(name, "a number that fits a float", *v);
}

void JsonFieldReader::Field(std::string_view name, std::string& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  if (!v->is_string()) Expected(name, "a string", *v);
  value = v->get<std::string>();
}

void JsonFieldReader::Field(std::string_view name, glm::vec2& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  // The components go through a local array, so a bad one leaves the vector as it was.
  float f[2];
  if (!JsonValues::ReadFloats(*v, 2, f)) Expected(name, "an array of 2 numbers", *v);
  value = {f[0], f[1]};
}

void JsonFieldReader::Field(std::string_view name, glm::vec3& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  float f[3];
  if (!JsonValues::ReadFloats(*v, 3, f)) Expected(name, "an array of 3 numbers", *v);
  value = {f[0], f[1], f[2]};
}

void JsonFieldReader::Field(std::string_view name, glm::vec4& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  float f[4];
  if (!JsonValues::ReadFloats(*v, 4, f)) Expected(name, "an array of 4 numbers", *v);
  value = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::Field(std::string_view name, glm::quat& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  float f[3];
  // The file holds three angles, not the four components of a quaternion.
  if (!JsonValues::ReadFloats(*v, 3, f)) Expected(name, "Euler angles in degrees [x, y, z]", *v);
  value = QuatFromEuler({f[0], f[1], f[2]});
}

void JsonFieldReader::Field(std::string_view name, Color& value) {
  const json* v = Take(name);
  if (!v || !valuesPass() || JsonValues::ReadColor(*v, value)) return;
  // Point at the channel that is off when the shape is right, the whole value otherwise.
  constexpr const char* kColor =
      R"(a colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" or "#RRGGBBAA")";
  // For [1, 0.5, 2] the loop stops at index 2 and names that item. An array of another length, or
  // a value that is no array, falls through to the general message.
  if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
    float channel;
    for (size_t i = 0; i < v->size(); ++i)
      if (!JsonValues::ReadUnitFloat((*v)[i], channel))
        Expected(Item(name, i), "a number in 0..1", (*v)[i]);
  }
  Expected(name, kColor, *v);
}

void JsonFieldReader::Field(std::string_view name, std::vector<std::string>& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  if (!v->is_array()) Expected(name, "an array of strings", *v);
  // Built aside and moved in at the end: the file's list replaces the default one instead of
  // extending it, and a bad item leaves the old list whole.
  std::vector<std::string> out;
  out.reserve(v->size());
  for (size_t i = 0; i < v->size(); ++i) {
    if (!(*v)[i].is_string()) Expected(Item(name, i), "a string", (*v)[i]);
    out.push_back((*v)[i].get<std::string>());
  }
  value = std::move(out);
}

void JsonFieldReader::Field(std::string_view name, std::vector<float>& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  if (!v->is_array()) Expected(name, "an array of numbers", *v);
  std::vector<float> out(v->size());
  for (size_t i = 0; i < v->size(); ++i)
    if (!JsonValues::ReadFloat((*v)[i], out[i]))
      Expected(Item(name, i), "a number that fits a float", (*v)[i]);
  value = std::move(out);
}

void JsonFieldReader::Field(std::string_view name, TemplateRef& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  // Null clears the reference, whereas an absent key keeps it.
  if (v->is_null()) {
    value = {};
    return;
  }
  if (!v->is_string()) Expected(name, "a template name or null", *v);
  const std::string& templateName = v->get_ref<const std::string&>();
  // Templates are looked up during the values pass, so the host must be able to find them by then.
  // The lookup precedes both assignments, so a throw leaves the field unchanged.
  GameObject* root = host_.FindTemplate(templateName, prefix_ + std::string(name));
  value.name = templateName;
  value.root = root;
}

void JsonFieldReader::Field(std::string_view name, std::vector<TemplateRef>& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  if (!v->is_array()) Expected(name, "an array of template names", *v);
  std::vector<TemplateRef> out(v->size());
  for (size_t i = 0; i < v->size(); ++i) {
    const json& item = (*v)[i];
    // Unlike the single field, a list takes no null items.
    if (!item.is_string()) Expected(Item(name, i), "a template name", item);
    out[i].name = item.get<std::string>();
    out[i].root = host_.FindTemplate(out[i].name, prefix_ + Item(name, i));
  }
  value = std::move(out);
}

// A string is always taken as an asset name, so it cannot be the data itself; other values, null
// included, are copied as they are.
void JsonFieldReader::Field(std::string_view name, json& value) {
  const json* v = Take(name);
  if (!v || !valuesPass()) return;
  // Data shared by many objects (a state machine) lives in an asset file named by a string.
  value = v->is_string()
              ? host_.FindJsonAsset(v->get_ref<const std::string&>(), prefix_ + std::string(name))
              : *v;
}

// --- References ----------------------------------------------------------------------------

ObjectId JsonFieldReader::Resolve(std::string_view field, const std::string& path,
                                  const RefKind& kind) {
  GameObject* go = host_.FindObject(path);
  if (!go) {
    Fail(field, "expected " + std::string(kind.expected) + " at path \"" + path +
                    "\", but no object has that path");
  }
  // The object may exist and still lack the wanted component. The id returned is that of the
  // object resolveOn picked, which is what makes the static_cast in FieldVisitor's Ref overload
  // valid.
  Object* target = kind.resolveOn(*go);
  if (!target)
    Fail(field, "expected " + std::string(kind.expected) + " at path \"" + path + "\", found none");
  return target->id();
}

// The type is checked in both passes but the path is looked up only in the second, so a malformed
// reference fails early and no path has to be findable while values are read.
void JsonFieldReader::RefField(std::string_view name, ObjectId& id, const RefKind& kind) {
  const json* v = Take(name);
  if (!v) return;
  host_.CheckReferenceAllowed(prefix_ + std::string(name));
  if (!v->is_null() && !v->is_string()) Expected(name, "a path or null", *v);
  if (valuesPass()) return;
  id = v->is_null() ? ObjectId{} : Resolve(name, v->get_ref<const std::string&>(), kind);
}

void JsonFieldReader::RefListField(std::string_view name, std::vector<ObjectId>& ids,
                                   const RefKind& kind) {
  const json* v = Take(name);
  if (!v) return;
  host_.CheckReferenceAllowed(prefix_ + std::string(name));
  if (!v->is_array()) Expected(name, "an array of paths", *v);
  for (size_t i = 0; i < v->size(); ++i)
    if (!(*v)[i].is_string()) Expected(Item(name, i), "a path", (*v)[i]);
  if (valuesPass()) return;
  // Every path is resolved before ids is replaced, so one bad path leaves the list as it was.
  std::vector<ObjectId> out;
  out.reserve(v->size());
  for (size_t i = 0; i < v->size(); ++i)
    out.push_back(Resolve(Item(name, i), (*v)[i].get<std::string>(), kind));
  ids = std::move(out);
}

// Checks the shape in both passes, so StructList can treat each item as an object.
const json* JsonFieldReader::Records(std::string_view name) {
  const json* v = Take(name);
  if (!v) return nullptr;
  if (!v->is_array()) Expected(name, "an array of objects", *v);
  for (size_t i = 0; i < v->size(); ++i)
    if (!(*v)[i].is_object()) Expected(Item(name, i), "an object", (*v)[i]);
  return v;
}

void JsonFieldReader::StructList(std::string_view name, StructListAccess& list) {
  const json* v = Records(name);
  if (!v) return;
  if (valuesPass()) {
    // Each record of the file starts from the record type's defaults, not from whatever the
    // component's default list held at that index.
    list.resize(0);
    list.resize(v->size());
  }
  // Only the values pass sizes the list; the other must keep the records already filled. The
  // smaller size keeps the index valid on both sides.
  const size_t n = std::min(v->size(), list.size());
  for (size_t i = 0; i < n; ++i) {
    // A fresh reader per record keeps its read names apart from the other records'. Its prefix
    // extends this one, so a bad "speed" in the second record of "waves" is reported as
    // "waves[1].speed".
    JsonFieldReader record((*v)[i], pass_, host_, prefix_ + Item(name, i) + ".");
    list.describe(i, record);
    // Both passes see the same keys, so checking once is enough.
    if (valuesPass()) record.CheckAllRead({});
  }
}

}  // namespace engine
