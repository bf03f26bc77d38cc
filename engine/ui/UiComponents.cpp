/*
 * Enters the UI component types into the global component registry, in a single call. The list is
 * written out by hand, so a new component type needs its header included above and its own
 * Register line below; defining the class alone does not add it to what this call registers.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/Label.h"
#include "engine/ui/ObjectSwitch.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiComponents() {
  ComponentRegistry& r = ComponentRegistry::Global();
  r.Register<Canvas>();
  r.Register<RectTransform>();
  r.Register<Image>();
  r.Register<RawImage>();
  r.Register<Text>();
  r.Register<Label>();
  r.Register<Button>();
  r.Register<HorizontalLayoutGroup>();
  r.Register<ScrollRect>();
  r.Register<RectMask>();
  r.Register<ObjectSwitch>();
  r.Register<InputField>();
  r.Register<InputFieldCaret>();
}

}  // namespace engine
