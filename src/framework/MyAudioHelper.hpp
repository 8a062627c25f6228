#pragma once
// Sounds by key: the table "sounds.csv" maps each short key ("move_card", "button") to the
// audio asset played for it on the effects player. Every feature plays its sounds here;
// an unknown key is ignored. Static; main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"
#include "engine/audio/AudioSource.hpp"

class MyAudioHelper {
public:
    static inline std::map<std::string, std::string> play_sounds;  // key -> asset name
    // Every key PlaySound is asked for goes here too, known or not (tests listen; empty:
    // nothing).
    static inline std::function<void(std::string_view)> sound_listener;

    // Reads "sounds.csv" into play_sounds (replacing it), stops every sound (which makes
    // the effects player and reads its switch) and waits one frame.
    static mx::Routine StartInitialized();

    static void PlaySound(const std::string& key);
    static void StopSound(const std::string& key);
    static void StopSounds();
    // Null for an unknown key; a negative count loops until stopped by key.
    static mx::AudioSource* PlayLoop(const std::string& key, int loop_count);

    // The table's rows: every non-empty line, cell 1 the key as written, cell 2 the asset
    // name trimmed. Short rows and repeated keys are skipped with a warning (first wins).
    static std::map<std::string, std::string> ReadTable(std::string_view text);
};
