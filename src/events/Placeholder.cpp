/*
 * Stands in for features by logging one warning per operation name and otherwise doing nothing.
 * The popup entry and the button click both come back to WarnOnce, which keeps the names seen in a
 * set under a mutex.
 */
#include "events/Placeholder.hpp"

#include <mutex>
#include <set>
#include <string>

#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"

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
        // emplace reports false for a name already in the set, so a repeat ends here; the log call
        // below runs after the lock is released.
        if (!Warned().emplace(operation).second) return;
    }
    mx::log::Warningf("[Placeholder] {} is not built yet; it does nothing this run", operation);
}

void Placeholder::AppendStack(std::string operation, int sort_order) {
    WarnOnce(operation);
    // Copied first, because the lambda below moves operation away while the queue still needs the
    // name.
    std::string name = operation;
    MyStackHelper::AppendStack(
        [operation = std::move(operation)] {
            WarnOnce(operation);
            return false;
        },
        sort_order, std::move(name));
}

void Placeholder::ResetForTests() {
    std::lock_guard lock(Mutex());
    Warned().clear();
}

void Placeholder::BindButton(mx::Node* root, std::string_view path, std::string operation) {
    mx::Node* node = root ? root->Find(path) : nullptr;
    mx::Button* button = node ? node->GetComponent<mx::Button>() : nullptr;
    if (!button) return;
    // Cleared first, so binding the same button twice leaves one listener.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([operation = std::move(operation)] { WarnOnce(operation); });
}
