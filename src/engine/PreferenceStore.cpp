/*
 * Holds the whole store in memory and mirrors it to one SQLite table. Open fills values_ through
 * OpenFile and LoadAll, and their OpenResult decides whether the file is used, renamed and made
 * anew, or left alone while the store runs with a null db_. Getters and setters then touch memory
 * only, and the changes are noted in dirty_ or deleted_, which Save turns into one transaction and
 * empties after the commit. A key is in at most one of those two sets, and every dirty key is
 * present in values_. Opening takes no lock, because no other thread has the store yet; afterwards
 * mutex_ guards the maps.
 */
#include "engine/PreferenceStore.hpp"

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Log.hpp"
#include "engine/WallClock.hpp"

namespace mx {

namespace {

// The release store in SetCurrent pairs with the acquire load in Current: a thread that sees the
// pointer also sees the store as it was filled before it was published.
std::atomic<PreferenceStore*> g_current{nullptr};

// Runs one statement that returns no rows; the SQLite result code (logged when not OK).
int Exec(sqlite3* db, const char* sql) {
    // Stays null unless SQLite allocates a message, hence the fallback to the connection's own
    // text. sqlite3_free ignores null, so it can run on both paths.
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) log::Errorf("[Prefs] {} failed: {}", sql, err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    return rc;
}

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which sqlite3_finalize ignores, so the destructor needs
    // no check. Callers test ok() before stepping.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalise the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Local time, zero-padded to eight digits, a dash and six digits, with no character that a file
// name cannot hold.
std::string TimeStamp() {
    DateTime now = WallClock::LocalNow();
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.Year(), now.Month(), now.Day(), now.Hour(),
                       now.Minute(), now.Second());
}

// Kept keys sort by time, so the oldest is the first.
std::string UtcStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the caller's struct, so threads do not share a static buffer. Its years count
    // from 1900 and its months from 0, hence the two additions in the format call.
    gmtime_r(&t, &utc);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// Only these say the file itself is damaged; everything else (full, I/O error, busy,
// locked, can't open, read-only, out of memory) is a condition of this run.
bool IsDamage(int rc) {
    // An extended code keeps its primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is
    // 11, SQLITE_CORRUPT. Without the mask, extended codes would miss both comparisons.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Waits for another process holding the file, up to one deadline for the whole open.
int WaitUntilDeadline(void* deadline_ptr, int) {
    // The pointer leads to the store's busy_deadline_, a fixed moment, so repeated locks during
    // one open share the same allowance instead of each starting a new one.
    const auto& deadline = *static_cast<const std::chrono::steady_clock::time_point*>(deadline_ptr);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Zero tells SQLite to give up, and the blocked call returns busy; the 1 below makes it try
    // the lock again.
    if (left.count() <= 0) return 0;
    // Sleeps in slices of at most 20 ms, and shorter near the end: with 7 ms left it sleeps 7.
    sqlite3_sleep(static_cast<int>(std::min<std::int64_t>(left.count(), 20)));
    return 1;
}

// A store file with nothing in it was cut short: no store we write is empty.
bool IsEmptyFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is not an empty one: on a first start this returns false and OpenFile goes on
    // to create the store.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    if (std::filesystem::file_size(file, ec) != 0 || ec) return false;
    const std::filesystem::path wal = file.string() + "-wal";
    // On an error file_size returns the largest value, which would pass the size test, so ec has
    // the last word. An empty main file beside a log with content is not treated as empty, since
    // the log may hold committed saves.
    const bool wal_holds = std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0 && !ec;
    return !wal_holds;
}

// Moves a damaged store file out of the way, so the player's data is never deleted: a
// maintainer can still look at it. (A write-ahead log beside it has been folded into it or
// discarded as unusable by SQLite when the failed connection closed.)
void SetAside(const std::filesystem::path& file) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present, here and in the search for a free name.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
    const std::string base = file.string() + ".broken-" + TimeStamp();
    std::filesystem::path target = base;
    // A rename may replace an existing file, so a free name is sought first: the plain stamp, then
    // "-2", "-3" and so on for files set aside within the same second.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
        target = base + "-" + std::to_string(n);
    }
    // If this fails the file stays where it is, and the second OpenFile in Open judges it again.
    std::filesystem::rename(file, target, ec);
    if (ec) {
        log::Errorf("[Prefs] could not set aside the damaged store {}: {}", file.string(), ec.message());
        return;
    }
    log::Errorf("[Prefs] damaged store set aside as {}", target.string());
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

