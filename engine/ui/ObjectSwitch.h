#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// Shows or hides another object when a control of the scene calls "Show", "Hide" or
/// "Toggle" (a button that opens a popup, the popup's close button). Sits on an object that is
/// live while the call can come, since a hidden object's behaviours take no calls.
class ObjectSwitch final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ObjectSwitch";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override { v.Field("target", target); }
  const InvokeTable& Invocables() const override {
    static const InvokeTable table =
        InvokeTable::Of<ObjectSwitch>({{"Show", &ObjectSwitch::Show},
                                       {"Hide", &ObjectSwitch::Hide},
                                       {"Toggle", &ObjectSwitch::Toggle}});
    return table;
  }

  Ref<GameObject> target;  ///< The object switched (missing: nothing happens).

  void Show();
  void Hide();
  void Toggle();
};

}  // namespace engine
