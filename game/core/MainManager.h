#pragma once

#include "engine/core/Singleton.h"

namespace island {

/// The scene's entry point: starts the game before its first frame.
class MainManager final : public engine::Singleton<MainManager> {
 public:
  static constexpr const char* kTypeName = "MainManager";
  std::string_view TypeName() const override { return kTypeName; }
  void OnStart() override;
};

}  // namespace island
