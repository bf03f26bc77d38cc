/*
 * Turns the pointer events of each frame into script lines and flushes them to the file at once.
 * Output goes through Write, which remembers a failure instead of throwing, so the run carries on
 * and Finish reports it. The order is Start, then Frame as the run goes, then Finish.
 */
#include "engine/platform/InputScriptRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/InputState.h"
#include "engine/core/Log.h"

namespace engine {

InputScriptRecorder::InputScriptRecorder(const std::filesystem::path& file) : path_(file) {
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_) throw InputScriptError(file.string() + ": cannot write: " + std::strerror(errno), 0);
}

InputScriptRecorder::~InputScriptRecorder() {
  if (file_) std::fclose(file_);
}

void InputScriptRecorder::Write(const std::string& text) {
  // After one failure nothing more is written, which also keeps error_ at the errno of the first.
  if (failed_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    // The game goes on; Finish says (once) that the recording is incomplete.
    failed_ = true;
    error_ = errno;
  }
}

void InputScriptRecorder::Start(const InputScriptHeader& header) {
  started_ = true;
  Write(InputScript::FormatHeader(header));
}

void InputScriptRecorder::Finish(long frames) {
  Write("# frames " + std::to_string(frames) + "\n");
  // What the disk refused shows at the latest when the file closes.
  const int closed = file_ ? std::fclose(file_) : 0;
  // Cleared before the throw below, so the destructor does not close the file a second time.
  file_ = nullptr;
  if (!failed_ && closed != 0) {
    failed_ = true;
    error_ = errno;
  }
  if (failed_) {
    throw InputScriptError(path_.string() + ": cannot write the recording (" +
                               std::strerror(error_) + "), it is incomplete",
                           0);
  }
}

void InputScriptRecorder::Frame(const InputState& input, double frameTime) {
  const std::vector<PointerEvent>& events = input.pointerEvents();
  if (events.empty()) return;
  frame_.clear();
  for (const PointerEvent& e : events) {
    ScriptedTouch t;
    // Events of one frame share its end time, so a replay pushes them together, in this order.
    t.time = frameTime;
    t.type = e.type;
    t.position = e.position;
    t.pointer = e.pointerId;
    frame_.push_back(t);
  }
  Write(InputScript::FormatTouches(frame_));
  written_ += frame_.size();
}

}  // namespace engine
