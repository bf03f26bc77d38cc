#pragma once

#include <functional>

namespace engine {

/// The height of the system's soft keyboard, for UI that must stay visible above it.
class SoftKeyboard {
 public:
  virtual ~SoftKeyboard() = default;
  /// Screen pixels the keyboard covers at the bottom of the screen now (0 when none shows);
  /// with `includeInput`, also the platform's own input line shown above it.
  virtual int Height(bool includeInput) const = 0;
};

/// A desktop: the hardware keyboard covers nothing.
class NoSoftKeyboard final : public SoftKeyboard {
 public:
  int Height(bool) const override { return 0; }
};

/// A phone's keyboard height, read from its window: the screen height, plus the input line's
/// height when asked for, minus the height of the window's visible display frame (what the
/// keyboard leaves free). Without the app's view or the keyboard's input dialog, 0.
class DisplayFrameSoftKeyboard final : public SoftKeyboard {
 public:
  /// What the window reports now.
  struct Frame {
    bool hasView = false;         ///< The app's view exists.
    bool hasInputDialog = false;  ///< The keyboard's input dialog exists.
    int screenHeight = 0;         ///< Screen height, pixels.
    int visibleHeight = 0;        ///< Height of the visible display frame, pixels.
    int inputHeight = 0;          ///< Height of the input dialog's window, pixels (0: none).
  };
  using Source = std::function<Frame()>;

  explicit DisplayFrameSoftKeyboard(Source source) : source_(std::move(source)) {}
  int Height(bool includeInput) const override {
    const Frame f = source_ ? source_() : Frame{};
    if (!f.hasView || !f.hasInputDialog) return 0;
    return f.screenHeight + (includeInput ? f.inputHeight : 0) - f.visibleHeight;
  }

 private:
  Source source_;
};

/// The test double: reports whatever height a test sets.
class FixedSoftKeyboard final : public SoftKeyboard {
 public:
  int height = 0;       ///< Pixels without the input line.
  int inputHeight = 0;  ///< Extra pixels with it.
  int Height(bool includeInput) const override { return height + (includeInput ? inputHeight : 0); }
};

}  // namespace engine
