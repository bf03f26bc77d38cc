/*
 * Each load runs through one short-lived SceneBuild: build everything dormant, then commit. The
 * file overloads reduce to the in-memory one, and an exception before the commit finishes leaves
 * the rollback to the build's destructor.
 */
#include "engine/scene_io/SceneLoader.h"

#include <fstream>
#include <iterator>

#include "engine/scene_io/SceneBuild.h"

namespace engine {

SceneLoader::SceneLoader(std::filesystem::path templatesDir)
    : templatesDir_(std::move(templatesDir)) {}

std::vector<GameObject*> SceneLoader::LoadScene(Scene& scene,
                                                const std::filesystem::path& file) const {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  // A directory can open successfully as a stream on POSIX systems, so it is ruled out by type;
  // passing ec keeps a failed status query from throwing filesystem_error instead.
  if (!in || std::filesystem::is_directory(file, ec))
    throw SceneError(file.string() + ": cannot be read");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw SceneError(file.string() + ": cannot be read");
  return LoadSceneText(scene, text, file.string());
}

std::vector<GameObject*> SceneLoader::LoadSceneText(Scene& scene, std::string_view text,
                                                    std::string file) const {
  SceneBuild build(scene, templatesDir_);
  build.BuildScene(text, std::move(file));
  return build.Commit();
}

GameObject* SceneLoader::LoadTemplate(Scene& scene, std::string_view name) const {
  SceneBuild build(scene, templatesDir_);
  GameObject* root = build.BuildTemplate(name);
  // Without this the build's destructor would destroy a newly loaded tree, leaving root dangling.
  build.Commit();
  return root;
}

std::vector<GameObject*> SceneLoader::LoadScene(Scene& scene, const std::filesystem::path& file,
                                                const std::filesystem::path& templatesDir) {
  return SceneLoader(templatesDir).LoadScene(scene, file);
}

}  // namespace engine
