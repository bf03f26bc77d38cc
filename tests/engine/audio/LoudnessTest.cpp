// The loudness meter against the reference figures loudness meters are checked with: a 1 kHz
// tone reads its level in LUFS, silence and quiet passages are gated out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Loudness.h"

namespace engine {
namespace {

constexpr int kRate = 48000;

// `seconds` of a 1 kHz sine at `dbfs` peak appended to `out` (stereo), on the left only when
// `leftOnly`; -1000 appends silence.
void AddTone(std::vector<float>& out, double seconds, double dbfs, bool leftOnly = false) {
  const double amplitude = dbfs <= -1000.0 ? 0.0 : std::pow(10.0, dbfs / 20.0);
  const size_t start = out.size() / 2;
  const size_t frames = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < frames; ++i) {
    const float v = static_cast<float>(
        amplitude * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(start + i) / kRate));
    out.push_back(v);
    out.push_back(leftOnly ? 0.0f : v);
  }
}

TEST(LoudnessTest, ReadsTheReferenceTonesAndGatesOutSilenceAndQuietParts) {
  struct Part {
    double seconds, dbfs;
    bool leftOnly;
  };
  struct Case {
    const char* what;
    std::vector<Part> parts;
    double lufs, peak;
  };
  const Case cases[] = {
      {"a stereo tone at -23 dBFS", {{20, -23, false}}, -23.0, -23.0},
      {"the same tone on one side only", {{20, -23, true}}, -26.0, -23.0},
      {"a tone followed by as much silence", {{10, -20, false}, {10, -1000, false}}, -20.0, -20.0},
      {"quiet passages around a loud one",
       {{10, -36, false}, {60, -23, false}, {10, -36, false}},
       -23.0,
       -23.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> s;
    for (const Part& p : c.parts) AddTone(s, p.seconds, p.dbfs, p.leftOnly);
    const Loudness l = Loudness::Measure(s.data(), s.size() / 2, 2, kRate);
    EXPECT_NEAR(l.integratedLufs, c.lufs, 0.1);
    EXPECT_NEAR(l.peakDbfs, c.peak, 0.05);
    double seconds = 0;
    for (const Part& p : c.parts) seconds += p.seconds;
    EXPECT_NEAR(l.seconds, seconds, 1e-6);
  }
  // The plain RMS is not gated: half the time silent is 3 dB down on the tone's -23 dB RMS.
  std::vector<float> half;
  AddTone(half, 10, -20);
  AddTone(half, 10, -1000);
  EXPECT_NEAR(Loudness::Measure(half.data(), half.size() / 2, 2, kRate).rmsDbfs, -26.0, 0.05);
  // Nothing to measure.
  const std::vector<float> silence(2 * kRate, 0.0f);
  EXPECT_EQ(Loudness::Measure(silence.data(), kRate, 2, kRate).integratedLufs, -1000.0);
  EXPECT_EQ(Loudness::Measure(nullptr, 0, 2, kRate).integratedLufs, -1000.0);
}

}  // namespace
}  // namespace engine
