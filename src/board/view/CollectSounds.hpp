#pragma once
// The board's counter sounds: "collect_a_card_{n}" for each card the core sends to a
// foundation (the core picks n), and "collect_item" when a token reaches its box. Keys go
// to MyAudioHelper unless `sink` is set (tests listen there). Static; main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "board/core/Effects.hpp"

class CollectSounds {
public:
    static constexpr std::string_view kCollectItem = "collect_item";

    // Plays "collect_a_card_{value}" for a CollectSound effect; false for any other effect.
    static bool Play(const board::Effect& effect);
    static void PlayCollectItem();
    static void PlayKey(const std::string& key);

    // Where the keys go; empty: MyAudioHelper::PlaySound.
    static inline std::function<void(const std::string&)> sink;
};