PreferenceStore::~PreferenceStore() {
    // Withdraws the global pointer before the members go, but only when it still names this store,
    // so a store published later stays current.
    if (Current() == this) SetCurrent(nullptr);
    CloseDb();
}

void PreferenceStore::CloseDb() {
    // SQLite usually hands back a connection even when opening fails, so this is also called after
    // a failed open. The null left behind is what InMemory and Save take as memory only, and it
    // makes a second call harmless.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& data_dir,
                                                       const OpenOptions& options) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(data_dir));
    // Set once for everything below: both OpenFile attempts and the read-only load draw on the
    // same allowance.
    store->busy_deadline_ = std::chrono::steady_clock::now() + options.busy_wait;
    std::error_code ec;
    // The error is not examined: if the folder cannot be made, opening the file in it fails and is
    // handled there.
    std::filesystem::create_directories(data_dir, ec);
    store->file_path_ = data_dir / kFileName;

    OpenResult result = store->OpenFile(options);
    if (result == OpenResult::Ok) result = store->LoadAll();
    if (result == OpenResult::Ok) return store;
    store->CloseDb();
    // LoadAll may have stored some rows before it failed; they must not mix with what the next
    // attempt reads.
    store->values_.clear();

    if (result == OpenResult::Damaged) {
        SetAside(store->file_path_);
        // With the old file renamed, this creates an empty store. There is one retry only:
        // whatever the second failure is, the store falls back to memory.
        result = store->OpenFile(options);
        if (result == OpenResult::Ok) result = store->LoadAll();
        if (result == OpenResult::Ok) return store;
        store->CloseDb();
        store->values_.clear();
        log::Errorf("[Prefs] no usable store in {}; preferences live in memory only this run",
                    data_dir.string());
        store->file_path_.clear();
        return store;
    }

    // Healthy as far as we know: leave it as it is, play from what can be read of it.
    const bool read = store->ReadOnlyLoad(options);
    log::Errorf(
        "[Prefs] the store {} cannot be written this run; the saved record is safe and will be read "
        "at the next start; this run {} and saves nothing",
        store->file_path_.string(), read ? "plays from a copy in memory" : "plays from an empty record in memory");
    // Cleared only after the message above has used the path. Together with the null db_ it marks
    // a store that lives in memory.
    store->file_path_.clear();
    return store;
}

// Logs the error and sorts it into damage or a passing condition, which decides whether Open
// renames the file. It has to run before CloseDb, because the detailed message belongs to the
// connection; without a connection the generic text for the code is used.
PreferenceStore::OpenResult PreferenceStore::Fail(int rc, const std::string& what) {
    log::Errorf("[Prefs] {} {}: {} ({})", what, file_path_.string(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc),
                sqlite3_errstr(rc));
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
}

