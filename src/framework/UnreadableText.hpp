#pragma once
// Keeps a saved text that could not be read before the game overwrites it: a copy goes to
// <data folder>/unreadable/<key>-<yyyyMMdd-HHmmss>.txt (a counter is added rather than
// replace an earlier copy) and an error line names the file.

#include <filesystem>
#include <string_view>

// Returns the file written, or an empty path when no copy could be made (logged too).
// The data folder is the current preference store's.
std::filesystem::path KeepUnreadable(std::string_view key, std::string_view text);
// The same with an explicit data folder.
std::filesystem::path KeepUnreadableIn(const std::filesystem::path& data_dir, std::string_view key,
                                       std::string_view text);
