/*
 * Sets up the scene the navigation tests share and steps its frames. SetUp makes a surface but no
 * ground: a test adds sources, calls Build to mesh them, and only then places agents and runs.
 */
#include "NavigationFixture.h"

namespace engine::test {

void NavigationTest::SetUp() {
  navObject = scene.CreateObject("Navigation");
  surface = navObject->AddComponent<NavMeshSurface>();
}

GameObject* NavigationTest::AddGround(const glm::vec3& center, float width, float depth, float top,
                                      const std::string& name) {
  GameObject* go = scene.CreateObject(name);
  // A source box is centred on its object, so one 1 thick sits half a unit below its top. center.y
  // is not used; `top` alone sets the height.
  go->transform().SetPosition({center.x, top - 0.5f, center.z});
  auto* source = go->AddComponent<NavMeshSource>();
  source->size = {width, 1.0f, depth};
  return go;
}

GameObject* NavigationTest::AddBox(const glm::vec3& position, const glm::vec3& size, float yaw) {
  GameObject* go = scene.CreateObject("Box");
  go->transform().SetPosition(position);
  go->transform().SetEulerAngles({0, yaw, 0});
  auto* source = go->AddComponent<NavMeshSource>();
  source->area = NavMeshSource::Area::Obstacle;
  source->size = size;
  // Lifts the shape by half its height so that the object's position is its foot.
  source->center = {0, size.y * 0.5f, 0};
  return go;
}

GameObject* NavigationTest::AddCylinder(const glm::vec3& position, float radius, float height) {
  GameObject* go = scene.CreateObject("Cylinder");
  go->transform().SetPosition(position);
  auto* source = go->AddComponent<NavMeshSource>();
  source->area = NavMeshSource::Area::Obstacle;
  source->shape = NavMeshSource::Shape::Cylinder;
  source->radius = radius;
  source->height = height;
  source->center = {0, height * 0.5f, 0};
  return go;
}

NavMeshAgent* NavigationTest::AddAgent(const glm::vec3& position, const std::string& name) {
  GameObject* go = scene.CreateObject(name);
  go->transform().SetPosition(position);
  return go->AddComponent<NavMeshAgent>();
}

// A failed assertion returns from Build only; the calling test carries on.
void NavigationTest::Build() { ASSERT_TRUE(surface->BuildNavMesh()) << surface->lastError(); }

void NavigationTest::Run(float seconds) {
  for (float t = 0; t < seconds; t += kDt) scene.Step(kDt);
}

bool NavigationTest::RunUntil(const std::function<bool()>& done, float seconds,
                              const std::function<void()>& each) {
  // `done` is asked after each step, so at least one frame runs even if it already holds.
  for (float t = 0; t < seconds; t += kDt) {
    scene.Step(kDt);
    if (each) each();
    if (done()) return true;
  }
  return false;
}

}  // namespace engine::test
