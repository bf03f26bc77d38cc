#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Identity of an engine object: a slot in the object table and the generation that
/// occupied it. A destroyed object's slot gets a new generation, so old ids stop resolving.
struct ObjectId {
  uint32_t index = 0;       ///< Slot in the object table; 0 is never used.
  uint32_t generation = 0;  ///< Which occupant of the slot this id names.

  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
};

/// Base of everything a weak handle can point at (game objects and their components).
/// Registers itself in the process-wide object table on construction and leaves it on
/// destruction, which is what makes every `Ref` to it read as missing afterwards.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// This object's identity; stable for its whole life.
  ObjectId id() const { return id_; }

  /// The live object with this id, or nullptr once it has been destroyed.
  static Object* Resolve(ObjectId id);

  /// Number of live engine objects in the process (for leak checks in tests and soak runs).
  static size_t LiveCount();

 private:
  ObjectId id_;
};

}  // namespace engine
