#pragma once

#include <cstdint>

namespace engine {

/// Timing of the current frame, as every behaviour reads it.
struct Time {
  float deltaTime = 0;      ///< Game seconds since the previous frame (the frame time).
  double time = 0;          ///< Game seconds since the scene started.
  float realDeltaTime = 0;  ///< Real seconds the previous frame took, unaffected by pauses.
  double realTime = 0;      ///< Real seconds since the scene started.
  uint64_t frameCount = 0;  ///< Frames stepped so far; 1 during the first frame.
};

}  // namespace engine
