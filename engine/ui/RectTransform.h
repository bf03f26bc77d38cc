#pragma once

#include <array>

#include "engine/core/ByteHash.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameObject;

/// Where a rect lies on screen, as the layout pass computes it top-down.
struct RectPlacement {
  glm::vec2 origin{0.0f};  ///< Screen pixels of the corner at the rect's (0, 0) end (bottom-left
                           ///< unless negative).
  glm::vec2 size{0.0f};    ///< Screen pixels; negative when the rect is squeezed past zero.
  glm::vec2 unitScale{
      1.0f};  ///< Screen pixels per unit of this rect (and of its children's offsets).

  /// The rect in screen pixels.
  UiRect screenRect() const { return {origin.x, origin.y, size.x, size.y}; }
  /// The rect's size in its own units.
  glm::vec2 localSize() const;
};

/// The rectangle of a UI object inside its parent's rectangle, in canvas units (the canvas's
/// reference pixels, see Canvas). The object's Transform still gives the hierarchy (parent and
/// sibling order = drawing order); its local scale x/y scales the rect about its pivot.
///
/// The rect is placed like this: the anchors are fractions of the parent rect (0..1 each
/// axis); equal anchors pin the rect to a point, different ones stretch it with the parent. Its
/// size is (anchorMax - anchorMin) * parent size + sizeDelta. The pivot (fractions of the rect
/// itself) sits at anchoredPosition from the anchor point (the anchors' span interpolated at
/// the pivot). A full-screen rect is anchors (0,0)-(1,1), sizeDelta 0 (see Stretch()).
class RectTransform final : public Component {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  glm::vec2 anchorMin{0.5f, 0.5f};      ///< Lower-left anchor, fractions of the parent rect.
  glm::vec2 anchorMax{0.5f, 0.5f};      ///< Upper-right anchor, fractions of the parent rect.
  glm::vec2 pivot{0.5f, 0.5f};          ///< Pivot, fractions of this rect.
  glm::vec2 anchoredPosition{0.0f};     ///< Pivot offset from the anchor point, parent units.
  glm::vec2 sizeDelta{100.0f, 100.0f};  ///< Size beyond the anchors' span, own units.

  /// The rect in its own units, relative to the pivot (x = -pivot.x * width).
  UiRect rect() const;
  /// The four corners in screen pixels (origin bottom-left): bottom-left first, then
  /// counter-clockwise (bottom-right, top-right, top-left).
  void GetWorldCorners(std::array<glm::vec2, 4>& corners) const;
  /// The rect in screen pixels.
  UiRect screenRect() const { return Placement().screenRect(); }
  /// Where the rect lies on screen now (walks up to the canvas).
  RectPlacement Placement() const;

  /// The pivot in screen pixels.
  glm::vec2 position() const;
  /// Moves the rect so that its pivot lands on `screen` (pixels), by changing anchoredPosition.
  void SetPosition(glm::vec2 screen);
  /// Sets the rect's width in own units, keeping the anchors (changes sizeDelta.x).
  void SetWidth(float width);
  /// Sets the rect's height in own units, keeping the anchors (changes sizeDelta.y).
  void SetHeight(float height);
  /// Makes the rect cover its parent exactly: anchors 0..1, no offset, no extra size.
  void Stretch();
  /// Adds the fields that place the rect to a layout pass's signature, so the pass can be
  /// skipped while none of them changed.
  void AddPlacementTo(ByteHash& hash) const {
    hash.Add(anchorMin);
    hash.Add(anchorMax);
    hash.Add(pivot);
    hash.Add(anchoredPosition);
    hash.Add(sizeDelta);
  }

  /// The root canvas this rect is drawn on, or nullptr when it is on none.
  Canvas* canvas() const;

  /// Placement of a child rect inside its parent's placement.
  static RectPlacement ChildPlacement(const RectPlacement& parent, const RectTransform& child);
  /// Placement of the rect that children of `object` are laid out in: the object's own rect,
  /// its root canvas, or (for an object with neither) its parent's, up to the whole screen at
  /// scale 1 for rects on no canvas.
  static RectPlacement PlacementOf(const GameObject& object);

 private:
  static RectPlacement ParentPlacement(const GameObject& object);
};

}  // namespace engine
