#pragma once
// Keeps a saved value that could not be read before the game overwrites it, in two places:
// inside the preference store under "<key>.unreadable.<utc time>" (written by the store's
// next save, in the same transaction as the value that replaces it), and as a file
// <data folder>/unreadable/<key>-<yyyyMMdd-HHmmss>.txt where the folder can be written (a
// counter is added rather than replace an earlier copy). At most 5 copies of one key are
// kept in each place; the oldest goes first. One error line, once the copies are made,
// says where they are.

#include <filesystem>
#include <string_view>

// Returns the file written, or an empty path when no file could be made (the store copy
// may still stand; the log line says). The store and data folder are the current store's.
std::filesystem::path KeepUnreadable(std::string_view key, std::string_view text);
// The file copy alone, in an explicit data folder; logs nothing on success.
std::filesystem::path KeepUnreadableIn(const std::filesystem::path& data_dir, std::string_view key,
                                       std::string_view text, std::string* why = nullptr);
