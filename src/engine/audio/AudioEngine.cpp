/*
 * Keeps a table of channels whose indexes are also the mixer's channel numbers, and drives
 * SDL_mixer through them when a device is open. A source acquires a channel, plays and stops on
 * it, then releases it; calls with an invalid or released channel do nothing. The end of a play is
 * noticed lazily: IsStarted reads the flag raised by the mixer's callback or, without a device,
 * compares the clock with the clip's length.
 */
#include "engine/audio/AudioEngine.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/audio/AudioClip.hpp"

namespace mx {

namespace {
// The mixer's callback carries no user pointer, so it finds the engine here.
std::atomic<AudioEngine*> live_engine{nullptr};
// The record is for inspection, not an archive: old entries go when it grows past this.
constexpr std::size_t kEventKeep = 4096;
}  // namespace

AudioEngine& AudioEngine::Get() {
    // Never destroyed: clips and sources may let go of channels during static teardown.
    static AudioEngine* engine = [] {
        auto* made = new AudioEngine();
        made->Open();
        return made;
    }();
    return *engine;
}

AudioEngine::AudioEngine() = default;

void AudioEngine::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warningf("[Audio] no audio device ({}): sounds are silent", SDL_GetError());
        return;
    }
    // SDL's dummy driver opens successfully but outputs nothing, so it is treated as no device and
    // timing falls to the clock.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        log::Warning("[Audio] no audio device (dummy driver): sounds are silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Warningf("[Audio] no audio device ({}): sounds are silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL_mixer starts with channels of its own; dropping them lets the mixer's count grow in step
    // with channels_.
    Mix_AllocateChannels(0);
    // Set before the callback is registered, so that the callback finds an engine from its first
    // run.
    live_engine = this;
    Mix_ChannelFinished(&AudioEngine::OnChannelFinished);
    device_ = true;
    log::Infof("[Audio] output open on {}", driver ? driver : "?");
}

void AudioEngine::OnChannelFinished(int channel) {
    AudioEngine* engine = live_engine.load();
    // The channel number indexes a fixed array, so it is checked before the store.
    if (!engine || channel < 0 || channel >= kMaxChannels) return;
    engine->finished_[static_cast<std::size_t>(channel)].store(true);
}

bool AudioEngine::Valid(int channel) const {
    return channel >= 0 && static_cast<std::size_t>(channel) < channels_.size() &&
           channels_[static_cast<std::size_t>(channel)].in_use;
}

// Reuses the lowest free index before growing. A source that gets -1 needs no special handling,
// because Valid turns its later calls away.
int AudioEngine::Acquire() {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i].in_use) {
            channels_[i] = Channel{};
            channels_[i].in_use = true;
            return static_cast<int>(i);
        }
    }
    if (channels_.size() >= kMaxChannels) {
        log::Errorf("[Audio] all {} channels are in use: this source stays silent", kMaxChannels);
        return -1;
    }
    // Lowered before the slot comes into use, so a new channel does not begin as finished.
    finished_[channels_.size()].store(false);
    if (device_) Mix_AllocateChannels(static_cast<int>(channels_.size() + 1));
    channels_.push_back(Channel{});
    channels_.back().in_use = true;
    return static_cast<int>(channels_.size() - 1);
}

void AudioEngine::Release(int channel) {
    if (!Valid(channel)) return;
    // Halts the mixer while the slot still holds the clip; the reset after it may drop the last
    // reference.
    Stop(channel);
    channels_[static_cast<std::size_t>(channel)] = Channel{};
}

void AudioEngine::Play(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    if (!Valid(channel) || !clip) return;
    auto& c = channels_[static_cast<std::size_t>(channel)];
    if (device_) {
        // Halting first runs the finished callback for the old play here, before the flag
        // is lowered for the new one.
        Mix_HaltChannel(channel);
        finished_[static_cast<std::size_t>(channel)].store(false);
        SetVolume(channel, volume);
        Mix_Chunk* chunk = clip->Chunk();
        // The mixer takes the number of extra repeats: -1 loops without end, 0 plays once.
        if (!chunk || Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            c.started = false;
            return;
        }
    }
    // Replaces the old clip only after the halt above, so the mixer is no longer reading it when
    // its reference goes.
    c.clip = clip;
    c.loop = loop;
    c.started = true;
    c.paused = false;
    c.started_at = Time::RealtimeSinceStartup();
    // At 4096 entries the oldest 2048 go at once, which spares shifting the whole list on each
    // later event.
    if (events_.size() >= kEventKeep) events_.erase(events_.begin(), events_.begin() + kEventKeep / 2);
    events_.push_back({Event::Kind::Play, channel, clip->Name(), loop, volume, c.started_at});
}

void AudioEngine::Stop(int channel) {
    if (!Valid(channel)) return;
    auto& c = channels_[static_cast<std::size_t>(channel)];
    // Asked before the halt, which raises the finished flag and would make a running play look
    // ended. A play that ended by itself therefore records no Stop.
    const bool was_started = IsStarted(channel);
    if (device_) Mix_HaltChannel(channel);
    if (was_started) {
        if (events_.size() >= kEventKeep) events_.erase(events_.begin(), events_.begin() + kEventKeep / 2);
        events_.push_back({Event::Kind::Stop, channel, c.clip ? c.clip->Name() : std::string(), c.loop, 0,
                           Time::RealtimeSinceStartup()});
    }
    c.started = false;
    c.paused = false;
}

void AudioEngine::Pause(int channel) {
    // Asking IsStarted first keeps a play that has already ended from being marked paused.
    if (!IsStarted(channel)) return;
    auto& c = channels_[static_cast<std::size_t>(channel)];
    if (c.paused) return;
    if (device_) Mix_Pause(channel);
    c.paused = true;
    c.paused_at = Time::RealtimeSinceStartup();
}

void AudioEngine::Resume(int channel) {
    if (!Valid(channel)) return;
    auto& c = channels_[static_cast<std::size_t>(channel)];
    if (!c.started || !c.paused) return;
    if (device_) Mix_Resume(channel);
    // Shifts the start by the length of the pause: started at 10, paused at 12 and resumed at 15
    // gives 13, so 2 seconds still count as played.
    c.started_at += Time::RealtimeSinceStartup() - c.paused_at;
    c.paused = false;
}

// Not const, because a play found to have ended is marked so here.
bool AudioEngine::IsStarted(int channel) {
    if (!Valid(channel)) return false;
    auto& c = channels_[static_cast<std::size_t>(channel)];
    if (!c.started) return false;
    if (device_) {
        if (finished_[static_cast<std::size_t>(channel)].load()) c.started = false;
    } else if (!c.loop && !c.paused && c.clip) {
        if (Time::RealtimeSinceStartup() >= c.started_at + c.clip->Length()) c.started = false;
    }
    return c.started;
}

bool AudioEngine::IsPaused(int channel) const {
    return Valid(channel) && channels_[static_cast<std::size_t>(channel)].paused;
}

void AudioEngine::SetVolume(int channel, float volume) {
    if (!Valid(channel) || !device_) return;
    // NaN would pass both comparisons of the clamp, so it is turned into silence first.
    float v = std::isnan(volume) ? 0.f : volume;
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    // Scales to the mixer's 0 to 128 range: 0.5 becomes 64.
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

}  // namespace mx
