// Whatever an answer's JSON holds, reading it gives an answer that its dictionary form keeps,
// or one error line, never a crash or another exception.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/progress/Extensions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const island::Answer answer = island::Extensions::ParseAnswer(text);
    if (!answer.Value.empty() && (answer.Value.front() == ' ' || answer.Value.back() == ' '))
      abort();  // values are trimmed
    const island::Answer back = island::Extensions::ToAnswer(answer.ToDictionary());
    if (back.Value != answer.Value || back.Points != answer.Points) abort();
  } catch (const island::AnswerError& e) {
    const std::string what = e.what();
    if (what.empty() || what.find('\n') != std::string::npos) abort();
  }
  return 0;
}
