#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// Implemented by a component that takes the event system's selection (a text field): a
/// press on it selects it, a press elsewhere or EventSystem::SetSelectedGameObject moves the
/// selection away. Only live components are called.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  /// This object became the selected one; `data` is the press that selected it, or nullptr.
  virtual void OnSelect(const PointerEventData* data) = 0;
  /// The selection moved away from this object; `data` is the press that moved it, or nullptr.
  virtual void OnDeselect(const PointerEventData* data) = 0;
};

}  // namespace engine
