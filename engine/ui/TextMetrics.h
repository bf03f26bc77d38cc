#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace engine {

class Scene;

/// How wide a line of text is in canvas units, for the UI's own decisions (where a tap puts
/// a text field's caret, how far a long text scrolls). Whoever draws the scene sets the
/// measure of its font; until then widths are estimated (0.55 of the font size per
/// character), which keeps a headless run without a renderer deterministic.
/// A scene service: scene.Service<TextMetrics>().
class TextMetrics {
 public:
  using Measure = std::function<float(std::string_view text, float fontSize)>;

  explicit TextMetrics(Scene&) {}

  /// Uses `measure` while `owner` lives (the drawer's lifetime token), the estimate after.
  void SetMeasure(Measure measure, std::weak_ptr<const void> owner) {
    measure_ = std::move(measure);
    owner_ = std::move(owner);
  }
  /// Whether a live measure is set.
  bool hasMeasure() const { return measure_ && !owner_.expired(); }
  /// Width of one line of UTF-8 `text` at `fontSize`, both in canvas units.
  float Width(std::string_view text, float fontSize) const;

 private:
  Measure measure_;
  std::weak_ptr<const void> owner_;
};

}  // namespace engine
