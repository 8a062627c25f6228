#pragma once
// A sound player: a pool of audio sources on child nodes of one persistent node, with an
// on/off switch kept in the preference store. Two exist, made on first use: the effects
// player ("Sound Manager") and the music player ("Music Manager"). Effect sources are made
// on demand and never removed; the music source sits on its own child. Seconds are game
// time (scaled) except counted loops, which run on real time.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "engine/audio/AudioSource.hpp"
#include "framework/DelayBehaviour.hpp"

namespace mx {
class AudioClip;
}

class AudioHelper : public DelayBehaviour {
public:
    static constexpr float defaultVolume = 1.1f;   // a switched-on player; output treats >= 1 as full
    static constexpr float _fade_duration = 1.0f;  // seconds, every fade-in and music fade

    static inline mx::Weak<AudioHelper> soundManager;
    static inline mx::Weak<AudioHelper> musicManager;

    static AudioHelper* GetSound();
    static AudioHelper* GetMusic();

    std::string volume_string;
    float volume = defaultVolume;
    std::vector<mx::AudioSource*> soundEffects;  // on children of this node, which owns them
    mx::AudioSource* _backgroundAudio = nullptr;
    std::vector<std::string> playing_sounds;  // file names started during the current frame

    void UpdateVolume(const std::string& key);
    bool IsMuteVolume() const { return volume <= 0; }
    void SetMuteVolume(bool mute);

    mx::AudioSource* Play(const std::string& fileName, bool isAudioFade = false,
                          std::function<void()> callback = nullptr, bool previous_audio_fade = false);
    mx::AudioSource* PlayLoop(const std::string& fileName, int loopCount,
                              std::function<void()> callback = nullptr);
    mx::AudioSource* PlayLoop(const std::shared_ptr<const mx::AudioClip>& clip, int loopCount,
                              std::function<void()> callback = nullptr);
    // loopCount = loopTime / clip length, rounded up.
    mx::AudioSource* PlayLoop(const std::string& fileName, float loopTime,
                              std::function<void()> callback = nullptr);
    void StopSound(const std::vector<std::string>& fileNames);
    void StopSounds();

    void PlayBackground(const std::string& fileName);
    void PlayBackground(const std::string& fileName, float delay);
    void PauseBackground();
    void ResumeBackground();
    void StopBackground();

    void AudioFadeIn(mx::AudioSource* source, bool isAudioFade);
    void AudioFadeOut(mx::AudioSource* source, bool isAudioFade,
                      std::function<void(mx::AudioSource*)> callback);

    void Update() override;
    void OnDestroy() override;

private:
    static AudioHelper* Make(std::string_view node_name, const std::string& key, mx::Weak<AudioHelper>& slot);
    static std::shared_ptr<const mx::AudioClip> LoadClip(const std::string& fileName);
    mx::AudioSource* FreeEffectSource();
    mx::AudioSource* MusicSource();
    // Moves the source's volume to `to` over `seconds` of game time; a newer fade on the same
    // source replaces it. A negative `to` fades to the player's volume as it is at each step,
    // so muting during a fade-in keeps the source silent.
    void Fade(mx::AudioSource* source, float from, float to, float seconds);
    static mx::Routine FadeRoutine(mx::Weak<mx::AudioSource> source, mx::Weak<AudioHelper> player, float from,
                                   float to, float seconds);
    static mx::Routine LoopTimer(mx::Weak<mx::AudioSource> source, std::uint64_t play, double seconds,
                                 std::function<void()> callback);
    static mx::Routine DelayedStart(mx::Weak<mx::AudioSource> source, double seconds);

    std::int64_t playing_frame_ = -1;  // the frame playing_sounds belongs to
    std::map<const mx::AudioSource*, mx::RoutineHandle> fades_;
};
