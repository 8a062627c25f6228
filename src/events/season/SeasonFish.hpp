#pragma once
// A fish id a season event's table names, checked before it names a bundle: a plain id
// ([A-Za-z0-9_-]+) of a fish in the catalogue, else dropped with a warning under the
// event's tag.

#include <optional>
#include <string>
#include <string_view>

class SeasonFish {
public:
    static std::optional<std::string> Usable(const std::optional<std::string>& fish, std::string_view tag);
};
