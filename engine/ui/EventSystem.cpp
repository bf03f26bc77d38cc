/*
 * Turns the input phase's pointer events into calls on UI components. RunPhase hands each event to
 * Handle, which keeps one Pointer record per pointer id. A Down casts a ray through the canvases
 * and stores the press and drag targets found on the way up the hierarchy; later Moves and Ups go
 * to those stored targets. Release ends a press for all three event types and casts once more when
 * the press may click. The selection is shared by all pointers and is settled before a press is
 * delivered.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/ISelectHandler.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

namespace {

// Tests the same condition as Send, so an object chosen with this has a handler for Send to call
// unless a component's state changes in between.
template <class I>
bool HasLive(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->isLive() && dynamic_cast<I*>(c.get())) return true;
  }
  return false;
}

// Calls `f` on every live component of `object` implementing I. Handlers may add components
// (the list may grow) but removals wait for the end of the frame, so indices stay valid.
template <class I, class F>
void Send(GameObject* object, F&& f) {
  if (!object) return;
  // Size and element are read afresh each turn, since a handler that adds a component may move the
  // list's storage.
  for (size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (!c->isLive()) continue;
    if (auto* handler = dynamic_cast<I*>(c)) f(*handler);
  }
}

// Walks from the hit towards the root, so a press on a label inside a button lands on the button.
// A non-interactable Button still matches and keeps the press from objects above it.
GameObject* PressTargetFrom(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    GameObject& go = t->gameObject();
    if (HasLive<IPointerDownHandler>(go) || HasLive<Button>(go)) return &go;
  }
  return nullptr;
}

// Searched apart from the press target, so one touch can press a button and also belong to a
// scroll view above it.
GameObject* DragTargetFrom(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    if (HasLive<IDragHandler>(t->gameObject())) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace

EventSystem::EventSystem(Scene& scene) : scene_(scene) {
  scene_.AddPhaseHook(FramePhase::Input, this);
}

// The scene was given this pointer as a hook, so it must be taken back here; the scene has to
// outlive this object.
EventSystem::~EventSystem() { scene_.RemovePhaseHook(this); }

float EventSystem::dragThreshold() const {
  const float dpi = scene_.input().screenDpi();
  // At 320 dpi this gives 10 * 320 / 160 = 20 pixels; a density of 0 or less leaves 10.
  return kDragThresholdAt160Dpi * (dpi > 0 ? dpi / 160.0f : 1.0f);
}

// Searches in the reverse of the drawing order, so the first hit is the topmost and ends the
// search. An inactive object cuts off its whole subtree, but one without a ray-catching graphic
// still has its children searched.
GameObject* EventSystem::HitTest(GameObject& object, const UiNode& parent, glm::vec2 p) {
  if (!object.activeInHierarchy()) return nullptr;
  const UiNode node = UiNode::Read(object, parent);
  // Children lie on top of their parent, later siblings on top of earlier ones.
  if (!node.childClipped || node.childClip.Contains(p)) {
    const auto& children = object.transform().children();
    // The test runs before the decrement, so the unsigned index stops at 0 without wrapping and an
    // empty list is skipped.
    for (size_t i = children.size(); i-- > 0;) {
      if (GameObject* hit = HitTest(children[i]->gameObject(), node, p)) return hit;
    }
  }
  // Also reached when the child clip excluded the point: that clip holds back the children, not
  // the object's own graphic.
  const Graphic* g = node.graphic;
  if (g && g->raycastTarget && g->isLive() && node.Contains(p)) return &object;
  return nullptr;
}

GameObject* EventSystem::Raycast(glm::vec2 screen) {
  UiRegistry* registry = scene_.FindService<UiRegistry>();
  if (!registry) return nullptr;
  // Must come before any rect is read, or the ray would test children where they stood before a
  // pending layout change.
  registry->UpdateLayouts();
  registry->SortedCanvases(canvases_);
  for (size_t i = canvases_.size(); i-- > 0;) {
    GameObject& root = canvases_[i]->gameObject();
    if (GameObject* hit = HitTest(root, UiNode::Screen(root), screen)) return hit;
  }
  return nullptr;
}

GameObject* EventSystem::FindPressTarget(glm::vec2 screen) {
  return PressTargetFrom(Raycast(screen));
}

bool EventSystem::FindTapPoint(const GameObject& target, glm::vec2& point) {
  const RectTransform* rt = target.GetComponent<RectTransform>();
  if (!rt || !target.activeInHierarchy()) return false;
  if (UiRegistry* registry = scene_.FindService<UiRegistry>()) registry->UpdateLayouts();
  const UiRect r = rt->screenRect().Normalized();
  // Asks where a real press would go, so a point covered by another object, or by a child that
  // takes presses itself, does not count.
  if (FindPressTarget(r.center()) == &target) {
    point = r.center();
    return true;
  }
  // Tries the centres of 5 by 5 cells, which keeps the points off the edges: across a width of 100
  // they lie at 10, 30, 50, 70 and 90.
  constexpr int kGrid = 5;
  for (int iy = 0; iy < kGrid; ++iy) {
    for (int ix = 0; ix < kGrid; ++ix) {
      const glm::vec2 p(r.x + r.width * (static_cast<float>(ix) + 0.5f) / kGrid,
                        r.y + r.height * (static_cast<float>(iy) + 0.5f) / kGrid);
      if (FindPressTarget(p) == &target) {
        point = p;
        return true;
      }
    }
  }
  return false;
}

// Adds a record the first time an id is seen and keeps it afterwards. Adding one may move the
// others, so a returned reference holds only until the next new id.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

const EventSystem::Pointer* EventSystem::FindPointer(int id) const {
  for (const Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

GameObject* EventSystem::pressedObject(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  // Null as well while the pointer is still down but a drag of another object has ended its press.
  return p && p->down ? p->pressed.get() : nullptr;
}

bool EventSystem::isDragging(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p && p->down && p->dragging;
}

void EventSystem::SetSelectedGameObject(GameObject* object, const PointerEventData* data) {
  if (selecting_) {
    // A handler changes the selection while it is being told of one (a field that takes
    // the selection back): that change follows once this one is told.
    pending_ = object;
    hasPending_ = true;
    return;
  }
  selecting_ = true;
  // Bounded, so two handlers that keep taking the selection from each other cannot hang.
  for (int round = 0; round < 4; ++round) {
    GameObject* old = selected_.get();
    if (old == object) break;
    // Changed before either side is told, so a handler that asks for the current selection already
    // sees the new one.
    selected_ = object;
    Send<ISelectHandler>(old, [&](ISelectHandler& h) { h.OnDeselect(data); });
    Send<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
    // Example: A takes the selection back when B is selected. Round one moves A to B and A's
    // OnDeselect leaves A pending; round two moves B to A.
    if (!hasPending_) break;
    hasPending_ = false;
    object = pending_.get();
    // The follow-up was asked for by a handler, not by the press, so its handlers get no pointer
    // data.
    data = nullptr;
  }
  hasPending_ = false;
  selecting_ = false;
}

void EventSystem::RunPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  const auto& events = scene_.input().pointerEvents();
  // Handlers may push more events (the list may grow): they are routed in this same pass, and
  // each event is copied out before its handlers run.
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent event = events[i];
    Handle(event);
  }
}

void EventSystem::Release(Pointer& pointer, glm::vec2 position, bool mayClick) {
  GameObject* pressed = pointer.pressed.get();
  // Cleared before the handlers run, so the same press cannot be released twice.
  pointer.pressed.reset();
  if (!pressed) return;
  PointerEventData data{position, position - pointer.lastPosition, pointer.pressPosition,
                        pointer.id};
  Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (!mayClick || pressed->isDestroyed()) return;
  // Casts after OnPointerUp has run, so whatever that handler moved, hid or covered counts in
  // deciding the click.
  if (FindPressTarget(position) != pressed) return;
  if (Button* button = pressed->GetComponent<Button>()) button->Submit();
}

void EventSystem::Handle(const PointerEvent& event) {
  Pointer& pointer = PointerFor(event.pointerId);
  switch (event.type) {
    case PointerEvent::Type::Down: {
      if (pointer.down) Release(pointer, pointer.lastPosition, false);
      GameObject* hit = Raycast(event.position);
      GameObject* pressed = PressTargetFrom(hit);
      pointer.down = true;
      pointer.dragging = false;
      pointer.pressed = pressed;
      pointer.dragTarget = DragTargetFrom(hit);
      pointer.pressPosition = pointer.lastPosition = event.position;
      Button* button = pressed ? pressed->GetComponent<Button>() : nullptr;
      const bool selectable =
          (button && button->IsInteractable()) || (pressed && HasLive<ISelectHandler>(*pressed));
      PointerEventData data{event.position, glm::vec2(0.0f), event.position, event.pointerId};
      // Has to precede OnPointerDown: a text field gains focus through OnSelect and ignores a
      // press that finds it unfocused.
      SetSelectedGameObject(selectable ? pressed : nullptr, &data);
      Send<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
      break;
    }
    case PointerEvent::Type::Move: {
      if (!pointer.down) return;  // a hovering mouse
      // Distance is measured from the press point, not the last move, so slow movement adds up.
      // Once set, dragging lasts until the pointer goes up, even if it returns to where it
      // started.
      if (!pointer.dragging && pointer.dragTarget &&
          glm::distance(event.position, pointer.pressPosition) >= dragThreshold()) {
        pointer.dragging = true;
        // When one object takes both press and drag, the press stays open and the release can
        // still click.
        if (pointer.pressed.get() != pointer.dragTarget.get())
          Release(pointer, event.position, false);
      }
      if (pointer.dragging) {
        // The delta counts from the last move, not from the press: with a threshold of 10, moves
        // to 6 and then 12 give a first drag of 6.
        PointerEventData data{event.position, event.position - pointer.lastPosition,
                              pointer.pressPosition, event.pointerId};
        Send<IDragHandler>(pointer.dragTarget.get(), [&](IDragHandler& h) { h.OnDrag(data); });
      }
      pointer.lastPosition = event.position;
      break;
    }
    case PointerEvent::Type::Up: {
      if (!pointer.down) return;
      Release(pointer, event.position, true);
      // Cleared after Release, so an OnPointerUp handler that calls isDragging can still tell
      // whether the press became a drag.
      pointer.down = false;
      pointer.dragging = false;
      pointer.dragTarget.reset();
      pointer.lastPosition = event.position;
      break;
    }
  }
}

}  // namespace engine
