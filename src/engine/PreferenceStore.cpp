#include "engine/PreferenceStore.hpp"

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <system_error>
#include <utility>

#include "engine/Log.hpp"
#include "engine/WallClock.hpp"

namespace mx {

namespace {

std::atomic<PreferenceStore*> g_current{nullptr};

// Runs one statement that returns no rows; logs and returns false on failure.
bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    log::Errorf("[Prefs] {} failed: {}", sql, err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    return false;
}

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

std::string TimeStamp() {
    DateTime now = WallClock::LocalNow();
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.Year(), now.Month(), now.Day(), now.Hour(),
                       now.Minute(), now.Second());
}

// Moves a store file that could not be read out of the way, so the player's data is never
// deleted: a maintainer can still look at it. (A write-ahead log beside it has been folded
// into it or discarded as unusable by SQLite when the failed connection closed.)
void SetAside(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
    const std::string base = file.string() + ".broken-" + TimeStamp();
    std::filesystem::path target = base;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        log::Errorf("[Prefs] could not set aside the unreadable store {}: {}", file.string(), ec.message());
        return;
    }
    log::Errorf("[Prefs] unreadable store set aside as {}", target.string());
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

PreferenceStore::~PreferenceStore() {
    if (Current() == this) SetCurrent(nullptr);
    CloseDb();
}

void PreferenceStore::CloseDb() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& data_dir) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(data_dir));
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    store->file_path_ = data_dir / kFileName;
    if (store->OpenFile() && store->LoadAll()) return store;

    store->CloseDb();
    store->values_.clear();
    SetAside(store->file_path_);
    if (store->OpenFile() && store->LoadAll()) return store;

    store->CloseDb();
    store->values_.clear();
    log::Errorf("[Prefs] no usable store in {}; preferences live in memory only this run", data_dir.string());
    store->file_path_.clear();
    return store;
}

bool PreferenceStore::OpenFile() {
    const std::string path = file_path_.string();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        log::Errorf("[Prefs] cannot open {}: {}", path, db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Write-ahead log with full syncs: a save is one append and one fsync (a rollback
    // journal needs three, which on a busy disk costs several times as long), and every
    // committed save survives a killed process or a power cut. The log is folded back into
    // prefs.sqlite3 when the store closes; after a kill it is replayed at the next open.
    return Exec(db_, "PRAGMA journal_mode=WAL") && Exec(db_, "PRAGMA synchronous=FULL") &&
           Exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value)");
}

bool PreferenceStore::LoadAll() {
    Statement select(db_, "SELECT key, value FROM prefs");
    if (!select.ok()) {
        log::Errorf("[Prefs] cannot read {}: {}", file_path_.string(), sqlite3_errmsg(db_));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!key_text) continue;
        std::string key(key_text, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_TEXT: {
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                values_[key] = std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
                break;
            }
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(s, 1);
                if (v < INT_MIN || v > INT_MAX) {
                    log::Warningf("[Prefs] key {} holds {}, beyond a 32-bit integer; ignored", key, v);
                } else {
                    values_[key] = static_cast<int>(v);
                }
                break;
            }
            default:
                // Only a hand-edited file has other kinds; the row is left as it is.
                log::Warningf("[Prefs] key {} holds neither text nor integer; ignored", key);
                break;
        }
    }
    if (rc != SQLITE_DONE) {
        log::Errorf("[Prefs] cannot read {}: {}", file_path_.string(), sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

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

void PreferenceStore::SetValue(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    if (!dirty_.contains(key)) dirty_.emplace(key);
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
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    if (auto d = dirty_.find(key); d != dirty_.end()) dirty_.erase(d);
    if (!deleted_.contains(key)) deleted_.emplace(key);
}

bool PreferenceStore::Save() {
    std::lock_guard lock(mutex_);
    if (dirty_.empty() && deleted_.empty()) return true;
    if (!db_) {
        log::Error("[Prefs] save skipped: the store lives in memory only this run");
        return false;
    }
    if (!Exec(db_, "BEGIN IMMEDIATE")) return false;
    bool ok = true;
    {
        Statement del(db_, "DELETE FROM prefs WHERE key = ?1");
        Statement put(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
        ok = del.ok() && put.ok();
        for (auto it = deleted_.begin(); ok && it != deleted_.end(); ++it) {
            sqlite3_bind_text(del.get(), 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
            ok = sqlite3_step(del.get()) == SQLITE_DONE;
            sqlite3_reset(del.get());
        }
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            const Value& v = values_.find(*it)->second;
            sqlite3_bind_text(put.get(), 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
            if (const auto* s = std::get_if<std::string>(&v)) {
                sqlite3_bind_text64(put.get(), 2, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                sqlite3_bind_int(put.get(), 2, std::get<int>(v));
            }
            ok = sqlite3_step(put.get()) == SQLITE_DONE;
            sqlite3_reset(put.get());
        }
        if (!ok) log::Errorf("[Prefs] save failed: {}", sqlite3_errmsg(db_));
    }
    if (ok && !Exec(db_, "COMMIT")) ok = false;
    if (!ok) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;  // the changes stay pending for the next save
    }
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
