#include "engine/audio/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

SdlMixer::Mode g_mode = SdlMixer::Mode::Closed;

// About 21 ms at 48 kHz: short enough that a tap is heard with it, long enough for a phone.
constexpr int kDeviceFrames = 1024;

bool Open(const char* driver, std::string* error) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!initialised) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // No format change allowed: SDL converts to the device, the mix stays float stereo.
  if (Mix_OpenAudioDevice(AudioMixer::kSampleRate, AUDIO_F32SYS, AudioMixer::kChannels,
                          kDeviceFrames, nullptr, 0) != 0) {
    if (error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The mix is ours; SDL_mixer's own channels stay unused.
  Mix_AllocateChannels(0);
  return true;
}

}  // namespace

bool SdlMixer::OpenDevice(std::string* error) {
  if (g_mode == Mode::Device) return true;
  Close();
  if (!Open(nullptr, error)) return false;
  g_mode = Mode::Device;
  return true;
}

bool SdlMixer::OpenForDecoding(std::string* error) {
  if (g_mode != Mode::Closed) return true;
  if (!Open("dummy", error)) return false;
  g_mode = Mode::Decoding;
  return true;
}

void SdlMixer::Close() {
  if (g_mode == Mode::Closed) return;
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mode = Mode::Closed;
}

SdlMixer::Mode SdlMixer::mode() { return g_mode; }

}  // namespace engine
