#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/OverlayDrawer.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace island {

class CameraLogic;

/// The character demo's controls: Q and E (or two overlay buttons) switch the camera to the
/// previous or next character, and one overlay button per animation plays it on every
/// character that was in the scene when the demo started.
class Demo final : public engine::Behaviour, public engine::OverlayDrawer {
 public:
  static constexpr const char* kTypeName = "Demo";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  /// Every animator in the scene when the demo started (filled before its first frame).
  std::vector<engine::Ref<engine::Animator>> m_animators;
  /// Switches the camera between characters; set by the scene.
  engine::Ref<CameraLogic> m_cameraLogic;
  /// Animation trigger names, one overlay button each.
  std::vector<std::string> m_animations = {"Pickup", "PickupFast",   "ButtonPress", "Throw", "Win",
                                           "Lose",   "Lose2",        "Wave",        "Yes",   "No",
                                           "Shrug",  "Conversation", "Dance"};

  /// Sets the trigger `name` on every animator of `m_animators` (what a button click does).
  void PlayAnimation(std::string_view name);

  /// How many of `count` animation buttons the first and the second row hold: the first
  /// row runs up to and including index count / 2, the second holds the rest.
  static std::pair<size_t, size_t> ButtonRows(size_t count);

  // Pieces of the layout DemoUI shares.
  /// Opens the vertical group as wide as the screen.
  static void BeginGroup(const char* id);
  /// The row "Previous character (Q)" / "Next character (E)" calling `logic`, then 16 units;
  /// whether one of them was pressed.
  static bool TargetButtons(CameraLogic* logic);
  /// Tells `scene` a button of the overlay was pressed (its sound is the scene's choice).
  static void TellButtonPressed(engine::Scene& scene);
  /// Buttons sharing one row's width equally; returns the index clicked, or -1.
  static int ButtonRow(const std::vector<std::string>& labels, size_t first, size_t count);
  /// Lines in opaque black, each centred in its own row; the colour is restored after.
  static void CentredLines(const std::vector<std::string>& lines);
  /// Closes the group.
  static void EndGroup();

  void OnStart() override;
  void OnUpdate() override;
  void OnOverlay() override;
};

}  // namespace island
