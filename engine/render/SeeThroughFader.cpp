#include "engine/render/SeeThroughFader.h"

#include <algorithm>
#include <cmath>
#include <glm/vec4.hpp>

namespace engine {
namespace {

// Corners closer to the camera than this (view depth) count as behind it.
constexpr float kNearest = 1e-3f;

}  // namespace

void SeeThroughFader::Begin(const glm::mat4& viewProjection, glm::vec2 screen, double time) {
  viewProjection_ = viewProjection;
  screen_ = glm::max(screen, glm::vec2(1.0f));
  // A first frame, or time that ran backwards (another scene), has no fade to continue:
  // everything starts where it would have settled.
  const bool settled = !started_ || time < time_;
  const double elapsed = settled ? 0.0 : time - time_;
  step_ = settled ? 1.0f
                  : float(std::min(elapsed / std::max(double(settings_.fadeSeconds), 1e-3), 1.0));
  time_ = time;
  started_ = true;
  ++frame_;
  peepholeCount_ = 0;
  cursor_ = 0;
}

SeeThroughFader::ScreenBox SeeThroughFader::Project(const glm::mat4& model, glm::vec3 lo,
                                                    glm::vec3 hi) const {
  const glm::mat4 toClip = viewProjection_ * model;
  ScreenBox box;
  box.min = glm::vec2(1e30f);
  box.max = glm::vec2(-1e30f);
  box.nearDepth = 1e30f;
  box.farDepth = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const glm::vec4 clip = toClip * glm::vec4(corner, 1.0f);
    // The projection puts the view depth in w.
    box.nearDepth = std::min(box.nearDepth, clip.w);
    box.farDepth = std::max(box.farDepth, clip.w);
    if (clip.w <= kNearest) {
      box.crossesCamera = true;
      continue;
    }
    const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen_;
    box.min = glm::min(box.min, pixel);
    box.max = glm::max(box.max, pixel);
  }
  return box;
}

void SeeThroughFader::KeepInView(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
  const ScreenBox box = Project(model, lo, hi);
  if (box.crossesCamera) return;
  // Off screen: nothing of it to keep in view.
  if (box.max.x < 0.0f || box.max.y < 0.0f || box.min.x > screen_.x || box.min.y > screen_.y)
    return;
  const glm::vec2 centre = (box.min + box.max) * 0.5f;
  const glm::vec2 screenMiddle = screen_ * 0.5f;
  auto offMiddle = [&](glm::vec2 c) {
    const glm::vec2 d = c - screenMiddle;
    return d.x * d.x + d.y * d.y;
  };
  size_t slot = peepholeCount_;
  if (peepholeCount_ >= kMaxPeepholes) {
    // More than the shader takes: the camera follows the one that matters most, so the boxes
    // nearest the middle of the screen keep their holes, whatever order they come in.
    slot = 0;
    for (size_t i = 1; i < peepholeCount_; ++i)
      if (offMiddle(peepholes_[i].centre) > offMiddle(peepholes_[slot].centre)) slot = i;
    if (offMiddle(centre) >= offMiddle(peepholes_[slot].centre)) return;
  } else {
    ++peepholeCount_;
  }
  const glm::vec4 middle = viewProjection_ * model * glm::vec4((lo + hi) * 0.5f, 1.0f);
  const glm::vec2 size = box.max - box.min;
  Peephole& p = peepholes_[slot];
  p.centre = centre;
  p.radius = std::max(0.5f * std::max(size.x, size.y) * settings_.reach, settings_.minRadius);
  p.depth = middle.w;
}

bool SeeThroughFader::Hides(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) const {
  if (peepholeCount_ == 0) return false;
  const ScreenBox box = Project(model, lo, hi);
  if (box.farDepth <= kNearest) return false;  // all of it behind the camera
  for (size_t i = 0; i < peepholeCount_; ++i) {
    const Peephole& p = peepholes_[i];
    if (box.nearDepth >= p.depth) continue;  // all of it lies behind what is kept in view
    if (box.crossesCamera) return true;
    // The circle meets the rectangle when its centre's nearest point of it is within reach.
    const glm::vec2 nearest = glm::clamp(p.centre, box.min, box.max);
    const glm::vec2 apart = p.centre - nearest;
    if (apart.x * apart.x + apart.y * apart.y < p.radius * p.radius) return true;
  }
  return false;
}

SeeThroughFader::Entry* SeeThroughFader::Find(uint64_t key) {
  if (cursor_ < entries_.size() && entries_[cursor_].key == key) return &entries_[cursor_++];
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key == key) {
      cursor_ = i + 1;
      return &entries_[i];
    }
  }
  return nullptr;
}

float SeeThroughFader::Fade(uint64_t key, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
  const bool hides = Hides(model, lo, hi);
  Entry* e = Find(key);
  if (!e) {
    // Solid occluders that hide nothing are the common case: they need no entry at all.
    if (!hides) return 0.0f;
    // Someone new starts solid (a frame that shows everything settled moves it at once).
    entries_.push_back(Entry{key, 0.0f, frame_});
    cursor_ = entries_.size();
    e = &entries_.back();
  }
  e->frame = frame_;
  e->fade = hides ? std::min(e->fade + step_, 1.0f) : std::max(e->fade - step_, 0.0f);
  // Eased at both ends, so a fade neither starts nor stops with a jerk.
  return e->fade * e->fade * (3.0f - 2.0f * e->fade);
}

void SeeThroughFader::Reset() {
  entries_.clear();
  started_ = false;
}

void SeeThroughFader::End() {
  // Drop what was not asked about this frame (gone, switched off, or solid and hiding nothing).
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.frame != frame_ || e.fade <= 0.0f; }),
      entries_.end());
}

}  // namespace engine
