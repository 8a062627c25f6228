/*
 * Moves values in two steps: Fetch copies the server's values into fetched_, and Activate copies
 * those into active_, which GetValue reads before the defaults. Nothing can be fetched or read
 * until a dependency check has answered that the service is available.
 */
#include "platform/ScriptedRemoteConfig.hpp"

#include <utility>

#include "platform/CallbackQueue.hpp"

namespace mx::platform {

void ScriptedRemoteConfig::CheckDependencies(std::function<void(bool available)> done) {
    ++dependency_checks;
    if (!dependencies_answer) return;
    // Read now, not when the answer runs, so a later change of `available` affects only later
    // checks.
    const bool ok = available;
    std::weak_ptr<ScriptedRemoteConfig*> alive = alive_;
    CallbackQueue::Post(0, [alive, ok, done = std::move(done)] {
        auto self = alive.lock();
        if (!self) return;
        (*self)->started_ = ok;
        if (done) done(ok);
    });
}

void ScriptedRemoteConfig::SetDefaults(std::map<std::string, std::string, std::less<>> defaults) {
    defaults_ = std::move(defaults);
}

bool ScriptedRemoteConfig::ReadServer(std::map<std::string, std::string, std::less<>>& out) {
    if (fetch_answer == FetchAnswer::Fails) return false;
    out = server;
    return true;
}

void ScriptedRemoteConfig::Fetch(double cache_seconds, std::function<void()> done) {
    ++fetches;
    // Only recorded: no cache age is applied here.
    last_cache_seconds = cache_seconds;
    if (fetch_answer == FetchAnswer::NeverAnswers) return;
    std::weak_ptr<ScriptedRemoteConfig*> alive = alive_;
    CallbackQueue::Post(0, [alive, done = std::move(done)] {
        auto self = alive.lock();
        if (!self) return;
        ScriptedRemoteConfig& s = **self;
        std::map<std::string, std::string, std::less<>> values;
        // Before a successful dependency check the fetch fails without calling ReadServer.
        s.last_fetch_ok_ = s.started_ && s.ReadServer(values);
        // A failed fetch leaves the earlier fetched values in place.
        if (s.last_fetch_ok_) s.fetched_ = std::move(values);
        if (done) done();
    });
}

void ScriptedRemoteConfig::Activate() {
    ++activations;
    // After a failed fetch the active values stay as they were.
    if (last_fetch_ok_) active_ = fetched_;
}

std::optional<std::string> ScriptedRemoteConfig::GetValue(std::string_view key) const {
    if (!started_ || reads_fail) return std::nullopt;
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    // An unknown key gives an empty text; nullopt is kept for a service that cannot answer.
    return std::string();
}

}  // namespace mx::platform
