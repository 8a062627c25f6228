/*
 * Claims a data folder for one process at a time. Acquire creates the folder if needed, takes an
 * exclusive flock on a file inside it and returns an object owning the descriptor; the failures it
 * detects return null with the reason in error. The lock lasts until that object is destroyed or
 * the process ends.
 */
#include "engine/DataFolder.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace mx {

std::filesystem::path DataFolder::DefaultPath() {
    char* pref = SDL_GetPrefPath("", "marivex");
    if (!pref) return {};
    std::filesystem::path path(pref);
    SDL_free(pref);
    // "/a/b/" has no filename part, so its parent path "/a/b" is the same folder.
    return path.has_filename() ? path : path.parent_path();  // without SDL's trailing slash
}

std::unique_ptr<DataFolder> DataFolder::Acquire(const std::filesystem::path& requested, std::string& error) {
    std::filesystem::path dir = requested.empty() ? DefaultPath() : requested;
    if (dir.empty()) {
        error = std::string("no per-user data folder is available: ") + SDL_GetError();
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "cannot use the data folder " + dir.string() + ": " + (ec ? ec.message() : "not a folder");
        return nullptr;
    }
    auto lock_path = dir / kLockFile;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, and the lock with
    // it.
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + lock_path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may overwrite errno.
        int err = errno;
        ::close(fd);
        error = err == EWOULDBLOCK
                    ? "another Marivex is already running on the data folder " + dir.string()
                    : "cannot lock the data folder " + dir.string() + ": " + std::strerror(err);
        return nullptr;
    }
    // The holder's pid, for whoever wonders who holds the lock.
    if (::ftruncate(fd, 0) == 0) {
        // Written only once the lock is held, so a refused process leaves the holder's pid alone.
        std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] auto written = ::write(fd, pid.data(), pid.size());
    }
    auto absolute = std::filesystem::absolute(dir, ec);
    return std::unique_ptr<DataFolder>(new DataFolder(ec ? dir : absolute, fd));
}

DataFolder::~DataFolder() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

}  // namespace mx
