#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;

/// A reference to a template (a dormant object tree that is only ever cloned), written in
/// scene files by the template's name.
struct TemplateRef {
  std::string name;      ///< The template's name ("" when unset).
  Ref<GameObject> root;  ///< The template's root object, once resolved.
  explicit operator bool() const { return static_cast<bool>(root); }
  GameObject* get() const { return root.get(); }
};

/// What a reference field accepts: given the object a path names, the engine object the field
/// should hold (the object itself, its transform or one of its components), or nullptr.
struct RefKind {
  Object* (*resolveOn)(GameObject&);
  const char* expected;  ///< Human name of what is expected, for error messages.
};

/// The values an integer field may take, both ends included, so that a file setting another
/// value is refused when it loads instead of reaching code that cannot handle it.
struct IntRange {
  int min;
  int max;
  /// What the values mean, for the message ("0 left, 1 center, 2 right"); may be null.
  const char* meaning = nullptr;
};

/// The range of an enumeration whose values run from `first` to `last` without gaps.
template <class E>
requires std::is_enum_v<E>
constexpr IntRange EnumRange(E first, E last, const char* meaning = nullptr) {
  return {static_cast<int>(first), static_cast<int>(last), meaning};
}

/// A list field of plain records, each describing its own fields.
class StructListAccess {
 public:
  virtual ~StructListAccess() = default;
  virtual size_t size() const = 0;
  virtual void resize(size_t n) = 0;
  virtual void describe(size_t index, class FieldVisitor& visitor) = 0;
};

/// Visits the declared fields of a component. The same declaration serves loading from scene
/// files, copying into clones and writing records out, so each class lists its fields once:
///
///   void Describe(FieldVisitor& v) override {
///     v.Field("speed", speed);
///     v.Field("target", target);   // Ref<Transform>
///   }
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, int& value) = 0;
  /// An integer that must lie in `range`; visitors that only copy or write values treat it as
  /// a plain integer.
  virtual void Field(std::string_view name, int& value, const IntRange& range) {
    (void)range;
    Field(name, value);
  }
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, glm::vec2& value) = 0;
  virtual void Field(std::string_view name, glm::vec3& value) = 0;
  virtual void Field(std::string_view name, glm::vec4& value) = 0;
  virtual void Field(std::string_view name, glm::quat& value) = 0;
  virtual void Field(std::string_view name, Color& value) = 0;
  virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
  virtual void Field(std::string_view name, std::vector<float>& value) = 0;
  virtual void Field(std::string_view name, TemplateRef& value) = 0;
  virtual void Field(std::string_view name, std::vector<TemplateRef>& value) = 0;
  /// Free-form data (a state machine, a table) that its component checks itself.
  virtual void Field(std::string_view name, nlohmann::json& value) = 0;
  virtual void RefField(std::string_view name, ObjectId& id, const RefKind& kind) = 0;
  virtual void RefListField(std::string_view name, std::vector<ObjectId>& ids,
                            const RefKind& kind) = 0;
  virtual void StructList(std::string_view name, StructListAccess& list) = 0;

  /// Enums are stored as their integer values. Each declaration states the valid ones
  /// (EnumRange), so a file cannot set a value the enumeration does not have.
  template <class E>
  requires std::is_enum_v<E>
  void Field(std::string_view name, E& value, const IntRange& range) {
    int i = static_cast<int>(value);
    Field(name, i, range);
    value = static_cast<E>(i);
  }

  template <class T>
  void Field(std::string_view name, Ref<T>& ref) {
    ObjectId id = ref.id();
    RefField(name, id, KindOf<T>());
    ref = Ref<T>(static_cast<T*>(Object::Resolve(id)));
  }

  template <class T>
  void Field(std::string_view name, std::vector<Ref<T>>& refs) {
    std::vector<ObjectId> ids;
    for (const auto& r : refs) ids.push_back(r.id());
    RefListField(name, ids, KindOf<T>());
    refs.clear();
    for (ObjectId id : ids) refs.emplace_back(static_cast<T*>(Object::Resolve(id)));
  }

  template <class S>
  requires requires(S s, FieldVisitor& v) { s.Describe(v); }
  void Field(std::string_view name, std::vector<S>& records) {
    struct Access final : StructListAccess {
      std::vector<S>& v;
      explicit Access(std::vector<S>& v) : v(v) {}
      size_t size() const override { return v.size(); }
      void resize(size_t n) override { v.resize(n); }
      void describe(size_t i, FieldVisitor& visitor) override { v[i].Describe(visitor); }
    } access(records);
    StructList(name, access);
  }

  template <class T>
  static const RefKind& KindOf();
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
const RefKind& FieldVisitor::KindOf() {
  static const std::string expected = [] {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
      return std::string("an object");
    } else if constexpr (std::is_same_v<T, Transform>) {
      return std::string("a transform");
    } else if constexpr (requires { T::kTypeName; }) {
      return std::string("an object with a ") + T::kTypeName;
    } else {
      return std::string("an object with the referenced component");
    }
  }();
  static const RefKind kind{
      [](GameObject& go) -> Object* {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
          return &go;
        } else {
          return go.GetComponent<T>();
        }
      },
      expected.c_str()};
  return kind;
}

}  // namespace engine
