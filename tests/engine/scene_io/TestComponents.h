#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine::test {

/// Creation hooks seen, as "object:Create".
inline std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

enum class Mood { Calm = 0, Tense = 1, Busy = 2 };

/// A plain component to be referenced by type.
class Marker : public Component {
 public:
  static constexpr const char* kTypeName = "Marker";
  std::string_view TypeName() const override { return kTypeName; }
  float size = 1;
  void Describe(FieldVisitor& v) override { v.Field("size", size); }
};

/// A marker with a reach: a type a scene can put in a Marker's place, keeping its fields.
class Beacon final : public Marker {
 public:
  static constexpr const char* kTypeName = "Beacon";
  std::string_view TypeName() const override { return kTypeName; }
  float range = 10;
  void Describe(FieldVisitor& v) override {
    Marker::Describe(v);
    v.Field("range", range);
  }
};

/// A record of a list field, with a reference of its own.
struct Slot {
  std::string label;
  float weight = 1;
  Ref<Transform> anchor;
  void Describe(FieldVisitor& v) {
    v.Field("label", label);
    v.Field("weight", weight);
    v.Field("anchor", anchor);
  }
};

/// One field of every kind a scene file can set, and a creation hook that records what it
/// saw (fields and references must be in place before it runs).
class Gadget final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Gadget";
  std::string_view TypeName() const override { return kTypeName; }

  bool flag = false;
  int count = 3;
  float speed = 1.5f;
  std::string label = "none";
  glm::vec2 size{1, 2};
  glm::vec3 offset{0.5f, 0, 0};
  glm::vec4 rect{0, 0, 1, 1};
  glm::quat turn{1, 0, 0, 0};
  Color tint = Color::FromBytes(10, 20, 30);
  std::vector<std::string> names{"default"};
  std::vector<float> weights;
  TemplateRef spawn;
  std::vector<TemplateRef> spawns;
  nlohmann::json table;
  Mood mood = Mood::Calm;
  Ref<GameObject> target;
  Ref<Transform> anchor;
  Ref<Gadget> partner;
  Ref<Marker> marker;
  std::vector<Ref<GameObject>> group;
  std::vector<Slot> slots;
  size_t rootsOnCreate = 0;  ///< Scene roots live when OnCreate ran (not a field).

  void Describe(FieldVisitor& v) override {
    v.Field("flag", flag);
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("label", label);
    v.Field("size", size);
    v.Field("offset", offset);
    v.Field("rect", rect);
    v.Field("turn", turn);
    v.Field("tint", tint);
    v.Field("names", names);
    v.Field("weights", weights);
    v.Field("spawn", spawn);
    v.Field("spawns", spawns);
    v.Field("table", table);
    v.Field("mood", mood, EnumRange(Mood::Calm, Mood::Busy, "0 calm, 1 tense, 2 busy"));
    v.Field("target", target);
    v.Field("anchor", anchor);
    v.Field("partner", partner);
    v.Field("marker", marker);
    v.Field("group", group);
    v.Field("slots", slots);
  }

  /// A label the component cannot use, to show that the loader checks Validate.
  std::string Validate() const override {
    return label == "forbidden" ? "label \"forbidden\" is not allowed" : "";
  }

  void OnCreate() override {
    std::string seen = gameObject().name() + ":Create";
    if (partner) seen += " partner=" + partner->gameObject().name();
    HookLog().push_back(seen);
    rootsOnCreate = scene().roots().size();
  }
};

inline void RegisterTestComponents() {
  ComponentRegistry::Global().Register<Marker>();
  ComponentRegistry::Global().Register<Beacon>();
  ComponentRegistry::Global().Register<Gadget>();
}

}  // namespace engine::test
