#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"

namespace island {

/// The characters at a palm or a factory take turns, one a tick, whether or not the chosen one
/// can take part this time.
class CharacterTurns {
 public:
  /// The character whose turn it is, `turn` modulo the characters still there (those gone
  /// dropped first), and `turn` moved on; nullptr, with `turn` kept, when none is left.
  template <class T>
  static T* Next(std::vector<engine::Ref<T>>& characters, int& turn) {
    characters.erase(std::remove_if(characters.begin(), characters.end(),
                                    [](const engine::Ref<T>& r) { return !r; }),
                     characters.end());
    if (characters.empty()) return nullptr;
    T* next = characters[static_cast<size_t>(turn % static_cast<int>(characters.size()))].get();
    ++turn;
    return next;
  }
};

}  // namespace island
