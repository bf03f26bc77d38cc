#pragma once

#include <filesystem>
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
  int line = 0;                                        ///< Line of the script it came from.
};

/// A timed touch script (the `--input FILE` of the game), one event per line:
///     TIME press|drag|release X Y
/// TIME in game seconds from the start (>= 0, never less than the line before), X and Y in
/// screen pixels with the origin at the bottom-left (>= 0). Fields are separated by spaces or
/// tabs; blank lines and lines whose first non-blank character is '#' are skipped; a CR before
/// the line feed is ignored. Anything else is an error naming the line.
class InputScript {
 public:
  /// Parses a script. Throws InputScriptError ("line 3: ...") on the first bad line.
  static InputScript Parse(std::string_view text);
  /// The largest script file Load reads (4 MiB: over a hundred thousand touches).
  static constexpr size_t kMaxFileBytes = 4u << 20;

  /// Reads and parses a file. Throws InputScriptError ("FILE: line 3: ...", "FILE: cannot
  /// read: ...", "FILE: larger than ..."): every error names the file.
  static InputScript Load(const std::filesystem::path& file);

  /// The events, in time order.
  const std::vector<ScriptedTouch>& touches() const { return touches_; }
  /// Time of the last event, seconds (0 for an empty script).
  double duration() const { return touches_.empty() ? 0.0 : touches_.back().time; }

 private:
  std::vector<ScriptedTouch> touches_;
};

}  // namespace engine
