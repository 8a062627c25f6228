/*
 * Forwards each call to the shared engine with the channel acquired at construction. The volume is
 * also kept here, because the engine does not store it and needs it again at each Play.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioEngine.hpp"

namespace mx {

AudioSource::AudioSource() : channel_(AudioEngine::Get().Acquire()) {}

AudioSource::~AudioSource() {
    AudioEngine::Get().Release(channel_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    AudioEngine::Get().SetVolume(channel_, volume);
}

void AudioSource::Play() {
    // Counted even without a clip, when the call just stops the channel.
    ++play_count_;
    if (!clip) {
        AudioEngine::Get().Stop(channel_);
        return;
    }
    AudioEngine::Get().Play(channel_, clip, loop, volume_);
}

void AudioSource::Stop() {
    AudioEngine::Get().Stop(channel_);
}

void AudioSource::Pause() {
    AudioEngine::Get().Pause(channel_);
}

void AudioSource::UnPause() {
    AudioEngine::Get().Resume(channel_);
}

bool AudioSource::IsPlaying() const {
    AudioEngine& engine = AudioEngine::Get();
    // The engine counts a paused play as started, so both questions are needed.
    return engine.IsStarted(channel_) && !engine.IsPaused(channel_);
}

bool AudioSource::IsPaused() const {
    return AudioEngine::Get().IsPaused(channel_);
}

}  // namespace mx
