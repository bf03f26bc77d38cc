#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::test {

/// A behaviour that writes the pointer events it gets to a log, as "name:down", "name:drag"...
class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IDragHandler {
 public:
  static constexpr const char* kTypeName = "PointerProbe";
  std::string_view TypeName() const override { return kTypeName; }

  std::vector<std::string>* log = nullptr;
  std::vector<PointerEventData> drags;
  PointerEventData lastUp;

  void OnPointerDown(const PointerEventData&) override {
    log->push_back(gameObject().name() + ":down");
  }
  void OnPointerUp(const PointerEventData& d) override {
    lastUp = d;
    log->push_back(gameObject().name() + ":up");
  }
  void OnDrag(const PointerEventData& d) override {
    drags.push_back(d);
    log->push_back(gameObject().name() + ":drag");
  }
};

/// A scene with a screen of a chosen size, a canvas, and helpers to build rects and to touch.
class UiFixture : public ::testing::Test {
 protected:
  void SetScreen(int w, int h) { scene.input().SetScreenSize({w, h}); }

  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    GameObject* go = scene.CreateObject(name);
    go->AddComponent<RectTransform>();
    Canvas* c = go->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    return c;
  }

  /// A rect `size` units big, its pivot at `pos` from its parent's centre (anchors 0.5).
  GameObject* MakeRect(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = scene.CreateObject(name, &parent->transform());
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }

  /// A rect that covers its parent, with an image that catches rays.
  GameObject* MakeStretched(const std::string& name, GameObject* parent) {
    GameObject* go = scene.CreateObject(name, &parent->transform());
    go->AddComponent<RectTransform>()->Stretch();
    go->AddComponent<Image>();
    return go;
  }

  GameObject* MakeImage(const std::string& name, GameObject* parent, glm::vec2 pos,
                        glm::vec2 size) {
    GameObject* go = MakeRect(name, parent, pos, size);
    go->AddComponent<Image>();
    return go;
  }

  PointerProbe* Probe(GameObject* go) {
    PointerProbe* p = go->AddComponent<PointerProbe>();
    p->log = &log;
    return p;
  }

  Button* MakeButton(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                     int* clicks) {
    GameObject* go = MakeImage(name, parent, pos, size);
    Button* b = go->AddComponent<Button>();
    b->AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Push(PointerEvent::Type type, glm::vec2 p, int id = 0) {
    PointerEvent e;
    e.type = type;
    e.position = p;
    e.pointerId = id;
    scene.input().PushPointer(e);
  }
  /// Pushes the events, then steps one frame so the event system routes them.
  void Press(glm::vec2 p, int id = 0) { Push(PointerEvent::Type::Down, p, id), Step(); }
  void Move(glm::vec2 p, int id = 0) { Push(PointerEvent::Type::Move, p, id), Step(); }
  void Release(glm::vec2 p, int id = 0) { Push(PointerEvent::Type::Up, p, id), Step(); }
  void Tap(glm::vec2 p) {
    Push(PointerEvent::Type::Down, p);
    Push(PointerEvent::Type::Up, p);
    Step();
  }
  void Step() { scene.Step(1.0f / 60.0f); }

  EventSystem& events() { return scene.Service<EventSystem>(); }

  Scene scene;
  std::vector<std::string> log;
};

}  // namespace engine::test
