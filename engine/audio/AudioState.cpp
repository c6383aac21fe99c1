/*
 * Shuts down a run's audio in dependency order: the post-mix callback goes before the limiter it
 * points to is freed.
 */
#include "engine/audio/AudioState.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

AudioState::~AudioState() {
    Close();
}

void AudioState::Close() {
    if (!open) {
        return;
    }
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    limiter.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
    channels.clear();
}

} // namespace engine
