// Whatever text a word list holds, reading it gives words of rarity 1 to 3 that each match
// themselves, or one error of one line that names the list, never a crash or another exception.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/text/WordList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const island::WordList list = island::WordList::Parse(text, "words/fuzz");
    size_t checked = 0;
    for (const island::WordList::Word& word : list.words()) {
      if (word.rarity < 1 || word.rarity > 3) abort();
      if (word.text.empty() || ++checked > 32) continue;
      const island::WordList::MatchResult match = list.Match(word.text);
      if (!match.word || match.distance != 0.0f || match.word->text != word.text) abort();
    }
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    if (what.rfind("words/fuzz line ", 0) != 0) abort();
    if (what.find('\n') != std::string::npos || what.find('\r') != std::string::npos) abort();
    if (what.size() > 300) abort();
  }
  return 0;
}
