#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace island {

struct GameEvent;
class PlayerController;
class SpotController;

/// A new player's guide: an arrow on the sand beside the player that points to what to do
/// next (a palm, then a factory with the coconuts, then the nuggets, then the cheapest spot the
/// gold can pay for). It goes for good after the player's first three purchases, and never
/// shows for a player who has bought something already.
class GuideArrowController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "GuideArrowController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  /// Purchases (spots or upgrades) after which the guide is done.
  static constexpr int kPurchasesToLearn = 3;
  /// Store key: purchases counted so far (kPurchasesToLearn or more: done).
  static constexpr const char* kStoreKey = "guide_purchases";

  // Scene configuration.
  engine::Ref<PlayerController> player;  ///< Who is guided.
  engine::Ref<engine::Transform> arrow;  ///< The arrow object (points along its +z).
  float lead = 1.7f;                     ///< How far from the player the arrow lies, units.
  float arrivedWithin = 2.2f;            ///< No arrow once the goal is this close, units.

  /// What the arrow points at now (nullptr: nothing, or the guide is done).
  engine::Transform* goal() const { return goal_.get(); }
  /// Whether the guide has finished for good.
  bool done() const { return done_; }

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void Hear(const GameEvent& event);
  engine::Transform* ChooseGoal();
  engine::Transform* NearestPalm(glm::vec3 from) const;
  engine::Transform* NearestFactory(glm::vec3 from, bool withNuggets) const;
  engine::Transform* CheapestAffordableSpot(glm::vec3 from) const;
  void Finish();
  void ShowArrow(bool shown);

  std::vector<engine::Ref<SpotController>> spots_;
  engine::Ref<engine::Transform> goal_;
  bool firstGainSeen_ = false;  // the first nugget collected: spots come into the guide
  bool done_ = false;
  bool arrowShown_ = true;  // so the first frame sets it either way
  int purchases_ = 0;
};

}  // namespace island
