#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/SharedTypes.h"

namespace engine {
class BoxCollider;
class Camera;
class EventSystem;
class GameObject;
class NavMeshSurface;
class Scene;
class Transform;
}  // namespace engine

namespace island {

class CoconutPalmController;
class FactoryController;
class GoldNuggetController;
class PlayerController;
class SpotController;
class UpgradeUIController;

/// What the autopilot sees of the island: the player, palms, factories and their nugget
/// piles, open spots, the upgrade zones, panels and rows, the gold and the levels. It only
/// reads; everything the bot does goes through the touch screen.
class IslandView {
 public:
  struct Palm {
    engine::Ref<CoconutPalmController> palm;
    glm::vec3 position{0.0f};
    int waiting = 0;  ///< Coconuts on the ground under it.
  };
  struct Factory {
    engine::Ref<FactoryController> factory;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    int basket = 0;    ///< Coconuts waiting for the worker.
    int nuggets = 0;   ///< Nuggets on the pile.
    int incoming = 0;  ///< What helpers on their way to unload here can carry (a full stack:
                       ///< palms they pass top their stacks up).
    /// The queue the worker will have once the helpers on their way have unloaded.
    int load() const { return basket + incoming; }
  };
  struct Spot {
    engine::Ref<SpotController> spot;
    glm::vec3 position{0.0f};
    SpotType type = SpotType::Coconut;
    int index = 0;
    int price = 0;
    int priceLeft = 0;
  };
  struct Zone {
    engine::Ref<engine::Transform> zone;
    glm::vec3 position{0.0f};
    bool manager = true;  ///< The manager zone, else the HR zone.
  };
  struct Row {
    engine::Ref<UpgradeUIController> row;
    UpgradeType type = UpgradeType::PlayerCapacity;
    bool managerPanel = true;  ///< In the manager panel, else in the HR panel.
  };

  explicit IslandView(engine::Scene& scene);

  /// Finds the fixed parts (player, camera, navigation mesh, zones, rows) once the scene has
  /// loaded. Safe to call again; does nothing once they are known.
  void FindFixedParts();
  /// Re-reads palms, factories and open spots (their counts and prices).
  void Refresh();

  PlayerController* player() const;
  /// The player's world position (zero without a player).
  glm::vec3 playerPosition() const;
  /// Gold in the progress store.
  int gold() const;
  /// Stored level of an upgrade.
  int level(UpgradeType type) const;
  /// The factory workers' speed factor.
  float workerSpeed() const;
  /// Helpers hired so far.
  int helpers() const;
  /// Whether palms and factories built from spots exist, so helpers have somewhere to go.
  bool helpersHaveWork() const;
  bool managerShown() const;
  bool hrShown() const;
  /// The tutorial overlay while it is shown, else nullptr.
  engine::GameObject* tutorialOverlay() const;

  /// The main camera, or nullptr.
  engine::Camera* camera() const;
  /// The island's navigation mesh surface, or nullptr.
  engine::NavMeshSurface* navMesh() const;
  engine::EventSystem& events() const;
  engine::Scene& scene() const { return scene_; }

  const std::vector<Palm>& palms() const { return palms_; }
  const std::vector<Factory>& factories() const { return factories_; }
  /// Spots that can be paid into now.
  const std::vector<Spot>& spots() const { return spots_; }
  const std::vector<Zone>& zones() const { return zones_; }
  const std::vector<Row>& rows() const { return rows_; }

  /// What helpers walking to `factory` can bring there, full stacks (read anew, not from
  /// Refresh).
  int Incoming(const FactoryController& factory) const;
  /// Nuggets still to collect on a factory's pile, appended to `out`.
  void Nuggets(const FactoryController& factory,
               std::vector<engine::Ref<GoldNuggetController>>& out) const;
  /// Whether `point` (world) lies where a release would reach something other than `own`:
  /// inside the trigger box of an open spot, an upgrade zone, or a factory other than `own`.
  bool InsideOtherTrigger(const glm::vec3& point, const engine::Transform* own) const;
  /// Whether `point` (world) lies inside the trigger box on `object` (grown by `margin` units).
  static bool InsideTrigger(const engine::Transform& object, const glm::vec3& point,
                            float margin = 0);
  /// Whether `object` is still a live part of the scene.
  static bool Alive(const engine::Transform* object);

 private:
  // Records what `t` is; false when nothing worth finding lies below it.
  bool Scan(engine::Transform& t);

  engine::Scene& scene_;
  bool fixedFound_ = false;
  engine::Ref<PlayerController> player_;
  engine::Ref<engine::Camera> camera_;
  engine::Ref<engine::NavMeshSurface> navMesh_;
  std::vector<Palm> palms_;
  std::vector<Factory> factories_;
  std::vector<Spot> spots_;
  std::vector<Zone> zones_;
  std::vector<Row> rows_;
  std::vector<engine::Transform*> stack_;  // reused by the scans
  struct Carry {
    const engine::Transform* destination;
    int coconuts;
  };
  std::vector<Carry> carries_;  // helpers bringing coconuts, found by the last Refresh
};

}  // namespace island
