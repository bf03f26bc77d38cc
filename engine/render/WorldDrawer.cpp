#include "engine/render/WorldDrawer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TreeWalk.h"
#include "engine/render/LabelMarkup.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneMeshTable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr float kTau = 6.2831853f;
// A fill ring is drawn as this many lit segments, so a fill is one instanced mesh however
// many fills are shown.
constexpr int kRingSegments = 40;
// Ring radii as fractions of the footprint of what the ring lies on (its parent's mesh).
constexpr float kRingOuter = 0.385f, kRingInner = 0.315f;

glm::vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

MeshData RingSegment() {
  MeshBuilder b;
  // One arc from local +z turning towards +x, a little short of its share of the turn so the
  // segments read as ticks.
  const int steps = 3;
  const float arc = kTau / float(kRingSegments) * 0.82f;
  auto at = [](float a, float r) { return glm::vec3(std::sin(a) * r, 0.03f, std::cos(a) * r); };
  const float inner = kRingInner / kRingOuter;
  for (int i = 0; i < steps; ++i) {
    const float a0 = arc * float(i) / steps, a1 = arc * float(i + 1) / steps;
    b.AddQuadFacing(at(a0, inner), at(a1, inner), at(a1, 1.0f), at(a0, 1.0f), {0, 1, 0}, {1, 1, 1});
  }
  return b.Build();
}

MeshData RingTrack() {
  MeshBuilder b;
  b.AddRing(0.015f, kRingInner / kRingOuter - 0.04f, 1.04f, 48, {1, 1, 1});
  return b.Build();
}

// A horizontal fill bar: 1 long in +x from its origin (scaled by the fill amount), 1 deep.
MeshData FillBar() {
  MeshBuilder b;
  b.AddBox({0.0f, 0.0f, -0.5f}, {1.0f, 0.025f, 0.5f}, {1, 1, 1});
  return b.Build();
}

}  // namespace

WorldDrawer::WorldDrawer(Renderer& renderer) : renderer_(renderer) {}

bool WorldDrawer::Init(std::string* error) {
  resolved_.clear();
  auto find = [&](const std::string& mesh, const std::string& sceneName) {
    const MeshId id = renderer_.FindMesh(mesh);
    if (id == kNoMesh && error)
      *error = "the renderer has no mesh \"" + mesh + "\" for scene mesh \"" + sceneName + "\"";
    return id;
  };
  for (const SceneMeshTable::Entry& e : looks_.Entries()) {
    Resolved r;
    r.mesh = find(e.mesh, e.sceneName);
    if (r.mesh == kNoMesh) return false;
    for (const SceneMeshTable::Pose& pose : e.poses) {
      r.poses.push_back(find(pose.mesh, e.sceneName));
      if (r.poses.back() == kNoMesh) return false;
    }
    for (size_t i = 0; i < rigs_.size(); ++i)
      if (rigs_[i].sceneMesh == e.sceneName) r.rig = int(i);
    resolved_.push_back(std::move(r));
  }
  auto own = [&](const char* name, MeshData (*build)()) {
    const MeshId id = renderer_.FindMesh(name);
    return id != kNoMesh ? id : renderer_.AddMesh(name, build(), false, error);
  };
  bar_ = own("fill_bar", &FillBar);
  ringSegment_ = own("fill_ring_segment", &RingSegment);
  ringTrack_ = own("fill_ring_track", &RingTrack);
  return bar_ != kNoMesh && ringSegment_ != kNoMesh && ringTrack_ != kNoMesh;
}

void WorldDrawer::AddRig(std::string_view sceneMesh, CharacterRig rig) {
  int index = -1;
  for (size_t i = 0; i < rigs_.size(); ++i)
    if (rigs_[i].sceneMesh == sceneMesh) index = int(i);
  if (index < 0) {
    index = int(rigs_.size());
    rigs_.push_back({std::string(sceneMesh), {}, nullptr});
  }
  Rig& r = rigs_[size_t(index)];
  r.poser = std::make_unique<CharacterPoser>(*rig.skeleton, *rig.clips);
  if (joints_.size() < rig.skeleton->size()) joints_.resize(rig.skeleton->size());
  r.rig = std::move(rig);
  const auto entries = looks_.Entries();
  for (size_t i = 0; i < entries.size() && i < resolved_.size(); ++i)
    if (entries[i].sceneName == sceneMesh) resolved_[i].rig = index;
  for (Unknown& u : unknown_)
    if (u.name == sceneMesh) u.rig = index;
}

