/*
 * Answers the local date and time from a replaceable source or the system clock, with a mutex
 * guarding the source.
 */
#include "engine/WallClock.hpp"

#include <ctime>
#include <mutex>
#include <utility>

#include "engine/Time.hpp"

namespace mx {

namespace {

std::mutex g_mutex;
std::function<DateTime()> g_source;

DateTime SystemLocalNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // tm counts years from 1900 and months from 0. Ticks here are 100 ns, so 1,500 ns adds 15.
    return DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec)
        .AddTicks(ts.tv_nsec / 100);
}

}  // namespace

DateTime WallClock::LocalNow() {
    // The source is copied under the lock and called outside it, so a source may itself use
    // WallClock without deadlocking.
    std::function<DateTime()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_source;
    }
    return source ? source() : SystemLocalNow();
}

void WallClock::SetSource(std::function<DateTime()> source) {
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

void WallClock::FollowRealTimeFrom(DateTime at) {
    // Only the difference from this reading counts, so install a virtual real-time source before
    // calling this; swapping it later would make the clock jump.
    const double since = Time::RealtimeSinceStartup();
    SetSource([at, since] { return at.AddSeconds(Time::RealtimeSinceStartup() - since); });
}

}  // namespace mx
