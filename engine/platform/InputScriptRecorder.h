#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/InputScript.h"

namespace engine {

class InputState;

/// Writes the touches of a run as they happen, as a touch script that InputScriptPlayer plays
/// back frame for frame: each line is flushed when its frame starts, so a run that crashes
/// still leaves the touches that led there.
class InputScriptRecorder {
 public:
  /// Creates (or empties) `file`. Throws InputScriptError ("FILE: cannot write: ...").
  explicit InputScriptRecorder(const std::filesystem::path& file);
  ~InputScriptRecorder();
  InputScriptRecorder(const InputScriptRecorder&) = delete;
  InputScriptRecorder& operator=(const InputScriptRecorder&) = delete;

  /// Writes the header (seed, step, screen of the run). Call once, before the first Frame.
  void Start(const InputScriptHeader& header);
  bool started() const { return started_; }
  /// Appends every pointer event waiting in `input` for the coming frame, stamped `frameTime`
  /// (the game time that frame ends at, as the player computes it).
  void Frame(const InputState& input, double frameTime);
  /// Ends the recording with the number of frames the run stepped (`# frames N`) and closes
  /// the file. Throws InputScriptError (one line) when any of it could not be written.
  void Finish(long frames);
  /// Touches written so far.
  size_t written() const { return written_; }

 private:
  void Write(const std::string& text);

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool started_ = false;
  bool failed_ = false;
  int error_ = 0;  // errno of the write that failed
  size_t written_ = 0;
  std::vector<ScriptedTouch> frame_;
};

}  // namespace engine
