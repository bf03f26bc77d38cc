/*
 * Models a crown as a single mesh standing on y = 0 and centred on the y axis. A ring of flat
 * segments forms a band with thickness, then five two-sided triangular points rise from its rim,
 * each with two gems. Every position comes from one helper that turns an angle, a radius and a
 * height into a point, and the same helper supplies the outward directions.
 */
#include "game/art/CrownMesh.h"

#include <cmath>

#include "engine/render/MeshBuilder.h"

namespace island {
namespace {

constexpr float kTau = 6.2831853f;
constexpr int kPoints = 5;
constexpr int kBandSegments = 15;  // three per point, so each point rises over a flat stretch
constexpr float kBottomRadius = 0.2f, kTopRadius = 0.22f, kThickness = 0.025f;
constexpr float kBandHeight = 0.12f, kPointHeight = 0.16f;

const glm::vec3 kGold(1.0f, 0.80f, 0.18f);
const glm::vec3 kGoldInside(0.80f, 0.56f, 0.10f);
const glm::vec3 kRuby(0.90f, 0.16f, 0.22f);
const glm::vec3 kSapphire(0.20f, 0.55f, 1.0f);

// Angle 0 points along +z and a quarter turn along +x. With radius 1 and height 0 the result is a
// unit vector pointing outward.
glm::vec3 Around(float angle, float radius, float y) {
  return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

}  // namespace

engine::MeshData CrownMesh::Build() {
  engine::MeshBuilder b;
  b.SetFacetJitter(0.04f);
  // The band: seen from above, its inside shows, so it has an inner wall and a rim.
  for (int i = 0; i < kBandSegments; ++i) {
    const float a0 = kTau * float(i) / kBandSegments, a1 = kTau * float(i + 1) / kBandSegments;
    // The wall is flat, so it faces the direction of its middle angle and not that of either edge.
    const float mid = 0.5f * (a0 + a1);
    const glm::vec3 out = Around(mid, 1.0f, 0.0f);
    b.AddQuadFacing(Around(a0, kBottomRadius, 0), Around(a1, kBottomRadius, 0),
                    Around(a1, kTopRadius, kBandHeight), Around(a0, kTopRadius, kBandHeight), out,
                    kGold);
    // The inner wall runs parallel to the outer one: its radius goes from 0.175 at the bottom to
    // 0.195 at the rim.
    const float in0 = kBottomRadius - kThickness, in1 = kTopRadius - kThickness;
    b.AddQuadFacing(Around(a0, in0, 0), Around(a1, in0, 0), Around(a1, in1, kBandHeight),
                    Around(a0, in1, kBandHeight), -out, kGoldInside);
    b.AddQuadFacing(Around(a0, in1, kBandHeight), Around(a1, in1, kBandHeight),
                    Around(a1, kTopRadius, kBandHeight), Around(a0, kTopRadius, kBandHeight),
                    {0, 1, 0}, kGold);
    b.AddQuadFacing(Around(a0, in0, 0), Around(a1, in0, 0), Around(a1, kBottomRadius, 0),
                    Around(a0, kBottomRadius, 0), {0, -1, 0}, kGoldInside);
  }
  // Five points rising from the rim, each with a gem on its tip and one on the band below.
  for (int p = 0; p < kPoints; ++p) {
    // Half a point is 36 degrees, so the right corner of one point is the left corner of the next
    // and the five close the circle.
    const float centre = kTau * float(p) / kPoints, half = kTau / kPoints * 0.5f;
    const float tipY = kBandHeight + kPointHeight;
    const glm::vec3 left = Around(centre - half, kTopRadius, kBandHeight);
    const glm::vec3 right = Around(centre + half, kTopRadius, kBandHeight);
    // The tip leans outward by 0.01 and reaches y = 0.12 + 0.16 = 0.28.
    const glm::vec3 tip = Around(centre, kTopRadius + 0.01f, tipY);
    const glm::vec3 out = Around(centre, 1.0f, 0.0f);
    b.AddTriangleFacing(left, right, tip, out, kGold);
    const float in = kTopRadius - kThickness;
    b.AddTriangleFacing(Around(centre - half, in, kBandHeight),
                        Around(centre + half, in, kBandHeight), Around(centre, in + 0.01f, tipY),
                        -out, kGoldInside);
    // The gem's centre is 0.015 above the tip and its radius is 0.028, so it encloses the tip.
    // Even points get a ruby here and a sapphire on the band, odd points the reverse; with five
    // points, the last and the first are neighbours with the same colours.
    b.AddSphere(tip + glm::vec3(0, 0.015f, 0), glm::vec3(0.028f), 6, 4, p % 2 ? kSapphire : kRuby);
    // At half height the band's radius is 0.21 and the gem's centre is at 0.212, so about half of
    // it shows.
    b.AddSphere(Around(centre, kBottomRadius + 0.012f, kBandHeight * 0.5f),
                glm::vec3(0.03f, 0.03f, 0.03f), 6, 4, p % 2 ? kRuby : kSapphire);
  }
  return b.Build();
}

}  // namespace island
