// Whatever a touch script holds, parsing ends in events that keep the script's promises or in
// one error naming a line, never in a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const engine::InputScript script = engine::InputScript::Parse(text);
    double previous = 0;
    for (const engine::ScriptedTouch& t : script.touches()) {
      if (!std::isfinite(t.time) || t.time < previous || t.position.x < 0 || t.position.y < 0)
        abort();
      if (t.line < 1) abort();
      previous = t.time;
    }
  } catch (const engine::InputScriptError& e) {
    const std::string what = e.what();
    if (e.line() < 1 || what.rfind("line ", 0) != 0 || what.find('\n') != std::string::npos)
      abort();
  }
  return 0;
}
