#include "game/ui/GradientBackground.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"

namespace island {
namespace {

uint8_t ToByte(float channel) {
  return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void WriteTexel(engine::PixelBuffer& texture, int rowFromTop, const engine::Color& c) {
  uint8_t* p = &texture.pixels[static_cast<size_t>(rowFromTop) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

}  // namespace

void GradientBackground::Describe(engine::FieldVisitor& v) {
  v.Field("color1", color1);
  v.Field("color2", color2);
  v.Field("reverse", reverse);
}

void GradientBackground::OnCreate() {
  img = gameObject().GetComponent<engine::RawImage>();
  backgroundTexture = std::make_shared<engine::PixelBuffer>();
  backgroundTexture->name = "gradient";
  backgroundTexture->width = 1;
  backgroundTexture->height = 2;
  backgroundTexture->pixels.assign(8, 0);
  // Textures are drawn with bilinear filtering and clamped edges, which is what makes two
  // texels a smooth gradient.
  SetColor(color1, color2);
}

void GradientBackground::SetColor(const engine::Color& bottom, const engine::Color& top) {
  if (!backgroundTexture) return;
  // Pixel buffers store rows from the top down: row 1 is the bottom texel.
  WriteTexel(*backgroundTexture, 1, reverse ? top : bottom);
  WriteTexel(*backgroundTexture, 0, reverse ? bottom : top);
  ++backgroundTexture->version;
  if (engine::RawImage* image = img.get()) {
    image->texture = backgroundTexture;
    image->uvRect = {0.0f, 0.0f, 1.0f, 1.0f};
  }
}

}  // namespace island
