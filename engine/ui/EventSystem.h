#pragma once

#include <vector>

#include "engine/core/InputState.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class GameObject;
struct UiNode;

/// Routes the frame's pointer events (Scene::input().pointerEvents(), in the input phase) to
/// the UI. A finger and a bot's scripted touches go the same way.
///
///  - Down: a ray at the pointer finds the topmost hit element: among live raycast-target
///    graphics whose (clipped) rect contains the point, the one drawn last. Canvases are tried
///    from the highest sortOrder down; inside a canvas later siblings lie on top of earlier
///    ones and children on top of their parent. From the hit, the press goes to the first
///    object up the hierarchy (the hit included) that has a live IPointerDownHandler or a
///    Button, and drags will go to the first one that has a live IDragHandler. A hit on
///    nothing reaches nobody, nor does a hit with no such object above it.
///  - Move: once the pointer has moved at least dragThreshold() pixels from where it went
///    down, every move is a drag for the drag object. If that is not the pressed object (a
///    button inside a scroll view), the pressed object is released at that moment and will not
///    click.
///  - Up: the pressed object hears the release wherever the pointer is; a Button on it clicks
///    when the release point would press the same object again (the finger stayed on it).
///  - Each pointer id is followed on its own; a Down for a pointer already down first ends the
///    old press without a click.
/// A press selects the pressed object when it is an interactable button or has an
/// ISelectHandler (a text field), and clears the selection otherwise; the handlers of the
/// object losing the selection hear OnDeselect first, then those of the new one OnSelect,
/// before the press itself is delivered. Non-interactable buttons take presses and do nothing.
class EventSystem final : public SceneSystem {
 public:
  /// Drag threshold at 160 dots per inch (and when the screen's density is unknown), pixels;
  /// it grows with the density so that it is the same finger distance on every screen.
  static constexpr float kDragThresholdAt160Dpi = 10.0f;

  explicit EventSystem(Scene& scene);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void RunPhase(FramePhase phase) override;

  /// The object of the topmost raycast-target graphic at `screen` (pixels), or nullptr.
  GameObject* Raycast(glm::vec2 screen);
  /// The object a press at `screen` would go to, or nullptr.
  GameObject* FindPressTarget(glm::vec2 screen);
  /// A point (screen pixels) where a press reaches `target`: its rect's centre when that is
  /// not covered, else the first uncovered point of a grid over its rect. False when the
  /// target is inactive, has no rect, or is covered everywhere. Tests and bots tap there.
  bool FindTapPoint(const GameObject& target, glm::vec2& point);

  /// Pixels a pointer must move from its press before moves become drags.
  float dragThreshold() const;

  /// Selects `object` (nullptr clears the selection), telling the ISelectHandlers of the old
  /// and the new selection; selecting the selected object again tells nobody.
  void SetSelectedGameObject(GameObject* object, const PointerEventData* data = nullptr);
  /// The selected object, or nullptr (also once it has been destroyed).
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  /// The object pointer `pointerId` is pressing, or nullptr.
  GameObject* pressedObject(int pointerId = 0) const;
  /// Whether pointer `pointerId` is dragging.
  bool isDragging(int pointerId = 0) const;

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    bool dragging = false;
    Ref<GameObject> pressed;
    Ref<GameObject> dragTarget;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
  };

  Pointer& PointerFor(int id);
  const Pointer* FindPointer(int id) const;
  void Handle(const PointerEvent& event);
  void Release(Pointer& pointer, glm::vec2 position, bool mayClick);
  GameObject* HitTest(GameObject& object, const UiNode& parent, glm::vec2 p);

  Scene& scene_;
  std::vector<Pointer> pointers_;
  std::vector<Canvas*> canvases_;  // reused for every ray
  Ref<GameObject> selected_;
  bool selecting_ = false;   // inside SetSelectedGameObject
  Ref<GameObject> pending_;  // a change asked for by a handler while it was being told
  bool hasPending_ = false;
};

}  // namespace engine
