// Whatever XML text comes in, reading it as an answer gives a record whose own XML form reads
// back to the same record, or one error, never a crash or another exception.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/progress/Extensions.h"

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
  return 0;
}
