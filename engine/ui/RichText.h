#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A run of label text drawn at one size.
struct TextSpan {
  std::string text;  ///< The run's characters (UTF-8), tags removed.
  float size = 0;    ///< Font size of the run, canvas units.
  bool operator==(const TextSpan&) const = default;
};

/// The rich-text markup of labels: `<size=N>...</size>` changes the font size of a run.
///
/// N is an absolute size in canvas units ("40", "40.5", "40px") or a percentage of the size
/// around the tag ("50%"); the tag name is not case-sensitive and N may be quoted. Tags nest;
/// `</size>` returns to the size before the matching opening tag (an unmatched one is dropped),
/// and an opening tag left open lasts to the end. Anything else that looks like a tag (other
/// tags, a size that is not a number, a stray '<') is kept as literal text, so a typo shows on
/// screen instead of swallowing text.
class RichText {
 public:
  /// Splits `markup` into runs for a label of font size `baseSize`, appending to `out` (which
  /// is cleared first). Neighbouring runs of the same size are merged; empty runs are dropped.
  static void Parse(std::string_view markup, float baseSize, std::vector<TextSpan>& out);
  /// The text with the size tags removed ("Lvl 3<size=40>/10</size>" gives "Lvl 3/10").
  static std::string PlainText(std::string_view markup);
};

}  // namespace engine
