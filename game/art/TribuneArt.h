#pragma once

#include <span>

#include "game/art/IslandMeshes.h"

namespace engine {
class SceneMeshTable;
}

namespace island {

/// The supporters' stand and its crowd, made in code. The stand's steps match the seat grid
/// of TribuneController: row r stands 0.199 r higher and 0.1986 r further along -x, twelve
/// seats a row in two blocks of six (z -0.8..0.8 and 1.46..3.06) with an aisle between. It
/// faces +x; the figures stand on the steps facing the same way, about 0.9 tall.
class TribuneArt {
 public:
  /// Every mesh of the stand and its figures, in upload order.
  static std::span<const IslandMeshes::Entry> Catalog();
  /// The looks of "tribune", "supporter_body_a/b/c" and "supporter_head".
  static void AddLooks(engine::SceneMeshTable& looks);

  /// The stepped stand.
  static engine::MeshData Tribune();
  /// A cheering figure's body (tinted: its material gives the shirt colour), three builds.
  static engine::MeshData SupporterBodyA();
  static engine::MeshData SupporterBodyB();
  static engine::MeshData SupporterBodyC();
  /// A supporter's head with hair.
  static engine::MeshData SupporterHead();
};

}  // namespace island
