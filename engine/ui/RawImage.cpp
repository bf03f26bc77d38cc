/*
 * Passes the texture rectangle through the visitor as one vec4, then copies back what it wrote.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void RawImage::Describe(FieldVisitor& v) {
  DescribeGraphic(v);
  glm::vec4 uv(uvRect.x, uvRect.y, uvRect.width, uvRect.height);
  v.Field("uvRect", uv);
  uvRect = {uv.x, uv.y, uv.z, uv.w};
}

}  // namespace engine
