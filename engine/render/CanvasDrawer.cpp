/*
 * Translates UI graphics into renderer calls. Drawing a scene first makes sure the UI has a way to
 * measure text, then builds the draw list and walks it in order, switching the renderer's clip
 * rectangle as items need it. DrawItem picks the call by the graphic's kind and converts units,
 * colours and alignments. Pictures become textures through the cache, which is swept once the
 * whole list has been drawn.
 */
#include "engine/render/CanvasDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/LabelMarkup.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"

namespace engine {
namespace {

glm::vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Alignments other than left and right, whatever they are, are drawn centred.
HorizontalAlign Across(HorizontalAlignment a) {
  switch (a) {
    case HorizontalAlignment::Left:
      return HorizontalAlign::Left;
    case HorizontalAlignment::Right:
      return HorizontalAlign::Right;
    default:
      return HorizontalAlign::Centre;
  }
}

VerticalAlign Along(VerticalAlignment a) {
  switch (a) {
    case VerticalAlignment::Top:
      return VerticalAlign::Top;
    case VerticalAlignment::Bottom:
      return VerticalAlign::Bottom;
    default:
      return VerticalAlign::Middle;
  }
}

Rect ToRect(const UiRect& r) {
  const UiRect n = r.Normalized();
  return {n.x, n.y, n.width, n.height};
}

}  // namespace

CanvasDrawer::CanvasDrawer(Renderer& renderer) : renderer_(renderer), textures_(renderer) {}

void CanvasDrawer::Draw(Scene& scene) {
  // The UI's own text decisions (a tap between two letters of a field) use this font from
  // now on; the token ends that when the drawer goes.
  TextMetrics& metrics = scene.Service<TextMetrics>();
  // A measure that is already set stays. The lambda holds the renderer itself and not the drawer,
  // since the renderer is the one that must outlive the other.
  if (!metrics.hasMeasure()) {
    Renderer* renderer = &renderer_;
    metrics.SetMeasure([renderer](std::string_view text,
                                  float size) { return renderer->MeasureText(text, size).x; },
                       alive_);
  }
  list_.Build(scene);
  Draw(list_);
}

void CanvasDrawer::Draw(const UiDrawList& list) {
  items_ = 0;
  // Remembers whether a clip is set on the renderer, so that it is cleared only on going from a
  // clipped item to an unclipped one.
  bool clipped = false;
  for (const UiDrawItem& item : list.items()) {
    if (item.clipped) {
      renderer_.SetClipRect(ToRect(item.clip));
      clipped = true;
    } else if (clipped) {
      renderer_.ClearClipRect();
      clipped = false;
    }
    DrawItem(item);
  }
  // When the last item was clipped, its rectangle would otherwise stay set for whatever is drawn
  // next.
  if (clipped) renderer_.ClearClipRect();
  // Comes after the loop because the items ask for their textures while they are drawn.
  textures_.Sweep();
}

void CanvasDrawer::DrawItem(const UiDrawItem& item) {
  const Graphic& graphic = *item.graphic;
  const Rect rect = ToRect(item.rect);
  const glm::vec4 colour = ToVec(graphic.color);
  // Empty rectangles leave before the counter, so LastItemCount does not include them.
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  ++items_;
  switch (graphic.kind()) {
    case Graphic::Kind::Image: {
      const auto& image = static_cast<const Image&>(graphic);
      Sprite sprite;
      if (const auto& picture = image.spriteImage()) {
        sprite.texture = textures_.Get(picture);
        // Without a texture the sprite keeps its defaults and the rectangle is still drawn in the
        // graphic's colour; size and border make sense only with a picture.
        if (sprite.texture != kNoTexture) {
          sprite.textureSize = glm::vec2(float(picture->width), float(picture->height));
          // The corners keep the size they would have if the picture were scaled to fit
          // the rect whole, so a square icon drawn square looks exactly as stretched.
          const float border = std::min(sprite.textureSize.x, sprite.textureSize.y) * kSliceBorder;
          // A 64 by 64 picture gets a border of 24. In a 200 by 50 rect the scale is the smaller
          // of 3.125 and 0.78125, so the corners come out 18.75 pixels wide.
          sprite.border = glm::vec4(border);
          sprite.borderScale =
              std::min(rect.width / sprite.textureSize.x, rect.height / sprite.textureSize.y);
        }
      }
      if (image.fillMethod == Image::FillMethod::None) {
        renderer_.DrawImage(rect, sprite, colour);
      } else {
        ImageFill fill;
        // A fill method other than Radial is drawn as Horizontal; None has already been handled
        // above.
        fill.method = image.fillMethod == Image::FillMethod::Radial ? FillMethod::Radial
                                                                    : FillMethod::Horizontal;
        fill.amount = image.fillAmount;
        renderer_.DrawImage(rect, sprite, colour, fill);
      }
      break;
    }
    case Graphic::Kind::RawImage: {
      const auto& raw = static_cast<const RawImage&>(graphic);
      Sprite sprite;
      sprite.texture = textures_.Get(raw.texture);
      sprite.uvMin = raw.uvRect.min();
      sprite.uvMax = raw.uvRect.max();
      renderer_.DrawImage(rect, sprite, colour);
      break;
    }
    case Graphic::Kind::Label: {
      const auto& label = static_cast<const Label&>(graphic);
      TextStyle style;
      // ToPixels writes the markup that DrawText reads below and returns the base size, so it has
      // to run first. The string is a member, so its storage can serve the next label.
      style.size = LabelMarkup::ToPixels(label.spans(), item.unitScale.y, markup_);
      style.colour = colour;
      style.horizontal = Across(label.alignment);
      style.vertical = Along(label.verticalAlignment);
      style.wrap = true;
      // Turns the smallest font size into a share of the normal one: 12 against 24 gives 0.5. A
      // minimum above the font size is capped at 1, so text is never enlarged, and the check on
      // fontSize avoids dividing by zero.
      if (label.minFontSize > 0.0f && label.fontSize() > 0.0f)
        style.minScale = std::min(label.minFontSize / label.fontSize(), 1.0f);
      renderer_.DrawText(markup_, rect, style);
      break;
    }
    case Graphic::Kind::Caret: {
      const auto& caret = static_cast<const InputFieldCaret&>(graphic);
      // Own units from the rect's bottom-left corner to pixels.
      const UiRect own = item.rect.Normalized();
      // With the rect starting at x 100 and a unit scale of 2, a caret at x 10 and 3 units wide
      // lands at pixel 120 and is 6 pixels wide.
      auto place = [&](const UiRect& r) {
        return Rect{own.x + r.x * item.unitScale.x, own.y + r.y * item.unitScale.y,
                    r.width * item.unitScale.x, r.height * item.unitScale.y};
      };
      // The selection goes first so that the caret is drawn over it.
      if (caret.showSelection && caret.selectionColor.a > 0.0f)
        renderer_.DrawRect(place(caret.selectionRect), ToVec(caret.selectionColor));
      if (caret.showCaret) renderer_.DrawRect(place(caret.caretRect), colour);
      break;
    }
    case Graphic::Kind::Text: {
      const auto& text = static_cast<const Text&>(graphic);
      TextStyle style;
      // Font sizes are in canvas units and follow the vertical scale: 20 at a scale of 1.5 is
      // drawn at 30 pixels. The string goes to the renderer as it is, without the markup step that
      // labels take.
      style.size = text.fontSize * item.unitScale.y;
      style.colour = colour;
      style.horizontal = Across(text.alignment);
      style.vertical = Along(text.verticalAlignment);
      style.wrap = true;
      renderer_.DrawText(text.text(), rect, style);
      break;
    }
  }
}

}  // namespace engine
