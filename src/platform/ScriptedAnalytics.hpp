#pragma once
// Analytics that keeps the events it was sent, for tests to read.

#include "platform/AnalyticsService.hpp"

namespace mx::platform {

class ScriptedAnalytics : public AnalyticsService {
public:
    void SetCollectionEnabled(bool enabled) override { collection_enabled = enabled; }
    void LogEvent(const AnalyticsEvent& event) override;

    bool collection_enabled = false;
    std::vector<AnalyticsEvent> sent;  // events that were collected

protected:
    virtual void Record(const AnalyticsEvent& event) { sent.push_back(event); }
};

}  // namespace mx::platform
