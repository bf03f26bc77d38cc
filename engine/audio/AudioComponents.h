#pragma once

namespace engine {

/// Registers the audio components (AudioSource) with the component registry.
void RegisterAudioComponents();

}  // namespace engine
