#pragma once
// The device's key-value preference store: strings and 32-bit integers by key, kept in
// one SQLite file (prefs.sqlite3, table prefs(key TEXT PRIMARY KEY, value)) in the data
// folder, with SQLite's write-ahead log beside it while open. Sets change memory only; Save
// writes every change in one transaction, so storage always holds the last complete save.
// Safe to call from any thread.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace mx {

class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Opens (or creates) the store in data_dir and reads it whole. A file that cannot be
    // opened or read is renamed aside with a time stamp and an empty store is used; when
    // even that fails the store lives in memory only (Save then reports false). Never null.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& data_dir);
    // Closing does not save: changes not saved by then are dropped, as a killed process's are.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key holding the other kind of value reads as the fallback, as an absent key does:
    // an integer is never guessed from a text, nor a text made of an integer.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    void SetString(std::string_view key, std::string value);
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Writes every change since the last save (and every delete) in one transaction;
    // true on success. On failure the changes stay pending for the next Save.
    bool Save();

    const std::filesystem::path& DataDir() const { return data_dir_; }
    // The store file (empty when the store lives in memory only).
    const std::filesystem::path& FilePath() const { return file_path_; }

    // The store the game reads (set by the app after Open); null before that.
    static PreferenceStore* Current();
    static void SetCurrent(PreferenceStore* store);

private:
    using Value = std::variant<std::string, int>;
    explicit PreferenceStore(std::filesystem::path data_dir);
    bool OpenFile();
    bool LoadAll();
    void CloseDb();
    void SetValue(std::string_view key, Value value);

    std::filesystem::path data_dir_;
    std::filesystem::path file_path_;
    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;    // set since the last save
    std::set<std::string, std::less<>> deleted_;  // deleted since the last save
};

}  // namespace mx