void WorldDrawer::SubmitRig(Rig& rig, const MeshRenderer& mr, const glm::mat4& model,
                            const glm::vec4& colour) {
  const Animator* animator = mr.gameObject().GetComponentInParent<Animator>();
  const std::span<glm::mat4> joints(joints_.data(), rig.rig.skeleton->size());
  rig.poser->Pose(animator, joints);
  for (const CharacterRig::Part& part : rig.rig.parts)
    renderer_.Submit(part.mesh, colour, model * joints[size_t(part.joint)]);
  ++stats_.posed;
}

void WorldDrawer::Collect(Scene& scene) {
  meshes_.clear();
  worldGraphics_.clear();
  sceneCamera_ = nullptr;
  // Depth first in hierarchy order, skipping switched-off subtrees whole.
  WalkTrees(scene.roots(), stack_, [&](Transform& t) {
    const GameObject& object = t.gameObject();
    if (!object.activeInHierarchy()) return TreeWalk::SkipChildren;
    for (const auto& component : object.components()) {
      if (!component->isLive()) continue;
      if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get())) {
        meshes_.push_back(mesh);
      } else if (const auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
        // Graphics on a canvas have a rect; one without lives in the world.
        if (!graphic->rectTransform()) worldGraphics_.push_back(graphic);
      } else if (!sceneCamera_) {
        if (const auto* camera = dynamic_cast<const engine::Camera*>(component.get()))
          sceneCamera_ = camera;
      }
    }
    return TreeWalk::Continue;
  });
}

void WorldDrawer::SetView(glm::ivec2 screen) {
  screen_ = glm::vec2(std::max(screen.x, 1), std::max(screen.y, 1));
  if (sceneCamera_) {
    const Transform& t = sceneCamera_->transform();
    camera_.position = t.position();
    camera_.rotation = t.rotation();
    camera_.fovYDegrees = sceneCamera_->VerticalFieldOfView(screen_.x / screen_.y);
    camera_.nearPlane = sceneCamera_->nearClip;
    camera_.farPlane = sceneCamera_->farClip;
  } else {
    // Without a camera the scene is still shown, from above and south of its centre.
    camera_ = CameraView{};
    camera_.position = {0.0f, 30.0f, 30.0f};
    camera_.rotation = CameraView::LookRotation(-camera_.position);
  }
  viewProjection_ = camera_.ProjectionMatrix(screen_.x / screen_.y) * camera_.ViewMatrix();
  viewForward_ = camera_.Forward();
  viewRight_ = camera_.rotation * glm::vec3(1, 0, 0);

  // The sun stands behind the camera and to its left, so the fronts the camera sees are lit
  // and shadows fall away from it; the shadow map covers the ground around where it looks.
  const glm::vec3 back =
      -glm::normalize(glm::vec3(viewForward_.x, 0.0f, viewForward_.z) + glm::vec3(1e-6f, 0, 0));
  const glm::vec3 right =
      glm::normalize(glm::vec3(viewRight_.x, 0.0f, viewRight_.z) + glm::vec3(0, 0, 1e-6f));
  lighting_.lightDirection = glm::vec3(0, -1.0f, 0) - back * 0.45f + right * 0.5f;
  float ahead = 20.0f;
  if (viewForward_.y < -0.05f)
    ahead = std::clamp(-camera_.position.y / viewForward_.y, 0.0f, 60.0f);
  lighting_.shadowCentre = camera_.position + viewForward_ * ahead;
  lighting_.shadowCentre.y = 0.0f;
  lighting_.shadowRadius = 24.0f;
  // Haze starts well behind what the camera looks at, so only the far sea fades into the sky.
  lighting_.fogStart = 2.0f * glm::length(lighting_.shadowCentre - camera_.position) + 20.0f;
  lighting_.fogEnd = lighting_.fogStart + 140.0f;
  renderer_.SetCamera(camera_);
  renderer_.SetLighting(lighting_);
}

