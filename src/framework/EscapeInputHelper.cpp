/*
 * Keeps the back-key handlers in one list sorted by order and, on a press, asks them from the
 * front until one returns true. Registering and moving both go through Insert, which keeps the
 * sorting that EscapeKeyDown relies on. Busy keys form a separate list that Update checks before
 * it dispatches.
 */
#include "framework/EscapeInputHelper.hpp"

#include <algorithm>

#include "engine/Input.hpp"

void EscapeInputHelper::Insert(PressBackData data) {
    // After every entry of the same or a lower order: a stable insert keeps adding order.
    auto at = std::upper_bound(handlers.begin(), handlers.end(), data.order,
                               [](int order, const PressBackData& d) { return order < d.order; });
    // With orders 1, 2, 2, 5 in the list, a new 2 goes in just before the 5.
    handlers.insert(at, std::move(data));
}

PressBackHandle EscapeInputHelper::Append(PressBackEventHandler handler, int order, int guid) {
    PressBackHandle handle{++next_handle_};
    Get()->Insert(PressBackData{std::move(handler), order, guid, handle});
    return handle;
}

void EscapeInputHelper::Append(PressBackHandle handle, int order, int guid) {
    auto& list = Get()->handlers;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const PressBackData& d) { return d.handle == handle; });
    if (it == list.end()) return;
    // Taken out before the erase, which destroys the element. The handle stays the same, but the
    // entry now comes last among equals, even if its order did not change.
    PressBackData data = std::move(*it);
    list.erase(it);
    data.order = order;
    data.guid = guid;
    Get()->Insert(std::move(data));
}

void EscapeInputHelper::Remove(PressBackHandle handle) {
    std::erase_if(Get()->handlers, [&](const PressBackData& d) { return d.handle == handle; });
}

void EscapeInputHelper::Remove(int guid) {
    // Entries added without a tag share -1, so removing -1 drops all of them.
    std::erase_if(Get()->handlers, [&](const PressBackData& d) { return d.guid == guid; });
}

void EscapeInputHelper::Clear() {
    Get()->handlers.clear();
}

void EscapeInputHelper::AppendBusy(const std::string& key) {
    auto& list = Get()->busys;
    // A key is held once: two adds are undone by one RemoveBusy.
    if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
}

void EscapeInputHelper::RemoveBusy(const std::string& key) {
    std::erase(Get()->busys, key);
}

void EscapeInputHelper::ClearBusy() {
    Get()->busys.clear();
}

bool EscapeInputHelper::IsBusying() {
    return !Get()->busys.empty();
}

void EscapeInputHelper::EscapeKeyDown() {
    // A handler may register or remove handlers (a screen closing): walk a copy.
    const std::vector<PressBackData> snapshot = Get()->handlers;
    for (const PressBackData& d : snapshot)
        if (d.handler && d.handler()) return;
}

void EscapeInputHelper::Update() {
    if (busys.empty() && mx::Input::BackPressed()) EscapeKeyDown();
}
