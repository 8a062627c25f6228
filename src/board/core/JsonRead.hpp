#pragma once
// Lenient readers for the board's JSON documents: a field of the wrong type or out
// of range reads as its zero value instead of failing the whole document, because
// saved records and snapshots must load even when one value is damaged.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace board::json_read {

// A whole JSON number within [lo, hi]; 12.5, "3", null and missing keys give 0.
template <class Json>
std::int64_t WholeNumber(const Json& j, std::int64_t lo, std::int64_t hi) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto u = j.template get<std::uint64_t>();
            return u <= static_cast<std::uint64_t>(hi) ? static_cast<std::int64_t>(u) : 0;
        }
        auto v = j.template get<std::int64_t>();
        return (v >= lo && v <= hi) ? v : 0;
    }
    if (j.is_number_float()) {
        double d = j.template get<double>();
        if (!std::isfinite(d) || std::floor(d) != d) return 0;
        // Compare in double: the bounds of int64 are not exact doubles, so stay strictly inside.
        if (d < static_cast<double>(lo) || d >= static_cast<double>(hi)) return 0;
        return static_cast<std::int64_t>(d);
    }
    return 0;
}

template <class Json>
int Int(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return 0;
    return static_cast<int>(
        WholeNumber(*it, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

template <class Json>
std::int64_t Int64(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return 0;
    return WholeNumber(*it, std::numeric_limits<std::int64_t>::min(),
                       std::numeric_limits<std::int64_t>::max());
}

// True only for the JSON value true.
template <class Json>
bool Bool(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() && it->template get<bool>();
}

}  // namespace board::json_read
