/*
 * Builds the body-part meshes of the game's people in code and hands them to the drawer as jointed
 * rigs. A look is first turned into an outfit of colours and flags, which the part builders read
 * to make one mesh per body part around its joint. The parts are then named by look and paired
 * with joints of the one shared skeleton. Installing uploads each named mesh once and gives the
 * drawer joint and mesh pairs, along with pointers to the skeleton and the loaded clips. Skeleton
 * and meshes use the same length constants, so changing one moves both.
 */
#include "game/art/CharacterRigs.h"

#include <stdexcept>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldDrawer.h"
#include "game/art/ArtColour.h"

namespace island {
namespace {

constexpr glm::vec3 kSkin = Rgb(0xF5C29A);
constexpr glm::vec3 kSkinShade = Rgb(0xE2A97F);
constexpr glm::vec3 kHair = Rgb(0x5A3720);
constexpr glm::vec3 kEye = Rgb(0x2A2430);
constexpr glm::vec3 kShirt = Rgb(0xF4F4F4);
constexpr glm::vec3 kTrousers = Rgb(0x3E5C9A);
constexpr glm::vec3 kShorts = Rgb(0xE8C070);
constexpr glm::vec3 kShoe = Rgb(0x3A3030);
constexpr glm::vec3 kOveralls = Rgb(0xF08A24);
constexpr glm::vec3 kHardHat = Rgb(0xFFD23A);
constexpr glm::vec3 kCap = Rgb(0xE84A5F);

// Rest pose lengths, units: the hips stand 0.95 above the ground at rest, so a leg (thigh,
// shin and the foot's height) is 0.93 and the clips' stride math can rely on it.
constexpr float kHipHeight = 0.95f;
// These have to add up with the hip height to put the soles on the ground: 0.95 - 0.02 (hip to
// thigh joint) - 0.43 - 0.43 leaves the ankle at 0.07, exactly kFootHeight.
constexpr float kThigh = 0.43f, kShin = 0.43f, kFootHeight = 0.07f;
constexpr float kUpperArm = 0.28f, kLowerArm = 0.24f;
// Measured from the spine joint, which rests at 0.95 + 0.08 = 1.03, so the shoulders are at height
// 1.53.
constexpr float kShoulderY = 0.50f, kShoulderX = 0.22f;

// What differs between looks.
struct Outfit {
  glm::vec3 top = kShirt;       // torso and sleeves
  bool topTinted = true;        // the top takes the object's colour
  glm::vec3 legs = kTrousers;   // hips and thighs
  glm::vec3 shins = kTrousers;  // below the knee (skin for shorts)
  // Wins over the shins colour: the castaway keeps the default trousers colour in shins, but it is
  // not drawn.
  bool shinsSkin = false;
  bool hardHat = false, cap = false, overalls = false;
};

// Starts from the defaults and lets each look override only what differs, so a look without a case
// would get a tinted shirt, plain trousers and hair.
Outfit OutfitOf(CharacterRigs::Look look) {
  Outfit o;
  switch (look) {
    case CharacterRigs::Look::Castaway:
      o.legs = kShorts;
      o.shinsSkin = true;
      break;
    case CharacterRigs::Look::Worker:
      o.top = kOveralls;
      o.topTinted = false;
      o.legs = o.shins = kOveralls * 0.85f;
      o.hardHat = o.overalls = true;
      break;
    case CharacterRigs::Look::Supporter:
      o.cap = true;
      o.legs = o.shins = kTrousers * 0.8f;
      break;
  }
  return o;
}

engine::MeshData Hips(const Outfit& o) {
  engine::MeshBuilder b;
  b.SetTinted(false);
  b.AddBox({-0.17f, -0.1f, -0.11f}, {0.17f, 0.1f, 0.11f}, o.legs);
  return b.Build();
}

engine::MeshData Torso(const Outfit& o) {
  engine::MeshBuilder b;
  b.SetTinted(o.topTinted);
  // A chest wider than the waist reads as a body from far away.
  b.AddFrustum(0.0f, 0.56f, 0.17f, 0.23f, 6, o.top, true, true);
  // The tint setting holds for the shapes added after it. Without this switch the neck of a
  // castaway or supporter would take the object's colour too.
  b.SetTinted(false);
  if (o.overalls) {
    // Bib and straps over a white shirt collar.
    b.AddBox({-0.12f, 0.18f, 0.17f}, {0.12f, 0.42f, 0.22f}, kOveralls * 0.9f);
    b.AddBox({-0.16f, 0.42f, 0.12f}, {-0.11f, 0.56f, 0.22f}, kOveralls * 0.8f);
    b.AddBox({0.11f, 0.42f, 0.12f}, {0.16f, 0.56f, 0.22f}, kOveralls * 0.8f);
  }
  // Both ends are left open because they are hidden: the neck starts inside the torso, which ends
  // at 0.56, and stops inside the head, whose sphere begins at 0.56 + 0.16 - 0.17 = 0.55.
  b.AddFrustum(0.54f, 0.62f, 0.07f, 0.065f, 6, kSkinShade, false, false);  // neck
  return b.Build();
}

engine::MeshData Head(const Outfit& o) {
  engine::MeshBuilder b;
  b.SetTinted(false);
  b.AddSphere({0.0f, 0.16f, 0.0f}, {0.15f, 0.17f, 0.15f}, 8, 5, kSkin);
  b.AddBox({-0.065f, 0.17f, 0.135f}, {-0.035f, 0.22f, 0.155f}, kEye);
  b.AddBox({0.035f, 0.17f, 0.135f}, {0.065f, 0.22f, 0.155f}, kEye);
  b.AddBox({-0.02f, 0.12f, 0.14f}, {0.02f, 0.16f, 0.175f}, kSkinShade);  // nose
  // The hard hat takes precedence over the cap, and hair is made only when there is neither.
  if (o.hardHat) {
    b.AddFrustum(0.22f, 0.36f, 0.17f, 0.12f, 8, kHardHat, true, true);
    b.AddFrustum(0.22f, 0.24f, 0.21f, 0.21f, 8, kHardHat * 0.9f, true, true);
  } else if (o.cap) {
    b.AddFrustum(0.24f, 0.34f, 0.16f, 0.11f, 8, kCap, true, true);
    b.AddBox({-0.1f, 0.24f, 0.1f}, {0.1f, 0.26f, 0.26f}, kCap * 0.85f);  // peak
  } else {
    // Hair: a cap of tufts over the back and top.
    b.AddSphere({0.0f, 0.23f, -0.02f}, {0.155f, 0.11f, 0.15f}, 8, 4, kHair);
    b.AddBox({-0.15f, 0.1f, -0.14f}, {0.15f, 0.25f, -0.06f}, kHair);
  }
  return b.Build();
}

engine::MeshData UpperArm(const Outfit& o) {
  engine::MeshBuilder b;
  b.SetTinted(o.topTinted);
  // The arm hangs down from its pivot and ends where the elbow joint sits. The extra 0.02 above
  // the pivot covers the shoulder as it swings, and the lower radius of 0.05 matches the top of
  // the forearm.
  b.AddFrustum(-kUpperArm, 0.02f, 0.05f, 0.065f, 6, o.top, true, true);
  return b.Build();
}

engine::MeshData LowerArm() {
  engine::MeshBuilder b;
  b.SetTinted(false);
  b.AddFrustum(-kLowerArm, 0.0f, 0.04f, 0.05f, 6, kSkin, true, true);
  return b.Build();
}

engine::MeshData HandMesh() {
  engine::MeshBuilder b;
  b.SetTinted(false);
  b.AddSphere({0.0f, -0.05f, 0.0f}, {0.05f, 0.065f, 0.045f}, 6, 3, kSkin);
  return b.Build();
}

engine::MeshData Thigh(const Outfit& o) {
  engine::MeshBuilder b;
  b.SetTinted(false);
  // Reaches 0.04 above its joint, into the hips box, so no gap opens when the leg swings. Its
  // lower radius equals the shin's upper one.
  b.AddFrustum(-kThigh, 0.04f, 0.07f, 0.09f, 6, o.legs, true, true);
  return b.Build();
}

engine::MeshData Shin(const Outfit& o) {
  engine::MeshBuilder b;
  b.SetTinted(false);
  b.AddFrustum(-kShin, 0.0f, 0.05f, 0.07f, 6, o.shinsSkin ? kSkin : o.shins, true, true);
  return b.Build();
}

engine::MeshData Foot() {
  engine::MeshBuilder b;
  b.SetTinted(false);
  // The ankle is the pivot: the sole lies kFootHeight below it, the toes point forward.
  b.AddBox({-0.055f, -kFootHeight, -0.06f}, {0.055f, 0.0f, 0.16f}, kShoe);
  return b.Build();
}

// These words become part of the renderer's mesh names, so two looks must not share one: the
// second would silently get the first one's meshes. The last return serves a value outside the
// enum.
std::string_view LookName(CharacterRigs::Look look) {
  switch (look) {
    case CharacterRigs::Look::Castaway:
      return "castaway";
    case CharacterRigs::Look::Worker:
      return "worker";
    case CharacterRigs::Look::Supporter:
      return "supporter";
  }
  return "castaway";
}

}  // namespace

// Built once, on the first call, and kept until the program ends, so rigs can hold its address.
const engine::Skeleton& CharacterRigs::Humanoid() {
  static const engine::Skeleton skeleton = [] {
    engine::Skeleton s("humanoid");
    // The empty parent name makes this the root. Every other joint names a parent added before it
    // and gives its offset from that parent, so the head rests at 0.95 + 0.08 + 0.56 = 1.59.
    s.AddJoint("hips", "", {0.0f, kHipHeight, 0.0f});
    s.AddJoint("spine", "hips", {0.0f, 0.08f, 0.0f});
    s.AddJoint("head", "spine", {0.0f, 0.56f, 0.0f});
    for (int side = 0; side < 2; ++side) {
      const std::string k = side == 0 ? "_l" : "_r";
      const float x = side == 0 ? 1.0f : -1.0f;  // the character's left is +x
      s.AddJoint("upper_arm" + k, "spine", {x * kShoulderX, kShoulderY, 0.0f});
      s.AddJoint("lower_arm" + k, "upper_arm" + k, {0.0f, -kUpperArm, 0.0f});
      s.AddJoint("hand" + k, "lower_arm" + k, {0.0f, -kLowerArm, 0.0f});
    }
    for (int side = 0; side < 2; ++side) {
      const std::string k = side == 0 ? "_l" : "_r";
      const float x = side == 0 ? 1.0f : -1.0f;
      s.AddJoint("thigh" + k, "hips", {x * 0.1f, -0.02f, 0.0f});
      s.AddJoint("shin" + k, "thigh" + k, {0.0f, -kThigh, 0.0f});
      s.AddJoint("foot" + k, "shin" + k, {0.0f, -kShin, 0.0f});
    }
    return s;
  }();
  return skeleton;
}

// Gives 15 parts but only 9 different mesh names, as the six limb meshes appear once per side.
std::vector<CharacterRigs::PartMesh> CharacterRigs::Parts(Look look) {
  const Outfit o = OutfitOf(look);
  const std::string prefix = "rig_" + std::string(LookName(look)) + "_";
  std::vector<PartMesh> parts;
  parts.push_back({"hips", prefix + "hips", Hips(o)});
  parts.push_back({"spine", prefix + "torso", Torso(o)});
  parts.push_back({"head", prefix + "head", Head(o)});
  // Left and right share one mesh each: the parts are symmetric about their joint.
  for (std::string_view k : {"_l", "_r"}) {
    const std::string side(k);
    // The joint field is a string_view, so it must point at a literal. A name joined together here
    // would be a temporary and leave the view dangling.
    parts.push_back({k == "_l" ? "upper_arm_l" : "upper_arm_r", prefix + "upper_arm", UpperArm(o)});
    parts.push_back({k == "_l" ? "lower_arm_l" : "lower_arm_r", prefix + "lower_arm", LowerArm()});
    parts.push_back({k == "_l" ? "hand_l" : "hand_r", prefix + "hand", HandMesh()});
    parts.push_back({k == "_l" ? "thigh_l" : "thigh_r", prefix + "thigh", Thigh(o)});
    parts.push_back({k == "_l" ? "shin_l" : "shin_r", prefix + "shin", Shin(o)});
    parts.push_back({k == "_l" ? "foot_l" : "foot_r", prefix + "foot", Foot()});
  }
  return parts;
}

CharacterRigs::CharacterRigs(const std::filesystem::path& clipDirectory) {
  clips_.LoadDirectory(clipDirectory, Humanoid());
}

void CharacterRigs::Install(engine::Renderer& renderer, engine::WorldDrawer& drawer) const {
  const engine::Skeleton& skeleton = Humanoid();
  const struct {
    std::string_view sceneMesh;
    Look look;
  } kinds[] = {{"character", Look::Castaway},
               {"helper", Look::Castaway},
               {"worker", Look::Worker},
               {"supporter", Look::Supporter}};
  for (const auto& kind : kinds) {
    engine::CharacterRig rig;
    rig.skeleton = &skeleton;
    // Points into this object, so moving or destroying it would leave the drawer's rigs with a bad
    // pointer.
    rig.clips = &clips_;
    for (PartMesh& part : Parts(kind.look)) {
      // Finds meshes added earlier under the same name: the right limbs reuse the left ones, and
      // "helper" reuses everything "character" uploaded. Only the name is compared, not the shape.
      engine::MeshId mesh = renderer.FindMesh(part.mesh);
      if (mesh == engine::kNoMesh) {
        std::string error;
        mesh = renderer.AddMesh(part.mesh, part.data, true, &error);
        if (mesh == engine::kNoMesh)
          throw std::runtime_error("cannot add the rig mesh " + part.mesh + ": " + error);
      }
      // The joint is stored as the skeleton's own lookup result, so the names in Parts have to
      // match those in Humanoid.
      rig.parts.push_back({skeleton.Find(part.joint), mesh});
    }
    drawer.AddRig(kind.sceneMesh, std::move(rig));
  }
}

}  // namespace island
