/*
 * Turns WAV files or in-memory floats into clips that the mixer reads directly, and writes a mix
 * back out as WAV. Load goes through SDL in stages: decode the file, push the bytes through a
 * converting stream, then hand the floats to the constructor, which settles the frame count.
 * Failures in Load are thrown, while WriteWav reports them by its return value.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/audio/AudioMixer.h"

namespace engine {

// Any channel count but 2 becomes 1, so the division below never sees zero. Five stereo values
// give 5 / 2 = 2 frames, and the resize keeps 4.
AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
  // An odd trailing value of a stereo clip is half a frame: dropped.
  frames_ = static_cast<int>(samples_.size() / static_cast<size_t>(channels_));
  samples_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
}

double AudioClip::seconds() const { return static_cast<double>(frames_) / AudioMixer::kSampleRate; }

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  const std::string where = file.string();
  std::error_code ec;
  // With the error code overload a failed lookup returns false, so it ends in the same
  // runtime_error as a missing file.
  if (!std::filesystem::is_regular_file(file, ec))
    throw std::runtime_error(where + ": no such sound file");
  SDL_AudioSpec wav{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(where.c_str(), &wav, &data, &bytes))
    throw std::runtime_error(where + ": not a WAV file SDL can read: " + SDL_GetError());
  // Whatever it holds, converted to float stereo at the mixer's rate.
  SDL_AudioStream* stream = SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_F32SYS,
                                               AudioMixer::kChannels, AudioMixer::kSampleRate);
  // The flush makes the stream give up the samples it holds back while waiting for more input;
  // without it the end of the sound could be lost.
  const bool converted = stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
                         SDL_AudioStreamFlush(stream) == 0;
  SDL_FreeWAV(data);
  std::vector<float> samples;
  if (converted) {
    samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
    const int got = SDL_AudioStreamGet(stream, samples.data(),
                                       static_cast<int>(samples.size() * sizeof(float)));
    // A failed read returns a negative count and leaves an empty clip, which AudioMixer::Play
    // ignores.
    samples.resize(got > 0 ? static_cast<size_t>(got) / sizeof(float) : 0);
  }
  // Copied before the stream is freed, as later SDL calls may replace the error text.
  const std::string reason = converted ? "" : SDL_GetError();
  if (stream) SDL_FreeAudioStream(stream);
  if (!converted) throw std::runtime_error(where + ": cannot convert the sound: " + reason);
  return std::make_shared<AudioClip>(file.stem().string(), 2, std::move(samples));
}

bool WriteWav(const std::filesystem::path& file, const float* interleaved, int frames, int channels,
              int sampleRate) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(frames) * static_cast<uint32_t>(channels) * 2;
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 100 stereo frames are 400 data bytes, so 436
  // is written.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
  for (size_t i = 0; i < count; ++i) {
    const float v = std::clamp(interleaved[i], -1.0f, 1.0f);
    // The clamp keeps the product within 16 bits: 0.5 becomes 16384 and -1 becomes -32767.
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
  }
  return static_cast<bool>(out);
}

}  // namespace engine
