#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_io/SceneError.h"

namespace engine {

class GameObject;
class Scene;

/// Loads scene files and object templates (JSON) into a Scene.
///
/// A scene file lists root objects; a template file is one object tree:
///
///   { "objects": [ {
///       "name": "Hero", "tag": "Player", "active": true,
///       "position": [0, 0, 0], "rotation": [0, 180, 0], "scale": [1, 1, 1],
///       "components": [ { "type": "CapsuleCollider", "radius": 0.4, "height": 1.8 },
///                       { "type": "Walker", "label": "Hero/Label" } ],
///       "children": [ { "name": "Label", "active": false },
///                     { "template": "Worker", "name": "worker", "position": [0, 0, 1],
///                       "components": [ { "type": "Worker", "speed": 2 } ] } ]
///   } ] }
///
///   Worker.json:  { "name": "Worker", "components": [...], "children": [...] }
///
/// Objects: "name" (required, except on a template's root, which defaults to the template's
/// name, and on instances), "tag" (default "Untagged"), "active" (default true), and the
/// local placement "position", "rotation" (Euler degrees, applied z, x, y) and "scale".
/// Any other key is an error.
///
/// Components: "type" is the registered type name; "enabled": false switches one off; every
/// other key is a field the component declares in Describe (an undeclared key is an error; an
/// absent one keeps the component's default). Field values: bool; int (integers only); float;
/// string; vec2/3/4 as arrays of numbers; quat as Euler degrees [x, y, z]; Color as
/// [r, g, b(, a)] in 0..1 or "#RRGGBB" / "#RRGGBBAA"; string and float lists as arrays;
/// templates by name (null for none); free-form JSON as is, or as the name of a JSON asset
/// that holds it ("animators/Humanoid" is <assets>/animators/Humanoid.json beside the
/// templates directory; what many objects share, such as a state machine, is written once);
/// record lists as arrays of objects; references to objects as paths (null for none).
///
/// Paths: in a scene file, from the file's roots ("Managers/Spawner/Start"); in a
/// template file, from the template's root ("." is the root, "arm/hand" below it). With
/// duplicate sibling names a path reaches the first. The object must carry what the field
/// expects (an object, its transform, or a component of the field's type).
///
/// Instances: an object with "template": "Name" is a copy of that template, built from its
/// file, so its references point inside the copy. The instance may set "name", "tag",
/// "active" and the placement, add "children", and list "components" whose fields are merged
/// into the component of the same type on the instance's root (paths there are the
/// including file's). A template may contain instances of others; a cycle is an error.
///
/// Bases: a scene file with "base": "Name" is the scene `<assets>/scenes/Name.json` (the
/// scenes beside the templates directory) with the file's changes, so a variant of a scene
/// says only how it differs:
///
///   { "base": "characters",
///     "remove": [ "Crown", "Characters/Player/NameBar" ],
///     "overrides": [ { "object": "Camera", "position": [0, 2, 5],
///                      "components": [ { "type": "Camera", "fieldOfView": 50 },
///                                      { "type": "OrbitLogic", "replaces": "CameraLogic" } ],
///                      "children": [ { "name": "Flash" } ] } ],
///     "objects": [ { "name": "Extra" } ] }
///
/// "remove" lists paths of the base's objects to leave out, children and all. Each entry of
/// "overrides" names one of the base's objects by its path ("object") and may set "tag",
/// "active" and the placement, add "children" after the base's, and list "components": an
/// entry's fields are merged into the object's component of its type (the n-th entry of a
/// type into the n-th such component), or, with "replaces": "Type", a component of the entry's
/// type takes the place of that one and reads its fields from the base's entry first, then
/// from its own. On a template instance, entries merge as the instance's own do. "objects"
/// (optional with a base) come after the base's roots. Paths are the scene's in every file of
/// it; the objects of a template instance are changed in the template. A base may have a base
/// of its own; scenes based on each other, a change naming no object of its base or an object
/// twice, and an entry for a component the object lacks are errors.
///
/// Templates are loaded on first mention (by a template field or an instance) from
/// `<templatesDir>/<Name>.json`, kept as dormant trees and registered with
/// Scene::AddTemplate, so the game can clone them. `//` and `/* */` comments are allowed.
///
/// Nothing starts half-loaded: everything is built dormant, every template and reference is
/// resolved, and only then are the scene's roots woken in file order (creation hooks run in
/// creation order). On any error what was built is destroyed (at the end of the frame, as
/// with every destruction; no hook of it ever ran) and SceneError is thrown.
class SceneLoader {
 public:
  /// A loader taking templates from `templatesDir`.
  explicit SceneLoader(std::filesystem::path templatesDir);

  /// Loads the scene file `file` into `scene`; returns its new root objects in file order.
  std::vector<GameObject*> LoadScene(Scene& scene, const std::filesystem::path& file) const;
  /// Loads scene file text held in memory; `file` names it in error messages.
  std::vector<GameObject*> LoadSceneText(Scene& scene, std::string_view text,
                                         std::string file) const;
  /// The root of template `name`: the one registered in `scene`, or loaded (with the
  /// templates it needs) and registered now. It is dormant: the game clones it.
  GameObject* LoadTemplate(Scene& scene, std::string_view name) const;

  /// Loads the scene file `file` with templates from `templatesDir`.
  static std::vector<GameObject*> LoadScene(Scene& scene, const std::filesystem::path& file,
                                            const std::filesystem::path& templatesDir);

  /// The directory templates are read from.
  const std::filesystem::path& templatesDir() const { return templatesDir_; }

 private:
  std::filesystem::path templatesDir_;
};

}  // namespace engine
