#pragma once

#include <string>

#include "engine/core/Event.h"

namespace island {

/// The keyboard's events: listeners called, in the order they were added, with the text.
class KeyboardEvent : public engine::Event<const std::string&> {};

}  // namespace island
