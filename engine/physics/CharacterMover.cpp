#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-6f;
// Normals pointing this far down are ceilings, not walls.
constexpr float kCeilingY = -0.7f;

// Across: the level part of a move. Vertical: the up or down part. Land: straight down,
// stopping at the first thing met (the end of a step).
enum class Pass { Across, Vertical, Land };

struct SlideState {
  uint32_t flags = CharacterMover::None;
  bool grounded = false;
  bool blockedBySteep = false;  // an across pass ran into a wall or a slope too steep to walk
  bool landed = false;          // a landing pass ended on something to stand on
};

float HorizontalProgress(const glm::vec3& from, const glm::vec3& to, const glm::vec3& along) {
  const glm::vec3 d = to - from;
  return d.x * along.x + d.z * along.z;
}

}  // namespace

void CharacterMover::Describe(FieldVisitor& v) {
  Collider::Describe(v);
  v.Field("center", center);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("stepOffset", stepOffset);
  v.Field("slopeLimit", slopeLimit);
  v.Field("skinWidth", skinWidth);
}

std::string CharacterMover::Validate() const {
  if (std::string problem = Collider::Validate(); !problem.empty()) return problem;
  if (!(radius >= 0) || !(height >= 0)) return "radius and height must not be negative";
  if (!(stepOffset >= 0) || !(skinWidth >= 0))
    return "stepOffset and skinWidth must not be negative";
  if (!(slopeLimit >= 0 && slopeLimit <= 90)) return "slopeLimit must be between 0 and 90 degrees";
  return {};
}

ColliderShape CharacterMover::shape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.axis = ColliderShape::Axis::Y;
  return s;
}

// The capsule where a move starts, what it may climb and stand on, and the sweeps that move
// it through the world. A move runs as stages: across (climbing a step where one blocks),
// then up or down, then back onto the ground it walked off.
class CharacterMover::Sweep {
 public:
  Sweep(PhysicsWorld& world, const CharacterMover& mover, const BodyRecord& record,
        const Transform& t)
      : w_(world),
        self_(mover.slot()),
        skin_(std::max(mover.skinWidth, 0.0f)),
        groundY_(std::cos(glm::radians(std::clamp(mover.slopeLimit, 0.0f, 90.0f))) - 1e-4f),
        stepOffset_(mover.stepOffset) {
    const glm::vec3 scale = glm::abs(t.lossyScale());
    offset = t.rotation() * (record.shape.center * t.lossyScale());
    start = t.position() + offset;
    const float halfHeight = std::max(record.shape.radius * std::max(scale.x, scale.z),
                                      0.5f * record.shape.height * scale.y);
    feetY_ = start.y - halfHeight;
  }

  glm::vec3 offset;  ///< From the object's position to the capsule's centre.
  glm::vec3 start;   ///< The capsule's centre before the move.

  /// The level part of the move, with a step climbed where a wall or steep edge blocks it and
  /// the climb gets farther onto walkable ground.
  glm::vec3 Across(glm::vec3 pos, const glm::vec3& move, bool wasGrounded,
                   SlideState& state) const {
    const glm::vec3 across(move.x, 0.0f, move.z);
    if (!(glm::dot(across, across) > kTiny * kTiny)) return pos;
    SlideState flat;
    const glm::vec3 flatEnd = Slide(pos, across, Pass::Across, flat);
    glm::vec3 chosen = flatEnd;
    SlideState chosenState = flat;
    if (flat.blockedBySteep && stepOffset_ > 0 && (wasGrounded || move.y <= 0))
      ClimbStep(pos, across, flatEnd, chosen, chosenState);
    state.flags |= chosenState.flags;
    state.grounded = state.grounded || chosenState.grounded;
    return chosen;
  }

  /// The up or down part of the move.
  glm::vec3 Vertical(glm::vec3 pos, float dy, SlideState& state) const {
    if (!(std::abs(dy) > kTiny)) return pos;
    SlideState vertical;
    pos = Slide(pos, glm::vec3(0.0f, dy, 0.0f), Pass::Vertical, vertical);
    state.flags |= vertical.flags;
    state.grounded = state.grounded || vertical.grounded;
    return pos;
  }

  /// Keeps a mover that was on the ground there walking down slopes and steps instead of
  /// skipping off them.
  glm::vec3 StickToGround(glm::vec3 pos, SlideState& state) const {
    if (!(stepOffset_ > 0)) return pos;
    const float reach = stepOffset_ + skin_;
    PhysicsWorld::SweepHit hit;
    if (w_.SweepMover(self_, pos, pos - glm::vec3(0.0f, reach, 0.0f), hit) && StandsOn(hit)) {
      pos.y -= std::max(0.0f, reach * hit.fraction - skin_);
      state.flags |= Below;
      state.grounded = true;
    }
    return pos;
  }

