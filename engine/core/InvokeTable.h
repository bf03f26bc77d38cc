#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;

/// The operations of one behaviour class that may be scheduled by name. Declared once per
/// class as a static table, so a name typed in a call is checked against what exists:
///
///   const InvokeTable& Invocables() const override {
///     static const InvokeTable table = InvokeTable::Of<Spawner>({
///         {"SpawnOne", &Spawner::SpawnOne}});
///     return table;
///   }
class InvokeTable {
 public:
  struct Entry {
    std::string name;
    std::function<void(Behaviour&)> call;
  };

  InvokeTable(std::string className, std::vector<Entry> entries)
      : className_(std::move(className)), entries_(std::move(entries)) {}

  template <class T>
  static InvokeTable Of(std::initializer_list<std::pair<const char*, void (T::*)()>> ops) {
    std::vector<Entry> entries;
    for (const auto& op : ops) {
      // A plain copy rather than a structured binding: clang 14 cannot capture bindings.
      void (T::*method)() = op.second;
      entries.push_back({op.first, [method](Behaviour& b) { (static_cast<T&>(b).*method)(); }});
    }
    return InvokeTable(typeid(T).name(), std::move(entries));
  }

  /// The entry for `name`, or nullptr.
  const Entry* Find(std::string_view name) const {
    for (const Entry& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }

  const std::string& className() const { return className_; }

 private:
  std::string className_;
  std::vector<Entry> entries_;
};

}  // namespace engine
