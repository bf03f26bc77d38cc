#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "game/core/SharedTypes.h"
#include "game/progress/Utility.h"

namespace engine {
class Transform;
class Image;
}  // namespace engine

namespace island {

/// Builds tweens: routines that change one property of one object a little every frame, from
/// a start value to an end value over a duration (seconds of game time), shaped by an easing,
/// optionally after a delay, ending with an end action and a completion. Building starts
/// nothing: the caller hosts the routine on itself with StartCoroutine, so it ends with the
/// caller's object.
///
/// Moving and scaling shape the easing once more with smoothstep (p = 3x^2 - 2x^3 of the
/// clamped eased progress); start values are taken when the delay ends.
class AnimationManager final : public engine::Singleton<AnimationManager> {
 public:
  static constexpr const char* kTypeName = "AnimationManager";
  std::string_view TypeName() const override { return kTypeName; }

  /// Easing: raw progress t (from 0, 1 or more at the last update) to eased progress.
  using InterpolationFunction = std::function<float(float)>;
  /// The target of a move, asked again at every update and at the end.
  using DestinationFunction = std::function<glm::vec3()>;
  using CompletionFunction = Utility::CompletionFunction;

  /// The identity easing, t -> t.
  static float Linear(float t) { return t; }

  /// Moves `transform` (world or parent coordinates) toward a target that may move, then snaps
  /// onto its latest position one frame after the last update.
  engine::Routine MoveCoconut(engine::Transform* transform, DestinationFunction destinationFunction,
                              AnimationWorld animationWorld, float duration,
                              InterpolationFunction interpolationFunction,
                              AnimationEnd animationEnd, float delay,
                              CompletionFunction completionFunction = nullptr);
  /// Uniform local scale from `startScale` to `endScale`.
  engine::Routine Scale(engine::Transform* transform, float startScale, float endScale,
                        float duration, InterpolationFunction interpolationFunction,
                        AnimationEnd animationEnd, float delay,
                        CompletionFunction completionFunction = nullptr);
  /// Local scale as factors of the scale the object has when the delay ends.
  engine::Routine ScaleBy(engine::Transform* transform, float startScale, float endScale,
                          float duration, InterpolationFunction interpolationFunction,
                          AnimationEnd animationEnd, float delay = 0);
  /// Turns the world rotation by Euler `degrees` in the object's own axes over `time` seconds (no
  /// easing).
  engine::Routine Rotate(engine::Transform* transform, glm::vec3 degrees, float time);
  /// Turns the object about the world line through `pivotPoint` along `axis` by `angle` degrees.
  engine::Routine RotateAround(engine::Transform* transform, glm::vec3 pivotPoint, glm::vec3 axis,
                               float angle, float duration,
                               InterpolationFunction interpolationFunction,
                               AnimationEnd animationEnd = AnimationEnd::None);
  /// Alpha 1 - f(t) on the images and texts of the object and its active descendants.
  engine::Routine FadeOut(engine::Transform* transform, float duration,
                          InterpolationFunction interpolationFunction, AnimationEnd animationEnd,
                          float delay = 0);
  /// The image's fill amount from `startValue` to `endValue` (eased progress clamped, no
  /// smoothstep).
  engine::Routine FillAmount(engine::Image* image, float startValue, float endValue, float duration,
                             InterpolationFunction interpolationFunction, AnimationEnd animationEnd,
                             float delay = 0);
  /// Waits `delay` seconds, then finishes.
  engine::Routine Wait(float delay);
};

}  // namespace island
