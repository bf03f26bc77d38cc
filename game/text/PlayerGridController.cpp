#include "game/text/PlayerGridController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ByteHash.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace island {

void PlayerGridController::Describe(engine::FieldVisitor& v) {
  v.Field("spacing", spacing);
  v.Field("edgeMargin", edgeMargin);
  v.Field("maxScale", maxScale);
  laidOut_ = 0;
}

std::string PlayerGridController::Validate() const {
  if (!(spacing.x >= 0.0f) || !(spacing.y >= 0.0f)) return "spacing must be 0 or more";
  if (!(edgeMargin >= 0.0f)) return "edgeMargin must be 0 or more";
  if (!(maxScale > 0.0f)) return "maxScale must be above 0";
  return {};
}

uint64_t PlayerGridController::Signature() const {
  engine::ByteHash h;
  h.Add(engine::RectTransform::PlacementOf(gameObject()).localSize());
  h.Add(spacing);
  h.Add(edgeMargin);
  h.Add(maxScale);
  for (const engine::Transform* child : gameObject().transform().children()) {
    const engine::GameObject& go = child->gameObject();
    h.Add(go.id());
    h.Add(go.activeSelf());
    h.Add(child->localScale());
    if (const auto* rt = go.GetComponent<engine::RectTransform>()) rt->AddPlacementTo(h);
  }
  return h.value();
}

void PlayerGridController::LayoutNow() {
  const glm::vec2 area = engine::RectTransform::PlacementOf(gameObject()).localSize();
  std::vector<engine::RectTransform*> places;
  glm::vec2 cell{0.0f};
  for (engine::Transform* child : gameObject().transform().children()) {
    engine::GameObject& go = child->gameObject();
    auto* rt = go.GetComponent<engine::RectTransform>();
    if (!rt || !go.activeSelf()) continue;
    // A stretched place keeps the size it has now; from here on it is pinned to a point.
    rt->sizeDelta = (rt->anchorMax - rt->anchorMin) * area + rt->sizeDelta;
    rt->anchorMin = rt->anchorMax = glm::vec2(0.5f);
    cell = glm::max(cell, rt->sizeDelta);
    places.push_back(rt);
  }
  const int count = static_cast<int>(places.size());
  if (count == 0 || cell.x <= 0.0f || cell.y <= 0.0f) {
    laidOut_ = Signature();
    return;
  }

  // Columns as many as fit at the places' own size, then as few as keep the rows as full:
  // five places in four columns would leave one alone on a second row.
  const float fitting = (area.x - 2.0f * edgeMargin + spacing.x) / (cell.x + spacing.x);
  int columns = std::clamp(static_cast<int>(std::floor(fitting)), 1, count);
  const int rows = (count + columns - 1) / columns;
  columns = (count + rows - 1) / rows;

  // The margin and the gaps grow and shrink with the places, so a bubble's pop-in stays
  // inside the screen at any scale.
  const float blockWidth = static_cast<float>(columns) * cell.x +
                           static_cast<float>(columns - 1) * spacing.x + 2.0f * edgeMargin;
  const float blockHeight =
      static_cast<float>(rows) * cell.y + static_cast<float>(rows - 1) * spacing.y;
  float scale = std::min({maxScale, area.x / blockWidth, area.y / blockHeight});
  if (!(scale > 0.0f)) scale = 1.0f;  // a rect squeezed to nothing: the places keep their size

  // Rows top to bottom, each centred; the whole grid centred in the rect.
  const glm::vec2 step = (cell + spacing) * scale;
  const float top = 0.5f * blockHeight * scale;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const int inRow = std::min(columns, count - row * columns);
    const int column = i % columns;
    const glm::vec2 centre(
        (static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1)) * step.x,
        top - 0.5f * cell.y * scale - static_cast<float>(row) * step.y);
    engine::RectTransform* rt = places[static_cast<size_t>(i)];
    // The rect scales about its pivot: the pivot goes where it puts the rect's centre.
    rt->anchoredPosition = centre - (glm::vec2(0.5f) - rt->pivot) * rt->sizeDelta * scale;
    rt->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
  }
  laidOut_ = Signature();
}

void PlayerGridController::OnLateUpdate() {
  if (Signature() != laidOut_) LayoutNow();
}

}  // namespace island
