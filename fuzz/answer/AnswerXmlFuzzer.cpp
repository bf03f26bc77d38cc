// Whatever XML text comes in, reading it as an answer (or as the stored word round, a list of
// them) gives a record whose own XML form reads back to the same record, or one error, never a
// crash or another exception.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/progress/Extensions.h"
#include "game/progress/WordRoundRecord.h"

namespace {

void ReadRound(std::string_view text) {
  try {
    const island::WordRoundRecord round =
        island::Extensions::Deserialize<island::WordRoundRecord>(text);
    const std::string again = island::Extensions::Serialize(&round);
    const island::WordRoundRecord back =
        island::Extensions::Deserialize<island::WordRoundRecord>(again);
    if (back.Category != round.Category || back.Score != round.Score ||
        back.Answers != round.Answers)
      abort();
  } catch (const island::AnswerError& e) {
    if (std::string(e.what()).empty()) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const island::Answer answer = island::Extensions::Deserialize<island::Answer>(text);
    const std::string again = island::Extensions::Serialize(&answer);
    if (again.rfind("<Answer>", 0) != 0 && again.rfind("<Answer/>", 0) != 0) abort();
    if (island::Extensions::Deserialize<island::Answer>(again) != answer) abort();
  } catch (const island::AnswerError& e) {
    const std::string what = e.what();
    if (what.empty()) abort();
  }
  ReadRound(text);
  return 0;
}
