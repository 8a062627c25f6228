/*
 * Derives an asset's name from its path; only the last dot cuts, so "ui/star.min.png" gives
 * "star.min".
 */
#include "engine/bundle/AssetLoadContext.hpp"

namespace mx {

std::string AssetNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace mx
