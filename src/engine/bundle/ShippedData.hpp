#pragma once
// The folder of what ships with the game: the packed bundles and resources/. By default
// SDL_GetBasePath() + "data/" (next to the executable); tests and tools point it elsewhere.

#include <filesystem>

namespace mx {

class ShippedData {
public:
    static const std::filesystem::path& Dir();
    // Also forgets what the shipped resources had indexed.
    static void SetDir(std::filesystem::path dir);
    static std::filesystem::path ResourcesDir() { return Dir() / "resources"; }
};

}  // namespace mx
