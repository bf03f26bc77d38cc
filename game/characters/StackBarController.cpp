/*
 * Polls a character's stack each frame and redraws the bar only when the count or capacity differs
 * from the values last drawn. Show is the one place that records those values and touches the
 * widgets, so both the start-up draw and later updates go through it.
 */
#include "game/characters/StackBarController.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/characters/PlayerController.h"

namespace island {

void StackBarController::Describe(engine::FieldVisitor& v) {
  v.Field("character", character);
  v.Field("bar", bar);
  v.Field("fill", fill);
  v.Field("countText", countText);
}

void StackBarController::OnStart() {
  if (!character) character = gameObject().GetComponentInParent<PlayerController>();
  Show(0, character ? character->capacity() : 0);
}

void StackBarController::OnUpdate() {
  const PlayerController* who = character.get();
  if (!who) return;
  const int count = int(who->coconutStack().size());
  const int capacity = who->capacity();
  // The stack changes a few times a second at most: the bar is only touched when it does.
  if (count != shownCount || capacity != shownCapacity) Show(count, capacity);
}

void StackBarController::Show(int count, int capacity) {
  shownCount = count;
  shownCapacity = capacity;
  if (engine::GameObject* b = bar.get()) b->SetActive(count > 0);
  if (engine::Image* f = fill.get()) {
    // Zero capacity gives an empty bar instead of a division by zero; 3 of 6 gives 0.5, and a
    // count above capacity stays at 1.
    f->fillAmount = capacity > 0 ? std::clamp(float(count) / float(capacity), 0.0f, 1.0f) : 0.0f;
  }
  if (engine::Label* label = countText.get()) {
    char text[24];
    // An int needs at most 11 characters, so two of them and the slash take 23 of the 24.
    char* end = std::to_chars(text, text + 11, count).ptr;
    *end++ = '/';
    end = std::to_chars(end, text + sizeof(text), capacity).ptr;
    label->SetText(std::string_view(text, size_t(end - text)));
  }
}

}  // namespace island
