/*
 * Checks reported screen actions against a fixed list of steps and runs the unlock once the list
 * is used up. Each reporter hands its step name to RemoveStep, which takes matches off the front
 * of one shared list. StartPlay also restarts the time window the steps must fall in.
 */
#include "debug/DebugUnlockHelper.hpp"

#include "debug/DebugHelper.hpp"
#include "engine/Time.hpp"

#ifndef MX_DEBUG_UNLOCK_STEPS
#error "MX_DEBUG_UNLOCK_STEPS comes from the build (CMake's list of that name)"
#endif

namespace {

std::vector<std::string> Sequence() {
    std::vector<std::string> steps;
    const std::string_view all = MX_DEBUG_UNLOCK_STEPS;
    std::size_t at = 0;
    while (at <= all.size()) {
        // With no comma left, find gives npos and min turns it into the end of the text. For
        // "a,,b" the empty piece is skipped, and at ends at 5, past the size of 4.
        const std::size_t comma = std::min(all.find(',', at), all.size());
        if (comma > at) steps.emplace_back(all.substr(at, comma - at));
        at = comma + 1;
    }
    return steps;
}

}  // namespace

std::vector<std::string>& DebugUnlockHelper::play_steps() {
    static std::vector<std::string> steps = Sequence();
    return steps;
}

void DebugUnlockHelper::ResetForTests() {
    debug_disable = false;
    play_steps() = Sequence();
    realtimeSinceStartup = -1e300;
}

void DebugUnlockHelper::StartPlay() {
    // Set before the step is matched, or a first report would still be measured from -1e300 and be
    // dropped as late.
    realtimeSinceStartup = mx::Time::RealtimeSinceStartup();
    RemoveStep("start_play");
}
void DebugUnlockHelper::StartPause() { RemoveStep("start_pause"); }
void DebugUnlockHelper::StartTheme() { RemoveStep("start_theme"); }
void DebugUnlockHelper::StartSetting() { RemoveStep("start_setting"); }
void DebugUnlockHelper::StartPlaySound() { RemoveStep("start_play_sound"); }
void DebugUnlockHelper::StartRightHand() { RemoveStep("start_right_hand"); }
void DebugUnlockHelper::StartLanguages() { RemoveStep("start_languages"); }

void DebugUnlockHelper::RemoveStep(std::string_view play_step) {
    if (listener) listener(play_step);
    if (debug_disable) return;
    if (mx::Time::RealtimeSinceStartup() - realtimeSinceStartup > kWindowSeconds) return;
    auto& steps = play_steps();
    if (steps.empty()) return;
    if (play_step != steps.front()) {
        debug_disable = true;
        return;
    }
    steps.erase(steps.begin());
    if (!steps.empty()) return;
    if (on_unlocked)
        on_unlocked();
    else
        DebugHelper::Initialized();
    debug_disable = true;
}
