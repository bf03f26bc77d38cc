#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Label;
}  // namespace engine

namespace island {

class PlayerController;

/// The bar over a character's stack of coconuts: shown while the character carries some,
/// filled by the share of its capacity in use, with the count ("3/6"). It sits on the world
/// canvas that carries the bar; the bar itself faces the camera (HealthBarController).
class StackBarController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "StackBarController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration; each may be missing.
  engine::Ref<PlayerController> character;  ///< Whose stack; the nearest one above when unset.
  engine::Ref<engine::GameObject> bar;      ///< Shown while the stack is not empty.
  engine::Ref<engine::Image> fill;          ///< Filled from the left by count / capacity.
  engine::Ref<engine::Label> countText;     ///< "count/capacity".

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Show(int count, int capacity);

  int shownCount = -1;  // what the bar shows now (-1: nothing yet)
  int shownCapacity = -1;
};

}  // namespace island
