/*
 * Builds, steps and tears down a world of game objects. An attached component gets OnCreate at
 * once or when the outermost construction batch closes; a behaviour queued for its start gets
 * OnStart early in a step and its updates from then on. Destroy only marks and queues, and
 * FlushDestroyed, late in Step or at teardown, runs the last hooks and frees the memory. Hooks can
 * change the lists being worked through, so these are walked by index, swapped out first or given
 * null entries. All scenes share current_, which scopes set around creation hooks, app events and
 * teardown.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCopy.h"

namespace engine {

namespace {

// The scenes alive, oldest first: where the current scene comes from when the current one goes.
std::vector<Scene*>& LiveScenes() {
  static std::vector<Scene*> scenes;
  return scenes;
}

}  // namespace

Scene::Scene(uint64_t seed) : random_(seed) {
  // A scene being built and loaded is the one its managers register in and are found in.
  LiveScenes().push_back(this);
  current_ = this;
}

// previous_ is initialised before the body runs, so it holds the scene that was current until now,
// possibly nullptr.
Scene::CurrentScope::CurrentScope(Scene& scene) : previous_(current_) { current_ = &scene; }

Scene::CurrentScope::~CurrentScope() {
  // The scene before may have gone meanwhile (a scene destroyed while another was current).
  const std::vector<Scene*>& live = LiveScenes();
  // previous_ may dangle here, so it is only compared with the live pointers, never dereferenced.
  // If it has gone but current_ is alive, current_ stays as it is.
  if (std::find(live.begin(), live.end(), previous_) != live.end()) {
    current_ = previous_;
  } else if (std::find(live.begin(), live.end(), current_) == live.end()) {
    current_ = live.empty() ? nullptr : live.back();
  }
}

size_t Scene::NewSingletonSlot() {
  // One counter serves all scenes, so a slot number means the same type everywhere; being atomic,
  // it gives two threads different slots.
  static std::atomic<size_t> next{0};
  return next++;
}

bool Scene::ClaimSingleton(size_t slot, Behaviour& behaviour) {
  // The table grows on demand: claiming slot 3 in an empty one makes four entries, with 0 to 2
  // unset.
  if (slot >= singletons_.size()) singletons_.resize(slot + 1);
  // The slot is a weak handle, so a destroyed holder reads as nullptr and a new behaviour can take
  // over. Claiming again with the same behaviour returns true.
  Component* held = singletons_[slot].get();
  if (held && held != &behaviour) return false;
  singletons_[slot] = Ref<Component>(&behaviour);
  return true;
}

Scene::~Scene() {
  {
    // The scope closes before this scene leaves the live list. If this scene was current before,
    // it becomes so again for a moment, and the last line of the destructor then hands over to the
    // newest one left.
    CurrentScope current(*this);
    DestroyEverything();
  }
  std::vector<Scene*>& live = LiveScenes();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (current_ == this) current_ = live.empty() ? nullptr : live.back();
}

void Scene::DestroyEverything() {
  // Objects go first (their OnDestroy may still talk to systems), then the systems, newest first.
  for (Transform* root : std::vector<Transform*>(roots_)) Destroy(&root->gameObject());
  for (Transform* root : std::vector<Transform*>(dormantRoots_)) Destroy(&root->gameObject());
  FlushDestroyed();
  objects_.clear();
  // The hooks are raw pointers to systems, so they go before the services are released.
  phaseHooks_.clear();
  // Each service is also held by serviceOrder_, so clearing the map does not release the last
  // owner; the loop below does, from the back.
  services_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
}

// --- Objects -----------------------------------------------------------------------------

GameObject* Scene::NewObject(std::string name, Transform* parent, bool dormant) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* go = owned.get();
  // Dormancy is inherited: an object made under a template's object is dormant even if the caller
  // asked for a live one.
  go->dormant_ = dormant || (parent && parent->gameObject().isDormant());
  // slot_ must stay the object's index in objects_; DestroyNow relies on it to free without
  // searching.
  go->slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  go->transform_.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&go->transform_);
  } else {
    (go->dormant_ ? dormantRoots_ : roots_).push_back(&go->transform_);
  }
  go->activeInHierarchy_ = !go->dormant_ && (!parent || parent->gameObject().activeInHierarchy());
  return go;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, false);
}

GameObject* Scene::CreateDormantObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, true);
}

void Scene::OnComponentAttached(Component& c) {
  GameObject& go = c.gameObject();
  // A behaviour is listed even while its object is inactive, since the frame loop checks liveness
  // on each call. Dormant ones are left out until Awaken lists them.
  if (auto* b = dynamic_cast<Behaviour*>(&c); b && !go.isDormant()) behaviours_.push_back(b);
  if (go.isDormant()) return;
  if (batchDepth_ > 0) {
    // Held weakly, so a component freed before the batch closes reads as nullptr there.
    batchPending_.emplace_back(&c);
  } else if (go.activeInHierarchy()) {
    CreateComponent(c);
  }
}

void Scene::CreateComponent(Component& c) {
  if (c.created_ || c.destroyed_) return;
  CurrentScope current(*this);
  // Set before the hook, so a nested call for the same component returns at the check above and
  // OnCreate runs once.
  c.created_ = true;
  c.OnCreate();
  c.UpdateLiveness();
}

Scene::ConstructionBatch::ConstructionBatch(Scene& scene) : scene_(scene) { ++scene_.batchDepth_; }

Scene::ConstructionBatch::~ConstructionBatch() {
  // Only the outermost batch runs the hooks: with two open, closing the inner one takes the depth
  // from 2 to 1 and returns.
  if (--scene_.batchDepth_ > 0) return;
  // Hooks may clone more objects; those join the list and are created in turn.
  for (size_t i = 0; i < scene_.batchPending_.size(); ++i) {
    // The depth is 0 by now, so a hook that opens and closes a batch of its own runs this whole
    // list from the start and clears it. created_ keeps finished components from running twice,
    // and the emptied list ends this loop. Hence the index and the fresh size check on each turn.
    Component* c = scene_.batchPending_[i].get();
    if (c && c->gameObject().activeInHierarchy()) scene_.CreateComponent(*c);
  }
  scene_.batchPending_.clear();
}

// Works in two passes: first the tree with its empty components, then the field values, because a
// reference may point at something copied later. The batch is declared first and so closes last,
// after the fields are filled in.
GameObject* Scene::Clone(const GameObject& original, Transform* parent) {
  ConstructionBatch batch(*this);
  // Map from each original object (object, transform, component) to its copy.
  std::unordered_map<uint64_t, Object*> map;
  // Packs the index above the generation: index 5, generation 2 gives 5 * 2^32 + 2 = 21474836482.
  auto key = [](ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; };
  std::vector<std::pair<Component*, Component*>> pairs;

  std::function<GameObject*(const GameObject&, Transform*)> copyTree = [&](const GameObject& src,
                                                                           Transform* dstParent) {
    GameObject* dst = NewObject(src.name(), dstParent, false);
    dst->tag_ = src.tag_;
    dst->activeSelf_ = src.activeSelf_;
    // NewObject worked this out without the copied activeSelf_, so it is redone here, before the
    // children are copied and read it from their parent.
    dst->activeInHierarchy_ =
        dst->activeSelf_ && (!dstParent || dstParent->gameObject().activeInHierarchy());
    dst->transform_.localPosition_ = src.transform_.localPosition_;
    dst->transform_.localRotation_ = src.transform_.localRotation_;
    dst->transform_.localScale_ = src.transform_.localScale_;
    dst->transform_.MarkDirty();
    map[key(src.id())] = dst;
    map[key(src.transform_.id())] = &dst->transform_;
    for (const auto& c : src.components_) {
      std::unique_ptr<Component> copy = ComponentRegistry::Global().Create(c->TypeName());
      if (!copy)
        throw std::logic_error("cannot clone unregistered component " + std::string(c->TypeName()));
      copy->enabled_ = c->enabled_;
      Component* raw = dst->AddComponent(std::move(copy));
      map[key(c->id())] = raw;
      pairs.emplace_back(c.get(), raw);
    }
    for (const Transform* child : src.transform_.children_)
      copyTree(child->gameObject(), &dst->transform_);
    return dst;
  };

  GameObject* root = copyTree(original, parent);
  const FieldCopy::Remap remap = [&](ObjectId id, const RefKind& kind) -> ObjectId {
    Object* target = Object::Resolve(id);
    // A reference that was empty or whose target has gone becomes empty in the copy.
    if (!target) return {};
    auto it = map.find(key(id));
    if (it == map.end()) return id;  // points outside the copied tree: keep
    // Re-resolve on the copied object so the kind of reference is kept.
    GameObject* go = dynamic_cast<GameObject*>(it->second);
    if (!go) go = &static_cast<Component*>(it->second)->gameObject();
    // A component reference maps straight to the copied component. One to a game object is
    // resolved again through its kind, and becomes empty if that finds nothing.
    if (dynamic_cast<Component*>(target)) return it->second->id();
    Object* resolved = kind.resolveOn(*go);
    return resolved ? resolved->id() : ObjectId{};
  };
  for (auto& [from, to] : pairs) FieldCopy::Copy(*from, *to, remap);
  return root;
}

void Scene::Awaken(GameObject* dormantRoot, Transform* parent) {
  if (!dormantRoot || !dormantRoot->isDormant()) return;
  ConstructionBatch batch(*this);
  Transform& rt = dormantRoot->transform_;
  // Fetched before parent_ and dormant_ change below, since those two decide which list a
  // transform belongs in.
  auto& from = rt.Siblings();
  from.erase(std::remove(from.begin(), from.end(), &rt), from.end());
  // Creation order is the tree's depth-first order, parents before children.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{dormantRoot};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    order.push_back(go);
    const auto& kids = go->transform_.children_;
    // Pushed in reverse so the first child is popped first: for children A and B the order is A,
    // everything below A, then B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* go : order) go->dormant_ = false;
  rt.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&rt);
  rt.MarkDirty();
  for (GameObject* go : order) {
    const Transform* p = go->transform_.parent_;
    // Parents come before children in order, so the parent's flag is already final when a child
    // reads it.
    go->activeInHierarchy_ = go->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    for (auto& c : go->components_) {
      // OnComponentAttached passed these over while they were dormant, so they are listed and
      // queued for creation here.
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours_.push_back(b);
      batchPending_.emplace_back(c.get());
    }
  }
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    // The whole subtree is marked at once, so destroying a child after its parent does nothing.
    // Only the top object is queued, as DestroyNow walks the subtree itself.
    go->destroyed_ = true;
    for (auto& c : go->components_) c->destroyed_ = true;
    for (Transform* t : go->transform_.children_) stack.push_back(&t->gameObject());
  }
  destroyQueue_.push_back(object);
}

void Scene::Destroy(Component* component) {
  // A transform is a member of its game object, not an entry in components_, so it cannot be
  // removed alone.
  if (!component || component->destroyed_ || dynamic_cast<Transform*>(component)) return;
  component->destroyed_ = true;
  componentDestroyQueue_.push_back(component);
}

GameObject* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (Transform* root : roots_) {
    if (root->gameObject().name() != first) continue;
    if (slash == std::string_view::npos) return &root->gameObject();
    // Root names may repeat: if this root lacks the rest of the path, the search goes on to the
    // next one. For "Managers/Spawner/Start" the rest is "Spawner/Start".
    if (Transform* t = root->Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  FindAllWithTag(tag, found);
  return found.empty() ? nullptr : found.front();
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  WalkTrees(roots_, [&](Transform& t) {
    GameObject& go = t.gameObject();
    // Nothing below an inactive object is active in the hierarchy, so the whole branch can be
    // skipped.
    if (!go.activeInHierarchy()) return TreeWalk::SkipChildren;
    if (go.CompareTag(tag) && !go.isDestroyed()) out.push_back(&go);
    return TreeWalk::Continue;
  });
}

void Scene::AddTemplate(const std::string& name, GameObject* root) {
  // Past this check, entries still stored under the name have lost their tree, so the erase drops
  // only dead ones.
  if (FindTemplate(name)) return;
  templates_.erase(std::remove_if(templates_.begin(), templates_.end(),
                                  [&](const auto& t) { return t.first == name; }),
                   templates_.end());
  templates_.emplace_back(name, Ref<GameObject>(root));
}

GameObject* Scene::FindTemplate(std::string_view name) const {
  // A template whose tree has gone no longer counts, so a later one of that name can take over.
  for (const auto& [n, root] : templates_)
    if (n == name && root) return root.get();
  return nullptr;
}

// --- Frame loop ----------------------------------------------------------------------------

void Scene::QueueStart(Behaviour& b) {
  if (b.startQueued_ || b.started_) return;
  // Keeps a behaviour from being queued twice; RunStarts clears it when it takes the entry.
  b.startQueued_ = true;
  startQueue_.emplace_back(&b);
}

void Scene::RunStarts() {
  // Only what became live before this frame starts now; what its OnStart creates starts next frame.
  startBatch_.swap(startQueue_);
  for (const Ref<Behaviour>& ref : startBatch_) {
    Behaviour* b = ref.get();
    if (!b) continue;
    // Cleared before the liveness check; otherwise a behaviour skipped there could never be queued
    // again.
    b->startQueued_ = false;
    if (b->started_ || b->destroyed_) continue;
    if (!b->isLive()) continue;  // queued again when it becomes live
    b->started_ = true;
    b->OnStart();
  }
  startBatch_.clear();
}

void Scene::Step(float dt, float realDt) {
  // The scene stepped last stays current: what a program does between two steps (a bot's
  // touches, a test's checks) is about it.
  current_ = this;
  inFrame_ = true;
  // 1. time
  time_.deltaTime = dt;
  time_.time += dt;
  // A negative realDt means the same as dt. With dt 0 and realDt 0.02, game time stands still
  // while real time moves on by 0.02.
  time_.realDeltaTime = realDt >= 0 ? realDt : dt;
  time_.realTime += time_.realDeltaTime;
  ++time_.frameCount;
  // 2. start
  RunStarts();
  // 3. physics, 4. input
  RunPhase(FramePhase::Physics);
  RunPhase(FramePhase::Input);
  // 5. per-frame updates (behaviours added meanwhile wait for their start next frame)
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    // Hooks may append and reallocate the list, so it is read by index. Removal leaves nullptr in
    // place until FlushDestroyed, which keeps i and n valid.
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isLive()) b->OnUpdate();
  }
  // 6. delayed calls, then routines
  scheduler_.RunDue(time_.time);
  routines_.ResumeDue(time_);
  // 7. navigation, 8. animation
  RunPhase(FramePhase::Navigation);
  RunPhase(FramePhase::Animation);
  // 9. late updates
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isLive()) b->OnLateUpdate();
  }
  // 10. audio, 11. end of frame (drawing follows the step; see Step in the header)
  RunPhase(FramePhase::Audio);
  routines_.ResumeEndOfFrame(time_);
  // 12. destruction
  FlushDestroyed();
  input_.EndFrame();
  inFrame_ = false;
}

void Scene::RunPhase(FramePhase phase) {
  // The size is read on each turn, so a hook added during a phase for that same phase still runs
  // in this pass.
  for (size_t i = 0; i < phaseHooks_.size(); ++i)
    if (phaseHooks_[i].phase == phase) phaseHooks_[i].system->RunPhase(phase);
}

void Scene::AddPhaseHook(FramePhase phase, SceneSystem* system) {
  phaseHooks_.push_back({phase, system});
}

void Scene::RemovePhaseHook(SceneSystem* system) {
  // Drops the system's entries for all phases. The list holds raw pointers, so this must happen
  // before the system is freed.
  phaseHooks_.erase(std::remove_if(phaseHooks_.begin(), phaseHooks_.end(),
                                   [&](const PhaseHook& h) { return h.system == system; }),
                    phaseHooks_.end());
}

void Scene::SendAppFocus(bool focused) {
  CurrentScope current(*this);
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // started_ is not asked for, so a live behaviour can hear of the focus before its OnStart.
    if (b && b->isLive()) b->OnAppFocus(focused);
  }
}

void Scene::SendAppPause(bool paused) {
  // appPaused_ starts as false, so a first call with false sends nothing.
  if (paused == appPaused_) return;
  CurrentScope current(*this);
  // Set before the hooks, so they already read the new state from appPaused().
  appPaused_ = paused;
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->isLive()) b->OnAppPause(paused);
  }
  for (size_t i = 0; i < lifecycleListeners_.size(); ++i)
    lifecycleListeners_[i]->OnAppPause(paused);
}

void Scene::SendLowMemory() {
  CurrentScope current(*this);
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->isLive()) b->OnLowMemory();
  }
  for (size_t i = 0; i < lifecycleListeners_.size(); ++i) lifecycleListeners_[i]->OnLowMemory();
}

void Scene::AddLifecycleListener(AppLifecycleListener* listener) {
  if (!listener || std::find(lifecycleListeners_.begin(), lifecycleListeners_.end(), listener) !=
                       lifecycleListeners_.end())
    return;
  lifecycleListeners_.push_back(listener);
}

void Scene::RemoveLifecycleListener(AppLifecycleListener* listener) {
  lifecycleListeners_.erase(
      std::remove(lifecycleListeners_.begin(), lifecycleListeners_.end(), listener),
      lifecycleListeners_.end());
}

// --- Destruction ---------------------------------------------------------------------------

void Scene::FlushDestroyed() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> components;
    // Swapped out so that hooks can queue more while this batch is worked through. Components go
    // before objects, because freeing an object also frees its components and would leave queued
    // pointers dangling.
    components.swap(componentDestroyQueue_);
    for (Component* c : components) DestroyComponentNow(c);
    std::vector<GameObject*> objects;
    objects.swap(destroyQueue_);
    for (GameObject* go : objects) DestroyNow(go);
  }
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr),
                    behaviours_.end());
}

void Scene::DestroyComponentNow(Component* c) {
  GameObject& go = c->gameObject();
  if (c->live_) {
    // Cleared before OnDisable, so the component no longer counts as live inside its own hook.
    c->live_ = false;
    c->OnDisable();
  }
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    // Routines and delayed calls end before OnDestroy and before the memory goes.
    routines_.StopAll(*b);
    scheduler_.CancelAll(*b);
    std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
  }
  // A component that never got OnCreate gets no OnDestroy either.
  if (c->created_) c->OnDestroy();
  auto& list = go.components_;
  // Erasing the owning pointer frees the component, so c must not be used after this.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }),
             list.end());
}

void Scene::DestroyNow(GameObject* root) {
  // Collect the subtree, then call hooks leaf-first so children go before their parents.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    order.push_back(go);
    for (Transform* t : go->transform_.children_) stack.push_back(&t->gameObject());
  }
  // For a root R with children A and B, and C under A, order is R, B, A, C, so the hooks run C, A,
  // B, R.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* go = *it;
    // All components of an object are disabled before the first of them gets OnDestroy.
    for (auto& c : go->components_) {
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
    }
    for (auto& c : go->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        routines_.StopAll(*b);
        scheduler_.CancelAll(*b);
        std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
      }
      if (c->created_) c->OnDestroy();
    }
  }
  // Detach the root from its parent, then free the whole subtree.
  Transform& rt = root->transform_;
  auto& siblings = rt.Siblings();
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &rt), siblings.end());
  // Each object knows its slot in objects_, so freeing a big tree stays linear.
  for (GameObject* go : order) {
    const size_t slot = go->slot_;
    if (slot >= objects_.size() || objects_[slot].get() != go) continue;
    // The last object fills the gap: freeing slot 1 of 5 moves the one in slot 4 to slot 1,
    // updates its slot_, and drops the end. The order of objects_ therefore means nothing.
    if (slot + 1 != objects_.size()) {
      std::swap(objects_[slot], objects_.back());
      objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
  }
}

}  // namespace engine
