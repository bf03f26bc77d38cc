#include "engine/audio/AudioOutput.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

// About 21 ms at 48 kHz: short enough that a tap is heard with it, long enough for a phone.
constexpr int kDeviceFrames = 1024;

// A window opens the device on a thread of its own; opening and closing take turns.
std::mutex g_deviceLock;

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
  const std::lock_guard<std::mutex> hold(g_deviceLock);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<DeviceAudioOutput> out(new DeviceAudioOutput());
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = kDeviceFrames;
  want.callback = &DeviceAudioOutput::Callback;
  want.userdata = out.get();
  // No format change allowed: SDL converts to the device, the mix stays float stereo.
  SDL_AudioSpec have{};
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device_ == 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

DeviceAudioOutput::~DeviceAudioOutput() {
  if (device_ == 0) return;  // it never opened (Open gave up and said why)
  Detach();
  const std::lock_guard<std::mutex> hold(g_deviceLock);
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceAudioOutput::Attach(AudioMixer& mixer) {
  SDL_LockAudioDevice(device_);
  mixer_ = &mixer;
  SDL_UnlockAudioDevice(device_);
}

void DeviceAudioOutput::Detach() {
  // Under the device's lock no callback is running, and none starts with the old mixer.
  SDL_LockAudioDevice(device_);
  mixer_ = nullptr;
  SDL_UnlockAudioDevice(device_);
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