PreferenceStore::OpenResult PreferenceStore::OpenFile(const OpenOptions& options) {
    // SQLite opens a zero-length file as a new, empty database, so without this test a store cut
    // short would pass for a first start and nothing would be set aside.
    if (IsEmptyFile(file_path_)) {
        log::Errorf("[Prefs] the store {} is an empty file", file_path_.string());
        return OpenResult::Damaged;
    }
    const std::string path = file_path_.string();
    const int open_rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options.vfs);
    if (open_rc != SQLITE_OK) return Fail(open_rc, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &WaitUntilDeadline, &busy_deadline_);
    // Write-ahead log with full syncs: a save is one append and one fsync (a rollback
    // journal needs three, which on a busy disk costs several times as long), and every
    // committed save survives a killed process or a power cut. The log is folded back into
    // prefs.sqlite3 when the store closes; after a kill it is replayed at the next open.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if (int rc = Exec(db_, sql); rc != SQLITE_OK) return Fail(rc, "cannot prepare");
    }
    {
        // A sound file gives a single row reading "ok"; otherwise the rows describe problems, and
        // the first is enough to decide and to log. The block finalises the statement, which owns
        // the text, before the next step.
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok()) return Fail(check.rc(), "cannot check");
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return Fail(rc, "cannot check");
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!first || std::string_view(first) != "ok") {
            log::Errorf("[Prefs] the store {} fails its check: {}", path, first ? first : "no answer");
            return OpenResult::Damaged;
        }
    }
    // prefs must be the table we write: a view, or a table without our columns, is damage.
    bool found = false, key_pk = false, has_value = false, other = false;
    {
        // sqlite_master also lists views and indexes, so the type has to be read as well as the
        // name. No row at all means a new store, and found stays false.
        Statement type(db_, "SELECT type FROM sqlite_master WHERE name = 'prefs'");
        if (!type.ok()) return Fail(type.rc(), "cannot read");
        const int rc = sqlite3_step(type.get());
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(type.get(), 0));
            if (!t || std::string_view(t) != "table") {
                log::Errorf("[Prefs] the store {} holds prefs as a {}, not a table", path, t ? t : "nothing");
                return OpenResult::Damaged;
            }
            found = true;
        } else if (rc != SQLITE_DONE) {
            return Fail(rc, "cannot read");
        }
    }
    // An existing table has its columns checked; otherwise one is created. Its value column has no
    // declared type, so SQLite keeps what was bound: the text "12" and the integer 12 stay
    // distinct, which LoadAll relies on.
    if (found) {
        Statement info(db_, "PRAGMA table_info(prefs)");
        if (!info.ok()) return Fail(info.rc(), "cannot read");
        int rc;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
            const std::string_view n = name ? name : "";
            if (n == "key") {
                // Column 1 of table_info is the name and column 5 the place in the primary key,
                // counted from 1, with 0 for a column outside it.
                key_pk = sqlite3_column_int(info.get(), 5) == 1;
            } else if (n == "value") {
                has_value = true;
            } else {
                // Save replaces whole rows with just key and value, so the content of a further
                // column would be lost at the first replacement.
                other = true;
            }
        }
        if (rc != SQLITE_DONE) return Fail(rc, "cannot read");
        if (!key_pk || !has_value || other) {
            log::Errorf("[Prefs] the store {} holds a prefs table of another shape", path);
            return OpenResult::Damaged;
        }
    } else if (int rc = Exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)"); rc != SQLITE_OK) {
        return Fail(rc, "cannot prepare");
    }
    // Saves later wait as long as the open may have, each on its own.
    sqlite3_busy_timeout(db_, static_cast<int>(options.busy_wait.count()));
    return OpenResult::Ok;
}

PreferenceStore::OpenResult PreferenceStore::LoadAll() {
    // Fills values_ without touching dirty_, so rows that nobody changes are not written back. If
    // it fails midway, the rows read so far remain and the caller clears them.
    Statement select(db_, "SELECT key, value FROM prefs");
    if (!select.ok()) return Fail(select.rc(), "cannot read");
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // SQLite allows NULL in a TEXT primary key. Such a row cannot be addressed by name, so it
        // is left out of memory and stays in the table.
        if (!key_text) continue;
        // The length comes from SQLite rather than from a terminating zero, so a key with a zero
        // byte inside stays whole.
        std::string key(key_text, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        // Asked before the value is read in any form, because the type is not reliable once SQLite
        // has converted the column.
        const int type = sqlite3_column_type(s, 1);
        if (type == SQLITE_TEXT) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            values_[key] = std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
            continue;
        }
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 1);
            // 2147483647 is kept as an int; 2147483648 falls through to Raw, where the full 64
            // bits survive.
            if (v >= INT_MIN && v <= INT_MAX) {
                values_[key] = static_cast<int>(v);
                continue;
            }
            log::Warningf("[Prefs] key {} holds {}, beyond a 32-bit integer; read as nothing, kept as it is",
                          key, v);
        } else {
            // Only a hand-edited or damaged file has other kinds; the row is kept as it is.
            log::Warningf("[Prefs] key {} holds neither text nor integer; read as nothing, kept as it is", key);
        }
        // Both numbers are taken before column_text below, which may convert the column to text.
        // Save writes them back, so a real does not pass through its decimal form.
        Raw raw{type, {}, sqlite3_column_int64(s, 1), sqlite3_column_double(s, 1)};
        if (type == SQLITE_BLOB) {
            const auto* b = static_cast<const char*>(sqlite3_column_blob(s, 1));
            // SQLite returns a null pointer for a blob of zero length; the empty literal stands in
            // for it and zero bytes are copied.
            raw.bytes.assign(b ? b : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        } else if (type != SQLITE_NULL) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            raw.bytes.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        }
        values_[key] = std::move(raw);
    }
    if (rc != SQLITE_DONE) return Fail(rc, "cannot read");
    return OpenResult::Ok;
}

