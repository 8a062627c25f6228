/*
 * Filters a fish id from an event table and passes it on unchanged or gives nullopt.
 */
#include "events/season/SeasonFish.hpp"

#include <algorithm>
#include <cctype>

#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"

std::optional<std::string> SeasonFish::Usable(const std::optional<std::string>& fish, std::string_view tag) {
    if (!fish) return std::nullopt;
    // The cast matters: isalnum is undefined for negative char values. An empty id is refused
    // before the catalogue is asked.
    const bool plain = !fish->empty() && std::all_of(fish->begin(), fish->end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
    });
    if (!plain || !MyAquariumHelper::GetFishConfig(*fish)) {
        mx::log::Warningf("{} fish \"{}\" is not in the catalogue; it is left out", tag, *fish);
        return std::nullopt;
    }
    return fish;
}
