#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/AppLifecycleListener.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputState.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/TreeWalk.h"

namespace engine {

class Behaviour;

/// Where an engine system hooks into the frame (see Scene::Step for the whole order).
enum class FramePhase { Physics, Input, Navigation, Animation, Audio };

/// An engine system that runs in one or more phases of every frame (physics, UI events,
/// navigation, animators, sound). It registers itself with Scene::AddPhaseHook.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void RunPhase(FramePhase phase) = 0;
};

/// The world: owns every game object, runs the frame loop, and holds the frame's time, the
/// seeded random source, the clocks, the input state and the engine systems.
class Scene {
 public:
  explicit Scene(uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // --- Objects ---------------------------------------------------------------------------
  /// A new active object under `parent` (or a root). Its components' OnCreate runs when they
  /// are added, unless a construction batch is open.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// A new dormant object: part of a template, never live, only cloned.
  GameObject* CreateDormantObject(std::string name, Transform* parent = nullptr);
  /// Copies `original` with its whole subtree, every component and field value, as a child of
  /// `parent` keeping the original's local placement. References inside the copied tree point
  /// at the copies; references outside stay. Creation hooks run when the copy is complete.
  GameObject* Clone(const GameObject& original, Transform* parent = nullptr);
  /// Turns a dormant tree (built by a loader) into live scene objects under `parent` (or as a
  /// root), keeping its local placement, then runs the creation hooks in creation order.
  void Awaken(GameObject* dormantRoot, Transform* parent = nullptr);
  /// Marks the object and its subtree for destruction at the end of the current frame.
  void Destroy(GameObject* object);
  /// Marks one component for destruction at the end of the current frame.
  void Destroy(Component* component);

  /// Root objects in sibling order.
  const std::vector<Transform*>& roots() const { return roots_; }
  /// An object by a "/"-separated path from the roots ("Managers/Spawner/Start").
  GameObject* Find(std::string_view path) const;
  /// The first active object with this tag, in hierarchy order, or nullptr.
  GameObject* FindWithTag(std::string_view tag) const;
  /// Every active object with this tag, in hierarchy order, appended to `out`.
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  /// The first live component of type T in hierarchy order, or nullptr.
  template <class T>
  T* FindComponent() const;

  // --- Templates ---------------------------------------------------------------------------
  /// Registers a dormant object tree as the template `name` (replacing nothing: first wins).
  void AddTemplate(const std::string& name, GameObject* root);
  /// The template's root, or nullptr.
  GameObject* FindTemplate(std::string_view name) const;

  /// Defers creation hooks of everything created while it is open, then runs them in creation
  /// order when the outermost batch closes (scene loading and cloning use it).
  class ConstructionBatch {
   public:
    explicit ConstructionBatch(Scene& scene);
    ~ConstructionBatch();
    ConstructionBatch(const ConstructionBatch&) = delete;
    ConstructionBatch& operator=(const ConstructionBatch&) = delete;

   private:
    Scene& scene_;
  };

  // --- Frame loop ------------------------------------------------------------------------
  /// Steps one frame of `dt` game seconds (`realDt` real seconds, default the same):
  ///  1. advance time;  2. OnStart of behaviours that became live since the last frame;
  ///  3. physics phase (fixed steps, trigger and contact events);  4. input phase (pointer
  ///  events to the UI event system);  5. OnUpdate;  6. due delayed calls, then routines whose
  ///  waits are over;  7. navigation phase;  8. animation phase;  9. OnLateUpdate;
  ///  10. audio phase (the frame's sounds go to the output);  11. routines waiting for the end
  ///  of the frame;  12. destruction of what was destroyed this frame.
  /// Drawing is not a phase of the step: the program draws after Step returns. A headless run
  /// steps without drawing, and a paused window redraws the same frame without stepping, so
  /// the picture cannot belong to the step. It therefore shows the frame's end state: what
  /// end-of-frame routines changed is drawn, and what was destroyed this frame is gone.
  void Step(float dt, float realDt = -1.0f);
  /// Game time, frame time and frame count.
  const Time& time() const { return time_; }
  /// Whether a frame is being stepped right now.
  bool inFrame() const { return inFrame_; }

  Random& random() { return random_; }
  WallClock& wallClock() { return *wallClock_; }
  /// Replaces the wall clock (not owned; must outlive the scene). nullptr restores the system
  /// clock.
  void SetWallClock(WallClock* clock) { wallClock_ = clock ? clock : &systemClock_; }
  InputState& input() { return input_; }

  /// Notifies every live behaviour that the app gained or lost the focus.
  void SendAppFocus(bool focused);
  /// The app went to the background (true) or came back (false): every live behaviour gets
  /// OnAppPause, then every lifecycle listener in the order added. Repeats of the state it is
  /// already in are ignored, so several signals of one change (minimised and unfocused) send
  /// it once.
  void SendAppPause(bool paused);
  /// Whether the app is in the background (the last SendAppPause said so).
  bool appPaused() const { return appPaused_; }
  /// The system is short of memory: OnLowMemory to every live behaviour, then every listener.
  void SendLowMemory();
  /// Adds a listener (not owned; remove it before it goes). Adding one twice adds it once.
  void AddLifecycleListener(AppLifecycleListener* listener);
  void RemoveLifecycleListener(AppLifecycleListener* listener);

  // --- The current scene and its singletons --------------------------------------------------
  /// The scene whose managers Singleton<T>::Instance() answers with. A new scene is current
  /// from its construction (while it is built and loaded) and a stepped one from its step on;
  /// a scene told of an app event, creating or destroying objects, is current for that call
  /// and the one before it afterwards. When the current scene goes, the newest scene still
  /// alive is current (nullptr when none is).
  static Scene* Current() { return current_; }
  /// Makes this the current scene (a program moving between scenes, a test working on one).
  void MakeCurrent() { current_ = this; }
  /// Makes `scene` current while it lives; the scene current before is current again after.
  class CurrentScope {
   public:
    explicit CurrentScope(Scene& scene);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    Scene* previous_;
  };
  /// The scene's singleton in `slot` (each Singleton<T> type has a slot), or nullptr.
  Component* FindSingleton(size_t slot) const {
    return slot < singletons_.size() ? singletons_[slot].get() : nullptr;
  }
  /// Stores `behaviour` as the scene's singleton in `slot` unless another live one is there;
  /// whether it is the scene's singleton now.
  bool ClaimSingleton(size_t slot, Behaviour& behaviour);
  /// A slot for a new Singleton<T> type (the same for every scene).
  static size_t NewSingletonSlot();

  // --- Systems -----------------------------------------------------------------------------
  /// The scene's instance of system S, created on first use as S(Scene&).
  template <class S>
  S& Service() {
    auto it = services_.find(typeid(S));
    if (it != services_.end()) return *static_cast<S*>(it->second.get());
    auto created = std::make_shared<S>(*this);
    S& ref = *created;
    services_.emplace(typeid(S), std::shared_ptr<void>(created, created.get()));
    serviceOrder_.push_back(std::shared_ptr<void>(created, created.get()));
    return ref;
  }
  /// The scene's instance of S if one was created, else nullptr.
  template <class S>
  S* FindService() const {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  /// Runs `system` in `phase` every frame, after the systems registered before it.
  void AddPhaseHook(FramePhase phase, SceneSystem* system);
  void RemovePhaseHook(SceneSystem* system);

  Scheduler& scheduler() { return scheduler_; }
  RoutineRunner& routines() { return routines_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  GameObject* NewObject(std::string name, Transform* parent, bool dormant);
  void OnComponentAttached(Component& c);
  void CreateComponent(Component& c);
  void QueueStart(Behaviour& b);
  void RunStarts();
  void RunPhase(FramePhase phase);
  void FlushDestroyed();
  void DestroyEverything();
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  void StopRoutinesBelow(GameObject& object);
  std::vector<Transform*>& RootsMutable() { return roots_; }
  std::vector<Transform*>& DormantRootsMutable() { return dormantRoots_; }

  Time time_;
  bool inFrame_ = false;
  Random random_;
  SystemWallClock systemClock_;
  WallClock* wallClock_ = &systemClock_;
  InputState input_;
  Scheduler scheduler_;
  RoutineRunner routines_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Transform*> dormantRoots_;  // template trees, outside the scene hierarchy
  std::vector<Behaviour*> behaviours_;    // creation order; nullptr where one was removed
  std::vector<AppLifecycleListener*> lifecycleListeners_;
  bool appPaused_ = false;
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<Behaviour>> startBatch_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<std::pair<std::string, Ref<GameObject>>> templates_;

  int batchDepth_ = 0;
  std::vector<Ref<Component>> batchPending_;
  std::vector<Ref<Component>> singletons_;  // by Singleton<T> slot
  static inline Scene* current_ = nullptr;

  struct PhaseHook {
    FramePhase phase;
    SceneSystem* system;
  };
  std::vector<PhaseHook> phaseHooks_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;
};

template <class T>
T* Scene::FindComponent() const {
  // The main camera is looked up every frame: the walk without a stack does not allocate.
  T* found = nullptr;
  WalkTrees(roots_, [&](Transform& t) {
    T* c = t.gameObject().template GetComponent<T>();
    if (!c || !c->isLive()) return TreeWalk::Continue;
    found = c;
    return TreeWalk::Stop;
  });
  return found;
}

}  // namespace engine
