#pragma once

#include <functional>
#include <vector>

namespace engine {

/// A list of listeners called in the order they were added, each with the same arguments.
/// Listeners added while the event runs wait for the next Invoke; removing every listener
/// while it runs lets the ones already being called finish.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener at the end of the list.
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  /// Removes every listener.
  void RemoveAllListeners() {
    if (running_ > 0) {
      for (Listener& l : listeners_) l = nullptr;
      cleared_ = true;
    } else {
      listeners_.clear();
    }
  }
  /// Number of listeners.
  size_t listenerCount() const {
    size_t n = 0;
    for (const Listener& l : listeners_) n += l ? 1 : 0;
    return n;
  }
  /// Calls every listener with `args`.
  void Invoke(Args... args) {
    ++running_;
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
      if (!listeners_[i]) continue;
      Listener call = listeners_[i];  // the listener may clear the list
      call(args...);
    }
    if (--running_ == 0 && cleared_) {
      std::erase_if(listeners_, [](const Listener& l) { return !l; });
      cleared_ = false;
    }
  }

 private:
  std::vector<Listener> listeners_;
  int running_ = 0;
  bool cleared_ = false;
};

}  // namespace engine
