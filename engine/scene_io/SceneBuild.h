#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/JsonFieldReader.h"
#include "engine/core/Scene.h"
#include "engine/scene_io/SceneError.h"

namespace engine {

/// One load of a scene file or a template into a scene (SceneLoader's work).
///
/// Everything is built dormant first, with the templates it needs loaded on the way; Commit
/// then resolves every reference by path, registers the new templates and wakes the scene's
/// objects, so no creation hook ever sees a half-loaded scene. Destroying an uncommitted build
/// destroys everything it made.
class SceneBuild final : private JsonFieldReader::Host {
 public:
  SceneBuild(Scene& scene, std::filesystem::path templatesDir);
  ~SceneBuild() override;
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;

  /// Builds the objects of a scene file (its text; `file` names it in messages), dormant;
  /// for a file based on another scene, that scene's objects first, with the file's changes.
  void BuildScene(std::string_view text, std::string file);
  /// The root of template `name`: the one already registered in the scene, or a new dormant
  /// tree loaded from the templates directory (registered on Commit).
  GameObject* BuildTemplate(std::string_view name);
  /// Resolves references, registers new templates and wakes the scene file's roots in file
  /// order; the creation hooks run in creation order when the last root is awake.
  /// Returns the roots woken.
  std::vector<GameObject*> Commit();

  /// Parses the text of a scene or template file; SceneError names `file` and the line and
  /// column on bad JSON.
  static nlohmann::json Parse(std::string_view text, const std::string& file);
  /// Why `name` cannot name a template file, or nothing when it can.
  static std::optional<std::string> CheckTemplateName(std::string_view name);
  /// Why `name` cannot name a JSON asset ("animators/Humanoid": names like a template's
  /// joined by '/'), or nothing when it can.
  static std::optional<std::string> CheckAssetName(std::string_view name);

 private:
  struct SceneChanges;

  // A file's frame of reference for paths: a scene file's paths start at its roots, a
  // template file's at the root of the tree built from it (each instance has its own).
  struct Context {
    std::string file;
    bool isTemplate = false;
    GameObject* base = nullptr;
    // The changes that scenes based on this one make to its objects, the nearest first.
    std::vector<SceneChanges*> changes;
  };
  // What a scene based on another says of one of the base's objects: an override entry (its
  // placement, components and children), or null when the object is removed.
  struct Change {
    std::string path;
    const nlohmann::json* node = nullptr;
    bool met = false;  // an object of the base had the path (the first one wins)
  };
  struct SceneChanges {
    Context* context;          // the file that makes them
    std::string base;          // the name of the scene they change
    std::vector<Change> list;  // in file order
    std::map<std::string, size_t, std::less<>> byPath;
  };
  // The overrides of one object, from the nearest scene based on its file outwards.
  struct Override {
    const nlohmann::json* node;
    Context* context;
  };
  // One JSON object of fields applied to a component: the template's (or base scene's) own
  // entry first, then each override over it.
  struct Layer {
    const nlohmann::json* fields;
    Context* context;
    std::string objectPath;
  };
  struct Pending {
    Component* component;
    std::vector<Layer> layers;
    // A component a scene put in the place of its base's: the type the base's entry names and
    // the file that replaced it, so a field of the base's entry the new type refuses is
    // explained.
    const std::string* replaced = nullptr;
    const std::string* replacedBy = nullptr;
  };
  struct TemplateDoc {
    std::string file;
    nlohmann::json root;
  };

  // What an object entry says about itself before anything is built: its name and path in
  // the file, and the template it is an instance of (null for a plain object).
  struct ObjectHeader {
    const nlohmann::json& node;
    std::string name;
    std::string path;
    const std::string* templateName = nullptr;
    bool named = false;  // "name" given (an instance keeps its template's name otherwise)
  };

