/*
 * Reads word lists and finds the entry an answer means. Listed words are cleaned while parsing,
 * but Match compares the answer as given, so callers clean it first.
 */
#include "game/text/WordList.h"

#include <sstream>
#include <stdexcept>

#include "game/progress/AnswerText.h"

namespace island {

WordList WordList::Parse(std::string_view text, const std::string& source) {
  WordList list;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    const std::string trimmed = Trimmed(line);
    if (trimmed.empty()) continue;
    // Split at the last space, so a word may hold spaces itself: "ice cream 2" gives "ice cream"
    // and 2.
    const size_t space = trimmed.find_last_of(' ');
    const std::optional<int> rarity =
        space == std::string::npos ? std::nullopt : ParseInteger(trimmed.substr(space + 1));
    if (!rarity || *rarity < 1 || *rarity > 3) {
      // The line as it was, shortened and with its control characters shown as '?': the
      // message stays one readable line whatever the file holds.
      std::string shown = trimmed.substr(0, 60) + (trimmed.size() > 60 ? "..." : "");
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
      throw std::runtime_error(source + " line " + std::to_string(number) +
                               ": expected a word and its rarity 1, 2 or 3, got \"" + shown + "\"");
    }
    list.words_.push_back({CleanAnswer(trimmed.substr(0, space)), *rarity});
  }
  return list;
}

WordList::MatchResult WordList::Match(const std::string& cleanedAnswer) const {
  MatchResult best;
  if (cleanedAnswer.empty()) return best;
  for (const Word& w : words_) {
    // The result points into words_, so it is valid only while this list lives unchanged. An exact
    // match wins at once, even after a near one was found.
    if (w.text == cleanedAnswer) return {&w, 0.0f};
    if (cleanedAnswer.size() < kTypoMinLength) continue;
    const float d = EditDistance(cleanedAnswer, w.text);
    // The strict comparison keeps the earlier entry when two are equally near.
    if (d <= kTypoTolerance && (!best.word || d < best.distance)) best = {&w, d};
  }
  return best;
}

}  // namespace island
