#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// Volume changes glide over 5 ms; a restarted sound's old tail fades over 2 ms; a pause
// fades the whole mix over 10 ms. Each is short enough to feel immediate and long enough
// that no step in the waveform is heard as a click.
constexpr float kGainStep = 1.0f / (0.005f * AudioMixer::kSampleRate);
constexpr float kTailStep = 1.0f / (0.002f * AudioMixer::kSampleRate);
constexpr float kPauseStep = 1.0f / (0.010f * AudioMixer::kSampleRate);

// Many sounds at once can add up past full scale, which the device would clip harshly.
// Samples below the knee pass untouched; above it they bend smoothly toward 1 and never
// pass it.
constexpr float kKnee = 0.8f;
void SoftLimit(float* samples, int count) {
  for (int i = 0; i < count; ++i) {
    const float v = samples[i];
    const float magnitude = std::fabs(v);
    if (magnitude <= kKnee) continue;
    const float over = (magnitude - kKnee) / (1.0f - kKnee);
    samples[i] = std::copysign(kKnee + (1.0f - kKnee) * std::tanh(over), v);
  }
}

float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

float MoveToward(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}

}  // namespace

struct AudioMixer::Voice {
  bool used = false;
  Bus bus = Bus::Effects;
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;

  bool playing = false;
  double position = 0.0;  // frames into the clip
  float gain = 0.0f;      // smoothed volume x bus x master

  // The sound a restart cut short, fading out beside the new start.
  bool tail = false;
  double tailPosition = 0.0;
  float tailGain = 0.0f;

  // Music fades: `fade` moves toward `fadeTarget` by `fadeStep` a frame; reaching 0 with
  // `stopAtSilence` ends the track.
  float fade = 1.0f;
  float fadeTarget = 1.0f;
  float fadeStep = 1.0f;
  bool stopAtSilence = false;

  void Reset() {
    playing = false;
    position = 0.0;
    tail = false;
    fade = fadeTarget = 1.0f;
    stopAtSilence = false;
  }
};

AudioMixer::AudioMixer(int maxVoices) : voices_(static_cast<size_t>(std::max(maxVoices, 0)) + 2) {
  sourceSlots_ = std::max(maxVoices, 0);
  for (int m = 0; m < 2; ++m) {
    Voice& v = voices_[static_cast<size_t>(sourceSlots_ + m)];
    v.used = true;
    v.bus = Bus::Music;
    v.loop = true;
  }
  music_ = sourceSlots_;
}

AudioMixer::~AudioMixer() = default;

AudioMixer::Voice* AudioMixer::Get(VoiceId id) {
  if (id < 0 || id >= sourceSlots_) return nullptr;
  Voice& v = voices_[static_cast<size_t>(id)];
  return v.used ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Get(VoiceId id) const {
  return const_cast<AudioMixer*>(this)->Get(id);
}

AudioMixer::VoiceId AudioMixer::AddVoice() {
  std::lock_guard lock(mutex_);
  for (int i = 0; i < sourceSlots_; ++i) {
    Voice& v = voices_[static_cast<size_t>(i)];
    if (v.used) continue;
    v = Voice{};
    v.used = true;
    return i;
  }
  return -1;
}

void AudioMixer::RemoveVoice(VoiceId id) {
  std::shared_ptr<const AudioClip> last;  // released outside the lock
  {
    std::lock_guard lock(mutex_);
    Voice* v = Get(id);
    if (!v) return;
    last = std::move(v->clip);
    *v = Voice{};
  }
}

void AudioMixer::SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Get(id)) {
    v->clip.swap(clip);
    v->Reset();
  }
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Get(id)) v->volume = Clamp01(volume);
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Get(id)) v->pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.25f, 4.0f);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Get(id)) v->loop = loop;
}

void AudioMixer::Play(VoiceId id) {
  std::lock_guard lock(mutex_);
  Voice* v = Get(id);
  if (!v || !v->clip || v->clip->frames() == 0) return;
  if (v->playing && v->gain > 0.0f) {
    v->tail = true;
    v->tailPosition = v->position;
    v->tailGain = v->gain;
  }
  v->playing = true;
  v->position = 0.0;
  // A fresh start begins at its full level: clips begin at their own attack.
  const float bus = v->bus == Bus::Music ? musicVolume_ : effectsVolume_;
  v->gain = v->volume * bus * masterVolume_;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Get(id)) {
    if (v->playing && v->gain > 0.0f) {
      v->tail = true;
      v->tailPosition = v->position;
      v->tailGain = v->gain;
    }
    v->playing = false;
  }
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Get(id);
  return v && v->playing;
}

