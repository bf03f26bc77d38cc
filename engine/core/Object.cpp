#include "engine/core/Object.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

// One table for the process: the engine runs on one thread, and a handle must stay
// checkable even after the scene that made the object has gone.
struct ObjectTable {
  std::vector<Slot> slots{1};  // slot 0 stays empty so a zero id never resolves
  std::vector<uint32_t> free;
  size_t live = 0;
};

ObjectTable& table() {
  static ObjectTable t;
  return t;
}

}  // namespace

Object::Object() {
  ObjectTable& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& slot = t.slots[index];
  slot.object = this;
  ++slot.generation;
  id_ = {index, slot.generation};
  ++t.live;
}

Object::~Object() {
  ObjectTable& t = table();
  Slot& slot = t.slots[id_.index];
  slot.object = nullptr;
  ++slot.generation;  // every outstanding id now names a dead occupant
  t.free.push_back(id_.index);
  --t.live;
}

Object* Object::Resolve(ObjectId id) {
  ObjectTable& t = table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return table().live; }

}  // namespace engine
