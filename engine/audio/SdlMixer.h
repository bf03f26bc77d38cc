#pragma once

#include <string>

namespace engine {

/// SDL_mixer is opened once per process (from any thread, one opening or closing at a time), in the
/// mixer's format (float stereo at AudioMixer::kSampleRate, converted by SDL when the device
/// differs). Either on the sound device, to play, or on SDL's dummy driver, only to decode files
/// when no device is wanted.
class SdlMixer {
 public:
  enum class Mode { Closed, Decoding, Device };

  /// Opens on the sound device (replacing a decoding-only opening). False with `error` set
  /// when there is no device.
  static bool OpenDevice(std::string* error);
  /// Makes sure files can be decoded: opens on the dummy driver unless already open.
  static bool OpenForDecoding(std::string* error);
  /// Closes SDL_mixer and the audio subsystem.
  static void Close();
  static Mode mode();

 private:
  static void CloseLocked();
};

}  // namespace engine
