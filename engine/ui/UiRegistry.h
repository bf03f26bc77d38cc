#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Canvas;
class GameObject;
class HorizontalLayoutGroup;
class Scene;

/// The scene's live canvases and layout groups, so the event system and drawing find them
/// without searching the hierarchy. Canvases and groups add and remove themselves as they go
/// live and stop being live.
class UiRegistry {
 public:
  explicit UiRegistry(Scene& scene);

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddLayoutGroup(HorizontalLayoutGroup& group);
  void RemoveLayoutGroup(HorizontalLayoutGroup& group);

  /// The live root canvases, bottom first: world canvases under screen ones, then by
  /// sortOrder, then hierarchy order. `out` is
  /// cleared first (its capacity is reused).
  void SortedCanvases(std::vector<Canvas*>& out) const;
  /// Lays out every layout group whose children or rect changed since its last pass.
  void UpdateLayouts();

  /// Whether `a` comes before `b` in hierarchy order (depth first, parents before children).
  static bool HierarchyBefore(const GameObject& a, const GameObject& b);

 private:
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<HorizontalLayoutGroup>> groups_;
};

}  // namespace engine
