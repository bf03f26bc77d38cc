#include "engine/audio/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

SdlMixer::Mode g_mode = SdlMixer::Mode::Closed;
// A window opens the device on a thread of its own; opening and closing take turns.
std::mutex g_lock;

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
  const std::lock_guard<std::mutex> hold(g_lock);
  if (g_mode == Mode::Device) return true;
  CloseLocked();
  if (!Open(nullptr, error)) return false;
  g_mode = Mode::Device;
  return true;
}

bool SdlMixer::OpenForDecoding(std::string* error) {
  const std::lock_guard<std::mutex> hold(g_lock);
  if (g_mode != Mode::Closed) return true;
  if (!Open("dummy", error)) return false;
  g_mode = Mode::Decoding;
  return true;
}

void SdlMixer::Close() {
  const std::lock_guard<std::mutex> hold(g_lock);
  CloseLocked();
}

void SdlMixer::CloseLocked() {
  if (g_mode == Mode::Closed) return;
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mode = Mode::Closed;
}

SdlMixer::Mode SdlMixer::mode() {
  const std::lock_guard<std::mutex> hold(g_lock);
  return g_mode;
}

}  // namespace engine
