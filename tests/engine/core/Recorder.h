/*
 * Lets a test see the order in which a scene calls its hooks. Recorders on different objects
 * append to the same list, so their entries interleave as the calls happened. The list lasts as
 * long as the process, so a test has to clear it first.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine::test {

/// Shared log of hook calls, as "name:Hook".
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

/// A behaviour that writes every lifecycle call to the log.
class Recorder : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Recorder";
  std::string_view TypeName() const override { return kTypeName; }

  // Read at the time of the call, so the object must still have its name when OnDestroy runs.
  std::string label() const { return gameObject().name(); }
  void OnCreate() override { Log().push_back(label() + ":Create"); }
  void OnEnable() override { Log().push_back(label() + ":Enable"); }
  void OnDisable() override { Log().push_back(label() + ":Disable"); }
  void OnDestroy() override { Log().push_back(label() + ":Destroy"); }
  void OnStart() override { Log().push_back(label() + ":Start"); }
  void OnUpdate() override { Log().push_back(label() + ":Update"); }
  void OnLateUpdate() override { Log().push_back(label() + ":LateUpdate"); }
  void OnAppFocus(bool f) override { Log().push_back(label() + (f ? ":Focus" : ":Blur")); }
};

}  // namespace engine::test
