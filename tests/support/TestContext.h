#pragma once

#include <cstdlib>
#include <cstring>

namespace engine::test {

/// Which GL the render tests draw with: OpenGL ES 3.0 when ISLAND_TEST_GLES is set to 1 (ctest
/// runs each render program once on each context), desktop GL 3.3 core otherwise.
inline bool TestWantsGles() {
  const char* v = std::getenv("ISLAND_TEST_GLES");
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace engine::test
