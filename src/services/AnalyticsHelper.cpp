#include "services/AnalyticsHelper.hpp"

#include "engine/Guid.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"

std::string AnalyticsHelper::GetDataHashCode() {
    mx::PreferenceStore* prefs = mx::PreferenceStore::Current();
    if (!prefs) {
        // Without a store the id cannot last: a fresh one each time, and say so.
        mx::log::Error("[Analytics] no preference store; the install id is not kept");
        return mx::Guid::NewGuid();
    }
    // An empty text, or an integer stored under the key, counts as no id.
    std::string id = prefs->GetString(kPreferenceKey);
    if (prefs->HasKey(kPreferenceKey) && !id.empty()) return id;
    id = mx::Guid::NewGuid();
    prefs->SetString(kPreferenceKey, id);
    if (!prefs->Save()) mx::log::Error("[Analytics] the install id could not be saved yet");
    return id;
}
