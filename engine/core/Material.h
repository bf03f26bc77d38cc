#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine {

class Scene;

/// How a surface looks, shared by every renderer that uses it: changing a material's colour
/// changes all of them at once, and a renderer switches look by pointing at another material.
struct Material {
  std::string name;  ///< Its name in the scene's material library.
  Color color;       ///< Multiplied with the renderer's own tint and the mesh's colours.
};

/// The scene's materials by name (a scene service). The game registers its palette at start;
/// scene files refer to materials by these names.
class MaterialLibrary {
 public:
  explicit MaterialLibrary(Scene&) {}

  /// Adds a material, or recolours the one already registered under `name` (its users follow).
  std::shared_ptr<const Material> Register(const std::string& name, Color color);
  /// The material named `name`, or nullptr.
  std::shared_ptr<const Material> Find(std::string_view name) const;

 private:
  std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
};

}  // namespace engine
