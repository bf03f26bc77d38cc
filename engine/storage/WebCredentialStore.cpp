/*
 * Bridges the credential store to the page: JavaScript functions look up
 * Module['islandCredentials'], and the C++ methods hand them NUL-terminated copies of names and
 * values. A read takes two calls, length first and then copy, both served from the in-memory
 * `values` map. Without that store object, reads find nothing, writes are refused and deletes
 * succeed.
 */
#include "engine/storage/WebCredentialStore.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(int, island_credential_length, (const char* name), {
  var store = Module['islandCredentials'];
  var value = store ? store.values.get(UTF8ToString(name)) : undefined;
  return value === undefined ? -1 : lengthBytesUTF8(value);
});

EM_JS(void, island_credential_copy, (const char* name, char* buffer, int capacity), {
  var store = Module['islandCredentials'];
  var value = store ? store.values.get(UTF8ToString(name)) : undefined;
  stringToUTF8(value === undefined ? "" : value, buffer, capacity);
});

EM_JS(int, island_credential_set, (const char* name, const char* value), {
  var store = Module['islandCredentials'];
  if (!store || !store.ready) return 0;
  store.set(UTF8ToString(name), UTF8ToString(value));
  return 1;
});

// The result tells whether the name is gone: before the store is ready, an absent name counts as
// success and one still in `values` as failure.
EM_JS(int, island_credential_delete, (const char* name), {
  var store = Module['islandCredentials'];
  if (!store) return 1;
  if (!store.ready) return store.values.has(UTF8ToString(name)) ? 0 : 1;
  store.remove(UTF8ToString(name));
  return 1;
});
// clang-format on

namespace engine {

std::optional<std::string> WebCredentialStore::Get(std::string_view name) {
  const std::string key(name);
  const int length = island_credential_length(key.c_str());
  // An empty secret has length 0 and is still returned as a value; only -1 means there is none.
  if (length < 0) return std::nullopt;
  // One byte extra for the NUL that stringToUTF8 writes: a 5-byte secret gets a 6-byte buffer, cut
  // back to 5 below.
  std::string value(static_cast<size_t>(length) + 1, '\0');
  island_credential_copy(key.c_str(), value.data(), length + 1);
  value.resize(static_cast<size_t>(length));
  return value;
}

bool WebCredentialStore::Set(std::string_view name, std::string_view value) {
  // A secret with a NUL in it would come back cut short: refuse it rather than lose a part.
  if (value.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  return island_credential_set(std::string(name).c_str(), std::string(value).c_str()) != 0;
}

bool WebCredentialStore::Delete(std::string_view name) {
  return island_credential_delete(std::string(name).c_str()) != 0;
}

}  // namespace engine
