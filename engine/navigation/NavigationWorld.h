#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

class dtCrowd;
class dtNavMeshQuery;

namespace engine {

class NavMeshAgent;
class NavMeshSource;
class NavMeshSurface;

/// The scene's navigation system (Scene::Service<NavigationWorld>()): it knows the live
/// navigation sources, the surface agents walk on, and runs the agents as one DetourCrowd in
/// the navigation phase of every frame.
///
/// Each frame it first takes over what the game changed (speeds, the stop flag, transforms
/// moved by the game, which warp their agents), steps the crowd, then writes every agent's
/// position back to its transform and turns it toward its motion.
class NavigationWorld final : public SceneSystem {
 public:
  explicit NavigationWorld(Scene& scene);
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  void RunPhase(FramePhase phase) override;

  // --- Sources (NavMeshSource registers itself while live) -----------------------------------
  void AddSource(NavMeshSource& source);
  void RemoveSource(NavMeshSource& source);
  /// The live sources in the order they became live, into `out` (cleared first).
  void CollectSources(std::vector<NavMeshSource*>& out) const;

  // --- Surfaces ------------------------------------------------------------------------------
  /// `surface` has a mesh: agents walk on it from now on. With `meshReplaced` the Detour mesh
  /// is a new one and the crowd starts over on it; otherwise some of its tiles were rebuilt and
  /// agents whose routes crossed them plan again.
  void OnSurfaceBuilt(NavMeshSurface& surface, bool meshReplaced);
  /// `surface` is about to drop its mesh or stop being used: agents on it wait for another.
  void ReleaseSurface(NavMeshSurface& surface);
  /// The surface agents walk on, or nullptr.
  NavMeshSurface* surface() const;

  // --- Agents (NavMeshAgent registers itself while live) -------------------------------------
  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  /// Agents registered (in the crowd or waiting for a mesh).
  int agentCount() const { return static_cast<int>(agents_.size()); }

  // The crowd side of NavMeshAgent's members of the same names (see there).
  /// Requests a route for `agent` (kept for later when it is not in the crowd yet).
  bool SetDestination(NavMeshAgent& agent, const glm::vec3& target);
  /// Drops the agent's move request in the crowd.
  void ResetPath(NavMeshAgent& agent);
  /// Gives the crowd the agent's new stop flag.
  void ApplyStop(NavMeshAgent& agent);
  /// Route length left, units.
  float RemainingDistance(const NavMeshAgent& agent) const;
  /// Crowd velocity, units/s.
  glm::vec3 Velocity(const NavMeshAgent& agent) const;
  /// Following a planned route.
  bool HasPath(const NavMeshAgent& agent) const;
  /// Destination accepted, route not planned yet.
  bool PathPending(const NavMeshAgent& agent) const;
  /// The route ends short of the destination.
  bool PathPartial(const NavMeshAgent& agent) const;
  /// In the crowd, on a polygon.
  bool OnMesh(const NavMeshAgent& agent) const;

 private:
  struct CrowdDeleter {
    void operator()(dtCrowd* p) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const;
  };

  void StartCrowd(int capacity);
  void StopCrowd();
  void Join(NavMeshAgent& agent);
  void Leave(NavMeshAgent& agent);
  void PushParams(NavMeshAgent& agent);
  bool Request(NavMeshAgent& agent, const glm::vec3& target);
  bool RequestTarget(NavMeshAgent& agent);
  void Replan(NavMeshAgent& agent);
  bool RouteBroken(const NavMeshAgent& agent) const;
  void WriteBack(NavMeshAgent& agent, float dt, float stepDt);

  Scene& scene_;
  std::vector<Ref<NavMeshSource>> sources_;
  std::vector<Ref<NavMeshAgent>> agents_;
  Ref<NavMeshSurface> surface_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;  // corner look-ups beyond the crowd's own
  int capacity_ = 0;
  float sinceStep_ = 0;  // game time since the crowd's last step
  bool stepped_ = false;
  uint64_t steps_ = 0;
};

}  // namespace engine
