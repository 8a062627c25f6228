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
    Show(Text(format_string, endTime));
    Stop();
    timer_ = LoopDelayDo([this, format_string = std::move(format_string), endTime, over = std::move(over),
                          update = std::move(update)] {
        const mx::TimeSpan remaining = endTime - MySystemHelper::Now();
        Show(Text(format_string, endTime));
        if (remaining < mx::TimeSpan::Zero()) {
            Stop();  // safe from inside: the routine ends once this tick returns
            if (over) over();
        }
        if (update) update();
    });
}

void UIRemainLabel::SetString(std::string_view content) {
    Stop();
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
