#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/GameEvents.h"

namespace island {

/// Which game event plays which sound: a table in the scene, so a designer changes the sound
/// of the game without touching its code. Each row names an event and a sound of the
/// AudioManager; a row can raise the pitch with the event's value (a higher pop for every
/// coconut on the stack) and limit how often it restarts its sound (a run of nuggets stays a
/// run of coins, not a buzz). A row can also fade with the distance from the player (the
/// helpers' footsteps: near ones heard, far ones not).
class EventSoundController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "EventSoundController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  std::string Validate() const override;

  struct Binding {
    std::string event;         ///< A game event's name ("coconut_picked").
    std::string sound;         ///< The AudioManager sound it plays.
    float minInterval = 0.0f;  ///< Seconds of game time before this row plays again.
    float pitchStep = 0.0f;    ///< Added to the pitch per unit of the event's value above 1.
    float maxPitch = 2.0f;     ///< The pitch never rises above this.
    bool helpers = false;      ///< Whether helpers' events play it too (else the player's only).
    bool player = true;        ///< Whether the player's own events play it.
    /// Falloff with the distance from the player (world units) of the event's position: full
    /// volume within `fullVolumeWithin`, fading to nothing at `silentBeyond`, where the row
    /// plays nothing (and so does not take its interval from a nearer event). 0: no falloff.
    float fullVolumeWithin = 0.0f;
    float silentBeyond = 0.0f;
    /// The row plays only for events whose `amount` lies in minAmount..maxAmount (an answer's
    /// points, a round's rank, which key was typed).
    int minAmount = std::numeric_limits<int>::min();
    int maxAmount = std::numeric_limits<int>::max();
    void Describe(engine::FieldVisitor& v) {
      v.Field("event", event);
      v.Field("sound", sound);
      v.Field("minInterval", minInterval);
      v.Field("pitchStep", pitchStep);
      v.Field("maxPitch", maxPitch);
      v.Field("helpers", helpers);
      v.Field("player", player);
      v.Field("fullVolumeWithin", fullVolumeWithin);
      v.Field("silentBeyond", silentBeyond);
      v.Field("minAmount", minAmount);
      v.Field("maxAmount", maxAmount);
    }
  };

  std::vector<Binding> bindings;  ///< Set in the scene; every matching row plays.

 protected:
  void OnCreate() override;

 private:
  void Hear(const GameEvent& event);
  /// The volume (0..1) row `b` gives an event at `position`, by its distance from the player.
  float Falloff(const Binding& b, const glm::vec3& position);

  struct Resolved {
    std::optional<GameEvent::Type> event;
    double lastPlayed;
  };
  std::vector<Resolved> resolved_;            // parallel to bindings
  engine::Ref<engine::GameObject> listener_;  // the player, found on the first falloff
  bool listening_ = false;
};

}  // namespace island
