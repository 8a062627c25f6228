#include "framework/PlayerPrefsHelper.hpp"

#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "framework/StringExtension.hpp"

namespace {

// One mutex per key in use, dropped when its last holder leaves, so the table only ever
// holds the keys being read or written right now.
class KeyLocks {
    struct Entry {
        std::mutex mutex;
        int users = 0;
    };
    using Map = std::unordered_map<std::string, Entry>;

public:
    class Guard {
    public:
        Guard(KeyLocks& locks, const std::string& key) : locks_(locks) {
            {
                std::lock_guard table(locks_.mutex_);
                it_ = locks_.entries_.try_emplace(key).first;
                ++it_->second.users;
            }
            // Map nodes don't move on rehash, so the entry stays put while we hold it.
            it_->second.mutex.lock();
        }
        ~Guard() {
            it_->second.mutex.unlock();
            std::lock_guard table(locks_.mutex_);
            if (--it_->second.users == 0) locks_.entries_.erase(it_);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        KeyLocks& locks_;
        Map::iterator it_;
    };

private:
    std::mutex mutex_;
    Map entries_;
};

KeyLocks& Locks() {
    static KeyLocks locks;
    return locks;
}

mx::PreferenceStore* StoreOrComplain() {
    mx::PreferenceStore* store = mx::PreferenceStore::Current();
    if (!store) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true)) {
            mx::log::Error("[PlayerPrefs] no preference store is open; values are neither read nor kept");
        }
    }
    return store;
}

}  // namespace

PlayerPrefsHelper::Read PlayerPrefsHelper::ReadString(const std::string& key) {
    KeyLocks::Guard guard(Locks(), key);
    Read read;
    mx::PreferenceStore* store = StoreOrComplain();
    if (!store) return read;
    const mx::PreferenceStore::Kind kind = store->KindOf(key);
    if (kind == mx::PreferenceStore::Kind::Absent) return read;
    if (kind != mx::PreferenceStore::Kind::Text) {
        // An integer, blob or null under a text key: as unreadable as bad text.
        read.undecodable = true;
        read.stored = store->RawBytes(key);
        return read;
    }
    std::string stored = store->GetString(key);
    std::optional<std::string> text = StringExtension::TryFromBase64(stored);
    if (text) {
        read.value = std::move(*text);
    } else {
        read.undecodable = true;
        read.stored = std::move(stored);
    }
    return read;
}

std::string PlayerPrefsHelper::GetString(const std::string& key) {
    Read read = ReadString(key);
    if (read.undecodable)
        mx::log::Warningf("[PlayerPrefs] {}: stored value is not decodable, read as empty", key);
    return std::move(read.value);
}

void PlayerPrefsHelper::SetString(const std::string& key, const std::string& vaule) {
    KeyLocks::Guard guard(Locks(), key);
    if (mx::PreferenceStore* store = StoreOrComplain())
        store->SetString(key, StringExtension::TOBase64(vaule));
}
