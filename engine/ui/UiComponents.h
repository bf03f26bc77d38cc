#pragma once

namespace engine {

/// Registers the UI components (Canvas, RectTransform, Image, RawImage, Text, Label, Button,
/// HorizontalLayoutGroup, ScrollRect, RectMask) with the global component registry.
void RegisterUiComponents();

}  // namespace engine
