#pragma once
// Small file helpers used by the bundle cache, the debug panel and the platform stand-ins.
// Writes are atomic (temp file, fsync, rename): a killed process leaves the old file or
// the new one, never half of one. Names that come from content or servers pass
// IsSafeRelativePath before they touch the file system. Paths are UTF-8, '/' separated.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mx {

class FileHelper {
public:
    // The one name checker: a non-empty relative path without ".." parts, backslashes,
    // NUL bytes or a leading '/'. Sub-folders ("a/b.csv") are fine.
    static bool IsSafeRelativePath(std::string_view name);

    // One plain file name from outside: only [A-Za-z0-9_.-], not "." or "..", at most 200
    // bytes, so it can't leave its folder or name a hidden path part.
    static bool IsPlainFileName(std::string_view name);
    // The path itself is a symbolic link (lstat; a missing path is not).
    static bool IsSymlink(const std::filesystem::path& path);

    // Creates the folder when missing and replaces the file with the text in one step.
    // Refuses an empty name or one with ".." parts (logged); true when written.
    static bool SaveText(std::string_view fileName, std::string_view content);
    // The same on folder + "/" + fileName; fileName must pass IsSafeRelativePath.
    static bool SaveText(std::string_view path, std::string_view fileName, std::string_view content);
    // Writes bytes atomically to an already checked path; creates the folder. True when written.
    static bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

    // The file's text, or "" when it does not exist or cannot be read.
    static std::string ReadText(std::string_view fileName);
    // Reads at most max_bytes; false when missing, unreadable or larger than that.
    static bool ReadBytes(const std::filesystem::path& path, std::size_t max_bytes, std::string& out);
    static bool Exists(std::string_view fileName);
    // Full paths of the folder's files (not sub-folders), sorted; empty when the folder is missing.
    static std::vector<std::string> GetFiles(std::string_view path);
    // The folder joined with the file name without its extension ("a/b/c.csv" -> "a/b/c").
    static std::string GetFileNameWithoutExtension(std::string_view path);

    // Equal texts; or equal file names ignoring case and the paths equal ignoring case, or
    // one ending with "/" + the other ignoring case. assets/builds/config/sounds.csv matches
    // config/sounds.csv and sounds.csv; x/sounds.csv does not match y/sounds.csv.
    static bool IsSameFile(std::string_view path1, std::string_view path2);

    // ASCII lower case (asset names are ASCII; other bytes pass unchanged).
    static std::string ToLower(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
    // The part after the last '/'.
    static std::string_view FileName(std::string_view path);
};

}  // namespace mx
