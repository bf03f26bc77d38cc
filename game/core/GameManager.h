#pragma once

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/core/ITouchListener.h"
#include "game/core/SteeredCharacter.h"

namespace island {

/// Starts the game and routes every touch of the steering finger: press, drag and release go
/// to the player; a release then also reaches the one registered touch listener.
class GameManager final : public engine::Singleton<GameManager> {
 public:
  static constexpr const char* kTypeName = "GameManager";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  engine::Ref<SteeredCharacter> playerController;  ///< The player character (scene configuration).

  /// The game-started event, then the in-game screen with the current gold.
  void StartGame();
  /// `closePanels` false: a press on an open panel's background, which steers but leaves the
  /// panel open.
  void HandleTouchDown(glm::vec2 position, bool closePanels = true);
  void HandleDrag(glm::vec2 position);
  /// Stops the player first, then tells the listener.
  void HandleTouchUp(glm::vec2 position);
  /// The last one registered wins.
  template <class L>
  void RegisterTouchListener(L* listener) {
    touchListener = engine::InterfaceRef<ITouchListener>(listener);
  }
  /// Clears the listener only if `listener` is the one registered.
  void UnRegisterTouchListener(ITouchListener* listener) {
    if (touchListener.Is(listener)) touchListener = nullptr;
  }
  /// The registered listener, or nullptr.
  ITouchListener* listener() const { return touchListener.get(); }

 private:
  engine::InterfaceRef<ITouchListener> touchListener;
};

}  // namespace island
