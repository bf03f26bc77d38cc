#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
}

namespace island {

/// Shows the frame rate on the label of its object ("FPS: 62"), refreshed about once every
/// `hudRefreshRate` seconds of real time, so a paused or slowed game still reads true.
class FpsCounterUIController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "FpsCounterUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  float hudRefreshRate = 1.0f;  ///< Seconds of real time between two refreshes.

  // Runtime state.
  float timer = 0.0f;                  ///< Real time (seconds since start) of the next refresh.
  engine::Ref<engine::Label> fpsText;  ///< The label on the same object, found before frame one.

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace island