glm::vec3 WorldDrawer::Project(glm::vec3 world) const {
  const glm::vec4 clip = viewProjection_ * glm::vec4(world, 1.0f);
  const float depth = clip.w;  // the projection puts view depth in w
  if (std::abs(clip.w) < 1e-6f) return {screen_ * 0.5f, depth};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * screen_.x, (ndc.y * 0.5f + 0.5f) * screen_.y, depth};
}

const WorldDrawer::Unknown& WorldDrawer::UnknownMesh(std::string_view name) {
  for (const Unknown& u : unknown_)
    if (u.name == name) return u;
  int rig = -1;
  for (size_t i = 0; i < rigs_.size(); ++i)
    if (rigs_[i].sceneMesh == name) rig = int(i);
  if (rig >= 0) {
    unknown_.push_back({std::string(name), kNoMesh, rig});
    return unknown_.back();
  }
  // A mesh of the renderer's own name draws as it is; anything else is said once.
  const MeshId mesh = renderer_.FindMesh(name);
  if (mesh == kNoMesh)
    LogWarning("renderer: no mesh named \"" + std::string(name) + "\"; such objects are not drawn");
  unknown_.push_back({std::string(name), mesh, -1});
  return unknown_.back();
}

glm::mat4 WorldDrawer::Placement(const MeshRenderer& mr, const SceneMeshTable::Entry* entry,
                                 glm::vec3 viewForward) {
  const Transform& t = mr.transform();
  if (!entry) return t.localToWorldMatrix();
  glm::mat4 model;
  if (entry->faceCamera) {
    // Upright plates turn their front (+z) to the camera but stay upright.
    const glm::vec3 towards(-viewForward.x, 0.0f, -viewForward.z);
    const glm::quat facing =
        glm::dot(towards, towards) > 1e-8f ? LookRotation(towards) : glm::quat(1, 0, 0, 0);
    model = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(facing) *
            glm::scale(glm::mat4(1.0f), t.lossyScale());
  } else {
    model = t.localToWorldMatrix();
  }
  if (entry->offset != glm::vec3(0.0f))
    model = model * glm::translate(glm::mat4(1.0f), entry->offset);
  const float n = std::max(entry->naturalSize, 1e-4f);
  if (entry->fit == SceneMeshTable::Fit::Footprint) {
    model = model *
            glm::scale(glm::mat4(1.0f), glm::vec3(mr.boundsSize.x / n, 1.0f, mr.boundsSize.z / n));
  } else if (entry->fit == SceneMeshTable::Fit::Bounds) {
    const glm::vec3 floor(mr.boundsCenter.x, mr.boundsCenter.y - 0.5f * mr.boundsSize.y,
                          mr.boundsCenter.z);
    model = model * glm::translate(glm::mat4(1.0f), floor) *
            glm::scale(glm::mat4(1.0f), glm::vec3(mr.boundsSize.x / n));
  }
  return model;
}

void WorldDrawer::SubmitMesh(const MeshRenderer& mr) {
  const SceneMeshTable::Entry* entry = looks_.Find(mr.mesh);
  const Transform& t = mr.transform();
  const glm::vec4 colour = ToVec(mr.DrawnColor());
  const size_t look = entry ? size_t(entry - looks_.Entries().data()) : 0;
  if (!entry || look >= resolved_.size()) {
    const Unknown& unknown = UnknownMesh(mr.mesh);
    if (unknown.rig >= 0) {
      SubmitRig(rigs_[size_t(unknown.rig)], mr, t.localToWorldMatrix(), colour);
      ++stats_.meshes;
      return;
    }
    const MeshId mesh = unknown.mesh;
    if (mesh == kNoMesh) {
      ++stats_.unknownMeshes;
      return;
    }
    SubmitPlaced(mr, mesh, colour, t.localToWorldMatrix());
    ++stats_.meshes;
    return;
  }
  const Resolved& r = resolved_[look];
  if (r.rig >= 0) {
    SubmitRig(rigs_[size_t(r.rig)], mr, Placement(mr, entry, viewForward_), colour * entry->tint);
    ++stats_.meshes;
    return;
  }
  MeshId mesh = r.mesh;
  float bob = 0.0f;
  if (!entry->poses.empty()) {
    if (const Animator* animator = mr.gameObject().GetComponentInParent<Animator>()) {
      const std::string& state = animator->currentStateName();
      for (size_t i = 0; i < entry->poses.size(); ++i) {
        const SceneMeshTable::Pose& pose = entry->poses[i];
        if (pose.state != state) continue;
        mesh = r.poses[i];
        // Two bobs per cycle of the state: one at each stride.
        if (pose.strideBob != 0.0f)
          bob = pose.strideBob * std::abs(std::sin(animator->normalizedTime() * kTau));
        break;
      }
    }
  }
  glm::mat4 model = Placement(mr, entry, viewForward_);
  if (bob != 0.0f) model = model * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, bob, 0.0f));
  SubmitPlaced(mr, mesh, colour * entry->tint, model);
  ++stats_.meshes;
}

