#include "game/progress/EventSoundController.h"

#include <algorithm>
#include <limits>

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
    if (r.event != event.type || (!event.byPlayer && !b.helpers)) continue;
    if (event.amount < b.minAmount || event.amount > b.maxAmount) continue;
    if (now - r.lastPlayed < b.minInterval) continue;
    r.lastPlayed = now;
    const float steps = static_cast<float>(std::max(event.amount - 1, 0));
    audio->Play(b.sound, std::min(1.0f + b.pitchStep * steps, b.maxPitch));
  }
}

}  // namespace island