void AudioMixer::PlayMusic(std::shared_ptr<const AudioClip> clip, float volume, float fadeSeconds) {
  std::shared_ptr<const AudioClip> replaced;
  std::lock_guard lock(mutex_);
  if (!clip || clip->frames() == 0) {
    StopMusicLocked(fadeSeconds);
    return;
  }
  Voice& current = voices_[static_cast<size_t>(music_)];
  if (current.playing && current.clip == clip) {
    // The same track again: keep its place, only bring it back up.
    current.volume = Clamp01(volume);
    current.stopAtSilence = false;
    current.fadeTarget = 1.0f;
    current.fadeStep = fadeSeconds > 0 ? 1.0f / (fadeSeconds * kSampleRate) : 1.0f;
    return;
  }
  StopMusicLocked(fadeSeconds);
  music_ = music_ == sourceSlots_ ? sourceSlots_ + 1 : sourceSlots_;
  Voice& next = voices_[static_cast<size_t>(music_)];
  replaced = std::move(next.clip);
  next.clip = std::move(clip);
  next.Reset();
  next.volume = Clamp01(volume);
  next.playing = true;
  next.gain = next.volume * musicVolume_ * masterVolume_;
  next.fade = fadeSeconds > 0 ? 0.0f : 1.0f;
  next.fadeTarget = 1.0f;
  next.fadeStep = fadeSeconds > 0 ? 1.0f / (fadeSeconds * kSampleRate) : 1.0f;
}

void AudioMixer::StopMusic(float fadeSeconds) {
  std::lock_guard lock(mutex_);
  StopMusicLocked(fadeSeconds);
}

void AudioMixer::StopMusicLocked(float fadeSeconds) {
  Voice& current = voices_[static_cast<size_t>(music_)];
  if (!current.playing) return;
  current.fadeTarget = 0.0f;
  current.stopAtSilence = true;
  // Even an immediate stop fades over the tail's 2 ms, so it cannot click.
  current.fadeStep = 1.0f / (std::max(fadeSeconds, 0.002f) * kSampleRate);
}

bool AudioMixer::musicPlaying() const {
  std::lock_guard lock(mutex_);
  const Voice& current = voices_[static_cast<size_t>(music_)];
  return current.playing && !current.stopAtSilence;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = Clamp01(volume);
}

void AudioMixer::SetBusVolume(Bus bus, float volume) {
  std::lock_guard lock(mutex_);
  (bus == Bus::Music ? musicVolume_ : effectsVolume_) = Clamp01(volume);
}

void AudioMixer::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool AudioMixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

long long AudioMixer::framesMixed() const {
  std::lock_guard lock(mutex_);
  return framesMixed_;
}

int AudioMixer::playingVoices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (int i = 0; i < sourceSlots_; ++i) n += voices_[static_cast<size_t>(i)].playing ? 1 : 0;
  return n;
}

namespace {

// The clip's value at a fractional frame, interpolated linearly; past the end it is the loop's
// start (looping) or silence, so a loop's seam is as smooth as the clip itself.
inline void Sample(const AudioClip& clip, double position, bool loop, float& left, float& right) {
  const int frames = clip.frames();
  const int i = static_cast<int>(position);
  const float f = static_cast<float>(position - i);
  int j = i + 1;
  if (j >= frames) j = loop ? j - frames : -1;
  const float* s = clip.samples().data();
  if (clip.channels() == 1) {
    const float a = s[i];
    const float b = j >= 0 ? s[j] : 0.0f;
    left = right = a + (b - a) * f;
  } else {
    const float al = s[2 * i], ar = s[2 * i + 1];
    const float bl = j >= 0 ? s[2 * j] : 0.0f, br = j >= 0 ? s[2 * j + 1] : 0.0f;
    left = al + (bl - al) * f;
    right = ar + (br - ar) * f;
  }
}

// Advances a play position by `step`; false when a non-looping clip has ended.
inline bool Advance(double& position, double step, int frames, bool loop) {
  position += step;
  if (position < frames) return true;
  if (!loop) return false;
  position = std::fmod(position, static_cast<double>(frames));
  return true;
}

}  // namespace

void AudioMixer::MixVoice(Voice& v, float* out, int frames, float busGain) {
  if (!v.clip) {
    v.playing = v.tail = false;
    return;
  }
  const AudioClip& clip = *v.clip;
  const int clipFrames = clip.frames();
  const double step = v.pitch;
  const float target = v.volume * busGain * masterVolume_;
  for (int n = 0; n < frames; ++n) {
    float mixL = 0.0f, mixR = 0.0f;
    if (v.tail) {
      if (out) {
        float l, r;
        Sample(clip, v.tailPosition, v.loop, l, r);
        mixL += l * v.tailGain;
        mixR += r * v.tailGain;
      }
      v.tailGain -= kTailStep;
      if (v.tailGain <= 0.0f || !Advance(v.tailPosition, step, clipFrames, v.loop)) v.tail = false;
    }
    if (v.playing) {
      v.gain = MoveToward(v.gain, target, kGainStep);
      if (v.fade != v.fadeTarget) v.fade = MoveToward(v.fade, v.fadeTarget, v.fadeStep);
      if (out) {
        float l, r;
        Sample(clip, v.position, v.loop, l, r);
        const float g = v.gain * v.fade;
        mixL += l * g;
        mixR += r * g;
      }
      if (!Advance(v.position, step, clipFrames, v.loop) || (v.stopAtSilence && v.fade <= 0.0f)) {
        v.playing = false;
        v.position = 0.0;
      }
    } else if (!v.tail) {
      return;  // nothing more to mix from this voice in this block
    }
    if (out) {
      out[2 * n] += mixL;
      out[2 * n + 1] += mixR;
    }
  }
}

