// island_sounds DIR: writes every sound the game makes as a WAV file into DIR, to listen to
// them or measure them (sox) without running the game.
#include <filesystem>
#include <iostream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "game/art/sounds/GameSounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: island_sounds DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const auto& clip : island::GameSounds::Render()) {
    const std::filesystem::path file = dir / (clip->name() + ".wav");
    if (!engine::WriteWav(file, clip->samples().data(), clip->frames(), clip->channels(),
                          engine::AudioMixer::kSampleRate)) {
      std::cerr << "island_sounds: cannot write " << file.string() << "\n";
      return 1;
    }
    std::cout << file.string() << " (" << clip->seconds() << " s)\n";
  }
  return 0;
}
