#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/scene_io/SceneLoader.h"
#include "tests/engine/scene_io/TestComponents.h"

namespace engine::test {

/// The names of `list`'s objects, in order (roots or children, to compare with what a file says).
inline std::vector<std::string> Names(const std::vector<Transform*>& list) {
  std::vector<std::string> out;
  for (const Transform* t : list) out.push_back(t->gameObject().name());
  return out;
}

/// A scene and a loader reading the fixture templates, with the test components registered.
class LoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestComponents(); }
  void SetUp() override { HookLog().clear(); }

  static std::filesystem::path Data() { return SCENE_IO_DATA_DIR; }

  /// The object at `path` from the scene's roots (a test failure when absent).
  GameObject& Object(std::string_view path) {
    GameObject* go = scene.Find(path);
    if (!go) ADD_FAILURE() << "no object at " << path;
    return go ? *go : *scene.CreateObject("missing");
  }
  /// The Gadget on the object at `path`.
  Gadget& GadgetAt(std::string_view path) {
    Gadget* g = Object(path).GetComponent<Gadget>();
    if (!g) ADD_FAILURE() << "no Gadget at " << path;
    return g ? *g : *Object(path).AddComponent<Gadget>();
  }

  SceneLoader loader{Data() / "templates"};
  Scene scene;
};

}  // namespace engine::test
