#include "engine/scene_io/SceneError.h"

#include <cstdio>

namespace engine {
namespace {

// Names and values quoted in messages come from the file and may hold newlines or other control
// characters; a log line or a test expectation must still see one line.
std::string OneLine(const std::string& message) {
  std::string out;
  out.reserve(message.size());
  for (const char ch : message) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

SceneError::SceneError(const std::string& message) : std::runtime_error(OneLine(message)) {}

}  // namespace engine
