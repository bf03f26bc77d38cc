#include "engine/platform/InputScript.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {

namespace {

std::string Shown(std::string_view field) {
  // Keep messages on one line and short whatever the script holds.
  constexpr size_t kLongest = 32;
  std::string s;
  for (char c : field.substr(0, kLongest)) s += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  if (field.size() > kLongest) s += "...";
  return "'" + s + "'";
}

[[noreturn]] void Fail(int line, const std::string& what) {
  throw InputScriptError("line " + std::to_string(line) + ": " + what, line);
}

double Number(std::string_view field, const char* what, int line) {
  double value = 0;
  const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || ptr != field.data() + field.size() || !std::isfinite(value)) {
    Fail(line, std::string(what) + " " + Shown(field) + " is not a number");
  }
  if (value < 0) Fail(line, std::string(what) + " " + Shown(field) + " is negative");
  return value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

InputScript InputScript::Parse(std::string_view text) {
  InputScript script;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Split into at most five fields (five means one too many).
    std::array<std::string_view, 5> fields;
    size_t count = 0;
    size_t i = 0;
    while (count < fields.size()) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) break;
      const size_t from = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      fields[count++] = line.substr(from, i - from);
    }
    if (count == 0 || fields[0].front() == '#') continue;
    if (count != 4) {
      Fail(lineNumber,
           "expected 'TIME press|drag|release X Y', got " +
               std::string(count > 4 ? "more than 4 fields"
                                     : std::to_string(count) + " field" + (count == 1 ? "" : "s")));
    }

    ScriptedTouch touch;
    touch.line = lineNumber;
    touch.time = Number(fields[0], "time", lineNumber);
    if (fields[1] == "press") {
      touch.type = PointerEvent::Type::Down;
    } else if (fields[1] == "drag") {
      touch.type = PointerEvent::Type::Move;
    } else if (fields[1] == "release") {
      touch.type = PointerEvent::Type::Up;
    } else {
      Fail(lineNumber, "unknown action " + Shown(fields[1]) + " (expected press, drag or release)");
    }
    touch.position = {static_cast<float>(Number(fields[2], "X", lineNumber)),
                      static_cast<float>(Number(fields[3], "Y", lineNumber))};
    if (!script.touches_.empty() && touch.time < script.touches_.back().time) {
      const ScriptedTouch& previous = script.touches_.back();
      char times[64];
      std::snprintf(times, sizeof times, "%g is earlier than %g", touch.time, previous.time);
      Fail(lineNumber, std::string("time ") + times + " on line " + std::to_string(previous.line));
    }
    script.touches_.push_back(touch);
  }
  return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputScriptError(file.string() + ": cannot read: " + std::strerror(errno), 0);
  // Read in pieces up to the limit: an endless file (a device, a pipe) must not fill memory.
  std::string text;
  char buffer[64 * 1024];
  while (in && text.size() <= kMaxFileBytes) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) throw InputScriptError(file.string() + ": cannot read: " + std::strerror(errno), 0);
  if (text.size() > kMaxFileBytes) {
    throw InputScriptError(file.string() + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
                               " MiB, the most a touch script may be",
                           0);
  }
  try {
    return Parse(text);
  } catch (const InputScriptError& e) {
    throw InputScriptError(file.string() + ": " + e.what(), e.line());
  }
}

}  // namespace engine
