// Whatever bytes a scene or template file holds, loading ends in a loaded scene or a
// SceneError, never a crash, another exception or a leak; a loaded template clones cleanly.
//
// Input: the bytes up to the first NUL are the template file "T.json", also the scene "T" a
// scene may be based on (when there is a NUL), the rest is the scene file. Templates and
// scenes other than T come from nowhere: naming them is an error.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/scene_io/SceneLoader.h"
#include "tests/engine/scene_io/TestComponents.h"

namespace {

namespace fs = std::filesystem;

// The assets of the runs: templates/ and scenes/.
const fs::path& Dir() {
  static const fs::path dir = [] {
    std::string name = (fs::temp_directory_path() / "island-fuzz-scene-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) abort();
    fs::create_directory(fs::path(name) / "templates");
    fs::create_directory(fs::path(name) / "scenes");
    return fs::path(name);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (engine::test::RegisterTestComponents(), true);
  (void)registered;
  engine::test::HookLog().clear();

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  std::string_view sceneText = input;
  for (const char* kind : {"templates", "scenes"}) {
    const fs::path file = Dir() / kind / "T.json";
    if (nul != std::string_view::npos) {
      std::ofstream(file, std::ios::binary | std::ios::trunc)
          .write(input.data(), static_cast<std::streamsize>(nul));
    } else {
      fs::remove(file);
    }
  }
  if (nul != std::string_view::npos) sceneText = input.substr(nul + 1);

  const size_t objectsBefore = engine::Object::LiveCount();
  {
    engine::Scene scene;
    const engine::SceneLoader loader(Dir() / "templates");
    try {
      loader.LoadSceneText(scene, sceneText, "fuzz.json");
      scene.Step(0.02f);
    } catch (const engine::SceneError&) {
    }
    if (nul != std::string_view::npos) {
      try {
        engine::GameObject* root = loader.LoadTemplate(scene, "T");
        scene.Clone(*root);
        scene.Step(0.02f);
      } catch (const engine::SceneError&) {
      }
    }
  }
  // Everything a load made, kept or rolled back, goes with its scene.
  if (engine::Object::LiveCount() != objectsBefore) abort();
  return 0;
}