 private:
  // A step: go up, across, and back down; keep it if it got farther onto walkable ground
  // than the flat move did.
  void ClimbStep(const glm::vec3& pos, const glm::vec3& across, const glm::vec3& flatEnd,
                 glm::vec3& chosen, SlideState& chosenState) const {
    SlideState up;
    const glm::vec3 raised = Slide(pos, glm::vec3(0.0f, stepOffset_, 0.0f), Pass::Vertical, up);
    const float climbed = raised.y - pos.y;
    if (climbed <= skin_) return;
    SlideState over;
    const glm::vec3 beyond = Slide(raised, across, Pass::Across, over);
    SlideState down;
    const glm::vec3 landed =
        Slide(beyond, glm::vec3(0.0f, -(climbed + skin_), 0.0f), Pass::Land, down);
    const glm::vec3 dir = across / glm::length(across);
    if (down.landed &&
        HorizontalProgress(pos, landed, dir) > HorizontalProgress(pos, flatEnd, dir) + 1e-4f) {
      chosen = landed;
      chosenState.flags = over.flags | down.flags;
      chosenState.grounded = true;
    }
  }

  // A hit below the capsule that is too steep by its normal may still be the edge of
  // something flat (a step, a kerb): look straight down just past the edge to tell, and
  // stand on it only if it is no higher above the feet than a step.
  bool StandsOn(const PhysicsWorld::SweepHit& hit) const {
    if (hit.normal.y >= groundY_) return true;
    if (hit.normal.y <= 0.05f) return false;
    glm::vec3 inward(-hit.normal.x, 0.0f, -hit.normal.z);
    const float len = glm::length(inward);
    if (len < kTiny) return false;
    inward *= 0.02f / len;
    PhysicsWorld::SweepHit below;
    const glm::vec3 from = hit.point + inward + glm::vec3(0.0f, 0.05f, 0.0f);
    return w_.RayForMover(self_, from, from - glm::vec3(0.0f, 0.1f, 0.0f), below) &&
           below.normal.y >= groundY_ && below.point.y - feetY_ <= stepOffset_ + skin_;
  }

  // Collide and slide: sweep the capsule, stop just short of what it meets and carry on
  // with what is left of the move along that surface.
  glm::vec3 Slide(glm::vec3 pos, glm::vec3 delta, Pass pass, SlideState& state) const {
    const glm::vec3 intended = delta;
    for (int i = 0; i < kSlideIterations; ++i) {
      const float len = glm::length(delta);
      if (len < kTiny) break;
      PhysicsWorld::SweepHit hit;
      if (!w_.SweepMover(self_, pos, pos + delta, hit)) {
        pos += delta;
        break;
      }
      const float advance = std::max(0.0f, len * hit.fraction - skin_);
      pos += delta * (advance / len);
      const glm::vec3 n = hit.normal;
      const bool walkable = n.y >= groundY_;
      const bool ground = pass != Pass::Across && delta.y < 0 && StandsOn(hit);
      if (walkable || ground) {
        state.flags |= Below;
        state.grounded = true;
      } else if (n.y <= kCeilingY) {
        state.flags |= Above;
      } else {
        state.flags |= Sides;
      }
      if (pass == Pass::Land) {
        state.landed = ground;
        break;
      }
      glm::vec3 rest = delta * (1.0f - advance / len);
      if (pass == Pass::Vertical) {
        if (ground) break;                           // landed: no creeping down walkable slopes
        if (n.y <= kCeilingY && delta.y > 0) break;  // head against a ceiling
        rest -= glm::dot(rest, n) * n;               // down a steep slope, along a wall
      } else if (walkable) {
        rest -= glm::dot(rest, n) * n;  // follow walkable ground up and down
      } else {
        // Walls, steep slopes and steps: slide along them without climbing.
        state.blockedBySteep = true;
        glm::vec3 across(n.x, 0.0f, n.z);
        const float acrossLen = glm::length(across);
        if (acrossLen < kTiny) break;
        across /= acrossLen;
        rest -= glm::dot(rest, across) * across;
      }
      if (glm::dot(rest, intended) <= kTiny) break;  // never turn back against the move
      delta = rest;
    }
    return pos;
  }

  PhysicsWorld& w_;
  int32_t self_;
  float skin_;
  float groundY_;  ///< Normals at least this upright are walkable.
  float stepOffset_;
  float feetY_ = 0;  ///< The bottom of the capsule before the move.
};

uint32_t CharacterMover::Move(const glm::vec3& displacement) {
  flags_ = None;
  lastMovement_ = glm::vec3(0.0f);
  if (!isLive() || gameObject().isDestroyed()) {
    grounded_ = false;
    return None;
  }
  Transform& t = transform();
  PhysicsWorld* w = world();
  // Colliders created since the last physics phase block the move too.
  if (w) w->FlushPending();
  BodyRecord* r = w ? w->RecordOf(*this) : nullptr;
  if (!r || !r->body) {
    // Not in the world (nothing to collide with): the move is free.
    t.SetPosition(t.position() + displacement);
    lastMovement_ = displacement;
    grounded_ = false;
    return None;
  }
  const bool wasGrounded = grounded_;
  const Sweep sweep(*w, *this, *r, t);
  // A push out of what the mover was left overlapping is part of this move.
  const glm::vec3 move = displacement + r->depenetration;
  r->depenetration = glm::vec3(0.0f);

  SlideState state;
  glm::vec3 pos = sweep.Across(sweep.start, move, wasGrounded, state);
  pos = sweep.Vertical(pos, move.y, state);
  if (wasGrounded && !state.grounded && move.y <= 0) pos = sweep.StickToGround(pos, state);

  t.SetPosition(pos - sweep.offset);
  lastMovement_ = pos - sweep.start;
  flags_ = state.flags;
  grounded_ = state.grounded;
  w->AfterMoverMoved(slot());
  return flags_;
}

}  // namespace engine
