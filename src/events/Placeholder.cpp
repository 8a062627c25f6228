#include "events/Placeholder.hpp"

#include <mutex>
#include <set>
#include <string>

#include "engine/Log.hpp"

namespace {

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string, std::less<>>& Warned() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

}  // namespace

void Placeholder::WarnOnce(std::string_view operation) {
    {
        std::lock_guard lock(Mutex());
        if (!Warned().emplace(operation).second) return;
    }
    mx::log::Warningf("[Placeholder] {} is not built yet; it does nothing this run", operation);
}

void Placeholder::ResetForTests() {
    std::lock_guard lock(Mutex());
    Warned().clear();
}
