/*
 * Drives the mixer from one of two clocks. The silent and capture outputs turn each Pump's game
 * time into whole frames and mix them on the calling thread, while the device output hooks a
 * callback that SDL_mixer runs for the next buffer. Opening the device can run on a separate
 * thread, whose result is collected with Take once Done is true.
 */
#include "engine/audio/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlMixer.h"

namespace engine {
namespace {

// Whole frames that `seconds` more of game time (plus what was owed) come to.
int FramesFor(double seconds, double& owed) {
  if (!(seconds > 0.0)) return 0;
  // At 1/256 s a call, 187.5 frames are due: the first call returns 187 and owes 0.5, the second
  // returns 188, so rounding never drifts.
  const double exact = seconds * AudioMixer::kSampleRate + owed;
  const double whole = std::floor(exact);
  owed = exact - whole;
  return static_cast<int>(whole);
}

}  // namespace

void SilentAudioOutput::Attach(AudioMixer& mixer) {
  mixer_ = &mixer;
  owed_ = 0.0;
}

void SilentAudioOutput::Pump(double seconds) {
  if (mixer_) mixer_->Mix(nullptr, FramesFor(seconds, owed_));
}

CaptureAudioOutput::CaptureAudioOutput(double reserveSeconds) {
  samples_.reserve(static_cast<size_t>(std::max(reserveSeconds, 0.0) * AudioMixer::kSampleRate) *
                   AudioMixer::kChannels);
}

void CaptureAudioOutput::Attach(AudioMixer& mixer) {
  mixer_ = &mixer;
  owed_ = 0.0;
}

void CaptureAudioOutput::Pump(double seconds) { MixFrames(FramesFor(seconds, owed_)); }

void CaptureAudioOutput::MixFrames(int frames) {
  if (!mixer_ || frames <= 0) return;
  // Kept as an index because resize may move the buffer; the write pointer is formed only
  // afterwards.
  const size_t at = samples_.size();
  samples_.resize(at + static_cast<size_t>(frames) * AudioMixer::kChannels);
  mixer_->Mix(samples_.data() + at, frames);
}

std::unique_ptr<DeviceAudioOutput> DeviceAudioOutput::Open(std::string* error) {
  if (!SdlMixer::OpenDevice(error)) return nullptr;
  return std::unique_ptr<DeviceAudioOutput>(new DeviceAudioOutput());
}

DeviceAudioOutput::~DeviceAudioOutput() {
  // Unhooks the callback before the device closes and this object goes away.
  Detach();
  SdlMixer::Close();
}

void DeviceAudioOutput::Attach(AudioMixer& mixer) {
  Detach();
  mixer_ = &mixer;
  Mix_HookMusic(&DeviceAudioOutput::Callback, this);
}

void DeviceAudioOutput::Detach() {
  if (!mixer_) return;
  // Mix_HookMusic takes the audio lock, so no callback is running once it returns.
  Mix_HookMusic(nullptr, nullptr);
  mixer_ = nullptr;
}

void DeviceAudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
  auto* out = static_cast<DeviceAudioOutput*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
  if (!out->mixer_) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    return;
  }
  out->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
}

DeviceAudioOpening::DeviceAudioOpening() {
  thread_ = SDL_CreateThread(&DeviceAudioOpening::Run, "sound-device", this);
  if (!thread_) Run(this);
}

DeviceAudioOpening::~DeviceAudioOpening() {
  // Run writes to this object's members, so they must outlive the thread.
  if (thread_) SDL_WaitThread(thread_, nullptr);
}

int DeviceAudioOpening::Run(void* self) {
  auto* opening = static_cast<DeviceAudioOpening*>(self);
  opening->device_ = DeviceAudioOutput::Open(&opening->error_);
  // Stored last: whoever reads true through Done's acquire load also sees device_ and error_ as
  // written above.
  opening->done_.store(true, std::memory_order_release);
  return 0;
}

std::unique_ptr<DeviceAudioOutput> DeviceAudioOpening::Take(std::string* error) {
  if (!Done()) {
    if (error) *error = "the sound device is still opening";
    return nullptr;
  }
  if (!device_ && error) *error = error_.empty() ? "the sound device was taken already" : error_;
  // A failed opening gives its reason to the first call only.
  error_.clear();
  return std::move(device_);
}

}  // namespace engine
