#pragma once
// The device's key-value preference store: strings and 32-bit integers by key, kept in
// one SQLite file (prefs.sqlite3, table prefs(key TEXT PRIMARY KEY, value)) in the data
// folder, with SQLite's write-ahead log beside it while open. Sets change memory only; Save
// writes every change in one transaction, so storage always holds the last complete save.
// Safe to call from any thread.

#include <chrono>
#include <cstdint>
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
    // Kept copies of one key's unreadable value; the oldest goes first.
    static constexpr int kMaxKeptCopies = 5;

    struct OpenOptions {
        // How long, in all, the open waits for another process holding the file.
        std::chrono::milliseconds busy_wait{2000};
        // SQLite VFS to open the file with (null: the default); tests plant faults with it.
        const char* vfs = nullptr;
    };

    // Opens (or creates) the store in data_dir and reads it whole. Only a damaged file
    // (not a database, corrupt, failing its quick check, or a prefs that is not the table
    // we write) is renamed aside with a time stamp, and an empty store made in its place.
    // A file that is healthy but cannot be used now (disk full, I/O error, locked by another
    // process, read-only) is never written: its values are read when possible and the store
    // lives in memory this run, so the next start reads the file as it was. Never null.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& data_dir,
                                                 const OpenOptions& options);
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& data_dir) {
        return Open(data_dir, OpenOptions{});
    }
    // Closing does not save: changes not saved by then are dropped, as a killed process's are.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // What a key holds. Other: a value of another SQLite type (real, blob, null, an
    // integer beyond 32 bits), only ever made by hand or by damage; kept as it is.
    enum class Kind { Absent, Text, Integer, Other };
    Kind KindOf(std::string_view key) const;

    // A key holding the other kind of value reads as the fallback, as an absent key does:
    // an integer is never guessed from a text, nor a text made of an integer.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    void SetString(std::string_view key, std::string value);
    void SetInt(std::string_view key, int value);
    // True for a text or an integer.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // The stored value's bytes whatever its kind (an integer or real as decimal text, null
    // as nothing), for a copy a maintainer can read.
    std::string RawBytes(std::string_view key) const;
    // Copies the value under key, of whatever kind, to "<key>.unreadable.<utc time>" and
    // drops the oldest such copies beyond kMaxKeptCopies. Both happen in memory and reach
    // storage with the next Save, in the same transaction as what replaces the value, so
    // the value is never overwritten without its copy. The kept key; empty when nothing
    // is stored under key.
    // `kind` names why ("replaced": a record swapped for another keeps the one it replaced
    // under "<key>.replaced.<utc time>", at most kMaxKeptCopies of them too).
    std::string KeepAside(std::string_view key, std::string_view kind = "unreadable");

    // Writes every change since the last save (and every delete) in one transaction;
    // true on success. On failure the changes stay pending for the next Save.
    bool Save();

    const std::filesystem::path& DataDir() const { return data_dir_; }
    // The store file (empty when the store lives in memory only).
    const std::filesystem::path& FilePath() const { return file_path_; }
    bool InMemory() const { return db_ == nullptr; }

    // The store the game reads (set by the app after Open); null before that.
    static PreferenceStore* Current();
    static void SetCurrent(PreferenceStore* store);

private:
    // A value of another SQLite type, kept byte for byte so a copy keeps its type.
    struct Raw {
        int type = 0;  // SQLITE_FLOAT, SQLITE_BLOB, SQLITE_NULL or SQLITE_INTEGER (beyond 32 bits)
        std::string bytes;
        std::int64_t integer = 0;
        double real = 0;
    };
    using Value = std::variant<std::string, int, Raw>;
    enum class OpenResult { Ok, Damaged, Unavailable };

    explicit PreferenceStore(std::filesystem::path data_dir);
    OpenResult OpenFile(const OpenOptions& options);
    OpenResult LoadAll();
    bool ReadOnlyLoad(const OpenOptions& options);
    OpenResult Fail(int rc, const std::string& what);
    void CloseDb();
    void SetValue(std::string_view key, Value value);
    void DeleteLocked(std::string_view key);

    std::filesystem::path data_dir_;
    std::filesystem::path file_path_;
    sqlite3* db_ = nullptr;
    bool told_in_memory_ = false;
    std::chrono::steady_clock::time_point busy_deadline_;
    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;    // set since the last save
    std::set<std::string, std::less<>> deleted_;  // deleted since the last save
};

}  // namespace mx
