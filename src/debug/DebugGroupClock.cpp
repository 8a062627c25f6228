// Group 004: the game clock moved by minutes, hours or days (in memory only), and shown.
#include <cstdlib>

#include "debug/DebugHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Label.hpp"
#include "framework/MySystemHelper.hpp"

namespace {

constexpr std::string_view kGroup = "group_004";
constexpr double kMaxDays = 36500;  // a hundred years either way

// Every unit is turned into days first: 90 in the Minute field is 90 / 1440 = 0.0625 days, or
// 5,400 seconds. A refused entry leaves the clock as it was.
void Move(std::string_view control, const std::string& text, double unit_days) {
    const auto v = DebugHelper::ParseInt(text);
    if (!v) return DebugHelper::Refuse(control, text, "not a whole number");
    const double days = static_cast<double>(*v) * unit_days;
    // The limit holds for the total offset, kept in seconds, and not for one entry. At 36,000 days
    // ahead, 500 more is accepted and 600 is refused.
    if (std::abs(days + MySystemHelper::Offset() / 86400.0) > kMaxDays)
        return DebugHelper::Refuse(control, text, "the clock would move beyond 36,500 days");
    MySystemHelper::AdjustServerTime(mx::TimeSpan::FromDays(days));
    mx::log::Infof("[Debug] {} {} (the clock reads {})", control, *v,
                   DebugHelper::GeneralDateTime(MySystemHelper::Now()));
}

}  // namespace

void DebugHelper::UpdateGroup004() {
    AppendInputField(ControlPath(kGroup, "Minute"), [](const std::string& t) { Move("Minute", t, 1.0 / 1440); });
    AppendInputField(ControlPath(kGroup, "Hour"), [](const std::string& t) { Move("Hour", t, 1.0 / 24); });
    AppendInputField(ControlPath(kGroup, "Day"), [](const std::string& t) { Move("Day", t, 1); });
    if (mx::Node* text = Find(ControlPath(kGroup, "SystemTime/Text"))) {
        // Set at once because ClockLoop waits a second before its first update.
        if (auto* label = text->GetComponent<mx::Label>()) label->SetText(GeneralDateTime(MySystemHelper::Now()));
        StartRoutine(ClockLoop());
    } else {
        mx::log::Warningf("[Debug] the control {} is missing; skipped", ControlPath(kGroup, "SystemTime/Text"));
    }
}

void DebugHelper::OnEnable() {
    DelayBehaviour::OnEnable();
    // Starts the loop again when the panel is enabled later. Until isInitialized is set, that is
    // left to UpdateGroup004.
    if (isInitialized && Find(ControlPath(kGroup, "SystemTime/Text"))) StartRoutine(ClockLoop());
}

mx::Routine DebugHelper::ClockLoop() {
    // Real seconds: at time scale 0 the clock still shows.
    while (true) {
        co_await mx::WaitRealSeconds(1);
        // Looked up again after each wait, so no node pointer is held across the suspension. The
        // loop ends by itself once the label is gone.
        mx::Node* text = Find(ControlPath(kGroup, "SystemTime/Text"));
        auto* label = text ? text->GetComponent<mx::Label>() : nullptr;
        if (!label) co_return;
        label->SetText(GeneralDateTime(MySystemHelper::Now()));
    }
}
