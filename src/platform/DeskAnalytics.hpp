#pragma once
// Analytics at the desk: each collected event is one JSON line appended to
// "analytics.jsonl" in the data folder ({"time", "event", "parameter", "value"}).

#include <filesystem>

#include "platform/ScriptedAnalytics.hpp"

namespace mx::platform {

class DeskAnalytics : public ScriptedAnalytics {
public:
    explicit DeskAnalytics(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

protected:
    void Record(const AnalyticsEvent& event) override;

private:
    std::filesystem::path data_dir_;
};

}  // namespace mx::platform
