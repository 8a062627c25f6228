#pragma once
// A sound player on a node: one mixer channel of its own from the audio engine, taken when
// the component is made and given back when it goes. `clip` and `loop` take effect at the
// next Play; the volume (0..1, 1 or more is full) applies at once, also to a play in progress.
// Disabling or destroying the node stops the sound. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/Component.hpp"

namespace mx {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;

    float Volume() const { return volume_; }
    void SetVolume(float volume);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Counts every Play, so a timer can tell whether the play it started is still the one on.
    std::uint64_t PlayCount() const { return play_count_; }
    int Channel() const { return channel_; }

    void OnDisable() override { Stop(); }

private:
    int channel_ = -1;
    float volume_ = 1;
    std::uint64_t play_count_ = 0;
};

}  // namespace mx
