#include "game/progress/EventSoundController.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/progress/AudioManager.h"

namespace island {

void EventSoundController::Describe(engine::FieldVisitor& v) { v.Field("bindings", bindings); }

std::string EventSoundController::Validate() const {
  for (size_t i = 0; i < bindings.size(); ++i) {
    if (!GameEvent::FromName(bindings[i].event)) {
      return "bindings[" + std::to_string(i) + "].event: no game event named '" +
             bindings[i].event + "' (known: " + GameEvent::AllNames() + ")";
    }
  }
  return {};
}

void EventSoundController::OnCreate() {
  resolved_.clear();
  for (const Binding& b : bindings) {
    // Validate refused unknown names when the scene was loaded; a row built in code that
    // names none never matches.
    resolved_.push_back({GameEvent::FromName(b.event), -std::numeric_limits<double>::infinity()});
  }
  if (listening_) return;
  listening_ = true;
  // The hook keeps its listeners for the scene's life: this one goes quiet with its object.
  engine::Ref<EventSoundController> self(this);
  scene().Service<GameEvents>().Listen([self](const GameEvent& event) {
    if (EventSoundController* me = self.get(); me && me->isLive()) me->Hear(event);
  });
}

void EventSoundController::Hear(const GameEvent& event) {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  const double now = scene().time().time;
  for (size_t i = 0; i < bindings.size(); ++i) {
    const Binding& b = bindings[i];
    Resolved& r = resolved_[i];
    if (r.event != event.type || (event.byPlayer ? !b.player : !b.helpers)) continue;
    if (event.amount < b.minAmount || event.amount > b.maxAmount) continue;
    if (now - r.lastPlayed < b.minInterval) continue;
    const float volume = Falloff(b, event.position);
    if (volume <= 0.0f) continue;
    r.lastPlayed = now;
    const float steps = static_cast<float>(std::max(event.amount - 1, 0));
    audio->Play(b.sound, std::min(1.0f + b.pitchStep * steps, b.maxPitch), volume);
  }
}

float EventSoundController::Falloff(const Binding& b, const glm::vec3& position) {
  if (b.silentBeyond <= 0.0f) return 1.0f;
  if (!listener_) listener_ = engine::Ref<engine::GameObject>(scene().FindWithTag("Player"));
  const engine::GameObject* listener = listener_.get();
  if (!listener) return 0.0f;  // nobody to hear it
  glm::vec3 apart = position - listener->transform().position();
  apart.y = 0.0f;
  const float distance = glm::length(apart);
  if (distance >= b.silentBeyond) return 0.0f;
  if (distance <= b.fullVolumeWithin || b.silentBeyond <= b.fullVolumeWithin) return 1.0f;
  const float t = (b.silentBeyond - distance) / (b.silentBeyond - b.fullVolumeWithin);
  // Squared: the fade sounds even to the ear, not bunched at the far end.
  return t * t;
}

}  // namespace island
