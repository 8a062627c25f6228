/*
 * Plays effects and music through two players built by the same function. An effect goes from file
 * name to clip to an idle pooled source, which starts at the player's volume; counted loops are
 * ended by a timer routine. Music has one source of its own, made when first needed and destroyed
 * by StopBackground. Gradual volume changes go through Fade, which tracks one routine per source
 * in fades_. Routines hold weak references, since a source or player can be destroyed while they
 * wait.
 */
#include "framework/AudioHelper.hpp"

#include <cmath>
#include <set>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Time.hpp"
#include "engine/audio/AudioClip.hpp"
#include "framework/LoaderHelper.hpp"

namespace {

constexpr float kPreviousFadeSeconds = 0.2f;
constexpr float kToPlayerVolume = -1.f;

// The name without directory or extension, as clip names are kept.
std::string BareName(std::string_view fileName) {
    // Keeps what follows the last slash and drops the last extension: "ui/tap.v2.ogg" becomes
    // "tap.v2". A dot in first place is kept, so ".ogg" stays whole.
    if (auto slash = fileName.find_last_of("/\\"); slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    if (auto dot = fileName.rfind('.'); dot != std::string_view::npos && dot > 0)
        fileName = fileName.substr(0, dot);
    return std::string(fileName);
}

}  // namespace

AudioHelper* AudioHelper::GetSound() {
    return Make("Sound Manager", "___setting_mute_sound", soundManager);
}

AudioHelper* AudioHelper::GetMusic() {
    return Make("Music Manager", "______setting_mute_music", musicManager);
}

AudioHelper* AudioHelper::Make(std::string_view node_name, const std::string& key,
                               mx::Weak<AudioHelper>& slot) {
    // A player already marked for destruction counts as gone, so the caller gets a fresh one. The
    // slot is weak: the node owns the player, the slot only finds it.
    if (AudioHelper* p = slot.Get(); p && !p->IsPendingDestroy()) return p;
    mx::Node* node = mx::Node::Create(std::string(node_name));
    node->persistent = true;
    AudioHelper* made = node->AddComponent<AudioHelper>();
    made->UpdateVolume(key);
    slot = made;
    return made;
}

void AudioHelper::OnDestroy() {
    // Resets only a slot still pointing here: Make may already have put a successor in it while
    // this player was waiting to be destroyed.
    if (soundManager.Get() == this) soundManager.Reset();
    if (musicManager.Get() == this) musicManager.Reset();
}

void AudioHelper::Update() {
    if (playing_frame_ != mx::Time::FrameCount()) playing_sounds.clear();
}

void AudioHelper::UpdateVolume(const std::string& key) {
    volume_string = key;
    mx::PreferenceStore* store = mx::PreferenceStore::Current();
    // An unset key, or no store, counts as 1, which is on; a stored value other than 1 means
    // muted. Only the field changes here, not sources that are already playing.
    const int value = store ? store->GetInt(key, 1) : 1;
    volume = value == 1 ? defaultVolume : 0.f;
}

void AudioHelper::SetMuteVolume(bool mute) {
    volume = mute ? 0.f : defaultVolume;
    if (mx::PreferenceStore* store = mx::PreferenceStore::Current()) {
        store->SetInt(volume_string, mute ? 0 : 1);
        if (!store->Save()) mx::log::Warningf("[Audio] the switch {} could not be saved now", volume_string);
    } else {
        mx::log::Warningf("[Audio] no preference store: the switch {} lasts this run only", volume_string);
    }
    if (!node()) return;
    for (mx::AudioSource* source : node()->GetComponentsInChildren<mx::AudioSource>(true))
        source->SetVolume(volume);
}

std::shared_ptr<const mx::AudioClip> AudioHelper::LoadClip(const std::string& fileName) {
    auto clip = LoaderHelper::GetAsset<mx::AudioClip>(fileName);
    if (!clip) {
        // Broken files are reported by the clip loader; absent ones once here.
        static std::set<std::string> reported;
        if (reported.insert(fileName).second) mx::log::Warningf("[Audio] no sound asset \"{}\"", fileName);
    }
    return clip;
}

mx::AudioSource* AudioHelper::FreeEffectSource() {
    // A paused source is still in use, and a looping one is reserved even when silent, so whoever
    // ends a loop must clear the flag to give the source back to the pool.
    for (mx::AudioSource* source : soundEffects)
        if (!source->loop && !source->IsPlaying() && !source->IsPaused()) return source;
    mx::Node* child = mx::Node::Create("Audio Source", node());
    mx::AudioSource* made = child->AddComponent<mx::AudioSource>();
    soundEffects.push_back(made);
    return made;
}

mx::AudioSource* AudioHelper::Play(const std::string& fileName, bool isAudioFade,
                                   std::function<void()> callback, bool previous_audio_fade) {
    if (fileName.empty()) return nullptr;
    auto clip = LoadClip(fileName);
    if (!clip) return nullptr;
    // Play may run before this frame's Update, so it empties a list left from an earlier frame
    // itself. A name is refused only when the same text already started this frame through Play;
    // the loops neither check nor fill the list.
    if (playing_frame_ != mx::Time::FrameCount()) {
        playing_sounds.clear();
        playing_frame_ = mx::Time::FrameCount();
    }
    for (const std::string& started : playing_sounds)
        if (started == fileName) return nullptr;
    playing_sounds.push_back(fileName);

    // Done before the new source is picked, so the match can only be an earlier start of this
    // clip. Just the first match fades, and it is silenced, not stopped.
    if (previous_audio_fade) {
        for (mx::AudioSource* source : soundEffects) {
            if (source->IsPlaying() && source->clip == clip) {
                Fade(source, source->Volume(), 0.f, kPreviousFadeSeconds);
                break;
            }
        }
    }
    mx::AudioSource* source = FreeEffectSource();
    source->clip = clip;
    source->loop = false;
    source->SetVolume(volume);
    source->Play();
    if (isAudioFade) AudioFadeIn(source, true);
    // Timed by clip length in game time and not tied to the source: stopping the sound early does
    // not cancel the callback.
    if (callback) DelayDo(mx::WaitSeconds(clip->Length()), std::move(callback));
    return source;
}

mx::AudioSource* AudioHelper::PlayLoop(const std::string& fileName, int loopCount,
                                       std::function<void()> callback) {
    if (loopCount == 0 || fileName.empty()) return nullptr;
    auto clip = LoadClip(fileName);
    if (!clip) {
        // Without a clip there is no length to time the loop by.
        mx::log::Warningf("[Audio] loop of \"{}\" not started: the sound cannot be loaded", fileName);
        return nullptr;
    }
    return PlayLoop(clip, loopCount, std::move(callback));
}

mx::AudioSource* AudioHelper::PlayLoop(const std::shared_ptr<const mx::AudioClip>& clip, int loopCount,
                                       std::function<void()> callback) {
    if (loopCount == 0 || !clip) return nullptr;
    mx::AudioSource* source = FreeEffectSource();
    source->clip = clip;
    source->loop = true;
    source->SetVolume(volume);
    source->Play();
    // A negative count loops until something stops it, and its callback is dropped. Otherwise the
    // timer gets the play number of the start just made: 3 loops of a 2 s clip end after 6 s of
    // real time.
    if (loopCount < 0) return source;
    StartRoutine(LoopTimer(source, source->PlayCount(), clip->Length() * loopCount, std::move(callback)));
    return source;
}

// The argument type picks the meaning: 3 asks for three loops, 3.f for three seconds. A negative
// time starts nothing, unlike a negative count.
mx::AudioSource* AudioHelper::PlayLoop(const std::string& fileName, float loopTime,
                                       std::function<void()> callback) {
    if (fileName.empty()) return nullptr;
    auto clip = LoadClip(fileName);
    if (!clip || clip->Length() <= 0) {
        mx::log::Warningf("[Audio] loop of \"{}\" not started: no clip length to time it by", fileName);
        return nullptr;
    }
    // Whole loops only: 10 s of a 4 s clip gives 2.5, rounded up to 3 loops, so 12 s. The test
    // below is a negation because NaN fails the comparison, and the cap keeps the cast to int
    // within range.
    const double count = std::ceil(static_cast<double>(loopTime) / clip->Length());
    if (!(count >= 1)) return nullptr;  // no time, or not a number
    const int loopCount = count > 1e6 ? 1000000 : static_cast<int>(count);
    return PlayLoop(clip, loopCount, std::move(callback));
}

mx::Routine AudioHelper::LoopTimer(mx::Weak<mx::AudioSource> source, std::uint64_t play, double seconds,
                                   std::function<void()> callback) {
    co_await mx::WaitRealSeconds(seconds);
    // Stopped early and taken by another sound since: that sound is not ours to stop.
    if (mx::AudioSource* s = source.Get(); s && s->PlayCount() == play) {
        s->Stop();
        s->loop = false;
    }
    // Runs even when the source is gone or plays something else by now: it marks the end of the
    // time, not of the sound.
    if (callback) callback();
}

void AudioHelper::StopSound(const std::vector<std::string>& fileNames) {
    for (const std::string& fileName : fileNames) {
        const std::string bare = BareName(fileName);
        for (mx::AudioSource* source : soundEffects) {
            // A prefix test, so "tap" also stops a playing "tap_2".
            if (source->IsPlaying() && source->clip && source->clip->Name().starts_with(bare)) {
                source->Stop();
                source->loop = false;
            }
        }
    }
}

void AudioHelper::StopSounds() {
    for (mx::AudioSource* source : soundEffects) {
        if (source->IsPlaying() || source->IsPaused()) source->Stop();
        // A stopped source left marked looping would never be picked again.
        source->loop = false;
    }
}

mx::AudioSource* AudioHelper::MusicSource() {
    if (!_backgroundAudio) {
        mx::Node* child = mx::Node::Create("Background Source", node());
        _backgroundAudio = child->AddComponent<mx::AudioSource>();
    }
    return _backgroundAudio;
}

void AudioHelper::PlayBackground(const std::string& fileName) {
    mx::AudioSource* source = MusicSource();
    auto clip = LoadClip(fileName);
    if (!clip) return;
    if (source->clip == clip) return;  // the same music goes on
    source->clip = clip;
    source->loop = true;
    source->SetVolume(volume);
    source->Play();
    Fade(source, 0.f, kToPlayerVolume, _fade_duration);
}

void AudioHelper::PlayBackground(const std::string& fileName, float delay) {
    mx::AudioSource* source = MusicSource();
    auto clip = LoadClip(fileName);
    if (!clip) return;
    source->clip = clip;
    source->loop = true;
    source->SetVolume(volume);
    StartRoutine(DelayedStart(source, delay));
    Fade(source, 0.f, kToPlayerVolume, _fade_duration);
}

mx::Routine AudioHelper::DelayedStart(mx::Weak<mx::AudioSource> source, double seconds) {
    co_await mx::WaitSeconds(seconds);
    if (mx::AudioSource* s = source.Get()) s->Play();
}

void AudioHelper::PauseBackground() {
    if (_backgroundAudio) _backgroundAudio->Pause();
}

void AudioHelper::ResumeBackground() {
    if (!_backgroundAudio) return;
    _backgroundAudio->UnPause();
    Fade(_backgroundAudio, 0.f, kToPlayerVolume, _fade_duration);
}

void AudioHelper::StopBackground() {
    if (!_backgroundAudio) return;
    // Drops the entry keyed by a pointer about to die; the fade routine ends by itself once its
    // weak reference is empty. The next PlayBackground gets a new source without a clip, so even
    // the same music starts again.
    fades_.erase(_backgroundAudio);
    _backgroundAudio->Stop();
    mx::Destroy(_backgroundAudio->node());
    _backgroundAudio = nullptr;
}

void AudioHelper::AudioFadeIn(mx::AudioSource* source, bool isAudioFade) {
    if (isAudioFade && source) Fade(source, 0.f, kToPlayerVolume, _fade_duration);
}

void AudioHelper::AudioFadeOut(mx::AudioSource* source, bool isAudioFade,
                               std::function<void(mx::AudioSource*)> callback) {
    if (!isAudioFade || !source) return;
    Fade(source, source->Volume(), 0.f, _fade_duration);
    if (callback) callback(source);
}

void AudioHelper::Fade(mx::AudioSource* source, float from, float to, float seconds) {
    if (auto it = fades_.find(source); it != fades_.end()) {
        StopRoutine(it->second);
        fades_.erase(it);
    }
    source->SetVolume(from);
    mx::RoutineHandle handle = StartRoutine(FadeRoutine(source, this, from, to, seconds));
    if (handle) fades_[source] = handle;
}

mx::Routine AudioHelper::FadeRoutine(mx::Weak<mx::AudioSource> source, mx::Weak<AudioHelper> player,
                                     float from, float to, float seconds) {
    double elapsed = 0;
    while (true) {
        // Waiting first lets Fade store the handle before this routine can reach the erase below.
        co_await mx::NextFrame();
        mx::AudioSource* s = source.Get();
        AudioHelper* p = player.Get();
        if (!s || !p) co_return;
        elapsed += mx::Time::DeltaTime();
        // Worked out anew each step: from 0 to a player volume of 1.1 over 1 s, half a second in
        // gives 0.55. If the player is muted then, the target turns 0 and so does the next value.
        const float target = to < 0 ? p->volume : to;
        const double t = seconds > 0 ? elapsed / seconds : 1.0;
        if (t >= 1) {
            s->SetVolume(target);
            p->fades_.erase(s);
            co_return;
        }
        s->SetVolume(static_cast<float>(from + (target - from) * t));
    }
}
