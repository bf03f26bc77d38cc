#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// A click target: runs its listeners when tapped (pressed and released over itself) or
/// submitted, while interactable. A button that is not interactable still takes the press (a
/// tap on it never falls through to what is behind) but does nothing.
class Button final : public Component {
 public:
  static constexpr const char* kTypeName = "Button";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  /// A scene binding whose target has no behaviour with the operation is refused when the
  /// scene loads, naming the binding, rather than on the first click.
  std::string Validate() const override;

  /// A click bound in the scene file: an operation (by name, from a behaviour's invoke table)
  /// of a behaviour on the target object.
  struct Binding {
    Ref<GameObject> target;  ///< Object whose behaviour has the operation.
    std::string method;      ///< Operation name ("DidTapBuyButton").
    void Describe(FieldVisitor& v) {
      v.Field("target", target);
      v.Field("method", method);
    }
  };

  using Listener = std::function<void()>;
  using ListenerId = int;

  bool interactable = true;      ///< Whether taps and submits click.
  std::vector<Binding> onClick;  ///< Scene-bound clicks, run before the code listeners.

  /// Adds a listener called on every click; returns an id for RemoveListener.
  ListenerId AddListener(Listener listener);
  /// Removes one listener (safe inside a click).
  void RemoveListener(ListenerId id);
  /// Removes every code listener (the scene bindings stay).
  void RemoveAllListeners();
  /// Number of code listeners.
  size_t listenerCount() const;

  /// Sets what a tap or submit on the button does while it is live but not interactable (a
  /// purchase the player cannot pay for answers with a shake); nullptr for nothing.
  void SetRefusedListener(Listener listener) { refused_ = std::move(listener); }

  /// Interactable and live: a tap or submit would click.
  bool IsInteractable() const { return interactable && isLive(); }
  /// The submit event (the keyboard's Enter, a simulated click): clicks when interactable.
  /// Returns whether it clicked; a refused one tells the refused listener. A bound operation that
  /// the target does not have (a binding made in code, since the loader refuses such scene
  /// bindings) is a programming error and throws std::invalid_argument.
  bool Submit();

 private:
  struct Entry {
    ListenerId id;
    Listener call;
  };
  std::vector<Entry> listeners_;
  Listener refused_;
  ListenerId nextId_ = 1;
  int clicking_ = 0;  // > 0 while listeners run; removals then only blank their entry
};

}  // namespace engine
