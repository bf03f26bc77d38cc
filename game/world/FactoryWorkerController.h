#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/IUpgradeListener.h"
#include "game/progress/Utility.h"

namespace engine {
class Animator;
}

namespace island {

/// A factory's worker: carries one coconut at a time into the machine, at the worker speed.
class FactoryWorkerController final : public engine::Behaviour, public IUpgradeListener {
 public:
  static constexpr const char* kTypeName = "FactoryWorkerController";
  std::string_view TypeName() const override { return kTypeName; }

  /// Processes one coconut (1.33 s at speed 1) and calls `completionFunction` at the end.
  void Work(engine::Transform* coconut, Utility::CompletionFunction completionFunction);
  bool IsWorking() const { return isWorking; }
  void OnUpgrade(UpgradeType upgradeType) override;
  float speed() const { return workerSpeed; }

  void OnCreate() override;

 private:
  void UpdateWorkerSpeed();

  engine::Ref<engine::Animator> animator;
  bool isWorking = false;
  float workerSpeed = 1;
};

}  // namespace island
