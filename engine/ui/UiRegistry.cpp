/*
 * Keeps the scene's canvases and layout groups in two lists of references and answers ordering and
 * layout requests from them. Adding skips duplicates, and entries whose object is gone are passed
 * over when the lists are read. Canvases are sorted anew on each request, so changes to sortOrder
 * or the hierarchy need no notification.
 */
#include "engine/ui/UiRegistry.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {

UiRegistry::UiRegistry(Scene&) {}

void UiRegistry::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), Ref<Canvas>(&canvas)) == canvases_.end())
    canvases_.emplace_back(&canvas);
}

void UiRegistry::RemoveCanvas(Canvas& canvas) {
  // References that have gone empty are swept out along with the canvas itself.
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
}

void UiRegistry::AddLayoutGroup(HorizontalLayoutGroup& group) {
  if (std::find(groups_.begin(), groups_.end(), Ref<HorizontalLayoutGroup>(&group)) ==
      groups_.end())
    groups_.emplace_back(&group);
}

void UiRegistry::RemoveLayoutGroup(HorizontalLayoutGroup& group) {
  std::erase_if(groups_,
                [&](const Ref<HorizontalLayoutGroup>& r) { return !r || r.get() == &group; });
}

bool UiRegistry::HierarchyBefore(const GameObject& a, const GameObject& b) {
  // Sibling-index paths from the root; deeper than this the UI is not meant to go.
  constexpr size_t kMaxDepth = 64;
  std::array<const Transform*, kMaxDepth> pa{}, pb{};
  size_t na = 0, nb = 0;
  for (const Transform* t = &a.transform(); t && na < kMaxDepth; t = t->parent()) pa[na++] = t;
  for (const Transform* t = &b.transform(); t && nb < kMaxDepth; t = t->parent()) pb[nb++] = t;
  // The paths were filled leaf first, so popping from the end compares them from the root down.
  // Shared ancestors are skipped, and the first difference decides: under one parent, anything
  // below sibling 2 comes before anything below sibling 5.
  while (na > 0 && nb > 0) {
    const Transform* ta = pa[--na];
    const Transform* tb = pb[--nb];
    if (ta == tb) continue;
    return ta->GetSiblingIndex() < tb->GetSiblingIndex();
  }
  // For an object compared with itself both counts are 0 and the result is false, as std::sort
  // requires of its comparison.
  return na < nb;  // an ancestor comes before its descendants
}

void UiRegistry::SortedCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    if (c && c->isLive() && c->isRootCanvas()) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    // Bars and labels in the world lie under the screen's interface.
    if (a->isWorldSpace() != b->isWorldSpace()) return a->isWorldSpace();
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return HierarchyBefore(a->gameObject(), b->gameObject());
  });
}

void UiRegistry::UpdateLayouts() {
  // Indexing with the size read again each time stays valid if a layout call appends a group,
  // which could invalidate iterators.
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (HorizontalLayoutGroup* g = groups_[i].get(); g && g->isLive()) g->LayoutIfChanged();
  }
}

}  // namespace engine
