#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/ITouchListener.h"

namespace island {

class PlayerController;

/// A factory: takes the coconuts characters carry in into its basket; its worker turns each
/// into a gold nugget on a pile of 48 places.
class FactoryController final : public engine::Behaviour, public ITouchListener {
 public:
  static constexpr const char* kTypeName = "FactoryController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  const engine::InvokeTable& Invocables() const override;

  engine::TemplateRef goldNuggetPrefab;  ///< Scene configuration.
  /// Scene configuration: the coconut a basket kept from the last game is filled with again.
  engine::TemplateRef coconutPrefab;
  /// Under which name the pile and the basket are kept between games ("factory-4": the spot
  /// that built it; a scene's own factory names itself). Empty: nothing is kept.
  std::string saveKey;

  /// Most nuggets a pile holds.
  static constexpr int kPileSize = 48;
  /// The most coconuts a kept basket is refilled with: far more than a basket ever holds in play.
  static constexpr int kMostKeptBasket = 500;

  void OnTouchUp() override;
  /// Coconuts in the basket, those still flying in included.
  int GetNumberOfCoconuts() const { return static_cast<int>(coconuts.size()); }
  /// Puts one nugget on the pile (nothing when the pile is full).
  void GiveGoldNugget();
  /// Nuggets waiting on the pile.
  int GetNumberOfNuggets() const { return static_cast<int>(goldNuggetsIndexes.size()); }

  void OnCreate() override;
  /// Puts back the pile and the basket kept from the last game.
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;

 private:
  void GetCoconut();
  void DoWork();
  int GetNextGoldNuggetIndex() const;
  engine::GameObject* PutNugget();
  void KeepState();
  void Join(PlayerController* pc, float interval);

  engine::Ref<engine::Transform> basket;
  engine::Ref<engine::Transform> worker;
  engine::Ref<engine::Transform> nuggets;
  bool isGettingCoconuts = false;
  std::vector<engine::Ref<engine::Transform>> coconuts;
  std::vector<int> goldNuggetsIndexes;
  std::vector<engine::Ref<PlayerController>> playerControllers;
  int temp = 0;
  struct Flight {
    engine::Ref<engine::Transform> coconut;
    engine::RoutineId routine;
  };
  std::vector<Flight> coconutAnimations;
  bool inMachine = false;  // the worker has one of our coconuts: it still counts as ours
  std::string nuggetsKey;  // saveKey + "-nuggets", made once
  std::string basketKey;   // saveKey + "-basket"
};

}  // namespace island
