#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace island {

/// The accepted words of one category of the word round, each with its rarity (1 regular,
/// 2 rare, 3 super rare), read from a text resource: one word a line, then its rarity
/// ("banana 1"); '#' starts a comment. Typed answers are matched after CleanString, allowing
/// small typos (see Match).
class WordList {
 public:
  struct Word {
    std::string text;  ///< As listed, lower case.
    int rarity = 1;    ///< Points it is worth: 1, 2 or 3.
  };
  /// The best match of a typed answer.
  struct MatchResult {
    const Word* word = nullptr;  ///< nullptr: no word of the list.
    float distance = 0.0f;       ///< Normalised edit distance to it.
  };

  /// Longest typo accepted: this share of the typed answer's length (one letter in four).
  static constexpr float kTypoTolerance = 0.25f;
  /// Shortest answer for which a typo is accepted; shorter ones must match exactly.
  static constexpr size_t kTypoMinLength = 4;

  /// Reads the list; throws std::runtime_error naming `source` and the line for a line that
  /// is not "word rarity" with a rarity of 1 to 3.
  static WordList Parse(std::string_view text, const std::string& source);

  /// The listed word the cleaned answer means, allowing typos up to the tolerance.
  MatchResult Match(const std::string& cleanedAnswer) const;
  const std::vector<Word>& words() const { return words_; }

 private:
  std::vector<Word> words_;
};

}  // namespace island
