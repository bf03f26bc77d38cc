/*
 * Each public method wraps its arguments and hands them to a coroutine above it, which does the
 * work over many frames. The tweens share one shape: a rate from the duration, an optional delay,
 * then a loop that advances t, applies the eased value and waits for the next frame. Most finish
 * with an end action, and some then call a completion. The target is resolved again after each
 * wait, so one that disappears turns the remaining updates into no-ops while the timing runs on.
 */
#include "game/progress/AnimationManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace island {
namespace {

using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::Scene;
using engine::Transform;
using engine::WaitSeconds;
using InterpolationFunction = AnimationManager::InterpolationFunction;
using DestinationFunction = AnimationManager::DestinationFunction;
using CompletionFunction = AnimationManager::CompletionFunction;

// Infinity clamps to 1, which lets clamped tweens take the endless t of an instant tween as
// finished.
float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
float Smooth(float x) { return x * x * (3 - 2 * x); }

// t advances by the last frame's duration times the rate; a zero duration is an infinite
// rate, reaching the end on the first update even in a frame of zero length.
float Advance(float t, const Scene& scene, float rate) {
  // Handled apart because a frame time of zero multiplied by infinity would be NaN.
  if (std::isinf(rate)) return std::numeric_limits<float>::infinity();
  return t + scene.time().deltaTime * rate;
}

// Progress per second: 2 seconds give 0.5. The duration must not be negative, as t would then run
// downwards and the loops would not reach their end.
float RateOf(float duration) {
  return duration == 0 ? std::numeric_limits<float>::infinity() : 1.0f / duration;
}

// Operations whose easing is read unclamped treat an instant tween as one step to t = 1, so
// the infinite rate never turns into an infinite angle or alpha.
float Finite(float t) { return std::isinf(t) ? 1.0f : t; }

// Accepts null for an object that is already gone. AnimationEnd::None matches neither test and
// leaves the object as it is.
void EndAction(Scene& scene, Transform* t, AnimationEnd end) {
  if (!t) return;
  if (end == AnimationEnd::Disable) t->gameObject().SetActive(false);
  if (end == AnimationEnd::Destroy) scene.Destroy(&t->gameObject());
}

// The routines take weak handles made when the operation is called, not when the routine is
// started, so a routine started after its object has gone finds nothing instead of a dangling
// pointer.

Routine MoveRoutine(Scene& scene, Ref<Transform> target, DestinationFunction destinationFunction,
                    AnimationWorld animationWorld, float duration,
                    InterpolationFunction interpolationFunction, AnimationEnd animationEnd,
                    float delay, CompletionFunction completionFunction) {
  const bool global = animationWorld == AnimationWorld::Global;
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  glm::vec3 start{0.0f};
  // Read after the delay, so movement during the wait is part of the starting point.
  if (Transform* tr = target.get()) start = global ? tr->position() : tr->localPosition();
  // Because of <=, landing exactly on 1 brings one more update: a 1 second move in frames of 0.25
  // s updates at 0.25, 0.5, 0.75, 1 and 1.25.
  while (t <= 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) {
      // A zero duration passes infinity to the easing, so the easing must return a number for it;
      // Linear returns infinity, which clamps to 1.
      const float p = Smooth(Clamp01(interpolationFunction(t)));
      // The start stays fixed while the destination is asked anew, so the path bends after a
      // moving target and meets it at p = 1.
      const glm::vec3 pos = start + (destinationFunction() - start) * p;
      global ? tr->SetPosition(pos) : tr->SetLocalPosition(pos);
    }
    co_await NextFrame{};
  }
  // A frame has passed since the last update and the destination may have moved. The snap also
  // lands exactly when the easing does not end at 1.
  if (Transform* tr = target.get()) {
    const glm::vec3 end = destinationFunction();
    global ? tr->SetPosition(end) : tr->SetLocalPosition(end);
  }
  EndAction(scene, target.get(), animationEnd);
  // Called even if the target is gone, so whoever waits on the completion is not left hanging. It
  // comes after the end action and may find the object disabled or marked for destruction.
  if (completionFunction) completionFunction();
}

