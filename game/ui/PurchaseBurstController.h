#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace island {

struct GameEvent;

/// A purchase that feels like one: a burst of confetti and coins thrown up where a spot is
/// bought, and confetti out of the button of an upgrade just raised. The pieces are a pool
/// made once at start (clones of the scene's templates) and used in turn, so a burst makes
/// nothing; their throws come from a random source of their own, so they change nothing of
/// the game's draws. The sound is the scene's: the events play it through its sound table.
class PurchaseBurstController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "PurchaseBurstController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  std::string Validate() const override;

  // Scene configuration.
  engine::TemplateRef confettiPrefab;          ///< A piece of confetti in the world.
  engine::TemplateRef coinPrefab;              ///< A coin in the world.
  engine::Ref<engine::RectTransform> uiPiece;  ///< A piece of confetti on the canvas (hidden).
  int confettiPerBurst = 16;                   ///< World confetti thrown per spot bought.
  int coinsPerBurst = 6;                       ///< Coins thrown per spot bought.
  int uiPiecesPerBurst = 18;                   ///< Canvas confetti per upgrade raised.
  float seconds = 1.1f;                        ///< A piece's life, seconds.
  float worldSpeed = 4.5f;                     ///< Sideways throw, units/s (upward is 1.5x).
  float worldGravity = 14.0f;                  ///< units/s^2.
  float uiSpeed = 900.0f;                      ///< Throw on the canvas, pixels/s at 1080 wide.
  float uiGravity = 2600.0f;                   ///< pixels/s^2 at 1080 wide.

  /// Pieces flying now (world and canvas).
  int flying() const;

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  struct Piece {
    engine::Ref<engine::Transform> world;   // a world piece, or
    engine::Ref<engine::RectTransform> ui;  // a canvas piece
    glm::vec3 position{0.0f};               // world units, or screen pixels (x, y)
    glm::vec3 velocity{0.0f};
    float age = 0;
    float spin = 0;   // turns a second
    float scale = 1;  // the piece's own size
    bool active = false;
  };

  void Hear(const GameEvent& event);
  void BurstInWorld(glm::vec3 at);
  void BurstOnCanvas(glm::vec2 at);
  Piece* Next(std::vector<Piece>& pool, size_t& next);

  std::vector<Piece> confetti_;
  std::vector<Piece> coins_;
  std::vector<Piece> ui_;
  size_t nextConfetti_ = 0;
  size_t nextCoin_ = 0;
  size_t nextUi_ = 0;
  size_t nextColour_ = 0;
  engine::Random random_{0x5EED};
};

}  // namespace island
