#include "engine/platform/WebStorage.h"

#include <emscripten.h>

namespace {

// clang-format off: the body is JavaScript.
EM_JS(void, island_web_storage_sync, (), {
  if (Module['islandStorage']) {
    Module['islandStorage'].sync().catch(function(err) {
      console.error('island: cannot save to IndexedDB: ' + (err && err.message || err));
    });
  }
});
// clang-format on

}  // namespace

namespace engine {

void WebStorage::Sync() { island_web_storage_sync(); }

}  // namespace engine

// For the page: the same push, callable as Module._island_sync_storage().
extern "C" EMSCRIPTEN_KEEPALIVE void island_sync_storage() { engine::WebStorage::Sync(); }
