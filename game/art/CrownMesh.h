#pragma once

#include "engine/render/MeshData.h"

namespace island {

/// The crown that floats and spins over the character the player steers: a gold band with
/// five points, a gem on each tip and one on the band below it. 0.44 across, 0.3 tall, its
/// origin at the centre of its base, drawn in its own colours (the instance colour tints it).
class CrownMesh {
 public:
  static engine::MeshData Build();
};

}  // namespace island
