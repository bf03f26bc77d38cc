#pragma once

#include "engine/platform/SoftKeyboard.h"

namespace engine {

/// A phone's keyboard over a browser page: what it hides of the page's layout viewport, from
/// the visual viewport (the page lets the keyboard shrink only that), in canvas pixels. A
/// browser shows no input line of its own over the keyboard, so `includeInput` adds nothing.
class WebSoftKeyboard final : public SoftKeyboard {
 public:
  int Height(bool includeInput) const override;
};

}  // namespace engine
