#pragma once
// Guards a hub routine holds while it animates: the hub's touches off, the live aquarium's
// touches off, the popup queue run on at the end. Each releases once, in its destructor, so
// a routine that ends, is stopped or loses its hub early leaves nothing locked.

#include <string>

#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

namespace hublocks {

// Declared first in a routine, so it runs last: the queue goes on once the locks are off.
struct QueueOnward {
    QueueOnward() = default;
    QueueOnward(const QueueOnward&) = delete;
    QueueOnward& operator=(const QueueOnward&) = delete;
    ~QueueOnward() { MyStackHelper::UpdateStack(); }
};

// A named hold of the popup queue: no other queued step starts meanwhile.
struct QueueHold {
    std::string name;
    explicit QueueHold(std::string hold) : name(std::move(hold)) { MyStackHelper::AppendStack(name); }
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;
    ~QueueHold() { MyStackHelper::DeleteStack(name); }
};

struct TouchesOff {
    mx::Weak<BaseScene> scene;
    std::string token;
    explicit TouchesOff(BaseScene* s) : scene(s), token(s->AppendGraphicRaycaster()) {}
    TouchesOff(const TouchesOff&) = delete;
    TouchesOff& operator=(const TouchesOff&) = delete;
    ~TouchesOff() {
        if (BaseScene* s = scene.Get()) s->DeleteGraphicRaycaster(token);
    }
};

struct AquariumTouchesOff {
    AquariumTouchesOff() { MyAquariumHelper::UpdateRaycaster(false); }
    AquariumTouchesOff(const AquariumTouchesOff&) = delete;
    AquariumTouchesOff& operator=(const AquariumTouchesOff&) = delete;
    ~AquariumTouchesOff() { MyAquariumHelper::UpdateRaycaster(true); }
};

// The back key and touches off until released (MyStackHelper's input-busy token).
struct InputBusy {
    std::string token = MyStackHelper::AppendInputBusy();
    InputBusy() = default;
    InputBusy(const InputBusy&) = delete;
    InputBusy& operator=(const InputBusy&) = delete;
    void Release() {
        if (token.empty()) return;
        MyStackHelper::DeleteInputBusy(token);
        token.clear();
    }
    ~InputBusy() { Release(); }
};

}  // namespace hublocks
