#include "game/ui/ButtonImages.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PixelBuffer.h"
#include "engine/platform/Resources.h"

namespace island {
namespace {

struct Rgb {
  float r, g, b;
};

// A rounded rectangle with a darker rim and a lighter top half, anti-aliased at its edge.
engine::PixelBuffer RoundedButton(const char* name, Rgb face, Rgb rim, int w, int h, float radius) {
  engine::PixelBuffer img;
  img.name = name;
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float qx = std::max(std::fabs(px - w * 0.5f) - (w * 0.5f - radius), 0.0f);
      const float qy = std::max(std::fabs(py - h * 0.5f) - (h * 0.5f - radius), 0.0f);
      const float dist = std::sqrt(qx * qx + qy * qy) - radius;  // < 0 inside
      const float alpha = std::clamp(0.5f - dist, 0.0f, 1.0f);
      const bool inRim = dist > -6.0f || py > h - 10.0f;
      const float shine = py < h * 0.45f ? 0.12f : 0.0f;
      Rgb c = inRim ? rim : face;
      uint8_t* out =
          &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                      4];
      out[0] = static_cast<uint8_t>(std::min(1.0f, c.r + shine) * 255);
      out[1] = static_cast<uint8_t>(std::min(1.0f, c.g + shine) * 255);
      out[2] = static_cast<uint8_t>(std::min(1.0f, c.b + shine) * 255);
      out[3] = static_cast<uint8_t>(alpha * 255);
    }
  }
  return img;
}

engine::PixelBuffer Coin(int size) {
  engine::PixelBuffer img;
  img.name = "coin";
  img.width = img.height = size;
  img.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float c = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      const float alpha = std::clamp(c - 1.0f - d, 0.0f, 1.0f);
      const bool inner = d < c * 0.72f;
      uint8_t* out = &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) +
                                  static_cast<size_t>(x)) *
                                 4];
      out[0] = inner ? 255 : 232;
      out[1] = inner ? 206 : 160;
      out[2] = inner ? 40 : 20;
      out[3] = static_cast<uint8_t>(alpha * 255);
    }
  }
  return img;
}

// A round stick picture of `size` pixels: a soft ring (`ring`) or a filled knob with a light top.
engine::PixelBuffer StickPicture(const char* name, int size, bool ring) {
  engine::PixelBuffer img;
  img.name = name;
  img.width = img.height = size;
  img.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float c = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      const float outer = std::clamp(c - 1.0f - d, 0.0f, 1.0f);
      float alpha = outer;
      float shade = 1.0f;
      if (ring) {
        // A bright rim over a faint disc, so the ring reads on sand and on sea.
        const float rim = std::clamp(d - (c - 12.0f), 0.0f, 1.0f);
        alpha = outer * (0.28f + 0.72f * rim);
      } else {
        shade = y < size * 0.45f ? 1.0f : 0.86f;
      }
      uint8_t* out = &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) +
                                  static_cast<size_t>(x)) *
                                 4];
      out[0] = static_cast<uint8_t>(255 * shade);
      out[1] = static_cast<uint8_t>(255 * shade);
      out[2] = static_cast<uint8_t>(255 * shade);
      out[3] = static_cast<uint8_t>(alpha * 255);
    }
  }
  return img;
}

// A settings gear: a toothed ring around a hole, in the panel's warm brown.
engine::PixelBuffer Gear(int size) {
  engine::PixelBuffer img;
  img.name = "gear";
  img.width = img.height = size;
  img.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float c = size * 0.5f;
  constexpr int kTeeth = 8;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float d = std::hypot(dx, dy);
      const float angle = std::atan2(dy, dx);
      // Rounded teeth: the outer radius rises where a cosine of the tooth count peaks.
      const float tooth = std::clamp(std::cos(angle * kTeeth) * 2.2f + 0.6f, 0.0f, 1.0f);
      const float outer = c * (0.72f + 0.22f * tooth);
      const float hole = c * 0.30f;
      const float alpha = std::clamp(outer - d, 0.0f, 1.0f) * std::clamp(d - hole, 0.0f, 1.0f);
      uint8_t* out = &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) +
                                  static_cast<size_t>(x)) *
                                 4];
      out[0] = 110;
      out[1] = 78;
      out[2] = 40;
      out[3] = static_cast<uint8_t>(alpha * 255);
    }
  }
  return img;
}

// A switch: a pill (green when on, grey when off) with a white knob at its right or left end.
engine::PixelBuffer Switch(const char* name, bool on, int w, int h) {
  engine::PixelBuffer img;
  img.name = name;
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  const float r = h * 0.5f;
  const Rgb track = on ? Rgb{0.30f, 0.69f, 0.31f} : Rgb{0.70f, 0.70f, 0.72f};
  const float knobX = on ? w - r : r;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float qx = std::max(std::fabs(px - w * 0.5f) - (w * 0.5f - r), 0.0f);
      const float dist = std::hypot(qx, py - r) - r;
      const float alpha = std::clamp(0.5f - dist, 0.0f, 1.0f);
      const float knob = std::clamp(r - 6.0f - std::hypot(px - knobX, py - r) + 0.5f, 0.0f, 1.0f);
      uint8_t* out =
          &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                      4];
      out[0] = static_cast<uint8_t>((track.r + (1.0f - track.r) * knob) * 255);
      out[1] = static_cast<uint8_t>((track.g + (1.0f - track.g) * knob) * 255);
      out[2] = static_cast<uint8_t>((track.b + (1.0f - track.b) * knob) * 255);
      out[3] = static_cast<uint8_t>(alpha * 255);
    }
  }
  return img;
}

}  // namespace

void RegisterButtonImages(engine::Resources& resources) {
  resources.RegisterImage(
      "Buttons/button_yellow",
      RoundedButton("button_yellow", {1.0f, 0.80f, 0.16f}, {0.86f, 0.55f, 0.05f}, 256, 112, 40));
  resources.RegisterImage(
      "Buttons/button_gray",
      RoundedButton("button_gray", {0.72f, 0.72f, 0.74f}, {0.52f, 0.52f, 0.55f}, 256, 112, 40));
  resources.RegisterImage("Icons/panel", RoundedButton("panel", {0.99f, 0.96f, 0.88f},
                                                       {0.80f, 0.62f, 0.40f}, 128, 128, 36));
  // The on-screen keyboard's keys: white with a grey rim and a shadow along the bottom, tinted
  // per key (grey Shift and erase, a blue Enter).
  resources.RegisterImage(
      "Icons/key", RoundedButton("key", {0.97f, 0.97f, 0.98f}, {0.66f, 0.68f, 0.72f}, 96, 96, 22));
  resources.RegisterImage("Icons/coin", Coin(64));
  resources.RegisterImage("Icons/joystick_ring", StickPicture("joystick_ring", 160, true));
  resources.RegisterImage("Icons/joystick_knob", StickPicture("joystick_knob", 96, false));
  resources.RegisterImage("Icons/gear", Gear(96));
  resources.RegisterImage("Icons/switch_on", Switch("switch_on", true, 160, 80));
  resources.RegisterImage("Icons/switch_off", Switch("switch_off", false, 160, 80));
}

}  // namespace island
