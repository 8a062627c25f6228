/*
 * Reads, lists and atomically replaces files, and checks and compares path names as text. Both
 * SaveText forms check their names and then hand over to WriteFileAtomic, which does no name
 * checks of its own. A write goes to a temporary file beside the target, is synced, is renamed
 * over it, and then the folder is synced. Failures come back as false or an empty result, and the
 * refusals and failures of writing are also logged. The one piece of shared state is the atomic
 * counter that keeps temporary names apart.
 */
#include "engine/FileHelper.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/Log.hpp"

namespace mx {
namespace {

// Plain range tests keep this independent of the locale and valid for negative char values, which
// std::tolower does not accept.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Looks at whole parts between separators, so "a/../b" is caught while "a..b" passes. A backslash
// also separates, which catches "a\..\b".
bool HasDotDotPart(std::string_view path) {
    std::size_t start = 0;
    // With <= the part after a trailing separator is looked at too; substr at exactly size() is
    // valid and gives an empty part.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was taken until none
        // are left.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written; the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename is recorded in the folder, so the folder needs its own fsync for the new name to
// survive a power loss. This is best effort: failures are not reported.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool FileHelper::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
    for (char c : name) {
        // Neither slash nor backslash is in the set, so the name can't hold a sub-folder.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool FileHelper::IsSymlink(const std::filesystem::path& path) {
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the target's type.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool FileHelper::IsSafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos) return false;
    // The system calls take C strings, so a NUL would cut the name short and a different path
    // would be opened than the one checked.
    if (name.find('\0') != std::string_view::npos) return false;
    return !HasDotDotPart(name);
}

bool FileHelper::WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path();
    // The error is not looked at here: if the folder is still missing, the open below fails and is
    // logged.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::filesystem::path temp = path;
    // The temporary file sits in the target's folder because rename can't cross file systems. The
    // process id separates processes and the counter separates calls within one.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::Errorf("[File] cannot create {}: {}", temp.string(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when the write
    // failed; a close error counts as a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        log::Errorf("[File] cannot write {}: {}", path.string(), std::strerror(errno));
        std::filesystem::remove(temp, ec);
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool FileHelper::SaveText(std::string_view fileName, std::string_view content) {
    // An absolute path is accepted here, unlike a file name given to the form with a folder.
    if (fileName.empty() || HasDotDotPart(fileName)) {
        log::Errorf("[File] refused to write \"{}\"", fileName);
        return false;
    }
    return WriteFileAtomic(std::filesystem::path(std::string(fileName)), content);
}

bool FileHelper::SaveText(std::string_view path, std::string_view fileName, std::string_view content) {
    // The folder may be absolute but the file name may not: joining an absolute right-hand path
    // with / would discard the folder.
    if (HasDotDotPart(path) || !IsSafeRelativePath(fileName)) {
        log::Errorf("[File] refused to write \"{}\" in \"{}\"", fileName, path);
        return false;
    }
    std::filesystem::path joined = path.empty()
                                       ? std::filesystem::path(std::string(fileName))
                                       : std::filesystem::path(std::string(path)) / std::string(fileName);
    return WriteFileAtomic(joined, content);
}

std::string FileHelper::ReadText(std::string_view fileName) {
    std::string text;
    std::ifstream in(std::string(fileName), std::ios::binary);
    if (!in) return text;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failure midway drops what was read, so callers never get part of a text, though they can't
    // tell an empty file from a failed read.
    if (in.bad()) text.clear();
    return text;
}

bool FileHelper::ReadBytes(const std::filesystem::path& path, std::size_t max_bytes, std::string& out) {
    out.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // status follows symbolic links, so a link to a regular file is read. A missing file passes
    // this test and fails quietly at file_size.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A folder (or device) where a file belongs: say so, or the file seems ignored for nothing.
        log::Warningf("[File] {} is {}, not a file; it is not read", path.string(),
                      std::filesystem::is_directory(status) ? "a folder" : "something else");
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before the buffer is resized, so an oversized file costs no memory.
    if (ec || size > max_bytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    // Fewer bytes than announced means the file shrank or the read failed; a partial result is not
    // handed out.
    if (static_cast<std::size_t>(in.gcount()) != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

bool FileHelper::Exists(std::string_view fileName) {
    std::error_code ec;
    return !fileName.empty() && std::filesystem::is_regular_file(std::string(fileName), ec);
}

std::vector<std::string> FileHelper::GetFiles(std::string_view path) {
    std::vector<std::string> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(std::string(path), ec), end;
    // increment with an error code doesn't throw; an error ends the listing and keeps the files
    // found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_regular_file(type_ec)) files.push_back(it->path().string());
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::string FileHelper::GetFileNameWithoutExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Searched in the name alone, so a dot in a folder is left as it is: "v1.2/readme" comes back
    // unchanged. Only the last extension goes: "a/b.tar.gz" gives "a/b.tar".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    out += '/';
    out += name;
    return out;
}

// This relation is not transitive: sounds.csv matches both x/sounds.csv and y/sounds.csv, which
// don't match each other. It therefore can't serve as a key comparison in a map or set.
bool FileHelper::IsSameFile(std::string_view path1, std::string_view path2) {
    if (path1 == path2) return true;
    if (!EqualsIgnoreCase(FileName(path1), FileName(path2))) return false;
    if (EqualsIgnoreCase(path1, path2)) return true;
    auto ends_with_part = [](std::string_view longer, std::string_view shorter) {
        // The '/' must stand right before the shared ending, so "myconfig/a.csv" does not match
        // "config/a.csv". The size test comes first and keeps the index from wrapping below zero.
        return longer.size() > shorter.size() && longer[longer.size() - shorter.size() - 1] == '/' &&
               EndsWithIgnoreCase(longer, shorter);
    };
    return ends_with_part(path1, path2) || ends_with_part(path2, path1);
}

std::string FileHelper::ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

bool FileHelper::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool FileHelper::EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    // The size test must come first, since the unsigned subtraction would wrap for a suffix longer
    // than the text.
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// The result views the caller's characters and lives no longer than they do. A path ending in '/'
// gives an empty name.
std::string_view FileHelper::FileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace mx
