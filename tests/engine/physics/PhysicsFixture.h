#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::test {

/// Writes every physics event its object receives as "self event other".
class EventLog : public Behaviour {
 public:
  static constexpr const char* kTypeName = "EventLog";
  std::string_view TypeName() const override { return kTypeName; }

  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override { Add("enter", other); }
  void OnTriggerLeave(Collider& other) override { Add("leave", other); }
  void OnContactBegin(Collider& other) override { Add("contact", other); }

 private:
  void Add(const char* what, Collider& other) {
    log->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
  }
};

/// A scene with a physics world, stepped at 60 frames a second, and builders for the usual
/// pieces: ground, balls, characters, trigger zones.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }

  /// Counts log lines equal to `line`.
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& s : log) n += s == line ? 1 : 0;
    return n;
  }

  /// The trigger events of the log (characters also touch the ground they stand on).
  std::vector<std::string> Triggers() const {
    std::vector<std::string> out;
    for (const std::string& s : log)
      if (s.find(" enter ") != std::string::npos || s.find(" leave ") != std::string::npos)
        out.push_back(s);
    return out;
  }

  GameObject* Object(const std::string& name, const glm::vec3& position, bool listen = true) {
    GameObject* go = scene.CreateObject(name);
    go->transform().SetPosition(position);
    if (listen) go->AddComponent<EventLog>()->log = &log;
    return go;
  }

  /// A 40 x 1 x 40 box whose top is at y = 0.
  GameObject* Ground() {
    GameObject* go = Object("ground", {0, -0.5f, 0});
    go->AddComponent<BoxCollider>()->size = {40, 1, 40};
    return go;
  }

  GameObject* Ball(const std::string& name, const glm::vec3& position, float radius = 0.25f) {
    GameObject* go = Object(name, position);
    go->AddComponent<SphereCollider>()->radius = radius;
    go->AddComponent<Rigidbody>();
    return go;
  }

  /// A character whose feet are at its origin: capsule 2 high, radius 0.5.
  CharacterMover* Character(const std::string& name, const glm::vec3& feet) {
    GameObject* go = Object(name, feet);
    auto* mover = go->AddComponent<CharacterMover>();
    mover->center = {0, 1, 0};
    return mover;
  }

  GameObject* Zone(const std::string& name, const glm::vec3& position,
                   const glm::vec3& size = {2, 2, 2}) {
    GameObject* go = Object(name, position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return go;
  }

  std::vector<std::string> log;  // outlives the scene: its handlers write here
  Scene scene;
  PhysicsWorld& world = scene.Service<PhysicsWorld>();
};

}  // namespace engine::test
