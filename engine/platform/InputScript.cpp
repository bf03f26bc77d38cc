/*
 * Turns touch script text into run settings and a list of touches in time order, and writes both
 * back as text. Load checks the file's type and size, then hands its text to Parse, which splits
 * each line into fields, passes lines starting with # to ReadHeaderLine and makes a touch of the
 * others. The first bad line throws, so a caller gets a whole script or none. Format writes what
 * Parse can read, and Save puts that in a file.
 */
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

#include "engine/core/DecimalText.h"

namespace engine {

namespace {

std::string Shown(std::string_view field) {
  // Keep messages on one line and short whatever the script holds.
  constexpr size_t kLongest = 32;
  std::string s;
  // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
  // characters and turning into question marks.
  for (char c : field.substr(0, kLongest)) s += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  if (field.size() > kLongest) s += "...";
  return "'" + s + "'";
}

// The line number goes into the text and into the error's own field, so Load can rethrow with a
// longer text and the same number.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw InputScriptError("line " + std::to_string(line) + ": " + what, line);
}

double Number(std::string_view field, const char* what, int line) {
  double value = 0;
  if (!ParseDecimal(field, value)) {
    Fail(line, std::string(what) + " " + Shown(field) + " is not a number");
  }
  // Zero passes: a touch at time 0 or on the screen's edge is valid, and the step check refuses
  // zero for itself.
  if (value < 0) Fail(line, std::string(what) + " " + Shown(field) + " is negative");
  return value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int Pointer(std::string_view field, int line) {
  int value = -1;
  const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars stops at the first character that does not fit, so "1x" gives 1 with ptr short of
  // the end; only the ptr test refuses it.
  if (ec != std::errc() || ptr != field.data() + field.size() || value < 0 ||
      value > InputScript::kMaxPointer) {
    Fail(line, "pointer " + Shown(field) + " is not a whole number from 0 to " +
                   std::to_string(InputScript::kMaxPointer));
  }
  return value;
}

// "# seed 7", "#step 0.016", "# screen 540x960": the run a recording was made with. Other
// comments are left alone; a header key with a bad value is an error, since a replay that
// quietly ran another seed would not be the run that was recorded.
void ReadHeaderLine(const std::array<std::string_view, 6>& fields, size_t count, int line,
                    InputScriptHeader& header) {
  // "#step 0.016" leaves "step" here with its value in field 1; "# step 0.016" leaves nothing, so
  // the key is field 1 and the value field 2.
  std::string_view key = fields[0].substr(1);
  size_t valueField = 1;
  if (key.empty()) {
    if (count < 2) return;
    key = fields[1];
    valueField = 2;
  }
  if (key != "seed" && key != "step" && key != "screen" && key != "frames") return;
  if (count != valueField + 1) return;  // a sentence that starts with the word, not a header
  const std::string_view value = fields[valueField];
  if (key == "seed" || key == "frames") {
    unsigned long long n = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || ptr != value.data() + value.size() || (key == "frames" && n == 0) ||
        n > (1ull << 62))
      Fail(line, std::string(key) + " " + Shown(value) + " is not a whole number above 0");
    if (key == "seed") {
      // Header lines may stand anywhere in the script, and a repeated key overwrites the earlier
      // value: the last one counts.
      header.seed = n;
    } else {
      header.frames = static_cast<long>(n);
    }
  } else if (key == "step") {
    const double step = Number(value, "step", line);
    // Written as a negated test so that a NaN, which fails every comparison, is refused too.
    if (!(step > 0) || step > 1)
      Fail(line, "step " + Shown(value) + " must be above 0 and at most 1");
    header.step = step;
  } else {
    const size_t x = value.find('x');
    int w = 0, h = 0;
    const char* end = value.data() + value.size();
    bool ok = x != std::string_view::npos;
    if (ok) {
      const auto a = std::from_chars(value.data(), value.data() + x, w);
      const auto b = std::from_chars(value.data() + x + 1, end, h);
      // Both numbers must use up their whole part: in "540x960x2" the second one stops at the next
      // x, short of the end, and "x960" has no first number at all.
      ok = a.ec == std::errc() && a.ptr == value.data() + x && b.ec == std::errc() &&
           b.ptr == end && w >= 16 && h >= 16 && w <= 16384 && h <= 16384;
    }
    if (!ok) Fail(line, "screen " + Shown(value) + " is not WIDTHxHEIGHT (16 to 16384 pixels)");
    header.screenWidth = w;
    header.screenHeight = h;
  }
}

}  // namespace

