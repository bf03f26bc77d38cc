#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/InputState.h"
#include "engine/core/Math.h"
#include "engine/platform/InputScriptError.h"

namespace engine {

/// One timed touch of a script.
struct ScriptedTouch {
  double time = 0;                                     ///< Game seconds from the start of the run.
  PointerEvent::Type type = PointerEvent::Type::Down;  ///< press = Down, drag = Move, release = Up.
  glm::vec2 position{0.0f};                            ///< Screen pixels, origin bottom-left.
  int pointer = 0;  ///< Pointer id: 0 the mouse (and scripts that name none), fingers 1 and up.
  int line = 0;     ///< Line of the script it came from.
};

/// What a recorded run was played with, kept in the script's comment header so that a replay
/// runs the same game: `# seed N`, `# step SECONDS`, `# screen WxH`, and `# frames N` (how
/// many frames the run had, written last). Each is optional.
struct InputScriptHeader {
  std::optional<unsigned long long> seed;  ///< The scene's random seed.
  std::optional<double> step;              ///< Game seconds per frame, > 0.
  std::optional<int> screenWidth;          ///< Screen the positions are in, pixels.
  std::optional<int> screenHeight;
  std::optional<long> frames;  ///< Frames the recorded run stepped.
};

/// A timed touch script (the `--input FILE` of the game), one event per line:
///     TIME press|drag|release X Y [POINTER]
/// TIME in game seconds from the start (>= 0, never less than the line before), X and Y in
/// screen pixels with the origin at the bottom-left (>= 0), POINTER the finger (0 to 15,
/// 0 when left out). Fields are separated by spaces or tabs; blank lines and lines whose first
/// non-blank character is '#' are skipped, except the header lines `# seed N`, `# step S`,
/// `# screen WxH` and `# frames N`, which are read wherever they are; a CR before the line feed is
/// ignored. Anything else is an error naming the line.
class InputScript {
 public:
  /// Parses a script. Throws InputScriptError ("line 3: ...") on the first bad line.
  static InputScript Parse(std::string_view text);
  /// The largest script file Load reads (4 MiB: over a hundred thousand touches).
  static constexpr size_t kMaxFileBytes = 4u << 20;

  /// Reads and parses a file. Throws InputScriptError ("FILE: line 3: ...", "FILE: cannot
  /// read: ...", "FILE: larger than ..."): every error names the file.
  static InputScript Load(const std::filesystem::path& file);

  /// Writes `touches` as a script under `header` (Parse reads it back exactly: times keep
  /// every bit of their double). Throws InputScriptError ("FILE: cannot write: ...").
  static void Save(const std::filesystem::path& file, const InputScriptHeader& header,
                   const std::vector<ScriptedTouch>& touches);
  /// The text Save writes: FormatHeader, then FormatTouches.
  static std::string Format(const InputScriptHeader& header,
                            const std::vector<ScriptedTouch>& touches);
  /// The comment header lines.
  static std::string FormatHeader(const InputScriptHeader& header);
  /// One line per touch.
  static std::string FormatTouches(const std::vector<ScriptedTouch>& touches);

  /// Highest pointer id a script may name.
  static constexpr int kMaxPointer = 15;

  /// The header lines found.
  const InputScriptHeader& header() const { return header_; }
  /// The events, in time order.
  const std::vector<ScriptedTouch>& touches() const { return touches_; }
  /// Time of the last event, seconds (0 for an empty script).
  double duration() const { return touches_.empty() ? 0.0 : touches_.back().time; }

 private:
  std::vector<ScriptedTouch> touches_;
  InputScriptHeader header_;
};

}  // namespace engine
