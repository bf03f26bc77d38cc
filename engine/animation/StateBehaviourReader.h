#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/FieldVisitor.h"

namespace engine {

/// Sets a state behaviour's declared fields from its JSON object in a controller definition.
///
/// Values follow the scene files' rules: bool; int (integers only); float; string; vec2/3/4
/// as arrays of numbers; quat as Euler degrees [x, y, z]; Color as [r, g, b(, a)] in 0..1 or
/// "#RRGGBB(AA)"; string and float lists; free-form JSON as is; record lists as arrays of
/// objects. A state behaviour belongs to an asset, not to a scene, so references to objects
/// and templates are refused. An absent key keeps the field's default. Every problem throws
/// std::invalid_argument with a one-line message that starts with the reader's prefix.
class StateBehaviourReader final : public FieldVisitor {
 public:
  /// Reads from `object` (must be a JSON object); `prefix` names it in messages
  /// ("controller.states[1].behaviours[0]").
  StateBehaviourReader(const nlohmann::json& object, std::string prefix);

  /// Throws on the first key that no declared field read, other than "type".
  void CheckAllRead() const;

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

  /// A short description of a JSON value for "found ..." in messages.
  static std::string Describe(const nlohmann::json& value);

 private:
  const nlohmann::json* Take(std::string_view name);
  template <size_t N>
  void ReadFloats(std::string_view name, float* out, const char* expected);
  [[noreturn]] void Fail(std::string_view name, const std::string& what) const;
  [[noreturn]] void Expected(std::string_view name, std::string_view what,
                             const nlohmann::json& found) const;

  const nlohmann::json& object_;
  std::string prefix_;
  std::set<std::string, std::less<>> read_;
};

}  // namespace engine
