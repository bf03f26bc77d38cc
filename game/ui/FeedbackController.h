#pragma once

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace island {

struct GameEvent;
class GainPopup;

/// What the player sees confirm a gain or a payment: a "+1" rising over every nugget collected,
/// and coins flying from the gold counter into a spot's price label as gold drains into it.
/// It listens to the game's events; the game knows nothing of it. Popups and coins are a few
/// objects of the scene used in turn, so nothing is made while playing.
class FeedbackController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "FeedbackController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  std::vector<engine::Ref<GainPopup>> popups;             ///< "+1" labels in the world, in turn.
  std::vector<engine::Ref<engine::RectTransform>> coins;  ///< Coin images on the canvas, in turn.
  engine::Ref<engine::RectTransform> goldCounter;         ///< Where the coins leave from.
  float popupHeight = 0.9f;  ///< A popup starts this high over the nugget, units.
  /// Nuggets picked up within this many seconds of each other share one popup ("+3"), so a
  /// pile walked through reads as one gain rather than a stack of overlapping "+1"s.
  float popupMergeSeconds = 0.3f;
  float coinSeconds = 0.45f;  ///< One coin's flight, seconds.
  float coinSpacing = 0.06f;  ///< Seconds between two coins of one payment.
  int coinsPerPayment = 6;    ///< Most coins one payment sends.

  /// Where a coin is `t` (0..1) of the way from `from` to `to` (screen pixels): an arc that
  /// bulges sideways and speeds up toward the end, like something thrown down onto the sand.
  static glm::vec2 CoinPath(glm::vec2 from, glm::vec2 to, float t);

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  struct Flight {
    glm::vec3 target{0.0f};  // the spot label, world units
    float age = -1.0f;       // seconds since it left (negative: waiting to leave); off when done
    bool active = false;
  };

  void Hear(const GameEvent& event);
  void LaunchCoins(glm::vec3 target, int amount);

  size_t nextPopup_ = 0;
  engine::Ref<GainPopup> lastPopup_;  // the popup a nugget picked up right after may join
  double lastPopupTime_ = -1.0;
  int lastPopupAmount_ = 0;
  size_t nextCoin_ = 0;
  std::vector<Flight> flights_;  // one per coin image
};

}  // namespace island
