#pragma once

#include <string>
#include <vector>

#include "game/progress/Answer.h"

namespace island {

/// What the preference store keeps of the last word round, in its XML form.
struct WordRoundRecord {
  static constexpr const char* kTypeName = "WordRound";
  std::string Category;         ///< The category's title ("A fruit").
  int Score = 0;                ///< The local player's points.
  std::vector<Answer> Answers;  ///< The local player's answers, in order.
  template <class V>
  void Describe(V& v) {
    v.Field("Category", Category);
    v.Field("Score", Score);
    v.Field("Answers", Answers);
  }
};

}  // namespace island