// Starts with db_ null and leaves it null on every path, so Save cannot reach the file later. It
// shares the deadline of the failed open: if that was used up waiting, a lock here gives up at
// once.
bool PreferenceStore::ReadOnlyLoad(const OpenOptions& options) {
    const std::string path = file_path_.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_path_, ec)) return false;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, options.vfs) != SQLITE_OK) {
        CloseDb();
        return false;
    }
    sqlite3_busy_handler(db_, &WaitUntilDeadline, &busy_deadline_);
    const bool ok = LoadAll() == OpenResult::Ok;
    CloseDb();
    // All or nothing: half a record is dropped, and the run starts from an empty one.
    if (!ok) values_.clear();
    return ok;
}

PreferenceStore::Kind PreferenceStore::KindOf(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The map compares with std::less<>, so a string_view can be looked up without building a
    // std::string.
    auto it = values_.find(key);
    if (it == values_.end()) return Kind::Absent;
    if (std::holds_alternative<std::string>(it->second)) return Kind::Text;
    if (std::holds_alternative<int>(it->second)) return Kind::Integer;
    return Kind::Other;
}

// The result is copied while the lock is held, so a later set on another thread cannot change what
// the caller got.
std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    }
    return std::string(fallback);
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* i = std::get_if<int>(&it->second)) return *i;
    }
    return fallback;
}

std::string PreferenceStore::RawBytes(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    if (const auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    // Text and int are handled above, so Raw is the only alternative left and std::get cannot
    // throw. For a real or a large integer, bytes holds the decimal text made in LoadAll.
    return std::get<Raw>(it->second).bytes;
}

// Adds the copy under a new name and leaves the value under key as it was; replacing it is up to
// the caller. The lock is held from choosing the name to pruning, so two threads cannot pick the
// same one.
std::string PreferenceStore::KeepAside(std::string_view key, std::string_view kind) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string prefix = std::string(key) + "." + std::string(kind) + ".";
    const std::string base = prefix + UtcStamp();
    // After every copy of this second, padded, so copies sort in the order they were made
    // (a pruned name is never taken again: it would sort first and go first).
    int last = 0;
    // The map is ordered, so names with a common beginning lie side by side from lower_bound, and
    // the first one that differs ends the search.
    for (auto k = values_.lower_bound(base); k != values_.end() && k->first.starts_with(base); ++k) {
        const std::string_view rest = std::string_view(k->first).substr(base.size());
        // The bare stamp counts as copy 1 and "-007" as 7; a rest that does not parse leaves 0 and
        // does not affect the numbering.
        int n = rest.empty() ? 1 : 0;
        if (rest.size() > 1 && rest[0] == '-') std::from_chars(rest.data() + 1, rest.data() + rest.size(), n);
        last = std::max(last, n);
    }
    for (const std::string& gone : deleted_) {
        if (gone.starts_with(base)) last = std::max(last, 1);
    }
    // The first copy of a second takes the bare stamp, the next "-002", then "-003". The padding
    // makes "-010" sort after "-009".
    std::string kept = last == 0 ? base : fmt::format("{}-{:03}", base, last + 1);
    Value copy = it->second;
    values_.emplace(kept, std::move(copy));
    dirty_.insert(kept);
    deleted_.erase(kept);

    // The names are gathered first because DeleteLocked erases from values_, which would
    // invalidate the iterator in use.
    std::vector<std::string> copies;
    for (auto k = values_.lower_bound(prefix); k != values_.end() && k->first.starts_with(prefix); ++k)
        copies.push_back(k->first);
    // "T...Z" stamps sort by time; a "-nnn" suffix sorts after its own second's first copy.
    std::sort(copies.begin(), copies.end());
    // With six copies only i = 0 passes, as 0 + 5 < 6, so one goes; with five or fewer none does.
    // Subtracting from the unsigned size instead would wrap around for short lists.
    for (std::size_t i = 0; i + kMaxKeptCopies < copies.size(); ++i) DeleteLocked(copies[i]);
    return kept;
}

