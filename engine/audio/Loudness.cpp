/*
 * Measures loudness in one pass over the samples, then works on the stored powers. The pass feeds
 * each channel through its own shelf and low cut, tracking the unfiltered peak and sum of squares
 * beside them. Step powers become overlapping blocks, whose gated averages give the integrated
 * figure. Nothing is kept between calls.
 */
#include "engine/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// A direct form I biquad.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // Older values move first: writing x1 before x2 would lose the previous sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two K-weighting stages for a sample rate, from their analogue prototypes (at 48 kHz
// they give the standard's published coefficients).
Biquad Shelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(M_PI * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad LowCut(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(M_PI * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  // The first three coefficients sum to zero (1 - 2 + 1), so a constant offset in the signal dies
  // away.
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double ToLufs(double power) { return -0.691 + 10.0 * std::log10(power); }
double ToDb(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -1000.0; }

}  // namespace

Loudness Loudness::Measure(const float* in, size_t frames, int channels, int sampleRate) {
  Loudness out;
  if (!in || frames == 0 || channels < 1 || sampleRate <= 0) return out;
  out.seconds = static_cast<double>(frames) / sampleRate;

  // Power of every 100 ms step, summed over the channels; a block is four steps.
  const size_t step = static_cast<size_t>(sampleRate) / 10;
  std::vector<double> steps;
  steps.reserve(frames / step + 1);
  std::vector<Biquad> shelf(static_cast<size_t>(channels), Shelf(sampleRate));
  std::vector<Biquad> lowCut(static_cast<size_t>(channels), LowCut(sampleRate));
  double stepPower = 0.0, squares = 0.0, peak = 0.0;
  size_t inStep = 0;
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const double x = in[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      peak = std::max(peak, std::fabs(x));
      squares += x * x;
      const double k = lowCut[static_cast<size_t>(c)](shelf[static_cast<size_t>(c)](x));
      // Channel powers are added, not averaged, so the same signal on two channels reads about 3
      // dB above one.
      stepPower += k * k;
    }
    // A last step that never fills is left out of the loudness, though its samples still count in
    // peak and RMS.
    if (++inStep == step) {
      steps.push_back(stepPower / static_cast<double>(step));
      stepPower = 0.0;
      inStep = 0;
    }
  }
  out.peakDbfs = ToDb(peak);
  out.rmsDbfs = ToDb(std::sqrt(squares / static_cast<double>(frames * channels)));

  std::vector<double> blocks;
  // One second at 48 kHz gives ten steps of 4800 frames and so seven blocks; fewer than four steps
  // give none, and integratedLufs stays at -1000.
  for (size_t i = 3; i < steps.size(); ++i)
    blocks.push_back((steps[i - 3] + steps[i - 2] + steps[i - 1] + steps[i]) / 4.0);
  auto gatedMean = [&](double threshold) {
    double sum = 0.0;
    size_t n = 0;
    for (double b : blocks) {
      if (b > 0.0 && ToLufs(b) > threshold) {
        sum += b;
        ++n;
      }
    }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double loud = gatedMean(-70.0);
  if (loud <= 0.0) return out;
  // The averages are of power, not of LUFS. A first average of -20 LUFS sets this second threshold
  // at -30.
  const double gated = gatedMean(ToLufs(loud) - 10.0);
  if (gated > 0.0) out.integratedLufs = ToLufs(gated);
  return out;
}

}  // namespace engine
