#include "game/progress/AnimationManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace island {
namespace {

using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::Transform;
using engine::WaitSeconds;

float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
float Smooth(float x) { return x * x * (3 - 2 * x); }

// t advances by the last frame's duration times the rate; a zero duration is an infinite
// rate, reaching the end on the first update even in a frame of zero length.
float Advance(float t, engine::Scene& scene, float rate) {
  if (std::isinf(rate)) return std::numeric_limits<float>::infinity();
  return t + scene.time().deltaTime * rate;
}

float RateOf(float duration) {
  return duration == 0 ? std::numeric_limits<float>::infinity() : 1.0f / duration;
}

void EndAction(engine::Scene& scene, Transform* t, AnimationEnd end) {
  if (!t) return;
  if (end == AnimationEnd::Disable) t->gameObject().SetActive(false);
  if (end == AnimationEnd::Destroy) scene.Destroy(&t->gameObject());
}

}  // namespace

Routine AnimationManager::MoveCoconut(Transform* transform, DestinationFunction destinationFunction,
                                      AnimationWorld animationWorld, float duration,
                                      InterpolationFunction interpolationFunction, AnimationEnd animationEnd,
                                      float delay, CompletionFunction completionFunction) {
  engine::Scene& scene = this->scene();
  Ref<Transform> target(transform);
  const bool global = animationWorld == AnimationWorld::Global;
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  glm::vec3 start{0.0f};
  if (Transform* tr = target.get()) start = global ? tr->position() : tr->localPosition();
  while (t <= 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) {
      const float p = Smooth(Clamp01(interpolationFunction(t)));
      const glm::vec3 pos = start + (destinationFunction() - start) * p;
      global ? tr->SetPosition(pos) : tr->SetLocalPosition(pos);
    }
    co_await NextFrame{};
  }
  if (Transform* tr = target.get()) {
    global ? tr->SetPosition(destinationFunction()) : tr->SetLocalPosition(destinationFunction());
  }
  EndAction(scene, target.get(), animationEnd);
  if (completionFunction) completionFunction();
}

Routine AnimationManager::Scale(Transform* transform, float startScale, float endScale, float duration,
                                InterpolationFunction interpolationFunction, AnimationEnd animationEnd, float delay,
                                CompletionFunction completionFunction) {
  engine::Scene& scene = this->scene();
  Ref<Transform> target(transform);
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) {
      const float p = Smooth(Clamp01(interpolationFunction(t)));
      tr->SetLocalScale(glm::vec3(startScale + (endScale - startScale) * p));
    }
    co_await NextFrame{};
  }
  EndAction(scene, target.get(), animationEnd);
  if (completionFunction) completionFunction();
}

Routine AnimationManager::ScaleBy(Transform* transform, float startScale, float endScale, float duration,
                                  InterpolationFunction interpolationFunction, AnimationEnd animationEnd,
                                  float delay) {
  engine::Scene& scene = this->scene();
  Ref<Transform> target(transform);
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  // An object gone during the delay has no size to start from; the routine just ends.
  const glm::vec3 currentScale = target ? target->localScale() : glm::vec3(1.0f);
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) {
      const float p = Smooth(Clamp01(interpolationFunction(t)));
      tr->SetLocalScale(currentScale * (startScale + (endScale - startScale) * p));
    }
    co_await NextFrame{};
  }
  EndAction(scene, target.get(), animationEnd);
}

Routine AnimationManager::Rotate(Transform* transform, glm::vec3 degrees, float time) {
  engine::Scene& scene = this->scene();
  Ref<Transform> target(transform);
  float t = 0;
  const float rate = RateOf(time);
  const glm::quat start = target ? target->rotation() : glm::quat(1, 0, 0, 0);
  const glm::quat end = start * engine::QuatFromEuler(degrees);
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) tr->SetRotation(glm::slerp(start, end, Clamp01(t)));
    co_await NextFrame{};
  }
}

Routine AnimationManager::RotateAround(Transform* transform, glm::vec3 pivotPoint, glm::vec3 axis, float angle,
                                       float duration, InterpolationFunction interpolationFunction,
                                       AnimationEnd animationEnd) {
  engine::Scene& scene = this->scene();
  Ref<Transform> target(transform);
  float t = 0;
  const float rate = RateOf(duration);
  while (t <= 1) {
    const float before = interpolationFunction(t);
    t = Advance(t, scene, rate);
    const float after = interpolationFunction(t);
    if (Transform* tr = target.get()) tr->RotateAround(pivotPoint, axis, (after - before) * angle);
    co_await NextFrame{};
  }
  EndAction(scene, target.get(), animationEnd);
}

Routine AnimationManager::FadeOut(Transform* transform, float duration, InterpolationFunction interpolationFunction,
                                  AnimationEnd animationEnd, float delay) {
  engine::Scene& scene = this->scene();
  Ref<Transform> target(transform);
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  std::vector<engine::Graphic*> graphics;
  std::vector<Transform*> stack;
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (Transform* tr = target.get()) {
      const float alpha = 1 - interpolationFunction(t);
      // Looked up anew each update: elements may come and go during the fade.
      graphics.clear();
      stack.assign(1, tr);
      while (!stack.empty()) {
        Transform* cur = stack.back();
        stack.pop_back();
        if (cur != tr && !cur->gameObject().activeInHierarchy()) continue;
        cur->gameObject().GetComponents(graphics);
        for (Transform* c : cur->children()) stack.push_back(c);
      }
      for (engine::Graphic* g : graphics) g->color.a = alpha;
    }
    co_await NextFrame{};
  }
  EndAction(scene, target.get(), animationEnd);
}

Routine AnimationManager::FillAmount(engine::Image* image, float startValue, float endValue, float duration,
                                     InterpolationFunction interpolationFunction, AnimationEnd animationEnd,
                                     float delay) {
  engine::Scene& scene = this->scene();
  Ref<engine::Image> target(image);
  float t = 0;
  const float rate = RateOf(duration);
  if (delay > 0) co_await WaitSeconds{delay};
  while (t < 1) {
    t = Advance(t, scene, rate);
    if (engine::Image* img = target.get()) {
      img->fillAmount = startValue + (endValue - startValue) * Clamp01(interpolationFunction(t));
    }
    co_await NextFrame{};
  }
  EndAction(scene, target ? &target->transform() : nullptr, animationEnd);
}

Routine AnimationManager::Wait(float delay) { co_await WaitSeconds{delay}; }

}  // namespace island