Routine ScaleRoutine(Scene& scene, Ref<Transform> target, float startScale, float endScale,
                     float duration, InterpolationFunction interpolationFunction,
                     AnimationEnd animationEnd, float delay,
                     CompletionFunction completionFunction) {
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) {
      const float p = Smooth(Clamp01(interpolationFunction(t)));
      // From 0.5 to 1.5 with an eased progress of 0.25, p is 0.15625 and the scale 0.65625. There
      // is no snap after the loop: the last update, with t at 1 or more, sets the final size, so
      // the easing must reach 1 there to arrive at endScale.
      tr->SetLocalScale(glm::vec3(startScale + (endScale - startScale) * p));
    }
    co_await NextFrame{};
  }
  EndAction(scene, target.get(), animationEnd);
  if (completionFunction) completionFunction();
}

Routine ScaleByRoutine(Scene& scene, Ref<Transform> target, float startScale, float endScale,
                       float duration, InterpolationFunction interpolationFunction,
                       AnimationEnd animationEnd, float delay) {
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  // An object gone during the delay has no size to start from; its updates change nothing.
  const glm::vec3 currentScale = target ? target->localScale() : glm::vec3(1.0f);
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) {
      const float p = Smooth(Clamp01(interpolationFunction(t)));
      // Multiplies the remembered scale, not the present one, so the factors do not pile up over
      // frames, and uneven proportions survive: (2, 1, 1) at factor 0.5 becomes (1, 0.5, 0.5).
      tr->SetLocalScale(currentScale * (startScale + (endScale - startScale) * p));
    }
    co_await NextFrame{};
  }
  EndAction(scene, target.get(), animationEnd);
}

Routine RotateRoutine(Scene& scene, Ref<Transform> target, glm::vec3 degrees, float time) {
  float t = 0;
  const float rate = RateOf(time);
  const glm::quat start = target ? target->rotation() : glm::quat(1, 0, 0, 0);
  // Multiplying on the right applies the turn in the object's own axes; on the left it would be
  // about the world's.
  const glm::quat end = start * engine::QuatFromEuler(degrees);
  while (t < 1) {
    t = Advance(t, scene, rate);
    // Blends from the fixed start, so rounding does not add up. The slerp takes the shorter arc:
    // 270 degrees about one axis arrives by turning 90 the other way.
    if (Transform* tr = target.get()) tr->SetRotation(glm::slerp(start, end, Clamp01(t)));
    co_await NextFrame{};
  }
}

Routine RotateAroundRoutine(Scene& scene, Ref<Transform> target, glm::vec3 pivotPoint,
                            glm::vec3 axis, float angle, float duration,
                            InterpolationFunction interpolationFunction,
                            AnimationEnd animationEnd) {
  float t = 0;
  const float rate = RateOf(duration);
  while (t <= 1) {
    // Works in increments: each frame turns by the change in eased progress since the last. With
    // Linear, going from 0.25 to 0.5 of a 90 degree turn adds 22.5 degrees. Movement from
    // elsewhere between frames is kept, since no start pose is stored.
    const float before = interpolationFunction(t);
    t = Advance(t, scene, rate);
    const float after = interpolationFunction(Finite(t));
    if (Transform* tr = target.get()) tr->RotateAround(pivotPoint, axis, (after - before) * angle);
    co_await NextFrame{};
  }
  EndAction(scene, target.get(), animationEnd);
}

Routine FadeOutRoutine(Scene& scene, Ref<Transform> target, float duration,
                       InterpolationFunction interpolationFunction, AnimationEnd animationEnd,
                       float delay) {
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  // Both buffers live outside the loop to reuse their memory. The raw pointers in them are used
  // only within the update that gathered them, as elements may be destroyed across the wait.
  std::vector<engine::Graphic*> graphics;
  std::vector<Transform*> stack;
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) {
      const float alpha = 1 - interpolationFunction(Finite(t));
      // Looked up anew each update: elements may come and go during the fade. Inactive
      // children keep their colour; raw images (pictures, not tinted art) are left alone.
      graphics.clear();
      engine::WalkTree(*tr, stack, [&](Transform& cur) {
        // The root is exempt, so it is included even when inactive itself. An inactive child is
        // left before its graphics are gathered, and its whole subtree with it.
        if (&cur != tr && !cur.gameObject().activeSelf()) return engine::TreeWalk::SkipChildren;
        cur.gameObject().GetComponents(graphics);
        return engine::TreeWalk::Continue;
      });
      // Alpha is overwritten, not scaled, so an element that was half transparent follows the same
      // curve as the others.
      for (engine::Graphic* g : graphics)
        if (g->kind() != engine::Graphic::Kind::RawImage) g->color.a = alpha;
    }
    co_await NextFrame{};
  }
  EndAction(scene, target.get(), animationEnd);
}

