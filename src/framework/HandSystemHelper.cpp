/*
 * Keeps a list of distinct busy keys and switches the UI event system on only when that list is
 * empty. Each static change ends in Apply, which works the state out again from the list. Callers
 * sharing a key share one hold, so the first RemoveBusy releases it.
 */
#include "framework/HandSystemHelper.hpp"

#include <algorithm>

#include "engine/ui/EventSystem.hpp"

void HandSystemHelper::Apply() {
    mx::EventSystem::SetEnabled(disable_busys.empty());
}

void HandSystemHelper::AppendBusy(const std::string& key) {
    HandSystemHelper* h = Get();
    if (std::find(h->disable_busys.begin(), h->disable_busys.end(), key) == h->disable_busys.end())
        h->disable_busys.push_back(key);
    h->Apply();
}

void HandSystemHelper::RemoveBusy(const std::string& key) {
    HandSystemHelper* h = Get();
    std::erase(h->disable_busys, key);
    h->Apply();
}

void HandSystemHelper::ClearBusy() {
    HandSystemHelper* h = Get();
    h->disable_busys.clear();
    h->Apply();
}

bool HandSystemHelper::IsBusying() {
    return !Get()->disable_busys.empty();
}
