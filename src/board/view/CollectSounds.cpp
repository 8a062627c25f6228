/*
 * Turns collect events into sound keys and passes them through PlayKey, where a set `sink`
 * replaces the audio helper instead of listening beside it.
 */
#include "board/view/CollectSounds.hpp"

#include "board/core/CollectSoundSystem.hpp"
#include "framework/MyAudioHelper.hpp"

bool CollectSounds::Play(const board::Effect& effect) {
    if (effect.kind != board::EffectKind::CollectSound) return false;
    PlayKey(board::CollectSoundSystem::SoundKey(effect.value));
    return true;
}

void CollectSounds::PlayCollectItem() {
    PlayKey(std::string(kCollectItem));
}

void CollectSounds::PlayKey(const std::string& key) {
    if (sink)
        sink(key);
    else
        MyAudioHelper::PlaySound(key);
}