void WorldDrawer::SubmitPlaced(const MeshRenderer& mr, MeshId mesh, const glm::vec4& colour,
                               const glm::mat4& model) {
  if (mr.fadesWhenHiding && !mr.keepInView) {
    // Judged by what is drawn (the mesh's own box where the look places it), which can reach
    // past the object's bounds.
    const Renderer::Bounds bounds = renderer_.MeshBounds(mesh);
    const ObjectId id = mr.id();
    const float fade =
        fader_.Fade(uint64_t(id.index) << 32 | id.generation, model, bounds.min, bounds.max);
    if (fade > 0.0f) {
      renderer_.SubmitSeeThrough(mesh, colour, model, fader_.OpacityOf(fade));
      ++stats_.seeThrough;
      return;
    }
  }
  renderer_.Submit(mesh, colour, model);
}

void WorldDrawer::DrawFill(const Transform& at, float amount, bool radial,
                           const glm::vec4& colour) {
  // The fill lies on what its object sits on (its parent's mesh), sized to that footprint.
  float footprint = 1.6f;
  if (const Transform* parent = at.parent()) {
    if (const auto* base = parent->gameObject().GetComponent<MeshRenderer>()) {
      const glm::vec3 scale = parent->lossyScale();
      footprint = std::min(base->boundsSize.x * scale.x, base->boundsSize.z * scale.z);
    }
  }
  amount = std::clamp(amount, 0.0f, 1.0f);
  const glm::vec3 centre = at.position() + glm::vec3(0.0f, 0.02f, 0.0f);
  const glm::vec4 track(0.36f, 0.55f, 0.80f, 1.0f);
  // Twelve o'clock is straight ahead of the camera on the ground, and the fill turns
  // clockwise as the player sees it.
  const glm::vec3 ahead(viewForward_.x, 0.0f, viewForward_.z);
  const glm::quat facing =
      glm::dot(ahead, ahead) > 1e-8f ? LookRotation(ahead) : glm::quat(1, 0, 0, 0);
  const glm::mat4 base = glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(facing);
  if (radial) {
    const float radius = footprint * kRingOuter;
    const glm::mat4 sized = base * glm::scale(glm::mat4(1.0f), glm::vec3(radius));
    renderer_.Submit(ringTrack_, track, sized);
    const int lit = int(std::floor(amount * float(kRingSegments) + 0.5f));
    for (int i = 0; i < lit; ++i) {
      renderer_.Submit(
          ringSegment_, colour,
          glm::rotate(sized, kTau * float(i) / float(kRingSegments), glm::vec3(0, 1, 0)));
    }
  } else {
    // A bar across the near part of the footprint, left to right as the player sees it.
    const float length = footprint * 0.7f, depth = footprint * 0.09f;
    const glm::mat4 start =
        base * glm::translate(glm::mat4(1.0f), glm::vec3(-length * 0.5f, 0.0f, -footprint * 0.3f));
    renderer_.Submit(bar_, track,
                     start * glm::scale(glm::mat4(1.0f), glm::vec3(length, 1.0f, depth * 1.3f)));
    if (amount > 0.0f) {
      renderer_.Submit(bar_, colour,
                       glm::translate(start, glm::vec3(0, 0.01f, 0)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(length * amount, 1.0f, depth)));
    }
  }
  ++stats_.worldFills;
}

