#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A touch script that cannot be used. what() is one line naming the file (when read from
/// one), the line number and what was wrong.
class InputScriptError : public std::runtime_error {
 public:
  InputScriptError(const std::string& message, int line)
      : std::runtime_error(message), line_(line) {}
  /// The offending line, 1-based; 0 when the problem is not on a line (unreadable file).
  int line() const { return line_; }

 private:
  int line_;
};

}  // namespace engine
