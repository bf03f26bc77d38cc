/*
 * Loads, checks and registers one piece of navigation geometry. Describe turns enums and indices
 * into the names and floats of scene files and back, and remembers what it could not convert.
 * Validate later turns those leftovers into messages, so a bad file is reported rather than
 * silently read as a default. While enabled, the source is registered with the scene's
 * NavigationWorld, from which surfaces collect it.
 */
#include "engine/navigation/NavMeshSource.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {
namespace {

const char* ShapeName(NavMeshSource::Shape s) {
  switch (s) {
    case NavMeshSource::Shape::Box:
      return "box";
    case NavMeshSource::Shape::Cylinder:
      return "cylinder";
    case NavMeshSource::Shape::Mesh:
      return "mesh";
  }
  return "box";
}

const char* AreaName(NavMeshSource::Area a) {
  return a == NavMeshSource::Area::Obstacle ? "obstacle" : "walkable";
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void NavMeshSource::Describe(FieldVisitor& v) {
  // Enums travel as names so scene files stay readable; an unknown name is kept for Validate.
  std::string shapeName = unknownShape_.empty() ? ShapeName(shape) : unknownShape_;
  v.Field("shape", shapeName);
  // Cleared before the match, so a corrected name removes the old error. An unknown name leaves
  // `shape` at its former value and is passed to the visitor again on the next call.
  unknownShape_.clear();
  if (shapeName == "box") {
    shape = Shape::Box;
  } else if (shapeName == "cylinder") {
    shape = Shape::Cylinder;
  } else if (shapeName == "mesh") {
    shape = Shape::Mesh;
  } else {
    unknownShape_ = shapeName;
  }

  std::string areaName = unknownArea_.empty() ? AreaName(area) : unknownArea_;
  v.Field("area", areaName);
  unknownArea_.clear();
  if (areaName == "walkable") {
    area = Area::Walkable;
  } else if (areaName == "obstacle") {
    area = Area::Obstacle;
  } else {
    unknownArea_ = areaName;
  }

  v.Field("center", center);
  v.Field("size", size);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("vertices", vertices);

  // Scene files carry numbers as floats; indices are whole numbers, checked on the way in.
  std::vector<float> indexValues(indices.begin(), indices.end());
  v.Field("indices", indexValues);
  indices.resize(indexValues.size());
  // Recomputed on each pass. 2.5, -1 or NaN turns into -1 and sets the flag; 7.0 turns into 7.
  // Above 16777216 a float no longer holds every whole number, so such an index could have been
  // rounded.
  badIndex_ = false;
  for (size_t i = 0; i < indexValues.size(); ++i) {
    const float f = indexValues[i];
    if (!std::isfinite(f) || f < 0 || f != std::floor(f) || f > 16777216.0f) {
      indices[i] = -1;
      badIndex_ = true;
    } else {
      indices[i] = static_cast<int>(f);
    }
  }
}

// Returns the first problem found. The names come first because an unknown shape leaves `shape` at
// its former value, and the switch would then check the wrong fields.
std::string NavMeshSource::Validate() const {
  if (!unknownShape_.empty()) return "shape \"" + unknownShape_ + "\" is not box, cylinder or mesh";
  if (!unknownArea_.empty()) return "area \"" + unknownArea_ + "\" is not walkable or obstacle";
  if (!Finite(center)) return "center must be finite";
  switch (shape) {
    case Shape::Box:
      // A height of 0 is allowed, so a box can be a flat sheet of ground.
      if (!Finite(size) || size.x <= 0 || size.y < 0 || size.z <= 0)
        return "size must be above 0 in x and z and 0 or more in y";
      break;
    case Shape::Cylinder:
      if (!std::isfinite(radius) || radius <= 0) return "radius must be above 0";
      if (!std::isfinite(height) || height < 0) return "height must be 0 or more";
      break;
    case Shape::Mesh: {
      if (vertices.size() % 3 != 0)
        return "vertices must hold x y z per vertex (" + std::to_string(vertices.size()) +
               " numbers)";
      for (float f : vertices)
        if (!std::isfinite(f)) return "vertices must be finite";
      if (indices.empty()) return "indices must list at least one triangle";
      if (indices.size() % 3 != 0)
        return "indices must hold three per triangle (" + std::to_string(indices.size()) +
               " numbers)";
      // Twelve numbers make 4 vertices, so the valid indices are 0 to 3 and an index of 4 is
      // refused.
      const int count = static_cast<int>(vertices.size() / 3);
      for (size_t i = 0; i < indices.size(); ++i) {
        // Describe stored -1 in place of the unusable value, so this message names the position
        // and leaves out the number.
        if (badIndex_ && indices[i] < 0)
          return "indices[" + std::to_string(i) + "] is not a whole number of 0 or more";
        if (indices[i] < 0 || indices[i] >= count)
          return "indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) +
                 " is out of range (" + std::to_string(count) + " vertices)";
      }
      break;
    }
  }
  return {};
}

void NavMeshSource::OnEnable() { scene().Service<NavigationWorld>().AddSource(*this); }

void NavMeshSource::OnDisable() { scene().Service<NavigationWorld>().RemoveSource(*this); }

}  // namespace engine