void WorldDrawer::DrawWorldGraphic(const Graphic& graphic) {
  const Transform& t = graphic.transform();
  const glm::vec4 colour = ToVec(graphic.color);
  if (graphic.kind() == Graphic::Kind::Image) {
    const auto& image = static_cast<const Image&>(graphic);
    if (colour.a <= 0.0f) return;
    const bool filled = image.fillMethod != Image::FillMethod::None;
    DrawFill(t, filled ? image.fillAmount : 1.0f, image.fillMethod != Image::FillMethod::Horizontal,
             colour);
    return;
  }
  const glm::vec3 at = Project(t.position());
  if (at.z <= camera_.nearPlane) return;  // behind the camera, or too close to read
  // World units to pixels at this depth.
  const float pixelsPerUnit =
      screen_.y / (2.0f * std::tan(glm::radians(camera_.fovYDegrees) * 0.5f) * at.z);
  TextStyle style;
  HorizontalAlignment across = HorizontalAlignment::Center;
  VerticalAlignment along = VerticalAlignment::Middle;
  float size = 0.0f;
  if (graphic.kind() == Graphic::Kind::Label) {
    const auto& label = static_cast<const Label&>(graphic);
    size = LabelMarkup::ToPixels(label.spans(), pixelsPerUnit, markup_);
    across = label.alignment;
    along = label.verticalAlignment;
  } else if (graphic.kind() == Graphic::Kind::Text) {
    const auto& text = static_cast<const Text&>(graphic);
    markup_.assign(text.text());
    size = text.fontSize * pixelsPerUnit;
    across = text.alignment;
    along = text.verticalAlignment;
  }
  if (markup_.empty() || size < 1.0f || colour.a <= 0.0f) return;
  style.size = size;
  style.colour = colour;
  // World labels sit on bright ground and on light plates: a dark rim keeps them readable.
  style.outlineWidth = std::max(1.5f, size * 0.09f);
  style.outlineColour = {0.12f, 0.2f, 0.32f, 0.9f * colour.a};
  // The label's alignment says which side of its point the text grows from.
  const float width = size * 24.0f, height = size * 4.0f;
  Rect rect{at.x - width * 0.5f, at.y - height * 0.5f, width, height};
  if (across == HorizontalAlignment::Left) rect.x = at.x;
  if (across == HorizontalAlignment::Right) rect.x = at.x - width;
  if (along == VerticalAlignment::Top) rect.y = at.y - height;
  if (along == VerticalAlignment::Bottom) rect.y = at.y;
  style.horizontal = across == HorizontalAlignment::Left    ? HorizontalAlign::Left
                     : across == HorizontalAlignment::Right ? HorizontalAlign::Right
                                                            : HorizontalAlign::Centre;
  style.vertical = along == VerticalAlignment::Top      ? VerticalAlign::Top
                   : along == VerticalAlignment::Bottom ? VerticalAlign::Bottom
                                                        : VerticalAlign::Middle;
  renderer_.DrawText(markup_, rect, style);
  ++stats_.worldLabels;
}

void WorldDrawer::Draw(Scene& scene, glm::ivec2 screen) {
  stats_ = Stats{};
  Collect(scene);
  stats_.hasCamera = sceneCamera_ != nullptr;
  SetView(screen);
  // What must stay in view first: every occluder is judged against all of it.
  if (fadedScene_ != &scene) fader_.Reset();
  fadedScene_ = &scene;
  fader_.Begin(viewProjection_, screen_, scene.time().time);
  for (const MeshRenderer* mesh : meshes_) {
    if (!mesh->keepInView) continue;
    const glm::vec3 half = mesh->boundsSize * 0.5f;
    fader_.KeepInView(mesh->transform().localToWorldMatrix(), mesh->boundsCenter - half,
                      mesh->boundsCenter + half);
  }
  for (const Peephole& peephole : fader_.Peepholes()) renderer_.AddPeephole(peephole);
  for (const MeshRenderer* mesh : meshes_) SubmitMesh(*mesh);
  fader_.End();
  for (const Graphic* graphic : worldGraphics_) DrawWorldGraphic(*graphic);
}

}  // namespace engine
