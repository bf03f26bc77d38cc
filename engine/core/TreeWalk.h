#pragma once

#include <span>
#include <type_traits>
#include <vector>

#include "engine/core/Transform.h"

namespace engine {

/// What a tree walk does after visiting an object.
enum class TreeWalk {
  Continue,      ///< go on into the object's children
  SkipChildren,  ///< leave the object's subtree out (an inactive panel, a found subtree)
  Stop,          ///< end the walk here
};

namespace tree_walk {

template <class Visit>
TreeWalk Call(Visit& visit, Transform& t) {
  if constexpr (std::is_void_v<std::invoke_result_t<Visit&, Transform&>>) {
    visit(t);
    return TreeWalk::Continue;
  } else {
    return visit(t);
  }
}

// One object and its subtree; children by index, so a visit that adds children to an object
// being walked does not invalidate the walk.
template <class Visit>
TreeWalk Below(Transform& t, Visit& visit) {
  const TreeWalk step = Call(visit, t);
  if (step != TreeWalk::Continue) return step;
  const std::vector<Transform*>& kids = t.children();
  for (size_t i = 0; i < kids.size(); ++i)
    if (Below(*kids[i], visit) == TreeWalk::Stop) return TreeWalk::Stop;
  return TreeWalk::Continue;
}

}  // namespace tree_walk

/// Visits every object of the trees under `roots` depth-first in hierarchy order: a parent
/// before its children, siblings in order, one root's tree after the other. `visit` takes a
/// Transform& and returns a TreeWalk (or nothing, for "continue"). An object's children are
/// read after it is visited, so a visit may add children to it. Returns whether a visit
/// stopped the walk.
///
/// This form keeps its place in `stack` (scratch space, reused so a walk done every frame
/// allocates nothing once it has grown); the list of children of each object is taken when
/// the object is visited.
template <class Visit>
bool WalkTrees(std::span<Transform* const> roots, std::vector<Transform*>& stack, Visit&& visit) {
  stack.clear();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    const TreeWalk step = tree_walk::Call(visit, *t);
    if (step == TreeWalk::Stop) return true;
    if (step == TreeWalk::SkipChildren) continue;
    const std::vector<Transform*>& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return false;
}

/// The same walk without scratch space: it recurses (as deep as the trees) and never
/// allocates, for lookups made every frame by code that keeps no buffer.
template <class Visit>
bool WalkTrees(const std::vector<Transform*>& roots, Visit&& visit) {
  for (size_t i = 0; i < roots.size(); ++i)
    if (tree_walk::Below(*roots[i], visit) == TreeWalk::Stop) return true;
  return false;
}

/// WalkTrees over the one tree under `root` (root included).
template <class Visit>
bool WalkTree(Transform& root, std::vector<Transform*>& stack, Visit&& visit) {
  Transform* const roots[] = {&root};
  return WalkTrees(roots, stack, visit);
}

/// WalkTree without scratch space (recursing, never allocating).
template <class Visit>
bool WalkTree(Transform& root, Visit&& visit) {
  return tree_walk::Below(root, visit) == TreeWalk::Stop;
}

}  // namespace engine
