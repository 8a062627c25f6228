#pragma once
// The analytics service: a collection switch and events with one integer parameter.
// Events logged while collection is off are dropped.

#include <string>
#include <vector>

namespace mx::platform {

struct AnalyticsEvent {
    std::string name;
    std::string parameter;
    long long value = 0;
    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const AnalyticsEvent& event) = 0;
};

}  // namespace mx::platform
