/*
 * Keeps the layer relation symmetric by writing both layers' rows on each change.
 */
#include "engine/physics/LayerMatrix.h"

namespace engine {

void LayerMatrix::Set(int a, int b, bool interact) {
  if (!Valid(a) || !Valid(b)) return;
  if (interact) {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

}  // namespace engine
