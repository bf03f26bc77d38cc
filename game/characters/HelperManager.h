#pragma once

#include "engine/core/FieldVisitor.h"
#include "engine/core/Singleton.h"
#include "game/core/IUpgradeListener.h"

namespace island {

/// Creates the hired helpers: the stored number at start, one more at each hire.
class HelperManager final : public engine::Singleton<HelperManager>, public IUpgradeListener {
 public:
  static constexpr const char* kTypeName = "HelperManager";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override { v.Field("helperPrefab", helperPrefab); }

  engine::TemplateRef helperPrefab;  ///< Scene configuration.

  void OnUpgrade(UpgradeType upgradeType) override;
  void OnStart() override;

  /// Helpers created so far.
  int helperCount() const { return created; }

 private:
  void AddHelper(bool initializePosition);

  glm::vec3 startHelperPosition{0.0f};
  int created = 0;
};

}  // namespace island
