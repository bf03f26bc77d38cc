#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/SharedTypes.h"
#include "game/progress/Answer.h"
#include "game/progress/XmlRecord.h"

namespace engine {
class Transform;
class ScrollRect;
class RectTransform;
}  // namespace engine

namespace island {

/// Small stateless helpers shared across the game.
class Extensions {
 public:
  /// Short form of a count for the gold display: 999, 1K, 1.23K, 123.5K, 1.23M, 123.5M;
  /// the decimal separator follows the device's culture; values below 1000 (negatives too)
  /// are plain integers.
  static std::string FormatNumber(int value);

  /// The animator parameter that plays an action ("run", "holding"...); "" outside the table.
  static std::string ToAnimationName(CharacterAction action);
  /// First half of a bought spot's store key ("coconut"...); "" for Island and unknown values.
  static std::string ToSpotName(SpotType spotType);
  /// The store key of an upgrade's level; unknown values give "player_capacity_level".
  static std::string ToUpgradeLevelName(UpgradeType upgradeType);

  /// Sets the yaw (rotation about the vertical axis) of the object's world rotation to
  /// `angle` degrees, keeping its pitch and roll.
  static void RotateTo(engine::Transform& transform, float angle);

  /// Shows or hides the direct children of a button that carry an image or a plain text.
  static void ShowElements(engine::Transform* button, bool enable);
  /// Whether two UI rectangles overlap on screen (strictly: sharing an edge is no overlap).
  static bool rectOverlaps(const engine::RectTransform& rect1, const engine::RectTransform& rect2);
  /// Scrolls a scroll view to its left and bottom end; nothing for a missing one.
  static void ScrollToLeft(engine::ScrollRect* scrollView);

  /// A uniformly chosen element, or the element type's empty value for an empty source.
  template <class T>
  static T PickRandom(const std::vector<T>& source, engine::Random& random) {
    if (source.empty()) return T{};
    return source[static_cast<size_t>(random.Range(0, static_cast<int>(source.size())))];
  }
  /// At most `count` elements from distinct positions of `source`, in random order.
  template <class T>
  static std::vector<T> PickRandom(const std::vector<T>& source, int count,
                                   engine::Random& random) {
    std::vector<T> all = Shuffle(source, random);
    if (count < 0) count = 0;
    if (static_cast<size_t>(count) < all.size()) all.resize(static_cast<size_t>(count));
    return all;
  }
  /// The elements of `source` in a uniformly random order (a new order on every call).
  template <class T>
  static std::vector<T> Shuffle(const std::vector<T>& source, engine::Random& random) {
    std::vector<T> out(source);
    for (size_t i = out.size(); i > 1; --i) {
      const size_t j = static_cast<size_t>(random.Range(0, static_cast<int>(i)));
      std::swap(out[i - 1], out[j]);
    }
    return out;
  }

  /// First character upper-cased and the rest lower-cased (one character: upper-cased), in
  /// the device's culture; none stays none.
  static std::optional<std::string> ToUpperFirstLetter(const std::optional<std::string>& str);

  /// The answer in a JSON object: "V" its text (trimmed), "P" a number or a string holding an
  /// integer (1 when absent), "OV" an array read as texts; every key optional. Throws
  /// AnswerError for anything else than an object, a "P" that is not an integer or an "OV"
  /// that is not an array.
  static Answer ToAnswer(const nlohmann::json& jsonObject);
  /// The answer in a dictionary ("V" trimmed, "P" as above; "OV" is not read).
  static Answer ToAnswer(const Answer::Dictionary& dict);
  /// The answer in JSON text (AnswerError also for text that is not JSON).
  static Answer ParseAnswer(std::string_view jsonText);

  /// A record in its XML form (see XmlRecord); none gives "".
  template <class T>
  static std::string Serialize(const T* value) {
    return SerializeRecord(value);
  }
  /// A new record of type T read from its XML form; throws AnswerError for text that does
  /// not fit.
  template <class T>
  static T Deserialize(std::string_view value) {
    return DeserializeRecord<T>(value);
  }
};

}  // namespace island
