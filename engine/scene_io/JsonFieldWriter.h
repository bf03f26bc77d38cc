#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace engine {

class Component;

/// Writes a component's declared fields into a JSON object in the form scene files use, so a
/// dump can be read back: references as paths, templates by name, rotations as Euler degrees,
/// colours as [r, g, b, a]. For debugging, tests and tools.
class JsonFieldWriter final : public FieldVisitor {
 public:
  /// Writes into `out` (made an object). References to objects inside `base`'s tree are
  /// written relative to it ("." for `base` itself), as template files write them; others as
  /// a path from their topmost ancestor.
  explicit JsonFieldWriter(nlohmann::json& out, const GameObject* base = nullptr);

  /// The component as a scene file's component entry: {"type": ..., fields...}, plus
  /// "enabled": false when it is switched off.
  static nlohmann::json Dump(Component& component, const GameObject* base = nullptr);

  /// The path of `object` from its topmost ancestor, or relative to `base` when inside it.
  static std::string PathOf(const GameObject& object, const GameObject* base = nullptr);

  void Field(std::string_view name, bool& value) override;
  void Field(std::string_view name, int& value) override;
  void Field(std::string_view name, float& value) override;
  void Field(std::string_view name, std::string& value) override;
  void Field(std::string_view name, glm::vec2& value) override;
  void Field(std::string_view name, glm::vec3& value) override;
  void Field(std::string_view name, glm::vec4& value) override;
  void Field(std::string_view name, glm::quat& value) override;
  void Field(std::string_view name, Color& value) override;
  void Field(std::string_view name, std::vector<std::string>& value) override;
  void Field(std::string_view name, std::vector<float>& value) override;
  void Field(std::string_view name, TemplateRef& value) override;
  void Field(std::string_view name, std::vector<TemplateRef>& value) override;
  void Field(std::string_view name, nlohmann::json& value) override;
  void RefField(std::string_view name, ObjectId& id, const RefKind& kind) override;
  void RefListField(std::string_view name, std::vector<ObjectId>& ids,
                    const RefKind& kind) override;
  void StructList(std::string_view name, StructListAccess& list) override;
  using FieldVisitor::Field;

 private:
  nlohmann::json& Slot(std::string_view name) { return out_[std::string(name)]; }
  nlohmann::json PathOrNull(ObjectId id) const;

  nlohmann::json& out_;
  const GameObject* base_;
};

}  // namespace engine
