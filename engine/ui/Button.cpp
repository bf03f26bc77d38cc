/*
 * Runs a button's click: Submit first calls the operations bound in `onClick`, looked up by name
 * on each target's behaviours, then the listeners added in code. Validate makes the same lookup
 * ahead of time, without calling anything. Listeners may be added or removed while a click runs,
 * so removal and Submit share the `clicking_` count, which puts off erasing entries until no click
 * is running.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

void Button::Describe(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("onClick", onClick);
}

std::string Button::Validate() const {
  for (size_t i = 0; i < onClick.size(); ++i) {
    const GameObject* target = onClick[i].target.get();
    if (!target) continue;  // unbound: clicks skip it
    const std::string& method = onClick[i].method;
    const bool found =
        std::any_of(target->components().begin(), target->components().end(), [&](const auto& c) {
          const auto* b = dynamic_cast<const Behaviour*>(c.get());
          return b && b->Invocables().Find(method);
        });
    if (!found)
      return "onClick[" + std::to_string(i) + "]: no behaviour on " + target->path() +
             " has an operation '" + method + "'";
  }
  return {};
}

Button::ListenerId Button::AddListener(Listener listener) {
  const ListenerId id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Button::RemoveListener(ListenerId id) {
  for (Entry& e : listeners_) {
    if (e.id == id) e.call = nullptr;
  }
  // Erasing during a click would shift the indexes Submit walks: with A, B, C at 0, 1, 2, erasing
  // A while it runs moves B to 0, and the loop would go on at 1 with C, skipping B.
  if (clicking_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.call; });
}

void Button::RemoveAllListeners() {
  for (Entry& e : listeners_) e.call = nullptr;
  if (clicking_ == 0) listeners_.clear();
}

size_t Button::listenerCount() const {
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                           [](const Entry& e) { return e.call != nullptr; }));
}

bool Button::Submit() {
  if (!IsInteractable()) {
    if (isLive() && refused_) {
      // A copy: the listener may replace itself.
      const Listener refused = refused_;
      refused();
    }
    return false;
  }
  for (size_t i = 0; i < onClick.size(); ++i) {
    GameObject* target = onClick[i].target.get();
    if (!target) continue;  // the bound object is gone
    const std::string method = onClick[i].method;
    Behaviour* owner = nullptr;
    const InvokeTable::Entry* op = nullptr;
    for (const auto& c : target->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b) continue;
      // The first behaviour in component order that has the operation wins, even when it is not
      // live; the call below is then skipped, with no search for another.
      if (const InvokeTable::Entry* found = b->Invocables().Find(method)) {
        owner = b;
        op = found;
        break;
      }
    }
    if (!op) {
      throw std::invalid_argument("button " + gameObject().path() + ": no operation '" + method +
                                  "' on " + target->path());
    }
    if (owner->isLive()) op->call(*owner);
  }
  // Listeners added during the click wait for the next one; removed ones are skipped.
  ++clicking_;
  // Fixed before the loop: if the first of three listeners adds a fourth, the count stays 3.
  const size_t count = listeners_.size();
  try {
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
      if (listeners_[i].call) {
        Listener call = listeners_[i].call;  // the listener may remove itself
        call();
      }
    }
  } catch (...) {
    // Without this a throwing listener would leave the count above zero, and blanked entries would
    // never be erased again.
    --clicking_;
    throw;
  }
  // A listener may submit this button again; the inner click brings the count from 2 to 1 and
  // leaves the erasing to the outer one.
  if (--clicking_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.call; });
  return true;
}

}  // namespace engine
