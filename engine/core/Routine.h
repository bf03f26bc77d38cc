#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// Identity of a started routine (0 = none).
using RoutineId = uint64_t;

/// What a suspended routine waits for.
enum class RoutineWait {
  NextFrame,  ///< resume in the next frame's routine pass
  Seconds,  ///< resume once the game time has advanced by the requested seconds (never this frame)
  EndOfFrame,  ///< resume at the end of this frame, after rendering
};

/// A routine that runs across frames, written as a C++20 coroutine:
///
///   Routine Blink(Transform& t) { co_await WaitSeconds{0.5f}; ...; co_await NextFrame{}; }
///
/// Building one runs nothing; Behaviour::StartCoroutine hosts it and runs the first step
/// inside the call. A routine that is never started is simply dropped.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::NextFrame;
    double seconds = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  /// Gives up ownership of the coroutine frame (the routine runner takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// Awaitable: wait until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::NextFrame;
  }
  void await_resume() const noexcept {}
};

/// Awaitable: wait this many seconds of game time (0 or less still waits for the next frame).
struct WaitSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

/// Awaitable: wait until the end of the current frame, after rendering.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::EndOfFrame;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