  // A scene file, and first its base (the base's objects with this file's changes and those
  // of the files based on it, `later`); `bases` are the names of the bases being built.
  void BuildSceneFile(std::string_view text, std::string file, std::vector<SceneChanges*> later,
                      std::vector<std::string>& bases);
  void BuildBase(const nlohmann::json& name, Context& context, SceneChanges& changes,
                 std::vector<std::string>& bases);
  SceneChanges ReadChanges(const nlohmann::json& root, Context& context) const;
  static void CheckAllMet(const SceneChanges& changes);
  // Whether the changes remove the object at `path`; otherwise its overrides are added to
  // `overrides`.
  static bool TakeChanges(const Context& context, const std::string& path,
                          std::vector<Override>& overrides);
  // Builds one object entry and its subtree, in stages: read the header, make the object
  // (a plain one or an instance of its template), place it, add its components, build its
  // children; each stage with the overrides of the scenes based on its file. Null when one of
  // those removes it.
  GameObject* BuildObject(const nlohmann::json& node, Transform* parent, Context& context,
                          const std::string& parentPath, size_t index, std::string_view defaultName,
                          std::vector<std::string>& chain);
  ObjectHeader ReadHeader(const nlohmann::json& node, const std::string& file,
                          const std::string& parentPath, size_t index,
                          std::string_view defaultName) const;
  GameObject* BuildInstance(const ObjectHeader& header, Transform* parent, const std::string& file,
                            std::vector<std::string>& chain);
  GameObject* BuildPlainObject(const std::string& name, Transform* parent);
  void ApplyPlacement(GameObject& go, const nlohmann::json& node, const std::string& file,
                      const std::string& path);
  void BuildComponents(GameObject& go, const ObjectHeader& header, Context& context,
                       const std::vector<Override>& overrides);
  void MergeIntoInstance(GameObject& go, const ObjectHeader& header, const nlohmann::json& node,
                         Context& context);
  void ApplyEntry(Component& component, const nlohmann::json& entry, Context& context,
                  const std::string& path);
  void BuildChildren(GameObject& go, const nlohmann::json& node, const std::string& path,
                     Context& context, std::vector<std::string>& chain);
  GameObject* BuildTemplateTree(const std::string& name, const TemplateDoc& doc);
  void ApplyLayer(Component& component, const nlohmann::json& fields, Context& context,
                  const std::string& objectPath);
  void ResolveReferences();
  // A component's Validate message, with the asset file named when the field at fault was read
  // from one.
  static std::string NameAssetIn(const std::string& problem, const std::vector<Layer>& layers);
  void CheckRequirements() const;
  const TemplateDoc* Doc(const std::string& name);
  GameObject* KnownTemplate(std::string_view name) const;
  GameObject* Walk(GameObject* from, std::string_view path) const;

  GameObject* FindObject(std::string_view path) override;
  GameObject* FindTemplate(std::string_view name, std::string_view field) override;
  nlohmann::json FindJsonAsset(std::string_view name, std::string_view field) override;
  [[noreturn]] void Fail(std::string_view field, std::string_view what) const override;
  SceneError Error(std::string_view field, std::string_view what) const;
  // "component Type" in messages, saying what it replaced when a scene put it in another's place.
  std::string ComponentLabel(const Component& component) const;

  Scene& scene_;
  std::filesystem::path templatesDir_;
  std::deque<Context> contexts_;
  std::map<std::string, TemplateDoc, std::less<>> docs_;
  std::map<std::string, nlohmann::json, std::less<>> jsonAssets_;  // by name, read once a load
  std::deque<nlohmann::json> sceneDocs_;
  std::deque<SceneChanges> changes_;
  std::vector<GameObject*> builtRoots_;  // every dormant root made, for the rollback
  std::vector<GameObject*> sceneRoots_;  // the scene file's roots, woken on Commit
  std::vector<std::pair<std::string, GameObject*>> newTemplates_;  // in loading order
  std::vector<std::string> instanced_;  // templates instanced, loaded as trees too on Commit
  std::string rootTemplateName_;        // the next root made is this template's
  std::vector<Pending> pending_;
  std::unordered_map<const Component*, size_t> pendingIndex_;
  const Layer* layer_ = nullptr;  // the layer being read, for messages and paths
  const Component* component_ = nullptr;
  bool committed_ = false;
};

}  // namespace engine
