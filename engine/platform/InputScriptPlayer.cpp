/*
 * Pushes the due part of a touch script into the input, resuming where the last call stopped.
 */
#include "engine/platform/InputScriptPlayer.h"

#include "engine/core/Scene.h"

namespace engine {

size_t InputScriptPlayer::BeforeStep(Scene& scene, float dt) {
  return PushDue(scene.input(), scene.time().time + static_cast<double>(dt));
}

size_t InputScriptPlayer::PushDue(InputState& input, double frameTime) {
  const auto& touches = script_.touches();
  size_t pushed = 0;
  // Stops at the first touch not yet due, so an earlier time listed after it waits too.
  while (next_ < touches.size() && touches[next_].time <= frameTime + kTimeSlack) {
    const ScriptedTouch& t = touches[next_++];
    PointerEvent e;
    e.type = t.type;
    e.position = t.position;
    e.pointerId = t.pointer;
    input.PushPointer(e);
    ++pushed;
  }
  return pushed;
}

}  // namespace engine
