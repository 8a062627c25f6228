/*
 * Turns calendar fields into ticks and back, and does the arithmetic on both that must not
 * overflow. Calendar work goes through whole days: FromCivil clamps its fields and gets a day
 * number from DaysFromCivil, while Year, Month, Day and DayOfYear divide the ticks down to days
 * and call CivilFromDays. Additions of fractional units pass through ToTicks, then SaturatingAdd,
 * then the clamp in FromTicks, so an oversized step ends at a limit instead of wrapping. Nothing
 * is cached, so each field getter repeats the conversion.
 */
#include "engine/DateTime.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mx {

namespace {

// Ticks count from year 1 but the two day algorithms count from 1970, so this is added after
// DaysFromCivil and subtracted before CivilFromDays. Times kTicksPerDay it equals
// DateTime::kUnixEpochTicks.
constexpr std::int64_t kDaysTo1970 = 719'162;  // 0001-01-01 .. 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, which puts the leap day at the very end and keeps the
    // month lengths before it regular.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * mp + 2) / 5 is the number of days before month mp, March being 0: April gives 155 / 5
    // = 31, May 308 / 5 = 61.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969, so era is 4, yoe 369, doy 306 and doe 135080;
    // 584388 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: doe 146096 gives 145999 / 365 = 399, where 400 would be out of range.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the March-based year before, so they move on to the
    // next civil year.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Ticks must not be negative: the division truncates toward zero and would land on the wrong day.
// DateTime keeps them at 0 or more.
Civil CivilOf(std::int64_t ticks) {
    return CivilFromDays(ticks / TimeSpan::kTicksPerDay - kDaysTo1970);
}

// Rounds to the nearest tick, saturating at the 64-bit range; NaN counts as nothing.
std::int64_t ToTicks(double units, double ticks_per_unit) {
    const double t = units * ticks_per_unit;
    // NaN fails both limit comparisons below and would reach llround, whose result is then
    // unspecified.
    if (std::isnan(t)) return 0;
    constexpr double kLimit = 9.2e18;  // a little inside the int64 range
    if (t >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (t <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return std::llround(t);
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // Addition overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &r)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return r;
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double ms) {
    return TimeSpan(ToTicks(ms, kTicksPerMillisecond));
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return TimeSpan(ToTicks(seconds, kTicksPerSecond));
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return TimeSpan(ToTicks(minutes, kTicksPerMinute));
}
TimeSpan TimeSpan::FromHours(double hours) {
    return TimeSpan(ToTicks(hours, kTicksPerHour));
}
TimeSpan TimeSpan::FromDays(double days) {
    return TimeSpan(ToTicks(days, kTicksPerDay));
}

TimeSpan TimeSpan::operator+(TimeSpan o) const {
    return TimeSpan(SaturatingAdd(ticks_, o.ticks_));
}
TimeSpan TimeSpan::operator-(TimeSpan o) const {
    return *this + -o;
}
TimeSpan TimeSpan::operator-() const {
    // The smallest value has no positive counterpart and negating it is undefined, so it becomes
    // the largest. Subtraction relies on this, being an addition of the negated span.
    return TimeSpan(ticks_ == std::numeric_limits<std::int64_t>::min()
                        ? std::numeric_limits<std::int64_t>::max()
                        : -ticks_);
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index, and the 0 makes every day from 1 up exceed the month's length.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::ParseLocal(std::string_view text) {
    // The two accepted lengths are with and without ":SS"; both fit inside kShape, so indexing it
    // by the text's position stays in range.
    if (text.size() != 16 && text.size() != 19) return std::nullopt;
    // Digits at every place but the separators, which must be exactly these.
    static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char want = kShape[i];
        if (want == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != want) return std::nullopt;
    }
    // Reads digits without checking them, because the shape loop has already proved them; signs
    // and spaces never get here.
    const auto field = [&](std::size_t at, std::size_t width) {
        int v = 0;
        for (std::size_t i = at; i < at + width; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = text.size() == 19 ? field(17, 2) : 0;
    // The shape alone lets through 0000-01-01 or 2023-02-29; the calendar check turns them down
    // before FromCivil could clamp them to another date.
    if (year < 1 || !IsValidCivil(year, month, day, hour, minute, second)) return std::nullopt;
    return FromCivil(year, month, day, hour, minute, second);
}

bool DateTime::IsValidCivil(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59 && millisecond >= 0 && millisecond <= 999;
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    // Year and month are clamped before the day, whose upper limit depends on both: 2023-02-31
    // becomes 2023-02-28.
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, DaysInMonth(year, month));
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);
    millisecond = std::clamp(millisecond, 0, 999);
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    // The tick constants are 64-bit, so the int fields widen before multiplying. The clamped
    // fields can't exceed kMaxTicks, which is why the unchecked constructor will do.
    return DateTime(days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                    minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                    millisecond * TimeSpan::kTicksPerMillisecond);
}

int DateTime::Year() const {
    return CivilOf(ticks_).year;
}
int DateTime::Month() const {
    return CivilOf(ticks_).month;
}
int DateTime::Day() const {
    return CivilOf(ticks_).day;
}

// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const {
    // Day 0 gives 1, Monday; day 6 gives 7 % 7 = 0, Sunday.
    return static_cast<int>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const Civil c = CivilOf(ticks_);
    const std::int64_t jan1 = DaysFromCivil(c.year, 1, 1) + kDaysTo1970;
    // Both operands are day numbers from 0001-01-01, and the + 1 makes January 1 day 1.
    return static_cast<int>(ticks_ / TimeSpan::kTicksPerDay - jan1) + 1;
}

DateTime DateTime::Date() const {
    return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay);
}

TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan::FromTicks(ticks_ % TimeSpan::kTicksPerDay);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Both limits are needed: a wrapped sum would turn negative and FromTicks would clamp it to
    // MinValue instead of MaxValue.
    return FromTicks(SaturatingAdd(ticks_, ticks));
}
DateTime DateTime::Add(TimeSpan span) const {
    return AddTicks(span.Ticks());
}
DateTime DateTime::AddMilliseconds(double ms) const {
    return AddTicks(ToTicks(ms, TimeSpan::kTicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double seconds) const {
    return AddTicks(ToTicks(seconds, TimeSpan::kTicksPerSecond));
}
DateTime DateTime::AddMinutes(double minutes) const {
    return AddTicks(ToTicks(minutes, TimeSpan::kTicksPerMinute));
}
DateTime DateTime::AddHours(double hours) const {
    return AddTicks(ToTicks(hours, TimeSpan::kTicksPerHour));
}
DateTime DateTime::AddDays(double days) const {
    // A day is a fixed 24 hours here, with no zone or clock change, and fractions count: 0.5 adds
    // twelve hours.
    return AddTicks(ToTicks(days, TimeSpan::kTicksPerDay));
}

}  // namespace mx
