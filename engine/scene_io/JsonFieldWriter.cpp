/*
 * Turns a component into JSON by letting the component drive: Dump puts the type and enabled state
 * into a fresh object, then hands a writer to Describe, which calls back one overload per declared
 * field. Each overload stores its value under the field's name through Slot. Object references go
 * through PathOrNull and PathOf, which turn ids into paths. Lists of records recurse with a nested
 * writer per record that shares the same base.
 */
#include "engine/scene_io/JsonFieldWriter.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

using nlohmann::json;

JsonFieldWriter::JsonFieldWriter(json& out, const GameObject* base) : out_(out), base_(base) {
  // Anything but an object is replaced and its content lost; an existing object keeps its keys,
  // and fields of the same name are overwritten.
  if (!out_.is_object()) out_ = json::object();
}

json JsonFieldWriter::Dump(Component& component, const GameObject* base) {
  json out = json::object();
  out["type"] = std::string(component.TypeName());
  if (!component.enabled()) out["enabled"] = false;
  JsonFieldWriter writer(out, base);
  component.Describe(writer);
  return out;
}

std::string JsonFieldWriter::PathOf(const GameObject& object, const GameObject* base) {
  const Transform* stop = nullptr;
  // The "." answer sits inside this test, so it relies on IsChildOf counting an object as its own
  // child.
  if (base && object.transform().IsChildOf(base->transform())) {
    if (&object == base) return ".";
    stop = &base->transform();
  }
  std::vector<const std::string*> names;
  // Names are gathered leaf first and joined in reverse. For C under B under A the result is
  // "A/B/C", or "B/C" when A is the base, because the walk stops before adding the base's own
  // name.
  for (const Transform* t = &object.transform(); t && t != stop; t = t->parent())
    names.push_back(&t->gameObject().name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
  return path;
}

// A component reference is written as the path of its object, so the component's type is not part
// of the value. An id that no longer resolves becomes null.
json JsonFieldWriter::PathOrNull(ObjectId id) const {
  Object* target = Object::Resolve(id);
  if (!target) return nullptr;
  if (auto* go = dynamic_cast<GameObject*>(target)) return PathOf(*go, base_);
  if (auto* c = dynamic_cast<Component*>(target)) return PathOf(c->gameObject(), base_);
  return nullptr;
}

void JsonFieldWriter::Field(std::string_view name, bool& value) { Slot(name) = value; }
void JsonFieldWriter::Field(std::string_view name, int& value) { Slot(name) = value; }
void JsonFieldWriter::Field(std::string_view name, float& value) { Slot(name) = value; }
void JsonFieldWriter::Field(std::string_view name, std::string& value) { Slot(name) = value; }
void JsonFieldWriter::Field(std::string_view name, glm::vec2& v) { Slot(name) = {v.x, v.y}; }
void JsonFieldWriter::Field(std::string_view name, glm::vec3& v) { Slot(name) = {v.x, v.y, v.z}; }
void JsonFieldWriter::Field(std::string_view name, glm::vec4& v) {
  Slot(name) = {v.x, v.y, v.z, v.w};
}

void JsonFieldWriter::Field(std::string_view name, glm::quat& value) {
  const glm::vec3 e = EulerFromQuat(value);
  Slot(name) = {e.x, e.y, e.z};
}

void JsonFieldWriter::Field(std::string_view name, Color& c) { Slot(name) = {c.r, c.g, c.b, c.a}; }
void JsonFieldWriter::Field(std::string_view name, std::vector<std::string>& value) {
  Slot(name) = value;
}
void JsonFieldWriter::Field(std::string_view name, std::vector<float>& value) {
  Slot(name) = value;
}

void JsonFieldWriter::Field(std::string_view name, TemplateRef& value) {
  // An unset template is written as null, not as an empty string.
  Slot(name) = value.name.empty() ? json(nullptr) : json(value.name);
}

void JsonFieldWriter::Field(std::string_view name, std::vector<TemplateRef>& value) {
  json list = json::array();
  for (const TemplateRef& t : value) list.push_back(t.name);
  Slot(name) = std::move(list);
}

void JsonFieldWriter::Field(std::string_view name, json& value) { Slot(name) = value; }

void JsonFieldWriter::RefField(std::string_view name, ObjectId& id, const RefKind&) {
  Slot(name) = PathOrNull(id);
}

void JsonFieldWriter::RefListField(std::string_view name, std::vector<ObjectId>& ids,
                                   const RefKind&) {
  json list = json::array();
  for (ObjectId id : ids) list.push_back(PathOrNull(id));
  Slot(name) = std::move(list);
}

void JsonFieldWriter::StructList(std::string_view name, StructListAccess& list) {
  json records = json::array();
  for (size_t i = 0; i < list.size(); ++i) {
    json record = json::object();
    // The nested writer keeps the same base, so paths inside records read like those outside. It
    // refers to `record`, which may therefore be moved into the list only after describe returns.
    JsonFieldWriter writer(record, base_);
    list.describe(i, writer);
    records.push_back(std::move(record));
  }
  Slot(name) = std::move(records);
}

}  // namespace engine
