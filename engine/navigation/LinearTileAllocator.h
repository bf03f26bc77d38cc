#pragma once

#include <recastnavigation/DetourTileCacheBuilder.h>

#include <cstddef>
#include <vector>

namespace engine {

/// Scratch memory for rebuilding one tile from the tile cache. The cache resets it before
/// each tile, so everything is handed out from one block and freed at once; a tile that needs
/// more than the block gets ordinary heap memory this once and a bigger block from then on.
class LinearTileAllocator final : public dtTileCacheAlloc {
 public:
  explicit LinearTileAllocator(size_t capacity);
  ~LinearTileAllocator() override;

  void reset() override;
  void* alloc(size_t size) override;
  void free(void* ptr) override;

  /// Bytes of the block.
  size_t capacity() const { return block_.size(); }

 private:
  std::vector<unsigned char> block_;
  size_t top_ = 0;
  size_t needed_ = 0;            // bytes the current tile asked for, block or not
  std::vector<void*> overflow_;  // heap blocks of the current tile
};

}  // namespace engine
