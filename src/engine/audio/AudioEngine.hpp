#pragma once
// The process's sound output: mixer channels handed out one per audio source, grown on
// demand and reused once freed. Opened on first use; without an audio device (none, or
// SDL's dummy driver) it logs one warning and goes on silently with the same bookkeeping,
// a play lasting its clip's length in real seconds (mx::Time::RealtimeSinceStartup).
// Volumes run 0..1, and anything of 1 or more is full. The mixer's finished callback runs
// on the audio thread and only raises a flag that the main thread reads. Main thread only.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mx {

class AudioClip;

class AudioEngine {
public:
    static AudioEngine& Get();

    bool HasDevice() const { return device_; }

    // More sounds at once than a phone game ever mixes; the flags the audio thread writes
    // live in a fixed array so they never move under it.
    static constexpr int kMaxChannels = 256;

    // A free channel, made when none is free; Release gives it back (stopped). -1 (logged)
    // past kMaxChannels: that source stays silent.
    int Acquire();
    void Release(int channel);
    int ChannelCount() const { return static_cast<int>(channels_.size()); }

    // Starts the clip from its beginning, replacing what the channel played.
    void Play(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume);
    void Stop(int channel);
    void Pause(int channel);
    void Resume(int channel);
    // Started and neither finished nor stopped (a paused play counts until stopped).
    bool IsStarted(int channel);
    bool IsPaused(int channel) const;
    void SetVolume(int channel, float volume);

    // What was asked of the output, for tests and the debug log.
    struct Event {
        enum class Kind { Play, Stop };
        Kind kind = Kind::Play;
        int channel = 0;
        std::string clip;
        bool loop = false;
        float volume = 0;
        double real_time = 0;
    };
    const std::vector<Event>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

private:
    AudioEngine();
    void Open();
    bool Valid(int channel) const;
    static void OnChannelFinished(int channel);

    struct Channel {
        bool in_use = false;
        std::shared_ptr<const AudioClip> clip;  // kept alive while the mixer may read it
        bool loop = false;
        bool started = false;
        bool paused = false;
        double started_at = 0;  // real seconds; moved on by pauses (silent bookkeeping)
        double paused_at = 0;
    };

    bool device_ = false;
    std::vector<Channel> channels_;
    std::array<std::atomic<bool>, kMaxChannels> finished_{};  // raised by the audio thread
    std::vector<Event> events_;
};

}  // namespace mx
