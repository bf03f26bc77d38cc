// The stand's steps carry the crowd where the tribune seats it.
#include <gtest/gtest.h>

#include "engine/render/MeshData.h"
#include "game/art/TribuneArt.h"
#include "game/world/TribuneController.h"

namespace island {
namespace {

// Height of the highest upward face of `mesh` over the point (x, z), or -1 when none is.
float TopAt(const engine::MeshData& mesh, float x, float z) {
  float top = -1.0f;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const glm::vec3& a = mesh.vertices[mesh.indices[i]].position;
    const glm::vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
    const glm::vec3& c = mesh.vertices[mesh.indices[i + 2]].position;
    if (mesh.vertices[mesh.indices[i]].normal.y < 0.9f) continue;
    // Barycentric test in the ground plane.
    const glm::vec2 p(x, z), pa(a.x, a.z), pb(b.x, b.z), pc(c.x, c.z);
    const float d = (pb.y - pc.y) * (pa.x - pc.x) + (pc.x - pb.x) * (pa.y - pc.y);
    if (std::abs(d) < 1e-9f) continue;
    const float u = ((pb.y - pc.y) * (p.x - pc.x) + (pc.x - pb.x) * (p.y - pc.y)) / d;
    const float v = ((pc.y - pa.y) * (p.x - pc.x) + (pa.x - pc.x) * (p.y - pc.y)) / d;
    if (u < -1e-4f || v < -1e-4f || u + v > 1.0f + 1e-4f) continue;
    top = std::max(top, u * a.y + v * b.y + (1 - u - v) * c.y);
  }
  return top;
}

TEST(TribuneArt, EverySeatHasAStepUnderTheFiguresFeet) {
  const engine::MeshData stand = TribuneArt::Tribune();
  const glm::vec3 figure{0.0f, 0.2f, 0.0f};  // where the supporter templates stand
  for (int row = 0; row < TribuneController::ROWS; ++row) {
    for (int column = 0; column < TribuneController::COLUMNS; ++column) {
      SCOPED_TRACE(::testing::Message() << "column " << column << ", row " << row);
      const glm::vec3 feet = TribuneController::SeatPosition({float(column), float(row)}, figure);
      EXPECT_NEAR(TopAt(stand, feet.x, feet.z), feet.y, 0.01f);
    }
  }
}

}  // namespace
}  // namespace island
