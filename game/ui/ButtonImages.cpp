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

// One pixel of a picture: colour and coverage, each 0..1.
struct Paint {
  Rgb colour;
  float alpha;
};

// A w x h picture (rows from the top) whose pixels `paint(px, py)` colours, given each pixel's
// centre in pixels from the top-left corner.
template <class Painter>
engine::PixelBuffer Picture(const char* name, int w, int h, Painter paint) {
  engine::PixelBuffer img;
  img.name = name;
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  uint8_t* out = img.pixels.data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, out += 4) {
      const Paint p = paint(x + 0.5f, y + 0.5f);
      out[0] = byte(p.colour.r);
      out[1] = byte(p.colour.g);
      out[2] = byte(p.colour.b);
      out[3] = byte(p.alpha);
    }
  }
  return img;
}

// A rounded rectangle with a darker rim and a lighter top half, anti-aliased at its edge.
engine::PixelBuffer RoundedButton(const char* name, Rgb face, Rgb rim, int w, int h, float radius) {
  return Picture(name, w, h, [=](float px, float py) {
    const float qx = std::max(std::fabs(px - w * 0.5f) - (w * 0.5f - radius), 0.0f);
    const float qy = std::max(std::fabs(py - h * 0.5f) - (h * 0.5f - radius), 0.0f);
    const float dist = std::sqrt(qx * qx + qy * qy) - radius;  // < 0 inside
    const bool inRim = dist > -6.0f || py > h - 10.0f;
    const float shine = py < h * 0.45f ? 0.12f : 0.0f;
    const Rgb c = inRim ? rim : face;
    return Paint{{c.r + shine, c.g + shine, c.b + shine}, 0.5f - dist};
  });
}

engine::PixelBuffer Coin(int size) {
  const float c = size * 0.5f;
  return Picture("coin", size, size, [=](float px, float py) {
    const float d = std::hypot(px - c, py - c);
    const bool inner = d < c * 0.72f;
    const Rgb face =
        inner ? Rgb{1.0f, 206 / 255.0f, 40 / 255.0f} : Rgb{232 / 255.0f, 160 / 255.0f, 20 / 255.0f};
    return Paint{face, c - 1.0f - d};
  });
}

// A round stick picture of `size` pixels: a soft ring (`ring`) or a filled knob with a light top.
engine::PixelBuffer StickPicture(const char* name, int size, bool ring) {
  const float c = size * 0.5f;
  return Picture(name, size, size, [=](float px, float py) {
    const float d = std::hypot(px - c, py - c);
    const float outer = std::clamp(c - 1.0f - d, 0.0f, 1.0f);
    if (ring) {
      // A bright rim over a faint disc, so the ring reads on sand and on sea.
      const float rim = std::clamp(d - (c - 12.0f), 0.0f, 1.0f);
      return Paint{{1.0f, 1.0f, 1.0f}, outer * (0.28f + 0.72f * rim)};
    }
    const float shade = py < size * 0.45f ? 1.0f : 0.86f;
    return Paint{{shade, shade, shade}, outer};
  });
}

// A settings gear: a toothed ring around a hole, in the panel's warm brown.
engine::PixelBuffer Gear(int size) {
  const float c = size * 0.5f;
  constexpr int kTeeth = 8;
  return Picture("gear", size, size, [=](float px, float py) {
    const float dx = px - c, dy = py - c;
    const float d = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);
    // Rounded teeth: the outer radius rises where a cosine of the tooth count peaks.
    const float tooth = std::clamp(std::cos(angle * kTeeth) * 2.2f + 0.6f, 0.0f, 1.0f);
    const float outer = c * (0.72f + 0.22f * tooth);
    const float hole = c * 0.30f;
    const float alpha = std::clamp(outer - d, 0.0f, 1.0f) * std::clamp(d - hole, 0.0f, 1.0f);
    return Paint{{110 / 255.0f, 78 / 255.0f, 40 / 255.0f}, alpha};
  });
}

// A switch: a pill (green when on, grey when off) with a white knob at its right or left end.
engine::PixelBuffer Switch(const char* name, bool on, int w, int h) {
  const float r = h * 0.5f;
  const Rgb track = on ? Rgb{0.30f, 0.69f, 0.31f} : Rgb{0.70f, 0.70f, 0.72f};
  const float knobX = on ? w - r : r;
  return Picture(name, w, h, [=](float px, float py) {
    const float qx = std::max(std::fabs(px - w * 0.5f) - (w * 0.5f - r), 0.0f);
    const float dist = std::hypot(qx, py - r) - r;
    const float knob = std::clamp(r - 6.0f - std::hypot(px - knobX, py - r) + 0.5f, 0.0f, 1.0f);
    return Paint{{track.r + (1.0f - track.r) * knob, track.g + (1.0f - track.g) * knob,
                  track.b + (1.0f - track.b) * knob},
                 0.5f - dist};
  });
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
