/*
 * Holds the path of the data folder, worked out from SDL's base path on first use unless SetDir
 * came before.
 */
#include "engine/bundle/ShippedData.hpp"

#include <SDL.h>

#include <mutex>

#include "engine/bundle/Resources.hpp"

namespace mx {
namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::filesystem::path& DirSlot() {
    static std::filesystem::path dir;
    return dir;
}

}  // namespace

const std::filesystem::path& ShippedData::Dir() {
    std::lock_guard lock(Mutex());
    std::filesystem::path& dir = DirSlot();
    if (dir.empty()) {
        char* base = SDL_GetBasePath();
        dir = std::filesystem::path(base ? base : "./") / "data";
        if (base) SDL_free(base);
    }
    return dir;
}

void ShippedData::SetDir(std::filesystem::path dir) {
    {
        // Released before Reset takes the Resources lock: IndexOnce takes the two locks in the
        // opposite order, so holding both here could deadlock.
        std::lock_guard lock(Mutex());
        DirSlot() = std::move(dir);
    }
    Resources::Reset();
}

}  // namespace mx
