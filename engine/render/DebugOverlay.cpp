/*
 * Runs Dear ImGui over a finished frame: Draw gathers the scene's live OverlayDrawer components,
 * lets them lay out widgets between NewFrame and Render, and submits the result to the current GL
 * context. Until Init succeeds, ready_ keeps Draw and the destructor away from ImGui. The window
 * is optional, and sdl_ records whether the SDL backend takes part.
 */
#include "engine/render/DebugOverlay.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/OverlayDrawer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlWindow.h"

namespace engine {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

bool DebugOverlay::Init(SdlWindow* window, glm::ivec2 drawable, std::string* error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the overlay is kept between runs
  io.LogFilename = nullptr;
  // Readable on a phone-sized window and in a full-size screenshot alike.
  // (a row of seven buttons must fit the width of a portrait screen).
  const float size =
      std::clamp(std::min(float(drawable.x) / 50.0f, float(drawable.y) / 42.0f), 13.0f, 40.0f);
  if (!io.Fonts->AddFontFromFileTTF(kFont, size)) io.Fonts->AddFontDefault();
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  // A 1080x1920 drawable gives min(21.6, 45.7) = 21.6, so paddings grow by 1.35; 540x960 gives
  // 10.8, raised to 13.
  style.ScaleAllSizes(size / 16.0f);
  style.FrameRounding = size * 0.3f;
  if (window) {
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window->NativeWindow()),
                                      window->NativeContext())) {
      if (error) *error = "the overlay cannot use the window";
      ImGui::DestroyContext();
      return false;
    }
    sdl_ = true;
    window_ = window;
    // The callback works on ImGui's current context, so it has to be removed before that context
    // is destroyed.
    window->SetEventListener([](const void* event) {
      ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(event));
    });
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    if (error) *error = "the overlay cannot build its GL program";
    if (sdl_) ImGui_ImplSDL2_Shutdown();
    if (window_) window_->SetEventListener({});
    ImGui::DestroyContext();
    return false;
  }
  ready_ = true;
  return true;
}

DebugOverlay::~DebugOverlay() {
  if (!ready_) return;
  if (window_) window_->SetEventListener({});
  ImGui_ImplOpenGL3_Shutdown();
  if (sdl_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void DebugOverlay::Collect(Scene& scene) {
  drawers_.clear();
  stack_.clear();
  const auto& roots = scene.roots();
  // Pushed in reverse so they pop in order: roots A and B, with C under A, are visited A, C, B.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack_.push_back(*it);
  while (!stack_.empty()) {
    const Transform* t = stack_.back();
    stack_.pop_back();
    const GameObject& object = t->gameObject();
    // An inactive object drops its whole subtree, as its children are not pushed.
    if (!object.activeInHierarchy()) continue;
    for (const auto& component : object.components())
      if (component->isLive())
        if (auto* drawer = dynamic_cast<OverlayDrawer*>(component.get()))
          drawers_.push_back(drawer);
    const auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack_.push_back(*it);
  }
}

int DebugOverlay::Draw(Scene& scene, glm::ivec2 drawable, float dt) {
  if (!ready_) return 0;
  Collect(scene);
  if (drawers_.empty()) return 0;
  ImGuiIO& io = ImGui::GetIO();
  // A window sizes itself from what it held the frame before; the first frame is laid out
  // twice so a single screenshot shows the overlay settled.
  const int passes = frames_ == 0 ? 2 : 1;
  // frames_ advances only when something is drawn, so the double pass falls on the first frame
  // with a drawer, and OnOverlay runs twice in it.
  for (int pass = 0; pass < passes; ++pass) {
    ImGui_ImplOpenGL3_NewFrame();
    if (sdl_) ImGui_ImplSDL2_NewFrame();
    // The SDL backend's NewFrame writes its own size, scale and time step, so these values must be
    // set after it.
    io.DisplaySize = ImVec2(float(drawable.x), float(drawable.y));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
    for (OverlayDrawer* drawer : drawers_) drawer->OnOverlay();
    ImGui::Render();
  }
  ++frames_;
  // Outside the loop, so only the last pass reaches the screen.
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  return int(drawers_.size());
}

}  // namespace engine
