#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace island {

/// An answer that does not fit its form: a "P" that is not an integer, XML that is not an
/// answer. The message names what was wrong.
class AnswerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One player's answer in a word round: the word, its points and the other spellings that
/// count as the same answer.
struct Answer {
  static constexpr const char* kTypeName = "Answer";
  static constexpr const char* ValueKey = "V";         ///< Dictionary and JSON key of Value.
  static constexpr const char* PointKey = "P";         ///< Dictionary and JSON key of Points.
  static constexpr const char* OtherValuesKey = "OV";  ///< Key of OtherValues.

  /// A dictionary value: text, a number, or a list of texts.
  using DictionaryValue = std::variant<std::string, int, std::vector<std::string>>;
  /// The dictionary form: string keys, values of any of those kinds.
  using Dictionary = std::map<std::string, DictionaryValue>;

  std::string Value;  ///< The answer as typed or sent.
  int Points = 0;     ///< 0 wrong, 1 regular, 2 rare, 3 super rare.
  std::optional<std::vector<std::string>>
      OtherValues;  ///< Other accepted spellings; none by default.

  Answer() = default;
  Answer(std::string value, int points) : Value(std::move(value)), Points(points) {}
  Answer(std::string value, int points, std::vector<std::string> otherValues)
      : Value(std::move(value)), Points(points), OtherValues(std::move(otherValues)) {}

  /// "V" the value, "P" the points as decimal text, "OV" the other values when set.
  Dictionary ToDictionary() const;

  /// The record's public fields, for its XML form (see XmlRecord).
  template <class V>
  void Describe(V& v) {
    v.Field("Value", Value);
    v.Field("Points", Points);
    v.Field("OtherValues", OtherValues);
  }

  bool operator==(const Answer&) const = default;
};

}  // namespace island
