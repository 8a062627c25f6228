#pragma once
// Base of a small saved record kept whole, as JSON, under the preference key T::TypeName
// (T derives from SingletonData<T>, is default-constructible and has nlohmann ADL
// to_json / from_json for ordered_json). Get reads it once; FlushData puts it back into
// the preference store's memory, which the store's next Save writes to storage.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "framework/PlayerPrefsHelper.hpp"
#include "framework/SingletonClass.hpp"
#include "framework/UnreadableText.hpp"

template <class T>
class SingletonData {
public:
    static T& Get() {
        static_assert(HasSingletonTypeName<T>, "T needs static constexpr std::string_view TypeName");
        return _instance.Get(&Load);
    }

    void FlushData() const {
        nlohmann::ordered_json j = static_cast<const T&>(*this);
        // A string holding bad UTF-8 must not make the save throw and lose the record.
        PlayerPrefsHelper::SetString(Key(), j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }

    static std::string Key() { return std::string(T::TypeName); }
    static bool HasInstance() { return _instance.Has(); }
    // Drops the cached record (a test standing for a restart). No reference may be held.
    static void ResetForTests() { _instance.Reset(); }

protected:
    SingletonData() = default;

private:
    static std::unique_ptr<T> Load() {
        const std::string key = Key();
        PlayerPrefsHelper::Read read = PlayerPrefsHelper::ReadString(key);
        if (read.undecodable) {
            // The next FlushData overwrites it: keep the stored text aside first.
            mx::log::Errorf("[SingletonData] {}: stored value is not decodable, starting fresh", key);
            KeepUnreadable(key, read.stored);
            return std::unique_ptr<T>(new T());
        }
        if (read.value.empty()) return std::unique_ptr<T>(new T());
        std::unique_ptr<T> record(new T());
        std::string why;
        try {
            auto j = nlohmann::ordered_json::parse(read.value);
            j.get_to(*record);
            return record;
        } catch (const std::exception& e) {
            why = e.what();
        }
        mx::log::Errorf("[SingletonData] {}: stored text is not a readable record ({}), starting fresh", key,
                        why);
        KeepUnreadable(key, read.value);
        return std::unique_ptr<T>(new T());
    }

    static inline LazyInstance<T> _instance;
};
