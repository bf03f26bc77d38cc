#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Thread;

namespace engine {

class AudioMixer;

/// Where the mix goes. The game picks one per run: the sound device in a window, silence
/// headless (and wherever no device opens), memory in tests.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Starts taking the mix from `mixer` (which outlives this output until Detach).
  virtual void Attach(AudioMixer& mixer) = 0;
  /// Stops taking the mix; after it returns the mixer is not touched again.
  virtual void Detach() = 0;
  /// Called once a frame with the frame's game time. Outputs that run on their own clock (the
  /// device) ignore it; the others move the mix forward by that much.
  virtual void Pump(double /*seconds*/) {}
  /// A short name for logs and reports ("device", "silent", "capture").
  virtual const char* name() const = 0;
};

/// No sound at all: sources advance with game time (so they end when they would have), and
/// nothing is mixed.
class SilentAudioOutput final : public AudioOutput {
 public:
  void Attach(AudioMixer& mixer) override;
  void Detach() override { mixer_ = nullptr; }
  void Pump(double seconds) override;
  const char* name() const override { return "silent"; }

 private:
  AudioMixer* mixer_ = nullptr;
  double owed_ = 0.0;  // fractions of a frame carried to the next pump
};

/// Mixes into memory, game frame by game frame, so a test can measure exactly what was played
/// and when: the sample at frame n was mixed n / kSampleRate game seconds after attaching.
class CaptureAudioOutput final : public AudioOutput {
 public:
  /// `reserveSeconds` of memory is set aside up front.
  explicit CaptureAudioOutput(double reserveSeconds = 10.0);
  void Attach(AudioMixer& mixer) override;
  void Detach() override { mixer_ = nullptr; }
  void Pump(double seconds) override;
  const char* name() const override { return "capture"; }

  /// Mixes `frames` frames now, outside the frame loop (for tests of the mixer alone).
  void MixFrames(int frames);
  /// Every frame mixed so far, interleaved stereo.
  const std::vector<float>& samples() const { return samples_; }
  int frames() const { return static_cast<int>(samples_.size() / 2); }
  /// Forgets what was captured (the mix itself goes on).
  void Clear() { samples_.clear(); }

 private:
  AudioMixer* mixer_ = nullptr;
  double owed_ = 0.0;
  std::vector<float> samples_;
};

/// The sound device, through SDL's audio: its audio thread pulls the mix as the device needs it.
class DeviceAudioOutput final : public AudioOutput {
 public:
  /// Opens the default sound device; nullptr with `error` set when there is none.
  static std::unique_ptr<DeviceAudioOutput> Open(std::string* error);
  ~DeviceAudioOutput() override;
  void Attach(AudioMixer& mixer) override;
  void Detach() override;
  const char* name() const override { return "device"; }

 private:
  DeviceAudioOutput() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);
  uint32_t device_ = 0;  // SDL's audio device id
  AudioMixer* mixer_ = nullptr;
};

/// Opens the sound device on a thread of its own: that can take a tenth of a second, more
/// where every driver is tried and none answers, which a window would otherwise spend before
/// its first frame. The thread is SDL's, so SDL's per-thread state goes with it. No other
/// thread may start an SDL subsystem meanwhile.
class DeviceAudioOpening {
 public:
  /// Starts opening (at once, on this thread, if no thread can be made).
  DeviceAudioOpening();
  /// Waits for the opening to finish; a device not taken is closed.
  ~DeviceAudioOpening();
  DeviceAudioOpening(const DeviceAudioOpening&) = delete;
  DeviceAudioOpening& operator=(const DeviceAudioOpening&) = delete;

  /// Whether the opening has finished, with a device or without.
  bool Done() const { return done_.load(std::memory_order_acquire); }
  /// After Done(): the device, or nullptr with `error` set when none opened (once).
  std::unique_ptr<DeviceAudioOutput> Take(std::string* error);

 private:
  static int Run(void* self);
  SDL_Thread* thread_ = nullptr;
  std::atomic<bool> done_{false};
  std::unique_ptr<DeviceAudioOutput> device_;
  std::string error_;
};

}  // namespace engine