namespace {

// Frames until a value falls to zero or below when `step` is taken off it each frame (the
// step is taken before the test, so at least one).
double FramesToZero(double value, double step) {
  if (value <= 0.0) return 1.0;
  return std::max(1.0, std::ceil(value / step));
}

// Frames until a play position reaches the end of a clip of `frames` frames.
double FramesToEnd(double position, double step, int frames) {
  return std::max(1.0, std::ceil((frames - position) / step));
}

// The position `count` steps on (wrapped into a looping clip).
double Moved(double position, double step, double count, int frames, bool loop) {
  position += step * count;
  if (loop && position >= frames) position = std::fmod(position, static_cast<double>(frames));
  return position;
}

}  // namespace

void AudioMixer::SkipVoice(Voice& v, int frames, float busGain) {
  // The same steps as MixVoice with nowhere to mix into, taken all at once: where the sound
  // ends and how far each ramp has moved.
  if (!v.clip) {
    v.playing = v.tail = false;
    return;
  }
  const int clipFrames = v.clip->frames();
  const double step = v.pitch;
  const double count = frames;
  if (v.tail) {
    double ends = FramesToZero(v.tailGain, kTailStep);
    if (!v.loop) ends = std::min(ends, FramesToEnd(v.tailPosition, step, clipFrames));
    if (ends <= count) {
      v.tail = false;
    } else {
      v.tailGain -= static_cast<float>(kTailStep * count);
      v.tailPosition = Moved(v.tailPosition, step, count, clipFrames, v.loop);
    }
  }
  if (!v.playing) return;
  double ends = v.loop ? count + 1 : FramesToEnd(v.position, step, clipFrames);
  if (v.stopAtSilence && (v.fade <= 0.0f || v.fadeTarget <= 0.0f))
    ends = std::min(ends, FramesToZero(v.fade, v.fadeStep));
  const double taken = std::min(ends, count);
  const float target = v.volume * busGain * masterVolume_;
  v.gain = MoveToward(v.gain, target, static_cast<float>(kGainStep * taken));
  if (v.fade != v.fadeTarget)
    v.fade = MoveToward(v.fade, v.fadeTarget, static_cast<float>(v.fadeStep * taken));
  if (ends <= count) {
    v.playing = false;
    v.position = 0.0;
  } else {
    v.position = Moved(v.position, step, count, clipFrames, v.loop);
  }
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  if (out) std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
  if (paused_ && pauseGain_ <= 0.0f) return;  // held: nothing moves, nothing sounds
  // A pause (or its end) fades the whole mix sample by sample, then holds it.
  const float pauseTarget = paused_ ? 0.0f : 1.0f;
  const int total = static_cast<int>(voices_.size());
  int done = 0;
  while (done < frames) {
    // Blocks of 64 frames: a pause stops within one block after its fade.
    const int block = std::min(64, frames - done);
    float* blockOut = out ? out + static_cast<ptrdiff_t>(done) * kChannels : nullptr;
    for (int i = 0; i < total; ++i) {
      Voice& v = voices_[static_cast<size_t>(i)];
      if (!v.used || (!v.playing && !v.tail)) continue;
      const float busGain = v.bus == Bus::Music ? musicVolume_ : effectsVolume_;
      if (blockOut) {
        MixVoice(v, blockOut, block, busGain);
      } else {
        SkipVoice(v, block, busGain);
      }
    }
    if (blockOut) SoftLimit(blockOut, block * kChannels);
    if (pauseGain_ != 1.0f || pauseTarget != 1.0f) {
      for (int n = 0; n < block; ++n) {
        if (blockOut) {
          blockOut[2 * n] *= pauseGain_;
          blockOut[2 * n + 1] *= pauseGain_;
        }
        pauseGain_ = MoveToward(pauseGain_, pauseTarget, kPauseStep);
      }
    }
    done += block;
    if (paused_ && pauseGain_ <= 0.0f) break;
  }
  framesMixed_ += frames;
}

}  // namespace engine
