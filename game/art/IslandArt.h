#pragma once

#include <string>

namespace engine {
class Renderer;
class SceneMeshTable;
}  // namespace engine

namespace island {

/// The island's art, made in code and handed to the engine: every IslandMeshes kind is
/// uploaded to the renderer under its name, and the look of every mesh name the scene and
/// template files use ("palm", "helper", "zone_hr") is entered in `looks` (the scene drawer's
/// table). Call once per renderer, before the drawer's Init. False with a one-line `error`
/// when the renderer refuses a mesh.
bool RegisterIslandArt(engine::Renderer& renderer, engine::SceneMeshTable& looks,
                       std::string* error);

/// Only the looks (for tools and tests that place objects without a renderer).
void AddIslandLooks(engine::SceneMeshTable& looks);

}  // namespace island