InputScript InputScript::Parse(std::string_view text) {
  InputScript script;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line break still counts as a line.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank lines and comments are skipped, so the numbers in messages match what
    // an editor shows.
    ++lineNumber;
    // Scripts saved with Windows line ends would otherwise carry the \r into their last field and
    // fail there.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Split into at most six fields (six means one too many).
    std::array<std::string_view, 6> fields;
    size_t count = 0;
    size_t i = 0;
    // Words after the sixth are dropped. That loses nothing: a touch with six fields is refused
    // anyway, and a header line has at most three.
    while (count < fields.size()) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) break;
      const size_t from = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      fields[count++] = line.substr(from, i - from);
    }
    if (count == 0) continue;
    // A stored field holds at least one character, so front() is valid here.
    if (fields[0].front() == '#') {
      ReadHeaderLine(fields, count, lineNumber, script.header_);
      continue;
    }
    if (count != 4 && count != 5) {
      Fail(lineNumber,
           "expected 'TIME press|drag|release X Y [POINTER]', got " +
               std::string(count > 5 ? "more than 5 fields"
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
    // Without a fifth field the touch keeps the pointer that ScriptedTouch starts with.
    if (count == 5) touch.pointer = Pointer(fields[4], lineNumber);
    // Equal times are allowed and keep their order in the script. Comparing with the last touch is
    // enough, since the list before it is already in order.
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

std::string InputScript::Format(const InputScriptHeader& header,
                                const std::vector<ScriptedTouch>& touches) {
  return FormatHeader(header) + FormatTouches(touches);
}

std::string InputScript::FormatHeader(const InputScriptHeader& header) {
  // Parse reads this line as a plain comment, because "island" is not a header key.
  std::string text = "# island touch script: TIME press|drag|release X Y POINTER\n";
  char line[64];
  // A setting that is not set gets no line, so reading the text back leaves it unset as well.
  if (header.seed) text += "# seed " + std::to_string(*header.seed) + "\n";
  if (header.step) {
    std::snprintf(line, sizeof line, "# step %.17g\n", *header.step);
    text += line;
  }
  if (header.screenWidth && header.screenHeight) {
    text += "# screen " + std::to_string(*header.screenWidth) + "x" +
            std::to_string(*header.screenHeight) + "\n";
  }
  if (header.frames) text += "# frames " + std::to_string(*header.frames) + "\n";
  return text;
}

std::string InputScript::FormatTouches(const std::vector<ScriptedTouch>& touches) {
  std::string text;
  char line[160];
  for (const ScriptedTouch& t : touches) {
    // Whatever is neither Down nor Move is written as a release.
    const char* action = t.type == PointerEvent::Type::Down   ? "press"
                         : t.type == PointerEvent::Type::Move ? "drag"
                                                              : "release";
    // Seventeen digits bring a double back bit for bit, nine a float.
    std::snprintf(line, sizeof line, "%.17g %s %.9g %.9g %d\n", t.time, action,
                  double(t.position.x), double(t.position.y), t.pointer);
    text += line;
  }
  return text;
}

void InputScript::Save(const std::filesystem::path& file, const InputScriptHeader& header,
                       const std::vector<ScriptedTouch>& touches) {
  const std::string text = Format(header, touches);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // Each step runs only while the stream is still good, so the one test at the end catches a
  // failed open, write or flush. The flush has to come before it, or an error in buffered text
  // would go unnoticed.
  if (out) out.write(text.data(), std::streamsize(text.size()));
  if (out) out.flush();
  if (!out) throw InputScriptError(file.string() + ": cannot write: " + std::strerror(errno), 0);
}

InputScript InputScript::Load(const std::filesystem::path& file) {
  // Opening a pipe nobody writes waits for ever, and a device never ends: only a file is read.
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(file, ec).type();
  // A missing file, or one whose status cannot be read, goes on to the open below, which then
  // reports the reason.
  if (!ec && type != std::filesystem::file_type::regular &&
      type != std::filesystem::file_type::not_found) {
    throw InputScriptError(file.string() + ": not a regular file", 0);
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputScriptError(file.string() + ": cannot read: " + std::strerror(errno), 0);
  // Read in pieces up to the limit: an endless file (a device, a pipe) must not fill memory.
  std::string text;
  char buffer[64 * 1024];
  // A text of exactly the limit is read once more, which is how a longer file shows itself. The
  // text can pass the limit by at most one buffer.
  while (in && text.size() <= kMaxFileBytes) {
    in.read(buffer, sizeof buffer);
    // The last read usually comes up short and sets the fail state, but the bytes it did get still
    // count.
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  // Reaching the end also leaves the stream failed, so only bad() tells a real read error.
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
