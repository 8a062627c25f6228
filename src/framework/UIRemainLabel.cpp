/*
 * Runs a countdown on the label of its node. The SetString overloads with an end time lead to one
 * that stores the countdown in pending_ and starts the repeating routine in timer_. The two are
 * separate on purpose: pending_ survives when hiding ends the routine, and OnEnable restarts from
 * it.
 */
#include "framework/UIRemainLabel.hpp"

#include "engine/Formatter.hpp"
#include "engine/ui/Label.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/TimeSpanExrensions.hpp"

void UIRemainLabel::SetString(std::int64_t endTicks, Action over, Action update) {
    SetString(mx::DateTime::FromTicks(endTicks), std::move(over), std::move(update));
}

void UIRemainLabel::SetString(mx::DateTime endTime, Action over, Action update) {
    SetString(std::string("{0}"), endTime, std::move(over), std::move(update));
}

void UIRemainLabel::SetString(std::string format_string, mx::DateTime endTime, Action over, Action update) {
    pending_ = Countdown{std::move(format_string), endTime, std::move(over), std::move(update)};
    // Shows the time at once instead of leaving the old text until the first tick.
    Show(Text(pending_->format_string, endTime));
    // The old routine must end before its handle is overwritten, or two would tick.
    Stop();
    StartCountdown();
}

void UIRemainLabel::StartCountdown() {
    if (!pending_) return;
    timer_ = LoopDelayDo([this] {
        if (!pending_) return;
        const Countdown c = *pending_;  // `over` may set a new countdown
        const mx::TimeSpan remaining = c.endTime - MySystemHelper::Now();
        Show(Text(c.format_string, c.endTime));
        // Strictly below zero: a tick with exactly zero left still counts as running.
        if (remaining < mx::TimeSpan::Zero()) {
            Stop();  // safe from inside: the routine ends once this tick returns
            // Cleared before `over` runs, so a countdown that `over` sets is not wiped.
            pending_.reset();
            if (c.over) c.over();
        }
        // Runs on the last tick as well, after `over`.
        if (c.update) c.update();
    });
}

void UIRemainLabel::OnEnable() {
    // Hiding the label (or a parent) stops its routine; showing it again goes on counting.
    if (pending_ && !Counting()) {
        Show(Text(pending_->format_string, pending_->endTime));
        StartCountdown();
    }
}

void UIRemainLabel::SetString(std::string_view content) {
    Stop();
    // Without this, OnEnable would bring the countdown back over the plain text.
    pending_.reset();
    Show(std::string(content));
}

void UIRemainLabel::Show(const std::string& text) {
    if (auto* label = GetComponent<mx::Label>()) label->SetText(text);
}

std::string UIRemainLabel::Text(const std::string& format_string, mx::DateTime endTime) const {
    return mx::Formatter::Format(format_string,
                                 TimeSpanExrensions::ToLongString(endTime - MySystemHelper::Now()));
}

void UIRemainLabel::Stop() {
    StopRoutine(timer_);
    timer_ = {};
}
