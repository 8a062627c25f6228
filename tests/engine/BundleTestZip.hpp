/*
 * Makes the files and archives that tests read. ZipBytes has WriteZip build a scratch file, reads
 * it back with ReadFile and deletes it, so a test gets the archive as a string it can damage.
 * Process id and a counter form the scratch names, which keeps test processes running side by
 * side, and repeated calls, apart.
 */
#pragma once
// Test helpers for bundle suites: a temporary folder removed afterwards, and zip archives
// written from (entry name, bytes) pairs as the packer would, or deliberately broken.

#include <zip.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bundle_test {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("mx-bundle-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A folder left by an earlier process with the same id would mix its files into this test.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form reports failure without throwing; an exception leaving a destructor
        // would end the program.
        std::filesystem::remove_all(path_, ec);
    }
    // The destructor deletes the folder, so a copy would remove it while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes the entries as given (names unchecked, so tests can plant bad ones).
inline void WriteZip(const std::filesystem::path& file, const Entries& entries, bool deflate = true) {
    std::filesystem::create_directories(file.parent_path());
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, bytes] : entries) {
        // The 0 leaves the buffer with the caller, and libzip reads it when the archive is closed,
        // so entries must stay alive and unchanged until zip_close.
        zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t i = zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(i),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The archive is written here, not as entries are added.
    zip_close(archive);
}

inline std::string ZipBytes(const Entries& entries, bool deflate = true) {
    static std::atomic<int> counter{0};
    const auto file = std::filesystem::temp_directory_path() /
                      ("mx-zip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".zip");
    WriteZip(file, entries, deflate);
    std::string bytes = ReadFile(file);
    std::filesystem::remove(file);
    return bytes;
}

// A 2x3 PNG, opaque red.
inline std::string TinyPng() {
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x36,
        0x88, 0x49, 0xd6, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x28, 0x14, 0x00, 0x44, 0xd0, 0x05, 0xfb, 0xa4, 0xcf, 0xde,
        0x80, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The length is passed because the PNG holds zero bytes; built from the pointer alone, the
    // string would end at the first.
    return std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng));
}

}  // namespace bundle_test
