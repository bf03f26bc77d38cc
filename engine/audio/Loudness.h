#pragma once

#include <cstddef>

namespace engine {

/// How loud a stretch of sound is, measured as broadcast and streaming loudness meters do
/// (ITU-R BS.1770): the signal K-weighted (a high shelf for the head, a low cut), its power
/// taken over 400 ms blocks that overlap by three quarters, blocks quieter than -70 LUFS and
/// then those 10 LU below the loud part's average left out. Silence between sounds therefore
/// does not pull the figure down, which is what a listener hears.
struct Loudness {
  double integratedLufs = -1000.0;  ///< Integrated loudness, LUFS (-1000: nothing above the gates).
  double peakDbfs = -1000.0;        ///< Largest sample, dB below full scale.
  double rmsDbfs = -1000.0;         ///< Plain root mean square of every sample, dBFS.
  double seconds = 0.0;             ///< Length measured.

  /// Measures `frames` frames of `channels` interleaved channels (1 or 2; both count equally)
  /// at `sampleRate` frames a second.
  static Loudness Measure(const float* interleaved, size_t frames, int channels, int sampleRate);
};

}  // namespace engine
