// island_loudness FILE...: how loud a recorded mix is (integrated LUFS, sample peak, RMS). A
// FILE ending in .raw is what SDL's disk audio driver writes for the game (32-bit float stereo
// at 48 kHz); anything else is decoded as a sound file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Loudness.h"

namespace {

bool ReadRaw(const std::string& file, std::vector<float>& samples) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamsize bytes = in.tellg();
  samples.resize(static_cast<size_t>(bytes) / sizeof(float));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(samples.data()),
                                   static_cast<std::streamsize>(samples.size() * sizeof(float))));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: island_loudness FILE...\n";
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string file = argv[i];
    std::vector<float> samples;
    int channels = engine::AudioMixer::kChannels;
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".raw") == 0) {
      if (!ReadRaw(file, samples)) {
        std::cerr << "island_loudness: cannot read " << file << "\n";
        status = 1;
        continue;
      }
    } else {
      try {
        const auto clip = engine::AudioClip::Load(file);
        samples = clip->samples();
        channels = clip->channels();
      } catch (const std::exception& e) {
        std::cerr << "island_loudness: " << e.what() << "\n";
        status = 1;
        continue;
      }
    }
    const engine::Loudness l =
        engine::Loudness::Measure(samples.data(), samples.size() / static_cast<size_t>(channels),
                                  channels, engine::AudioMixer::kSampleRate);
    std::printf("%s: %.1f LUFS integrated, peak %.1f dBFS, RMS %.1f dBFS, %.1f s\n", file.c_str(),
                l.integratedLufs, l.peakDbfs, l.rmsDbfs, l.seconds);
  }
  return status;
}
