/*
 * Converts between calendar fields, ticks counted from 0001-01-01 and round-trip text.
 * ParseRoundTrip splits the text and leaves most range checks to FromCivil, which refuses bad
 * values with nullopt instead of throwing. The zone offset is kept beside the ticks, not added to
 * them, so the ticks hold the local clock reading.
 */
#include "board/core/DateTime.hpp"

#include <chrono>
#include <cstdio>

namespace board {

namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = 719'162;

// Moves at and sets out only when all count digits are there; on failure both stay as they were.
bool ReadDigits(std::string_view s, std::size_t& at, int count, int& out) {
    if (at + static_cast<std::size_t>(count) > s.size()) return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        char ch = s[at + static_cast<std::size_t>(i)];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    at += static_cast<std::size_t>(count);
    out = v;
    return true;
}

// Consumes ch only on a match, so a failed call can also serve as a test for an optional part.
bool Expect(std::string_view s, std::size_t& at, char ch) {
    if (at < s.size() && s[at] == ch) {
        ++at;
        return true;
    }
    return false;
}

}  // namespace

std::optional<DateTime> DateTime::FromCivil(int y, int mo, int d, int h, int mi, int s, int fraction,
                                            DateKind kind, int offset_minutes) {
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses days the month lacks, such as 30 February.
    if (y < 1 || y > 9999 || !ymd.ok()) return std::nullopt;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    if (fraction < 0 || fraction >= kTicksPerSecond) return std::nullopt;
    if (offset_minutes < -14 * 60 || offset_minutes > 14 * 60) return std::nullopt;
    // 1970-01-01 is day 0 for sys_days and becomes 719162; 0001-01-01 becomes 0.
    std::int64_t day_count = sys_days{ymd}.time_since_epoch().count() + kEpochDays;
    DateTime t;
    t.ticks = day_count * kTicksPerDay +
              ((static_cast<std::int64_t>(h) * 60 + mi) * 60 + s) * kTicksPerSecond + fraction;
    t.kind = kind;
    t.offset_minutes = kind == DateKind::Local ? offset_minutes : 0;
    return t;
}

std::string DateTime::ToRoundTrip() const {
    // Ticks outside the range are printed as the nearest end of it.
    std::int64_t t = ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks;
    std::int64_t day_count = t / kTicksPerDay;
    std::int64_t rest = t % kTicksPerDay;
    year_month_day ymd{sys_days{days{day_count - kEpochDays}}};
    std::int64_t secs = rest / kTicksPerSecond;
    auto fraction = static_cast<long long>(rest % kTicksPerSecond);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%07lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60), fraction);
    std::string text = buf;
    if (kind == DateKind::Utc) {
        text += 'Z';
    } else if (kind == DateKind::Local) {
        // The sign is written apart from the digits: -90 becomes "-01:30", whereas dividing -90
        // directly would make the minutes negative too.
        int off = offset_minutes < 0 ? -offset_minutes : offset_minutes;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset_minutes < 0 ? '-' : '+', off / 60, off % 60);
        text += buf;
    }
    return text;
}

std::optional<DateTime> DateTime::ParseRoundTrip(std::string_view s) {
    std::size_t at = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, fraction = 0;
    if (!ReadDigits(s, at, 4, y) || !Expect(s, at, '-') || !ReadDigits(s, at, 2, mo) || !Expect(s, at, '-') ||
        !ReadDigits(s, at, 2, d))
        return std::nullopt;
    // The time is optional; a date alone means midnight.
    if (Expect(s, at, 'T')) {
        if (!ReadDigits(s, at, 2, h) || !Expect(s, at, ':') || !ReadDigits(s, at, 2, mi) ||
            !Expect(s, at, ':') || !ReadDigits(s, at, 2, sec))
            return std::nullopt;
        if (Expect(s, at, '.')) {
            int digits = 0;
            // An eighth digit is left unread and fails the end check below.
            while (at < s.size() && s[at] >= '0' && s[at] <= '9' && digits < 7) {
                fraction = fraction * 10 + (s[at] - '0');
                ++at;
                ++digits;
            }
            if (digits == 0) return std::nullopt;
            // Scales to seven digits: ".5" is read as 5 and becomes 5000000.
            for (; digits < 7; ++digits) fraction *= 10;
        }
    }
    DateKind kind = DateKind::Unspecified;
    int offset = 0;
    if (Expect(s, at, 'Z')) {
        kind = DateKind::Utc;
    } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        int sign = s[at] == '-' ? -1 : 1;
        ++at;
        int oh = 0, om = 0;
        // Hours are bounded later: "+14:30" is 870 minutes, which FromCivil refuses as over 840.
        if (!ReadDigits(s, at, 2, oh) || !Expect(s, at, ':') || !ReadDigits(s, at, 2, om) || om > 59)
            return std::nullopt;
        kind = DateKind::Local;
        offset = sign * (oh * 60 + om);
    }
    // Trailing text makes the whole input invalid.
    if (at != s.size()) return std::nullopt;
    return FromCivil(y, mo, d, h, mi, sec, fraction, kind, offset);
}

}  // namespace board
