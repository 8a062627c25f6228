#pragma once
// The shell store's saved flags (GameData.shellstore_data): whether its one-off tutorial
// has run, and the fish the battle pass put on sale (absent until the first one).

#include <optional>
#include <string>
#include <vector>

#include "framework/Serializer.hpp"

class ShellStoreData {
public:
    bool play_tutorial = false;
    std::optional<std::vector<std::string>> unlock_fishes;

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"play_tutorial", &ShellStoreData::play_tutorial},
                          serializer::Field{"unlock_fishes", &ShellStoreData::unlock_fishes}};
    }
    bool operator==(const ShellStoreData&) const = default;
};
