#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace island {

struct GameEvent;
class SpotController;

/// Opens the island up as it grows: of the spots below this object that are not bought yet,
/// only the `openCount` cheapest are shown (one already paid into first); the others wait
/// hidden, and the next one pops in each time a spot is bought. Bought spots are left alone,
/// so what they built still appears at start. Without it every spot is open from the start.
class SpotRevealController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "SpotRevealController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  std::string Validate() const override;

  // Scene configuration.
  int openCount = 3;         ///< Unbought spots shown at a time (at least 1).
  float popSeconds = 0.35f;  ///< A revealed spot grows from nothing in this long, seconds.

  struct Entry {
    engine::Ref<SpotController> spot;
    int index = 0;  ///< Its place among the spots, as the store knows it.
  };
  /// The spots waiting to be shown, the next one first.
  const std::vector<Entry>& waiting() const { return waiting_; }

 protected:
  void OnStart() override;

 private:
  void Hear(const GameEvent& event);
  /// Shows waiting spots until `openCount` unbought ones are open; `pop` grows them in.
  void Reveal(bool pop);

  std::vector<Entry> open_;     // shown and not bought when last looked at
  std::vector<Entry> waiting_;  // hidden, in the order they will come
};

}  // namespace island