Routine FillRoutine(Scene& scene, Ref<engine::Image> target, float startValue, float endValue,
                    float duration, InterpolationFunction interpolationFunction,
                    AnimationEnd animationEnd, float delay) {
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (engine::Image* img = target.get()) {
      // From 0.2 to 1 at eased progress 0.5 the fill is 0.2 + 0.8 * 0.5 = 0.6.
      img->fillAmount = startValue + (endValue - startValue) * Clamp01(interpolationFunction(t));
    }
    co_await NextFrame{};
  }
  // The end action works on the image's object, and a vanished image passes null, which EndAction
  // ignores.
  EndAction(scene, target ? &target->transform() : nullptr, animationEnd);
}

// Goes through the wait even for a delay of 0, whereas the tweens skip theirs.
Routine WaitRoutine(float delay) { co_await WaitSeconds{delay}; }

}  // namespace

Routine AnimationManager::MoveCoconut(Transform* transform, DestinationFunction destinationFunction,
                                      AnimationWorld animationWorld, float duration,
                                      InterpolationFunction interpolationFunction,
                                      AnimationEnd animationEnd, float delay,
                                      CompletionFunction completionFunction) {
  // The callables are moved into the routine's own parameters, because the caller's copies may be
  // gone when it resumes. The scene is held by reference and has to outlive the routine.
  return MoveRoutine(scene(), Ref<Transform>(transform), std::move(destinationFunction),
                     animationWorld, duration, std::move(interpolationFunction), animationEnd,
                     delay, std::move(completionFunction));
}

Routine AnimationManager::Scale(Transform* transform, float startScale, float endScale,
                                float duration, InterpolationFunction interpolationFunction,
                                AnimationEnd animationEnd, float delay,
                                CompletionFunction completionFunction) {
  return ScaleRoutine(scene(), Ref<Transform>(transform), startScale, endScale, duration,
                      std::move(interpolationFunction), animationEnd, delay,
                      std::move(completionFunction));
}

Routine AnimationManager::ScaleBy(Transform* transform, float startScale, float endScale,
                                  float duration, InterpolationFunction interpolationFunction,
                                  AnimationEnd animationEnd, float delay) {
  return ScaleByRoutine(scene(), Ref<Transform>(transform), startScale, endScale, duration,
                        std::move(interpolationFunction), animationEnd, delay);
}

Routine AnimationManager::Rotate(Transform* transform, glm::vec3 degrees, float time) {
  // No delay is taken, so the starting rotation is read as soon as the routine first runs.
  return RotateRoutine(scene(), Ref<Transform>(transform), degrees, time);
}

Routine AnimationManager::RotateAround(Transform* transform, glm::vec3 pivotPoint, glm::vec3 axis,
                                       float angle, float duration,
                                       InterpolationFunction interpolationFunction,
                                       AnimationEnd animationEnd) {
  return RotateAroundRoutine(scene(), Ref<Transform>(transform), pivotPoint, axis, angle, duration,
                             std::move(interpolationFunction), animationEnd);
}

Routine AnimationManager::FadeOut(Transform* transform, float duration,
                                  InterpolationFunction interpolationFunction,
                                  AnimationEnd animationEnd, float delay) {
  return FadeOutRoutine(scene(), Ref<Transform>(transform), duration,
                        std::move(interpolationFunction), animationEnd, delay);
}

Routine AnimationManager::FillAmount(engine::Image* image, float startValue, float endValue,
                                     float duration, InterpolationFunction interpolationFunction,
                                     AnimationEnd animationEnd, float delay) {
  return FillRoutine(scene(), Ref<engine::Image>(image), startValue, endValue, duration,
                     std::move(interpolationFunction), animationEnd, delay);
}

Routine AnimationManager::Wait(float delay) { return WaitRoutine(delay); }

}  // namespace island
