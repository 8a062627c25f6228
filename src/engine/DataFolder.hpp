#pragma once
// The writable per-user data folder and its exclusive lock: the folder given on the
// command line, else SDL's per-user folder for "marivex". While an instance holds the
// lock (flock on marivex.lock) no other process, and no second instance in this
// process, can take the same folder, so two writers never share one record.

#include <filesystem>
#include <memory>
#include <string>

namespace mx {

class DataFolder {
public:
    static constexpr const char* kLockFile = "marivex.lock";

    // Creates the folder when missing and takes its lock. Null with a readable reason
    // in `error` when the folder cannot be made or another instance holds it.
    static std::unique_ptr<DataFolder> Acquire(const std::filesystem::path& requested, std::string& error);
    // SDL's per-user folder for the game (empty when SDL cannot give one).
    static std::filesystem::path DefaultPath();

    ~DataFolder();  // releases the lock
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    DataFolder(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace mx
