#pragma once
// The small busy overlay of the event screens: "play_loading.prefab", made once on the top
// overlay canvas and kept, shown and hidden. Main thread only.

#include <string_view>

#include "engine/Node.hpp"
#include "engine/Weak.hpp"

class MyLoadingHelper {
public:
    static constexpr std::string_view kTemplate = "play_loading.prefab";

    static inline mx::Weak<mx::Node> play_loading;

    static void ShowLoading();
    static void StopLoading();
};
