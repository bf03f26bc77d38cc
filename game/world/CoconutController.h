#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/characters/CharacterWorld.h"

namespace engine {
class Rigidbody;
}

namespace island {

/// A coconut, whole or half: a small physics object that may crack open on a contact.
class CoconutController final : public engine::Behaviour, public ICarried {
 public:
  static constexpr const char* kTypeName = "CoconutController";
  std::string_view TypeName() const override { return kTypeName; }

  /// A half, or a whole coconut that has already rolled its break.
  bool HasBeenOpened = false;

  /// Physics on (falls, pushed around) or off (kinematic, no gravity, at rest).
  void EnableMovement(bool enable);
  /// Carried: it stops moving and nothing is to crack it.
  void PutOnStack() override;

  void OnCreate() override;
  void OnContactBegin(engine::Collider& other) override;

 private:
  engine::Ref<engine::Rigidbody> body;
};

}  // namespace island
