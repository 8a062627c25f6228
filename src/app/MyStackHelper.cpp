#include "app/MyStackHelper.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Guid.hpp"
#include "engine/Log.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/BaseScene.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/HandSystemHelper.hpp"

namespace {

// The screen of the last binding and its listener there, removed at the next binding.
mx::Weak<BaseScene> bound_scene;
SceneEventHandle bound_listener;

std::string Named(const StackMethodClass& entry) {
    return entry.name.empty() ? "#" + std::to_string(entry.id) : entry.name;
}

// A negative or unreadable duration waits nothing rather than confusing the timer.
float SafeDuration(float duration) {
    return std::isfinite(duration) && duration > 0 ? duration : 0.0f;
}

}  // namespace

void MyStackHelper::AppendStack(StackMethod method, int sort_order, std::string name) {
    queued_stacks.push_back({std::move(method), sort_order, ++next_id_, std::move(name)});
}

void MyStackHelper::InsertStack(StackMethod method, std::string name) {
    queued_stacks.insert(queued_stacks.begin(), {std::move(method), INT_MIN, ++next_id_, std::move(name)});
}

bool MyStackHelper::IsQueued(std::uint64_t id) {
    return std::any_of(queued_stacks.begin(), queued_stacks.end(),
                       [id](const StackMethodClass& s) { return s.id == id; });
}

void MyStackHelper::UpdateStack() {
    if (!stack_strings.empty()) return;
    std::vector<StackMethodClass> snapshot = queued_stacks;
    std::stable_sort(
        snapshot.begin(), snapshot.end(),
        [](const StackMethodClass& a, const StackMethodClass& b) { return a.sort_order < b.sort_order; });
    for (const StackMethodClass& entry : snapshot) {
        // An entry may run the queue itself or clear it: what already left must not run twice.
        if (!IsQueued(entry.id)) continue;
        std::erase_if(queued_stacks, [&](const StackMethodClass& s) { return s.id == entry.id; });
        if (!entry.stack_method) continue;
        const int stops_before = stops_;
        try {
            if (entry.stack_method()) {
                ++stops_;
                return;
            }
            // It ran the queue itself and that run opened something: one popup at a time.
            if (stops_ != stops_before) return;
        } catch (const std::exception& e) {
            mx::log::Errorf("[MyStackHelper] the queued entry {} failed: {}; the rest waits for the next run",
                            Named(entry), e.what());
            return;
        } catch (...) {
            mx::log::Errorf("[MyStackHelper] the queued entry {} failed; the rest waits for the next run",
                            Named(entry));
            return;
        }
    }
}

void MyStackHelper::AppendStack(const std::string& stack) {
    stack_strings.push_back(stack);
}

void MyStackHelper::DeleteStack(const std::string& stack) {
    auto it = std::find(stack_strings.begin(), stack_strings.end(), stack);
    if (it != stack_strings.end()) stack_strings.erase(it);
}

void MyStackHelper::DelayStack(float duration, std::function<void()> action) {
    const std::string token = mx::Guid::NewGuid();
    AppendStack(token);
    HoldFor(duration, token, std::move(action));
}

void MyStackHelper::AppendDelayStack(float duration) {
    AppendStack(
        [duration] {
            DelayStack(duration, [] { UpdateStack(); });
            return true;
        },
        0, fmt::format("MyStackHelper::AppendDelayStack({})", duration));
}

void MyStackHelper::AppendInputBusy(float duration, std::function<void()> action) {
    HoldFor(duration, {}, std::move(action));
}

void MyStackHelper::HoldFor(float duration, std::string queue_token, std::function<void()> action) {
    const std::string busy = AppendInputBusy();
    // Every token made here is released by its timer, however the timer ends.
    auto release = [busy, queue_token] {
        DeleteInputBusy(busy);
        if (!queue_token.empty()) DeleteStack(queue_token);  // nothing when ClearStack dropped it
    };
    auto finished = std::make_shared<bool>(false);
    mx::Tweens::DelayedCall(SafeDuration(duration), [release, finished, action = std::move(action)] {
        *finished = true;
        release();
        if (action) action();
    }).OnKill([release, finished] {
        // A timer killed before its end must not leave input or the queue held for good.
        if (*finished) return;
        release();
        mx::log::Info("[MyStackHelper] a timer holding input was stopped early; its action is dropped");
    });
}

std::string MyStackHelper::AppendInputBusy() {
    std::string token = mx::Guid::NewGuid();
    EscapeInputHelper::AppendBusy(token);
    HandSystemHelper::AppendBusy(token);
    return token;
}

void MyStackHelper::DeleteInputBusy(const std::string& raycaster) {
    EscapeInputHelper::RemoveBusy(raycaster);
    HandSystemHelper::RemoveBusy(raycaster);
}

void MyStackHelper::UnbindScene() {
    if (BaseScene* old = bound_scene.Get()) old->RemoveListener(bound_listener);
    bound_scene.Reset();
    bound_listener = {};
}

void MyStackHelper::BanndingScene(BaseScene* base_scene) {
    UnbindScene();
    if (!base_scene) {
        mx::log::Warning("[MyStackHelper] BanndingScene without a screen; the queue stays unbound");
        return;
    }
    bound_scene = base_scene;
    bound_listener = base_scene->AddListener(std::string(BaseScene::_Showed), [](BaseScene* scene) {
        mx::Weak<BaseScene> shown = scene;
        AppendInputBusy(kShowedDelay, [shown] {
            // Another popup opened within the wait: it runs the queue when it closes.
            if (BaseScene* s = shown.Get(); s && s->SceneState == BaseScene::_Showed) UpdateStack();
        });
    });
    UpdateStack();
}

void MyStackHelper::ClearStack() {
    stack_strings.clear();
    queued_stacks.clear();
    // Their swim-in steps went with the queue: the spawn queue may show those copies now.
    MyAquariumHelper::view_fishes.clear();
}
