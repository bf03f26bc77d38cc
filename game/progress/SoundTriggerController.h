#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"

namespace island {

/// Plays one AudioManager sound when a control of the scene calls its "Play" (a button's
/// click: the tap of the settings button and its switches).
class SoundTriggerController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "SoundTriggerController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override { v.Field("sound", sound); }
  const engine::InvokeTable& Invocables() const override {
    static const engine::InvokeTable table =
        engine::InvokeTable::Of<SoundTriggerController>({{"Play", &SoundTriggerController::Play}});
    return table;
  }

  std::string sound;  ///< The sound's name in the AudioManager.

  void Play();
};

}  // namespace island
