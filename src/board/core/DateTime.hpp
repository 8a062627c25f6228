#pragma once
// A date and time as the saved records hold it: 100 ns ticks since 0001-01-01 00:00
// (proleptic Gregorian), plus its kind. The round-trip text is
// "yyyy-MM-ddTHH:mm:ss.fffffff" followed by "Z" (universal), the offset "+hh:mm" /
// "-hh:mm" (local; the offset is kept with the value) or nothing (unspecified).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

enum class DateKind : std::uint8_t { Unspecified, Utc, Local };

struct DateTime {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // 9999-12-31 23:59:59.9999999, the last representable moment.
    static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;

    std::int64_t ticks = 0;
    DateKind kind = DateKind::Unspecified;
    int offset_minutes = 0;  // only for Local: local time minus universal time

    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int fraction_ticks = 0,
                                             DateKind kind = DateKind::Unspecified, int offset_minutes = 0);

    // The "o" text.
    std::string ToRoundTrip() const;
    // Reads the "o" text; also a date alone, or fewer fraction digits. Nothing on any
    // other text or an impossible date.
    static std::optional<DateTime> ParseRoundTrip(std::string_view text);

    bool operator==(const DateTime&) const = default;
};

}  // namespace board
