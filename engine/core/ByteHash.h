#pragma once

#include <cstdint>
#include <cstring>

namespace engine {

/// FNV-1a over the raw bytes of plain values: a cheap signature of what a pass read, so it can
/// be skipped while nothing of it changed. Never 0, so 0 can stand for "never computed".
class ByteHash {
 public:
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
  }
  uint64_t value() const { return hash_ == 0 ? 1 : hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

}  // namespace engine
