/*
 * Keeps an event through Record only while collection is enabled, otherwise drops it.
 */
#include "platform/ScriptedAnalytics.hpp"

namespace mx::platform {

void ScriptedAnalytics::LogEvent(const AnalyticsEvent& event) {
    if (!collection_enabled) return;
    Record(event);
}

}  // namespace mx::platform