void PreferenceStore::SetValue(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    if (!dirty_.contains(key)) dirty_.emplace(key);
    // A set after a delete cancels the delete; the write replaces any row that is still stored.
    if (auto d = deleted_.find(key); d != deleted_.end()) deleted_.erase(d);
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
    SetValue(key, std::move(value));
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    SetValue(key, value);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it != values_.end() && !std::holds_alternative<Raw>(it->second);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    DeleteLocked(key);
}

// The caller holds mutex_, which is not recursive, so KeepAside calls this instead of DeleteKey.
// Dropping the key from dirty_ along with its value is what lets Save look up dirty keys
// unchecked. A key that was never stored is noted too, and its DELETE simply matches no row.
void PreferenceStore::DeleteLocked(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    if (auto d = dirty_.find(key); d != dirty_.end()) dirty_.erase(d);
    if (!deleted_.contains(key)) deleted_.emplace(key);
}

bool PreferenceStore::Save() {
    std::lock_guard lock(mutex_);
    // Nothing changed means no transaction and no disk sync, and success even for a store in
    // memory.
    if (dirty_.empty() && deleted_.empty()) return true;
    if (!db_) {
        // Said once: every pause and quit would say it again.
        if (!told_in_memory_) log::Error("[Prefs] save skipped: the store lives in memory only this run");
        told_in_memory_ = true;
        return false;
    }
    // Takes the write lock at once, so a wait for another process happens here, before any row has
    // changed. The mutex is held through the whole save, so other threads' reads and sets wait
    // too.
    if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
    bool ok = true;
    {
        // Both statements are prepared once and reset after each row. The block finalises them
        // before the COMMIT or ROLLBACK below.
        Statement del(db_, "DELETE FROM prefs WHERE key = ?1");
        Statement put(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
        ok = del.ok() && put.ok();
        for (auto it = deleted_.begin(); ok && it != deleted_.end(); ++it) {
            // SQLITE_STATIC means SQLite does not copy the bytes. They stay put until the step,
            // because the mutex keeps the sets and the map unchanged.
            sqlite3_bind_text(del.get(), 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
            ok = sqlite3_step(del.get()) == SQLITE_DONE;
            sqlite3_reset(del.get());
        }
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            // Not checked against end(): a dirty key always has its value in the map.
            const Value& v = values_.find(*it)->second;
            sqlite3_stmt* p = put.get();
            sqlite3_bind_text(p, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
            if (const auto* s = std::get_if<std::string>(&v)) {
                sqlite3_bind_text64(p, 2, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else if (const auto* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(p, 2, *i);
            } else {
                // A kept copy of a value of another type goes back as that type.
                const Raw& raw = std::get<Raw>(v);
                switch (raw.type) {
                    case SQLITE_BLOB:
                        sqlite3_bind_blob64(p, 2, raw.bytes.data(), raw.bytes.size(), SQLITE_STATIC);
                        break;
                    case SQLITE_NULL:
                        sqlite3_bind_null(p, 2);
                        break;
                    case SQLITE_INTEGER:
                        sqlite3_bind_int64(p, 2, raw.integer);
                        break;
                    default:
                        sqlite3_bind_double(p, 2, raw.real);
                        break;
                }
            }
            ok = sqlite3_step(p) == SQLITE_DONE;
            sqlite3_reset(p);
        }
        if (!ok) log::Errorf("[Prefs] save failed: {}", sqlite3_errmsg(db_));
    }
    if (ok && Exec(db_, "COMMIT") != SQLITE_OK) ok = false;
    if (!ok) {
        // Called directly rather than through Exec, so its failure is not logged: after some
        // errors SQLite has already rolled back, and this then finds no open transaction.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;  // the changes stay pending for the next save
    }
    // Emptied only once the commit has succeeded; clearing earlier would lose track of changes
    // that never reached the file.
    dirty_.clear();
    deleted_.clear();
    return true;
}

PreferenceStore* PreferenceStore::Current() {
    return g_current.load(std::memory_order_acquire);
}

void PreferenceStore::SetCurrent(PreferenceStore* store) {
    g_current.store(store, std::memory_order_release);
}

}  // namespace mx
