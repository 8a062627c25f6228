#pragma once
// The engine's version text: content servers keep one folder of bundles per engine
// version, since a bundle packed for one engine may not load in another.

#include <string_view>

namespace mx {
inline constexpr std::string_view kEngineVersion = "1.0";
}
